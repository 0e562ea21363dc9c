#include "python/memory_reserve.h"

#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

namespace tmet::python {

namespace {

// Blocks of their own mapping: one given back is address space and memory
// any thread's next allocation can have.
constexpr size_t Block_bytes = size_t{4} << 20;
constexpr size_t Blocks = 16;

std::mutex reserve_mutex;
std::array<void*, Blocks> blocks{};
int batches = 0;  // the batches running, which share the reserve
std::new_handler handler_before = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local bool took_from_reserve = false;

void* Mapped_block() {
  void* block = ::mmap(nullptr, Block_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

// The new handler: operator new tries malloc again after it returns.
void Give_back_a_block() {
  std::unique_lock<std::mutex> lock(reserve_mutex);
  for (void*& block : blocks) {
    if (block == nullptr) continue;
    ::munmap(block, Block_bytes);
    block = nullptr;
    took_from_reserve = true;
    return;
  }
  lock.unlock();
  throw std::bad_alloc();
}

}  // namespace

Batch_memory_reserve::Batch_memory_reserve() {
  {
    std::lock_guard<std::mutex> lock(reserve_mutex);
    if (batches++ == 0) handler_before = std::set_new_handler(Give_back_a_block);
  }
  Refill_memory_reserve();
}

Batch_memory_reserve::~Batch_memory_reserve() {
  std::lock_guard<std::mutex> lock(reserve_mutex);
  if (--batches > 0) return;
  std::set_new_handler(handler_before);
  for (void*& block : blocks) {
    if (block != nullptr) ::munmap(block, Block_bytes);
    block = nullptr;
  }
}

void Refill_memory_reserve() noexcept {
  std::lock_guard<std::mutex> lock(reserve_mutex);
  for (void*& block : blocks)
    if (block == nullptr) block = Mapped_block();
}

bool Took_from_memory_reserve() noexcept {
  bool took = took_from_reserve;
  took_from_reserve = false;
  return took;
}

}  // namespace tmet::python
