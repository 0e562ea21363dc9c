// The component's objects of one thread (its state, its dialogs, its
// buffers), kept so that a thread short of memory gets std::bad_alloc
// instead of the end of the program. A `thread_local` object with a
// destructor is registered with the C library on first use, which allocates
// and ends the program when it cannot ("failed to register TLS destructor:
// out of memory"); and in a library loaded with dlopen (the Python module,
// a C library loaded by ctypes) every thread_local lives in storage the C
// library allocates on the thread's first use, and a failure there ends the
// program too ("cannot allocate memory for thread-local data"). So each
// object is made on the heap, its pointer is a `thread_local` of the
// initial-exec model (the C library places those in the static storage every
// thread is started with, also for a library loaded later), and it is
// destroyed when the thread ends through a key of the thread library.
#pragma once

#include <memory>

#include <tmet/export.h>

namespace tmet {

// Has `destroy(object)` run when the calling thread ends (the last one
// registered first); throws std::bad_alloc when there is no memory for it.
// Nothing runs for the thread that ends the process: the system takes its
// memory back.
TMET_API void At_thread_end(void (*destroy)(void*), void* object);

// Destroys the calling thread's objects now, as its end would.
TMET_API void End_thread_objects() noexcept;

// The calling thread's object of `slot`, a thread_local pointer of the
// initial-exec model: made (value-initialised) on first use and destroyed
// when the thread ends. Throws std::bad_alloc when it cannot be made.
template <typename T>
T& Thread_object(T*& slot) {
  if (slot != nullptr) return *slot;
  auto made = std::make_unique<T>();
  At_thread_end([](void* object) {
    T*& owner = *static_cast<T**>(object);
    delete owner;
    owner = nullptr;
  }, &slot);
  slot = made.release();
  return *slot;
}

}  // namespace tmet
