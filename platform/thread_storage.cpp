#include "platform/thread_storage.h"

#include <pthread.h>

#include <new>

namespace tmet {

namespace {

struct Thread_end {
  void (*destroy)(void*);
  void* object;
  Thread_end* next;
};

// The calling thread's registrations, the last one first.
[[gnu::tls_model("initial-exec")]] thread_local Thread_end* thread_ends = nullptr;
// The thread's value of the key is set (a key's destructor runs only for a
// thread whose value is not null).
[[gnu::tls_model("initial-exec")]] thread_local bool key_set = false;

void Run_thread_ends(void*) {
  // A destructor may make another object of the thread: it is taken too.
  while (Thread_end* end = thread_ends) {
    thread_ends = end->next;
    end->destroy(end->object);
    delete end;
  }
  key_set = false;
}

pthread_key_t Thread_end_key() {
  static pthread_key_t key;
  static const bool made = pthread_key_create(&key, Run_thread_ends) == 0;
  if (!made) throw std::bad_alloc();
  return key;
}

}  // namespace

void End_thread_objects() noexcept { Run_thread_ends(nullptr); }

void At_thread_end(void (*destroy)(void*), void* object) {
  pthread_key_t key = Thread_end_key();
  auto* end = new Thread_end{destroy, object, thread_ends};
  if (!key_set) {
    // The first keys live in the thread itself; a later one may need memory.
    if (pthread_setspecific(key, &key_set) != 0) {
      delete end;
      throw std::bad_alloc();
    }
    key_set = true;
  }
  thread_ends = end;
}

}  // namespace tmet
