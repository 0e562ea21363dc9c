// The tmet program's memory in reserve for allocations the heap refuses, so
// that no destructor meets std::bad_alloc when memory runs out (the
// program's operator new and delete, in memory_reserve.cpp).
#pragma once

namespace tmet {

// True when the calling thread was given memory from the reserve since the
// last call.
bool Took_from_memory_reserve();

}  // namespace tmet
