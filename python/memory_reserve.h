// Memory set aside while a batch of the Python package runs, for the
// allocations the heap refuses. Destructors of the JSON library allocate as
// they go, and a std::bad_alloc thrown there ends the interpreter; the tmet
// program replaces operator new for this, which a module loaded into an
// interpreter cannot. Here the C++ runtime's new handler, which operator new
// calls when malloc fails, gives one block of the reserve back to the
// system and marks the thread: its job is then failed with "out of memory".
// Only when the reserve is used up does operator new throw std::bad_alloc.
#pragma once

namespace tmet::python {

// The reserve and its new handler for the lifetime of the object; batches
// running at once share them, and when the last ends the handler that was
// there before is put back.
class Batch_memory_reserve {
 public:
  Batch_memory_reserve();
  ~Batch_memory_reserve();
  Batch_memory_reserve(const Batch_memory_reserve&) = delete;
  Batch_memory_reserve& operator=(const Batch_memory_reserve&) = delete;
};

// Sets aside again the blocks given back, where the system has the memory.
void Refill_memory_reserve() noexcept;

// True when the calling thread was given memory of the reserve since the
// last call.
bool Took_from_memory_reserve() noexcept;

}  // namespace tmet::python
