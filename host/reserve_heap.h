// A small heap over memory set aside, for the tmet program's reserve (see
// memory_reserve.cpp): what the reserve serves while the system's heap
// refuses. Its blocks lie one after the other, each behind a header giving
// its size and whether it is in use; an allocation takes the first free
// block that fits (free neighbours joined as they are passed), so memory
// given back serves the next allocation while other blocks are still held.
// It is used only while memory has run out, so the simple search under a
// spinning lock is fast enough. Made without a constructor that runs, so
// that operator new may use it before any other static object exists.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace tmet {

class Reserve_heap {
 public:
  constexpr Reserve_heap(unsigned char* room, size_t bytes) : room_(room), bytes_(bytes) {}
  Reserve_heap(const Reserve_heap&) = delete;
  Reserve_heap& operator=(const Reserve_heap&) = delete;

  // A block of `size` bytes aligned as malloc aligns, or nullptr when no
  // free block is that large.
  void* Take(size_t size) {
    if (size > bytes_) return nullptr;
    const size_t wanted = Header_bytes + (size == 0 ? Unit : (size + Unit - 1) / Unit * Unit);
    Locked locked(*this);
    for (size_t offset = 0; offset < bytes_;) {
      Header* block = At(offset);
      if (!block->in_use) {
        Join_free_followers(offset);
        if (block->bytes >= wanted) {
          if (block->bytes - wanted >= Header_bytes + Unit) {
            *At(offset + wanted) = {block->bytes - wanted, false};
            block->bytes = wanted;
          }
          block->in_use = true;
          return room_ + offset + Header_bytes;
        }
      }
      offset += block->bytes;
    }
    return nullptr;
  }

  bool Holds(const void* block) const {
    const unsigned char* byte = static_cast<const unsigned char*>(block);
    return byte >= room_ && byte < room_ + bytes_;
  }

  // A block that Take gave.
  void Give_back(void* block) {
    Locked locked(*this);
    reinterpret_cast<Header*>(static_cast<unsigned char*>(block) - Header_bytes)->in_use = false;
  }

 private:
  static constexpr size_t Unit = alignof(std::max_align_t);
  struct alignas(std::max_align_t) Header {
    size_t bytes;  // the block's, its header included
    bool in_use;
  };
  static constexpr size_t Header_bytes = sizeof(Header);
  static_assert(Header_bytes % Unit == 0, "blocks keep the alignment of malloc");

  // The heap held by the calling thread; laid out as one free block the
  // first time.
  class Locked {
   public:
    explicit Locked(Reserve_heap& heap) : heap_(heap) {
      while (heap_.lock_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
      if (!heap_.laid_out_) {
        *heap_.At(0) = {heap_.bytes_, false};
        heap_.laid_out_ = true;
      }
    }
    ~Locked() { heap_.lock_.clear(std::memory_order_release); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    Reserve_heap& heap_;
  };

  Header* At(size_t offset) { return reinterpret_cast<Header*>(room_ + offset); }

  void Join_free_followers(size_t offset) {
    Header* block = At(offset);
    while (offset + block->bytes < bytes_) {
      Header* next = At(offset + block->bytes);
      if (next->in_use) return;
      block->bytes += next->bytes;
    }
  }

  unsigned char* room_;
  size_t bytes_;  // a multiple of alignof(std::max_align_t)
  std::atomic_flag lock_ = ATOMIC_FLAG_INIT;
  bool laid_out_ = false;  // under the lock
};

}  // namespace tmet
