// The C++ runtime's thread-local storage of a new thread, allocated while
// the thread can still report that it found no memory. The runtime's
// thread_local variables (the exception state, which every throw and catch
// uses) are in the block of the library that defines them. In a program
// linked with that library the block is part of every thread; when it came
// with dlopen (into the Python interpreter), the C library allocates the
// block with malloc on the thread's first use and ends the program when
// that fails ("cannot allocate memory for thread-local data"). Header only,
// for every layer.
#pragma once

#include <cxxabi.h>
#include <link.h>

#include <cstddef>
#include <cstdlib>

namespace tmet {

namespace runtime_storage {

struct Tls_block {
  const void* inside = nullptr;  // an address in the library
  size_t bytes = 0;              // what the C library allocates for its block
  bool allocated = false;        // the calling thread has its block already
};

inline int Find_tls_block(dl_phdr_info* info, size_t, void* data) {
  Tls_block& block = *static_cast<Tls_block*>(data);
  auto inside = reinterpret_cast<ElfW(Addr)>(block.inside);
  bool found = false;
  const ElfW(Phdr)* tls = nullptr;
  for (ElfW(Half) k = 0; k < info->dlpi_phnum; ++k) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[k];
    ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
    if (segment.p_type == PT_LOAD && inside >= start && inside < start + segment.p_memsz) found = true;
    if (segment.p_type == PT_TLS) tls = &segment;
  }
  if (!found) return 0;
  if (tls != nullptr) {
    // Blocks aligned beyond what malloc gives are cut from a larger one.
    size_t extra = tls->p_align > alignof(std::max_align_t) ? tls->p_align : 0;
    block.bytes = tls->p_memsz + extra;
    block.allocated = info->dlpi_tls_data != nullptr;
  }
  return 1;
}

}  // namespace runtime_storage

// Has the C library allocate the runtime's block for the calling thread
// now, from memory set aside just before: the same size freed by this
// thread is served again from the thread's own cache of free blocks. False
// when that memory cannot be had: the thread should then do no work. Call
// it first thing in a new thread.
inline bool Prepare_runtime_thread_storage() noexcept {
  runtime_storage::Tls_block block;
  block.inside = reinterpret_cast<const void*>(&abi::__cxa_get_globals);
  dl_iterate_phdr(runtime_storage::Find_tls_block, &block);
  if (block.bytes == 0 || block.allocated) return true;
  void* room = std::malloc(block.bytes);
  if (room == nullptr) return false;
  std::free(room);
  void* volatile state = abi::__cxa_get_globals();
  return state != nullptr;
}

}  // namespace tmet
