// The program's operator new and delete, with memory in reserve for when
// the heap is exhausted. Destructors may allocate as they go (the JSON
// library moves the members of an array or object it destroys onto a vector
// of its own), and a std::bad_alloc thrown there ends the program: a job of
// a batch short of memory would take the whole batch down. So an allocation
// the heap refuses is served from a reserve set aside when the program
// starts, and the thread is marked: the batch fails its job with "out of
// memory" at the next point where that is safe (see
// Set_memory_reserve_check). Only when the reserve is used up too does
// operator new throw std::bad_alloc. The reserve is a heap of its own
// (reserve_heap.h): memory given back serves the next allocation, so that it
// keeps serving while many threads take from it and give back in turn.
#include "host/memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "host/reserve_heap.h"

namespace {

constexpr size_t Reserve_bytes = size_t{64} << 20;

alignas(std::max_align_t) unsigned char reserve_room[Reserve_bytes];
constinit tmet::Reserve_heap reserve(reserve_room, Reserve_bytes);
thread_local bool took_from_reserve = false;

void* Allocate(size_t size) {
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    if (void* block = reserve.Take(size)) {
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
  if (reserve.Holds(block)) reserve.Give_back(block);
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
