// The program's operator new and delete, with memory in reserve for when
// the heap is exhausted. Destructors may allocate as they go (the JSON
// library moves the members of an array or object it destroys onto a vector
// of its own), and a std::bad_alloc thrown there ends the program: a job of
// a batch short of memory would take the whole batch down. So an allocation
// the heap refuses is served from a reserve set aside when the program
// starts, and the thread is marked: the batch fails its job with "out of
// memory" at the next point where that is safe (see
// Set_memory_reserve_check). Only when the reserve is used up too does
// operator new throw std::bad_alloc. The reserve is one block used from its
// start and taken back whole once the last of its allocations is freed.
#include "host/memory_reserve.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t Reserve_bytes = size_t{64} << 20;
constexpr size_t Unit = alignof(std::max_align_t);

alignas(std::max_align_t) unsigned char reserve[Reserve_bytes];
// The units given out (low 32 bits) and the allocations alive (high 32
// bits), changed together.
std::atomic<uint64_t> reserve_state{0};
thread_local bool took_from_reserve = false;

void* From_reserve(size_t size) {
  uint64_t units = size / Unit + 1;
  uint64_t state = reserve_state.load();
  for (;;) {
    uint64_t used = state & 0xFFFFFFFFu;
    uint64_t alive = state >> 32;
    if ((used + units) * Unit > Reserve_bytes) return nullptr;
    if (reserve_state.compare_exchange_weak(state, ((alive + 1) << 32) | (used + units)))
      return reserve + used * Unit;
  }
}

bool In_reserve(const void* block) {
  const unsigned char* byte = static_cast<const unsigned char*>(block);
  return byte >= reserve && byte < reserve + Reserve_bytes;
}

void Back_to_reserve() {
  uint64_t state = reserve_state.load();
  for (;;) {
    uint64_t alive = (state >> 32) - 1;
    uint64_t next = alive == 0 ? 0 : (alive << 32) | (state & 0xFFFFFFFFu);
    if (reserve_state.compare_exchange_weak(state, next)) return;
  }
}

void* Allocate(size_t size) {
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    if (void* block = From_reserve(size)) {
      took_from_reserve = true;
      return block;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* Allocate_or_null(size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  if (In_reserve(block)) Back_to_reserve();
  else std::free(block);
}

}  // namespace

namespace tmet {

bool Took_from_memory_reserve() {
  bool took = took_from_reserve;
  took_from_reserve = false;
  return took;
}

}  // namespace tmet

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate_or_null(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate_or_null(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
