// A piece of work run on a thread of its own beside the calling thread, for
// the independent parts of one long evaluation. Each part is computed as it
// would be on the calling thread, so its result does not depend on where it
// ran. When no thread can be started (no thread, no memory, or threads
// turned off), the part runs on the calling thread when it is finished.
// The part must not use the component's thread_local objects. Header only,
// for every layer.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/runtime_thread_storage.h"

namespace tmet {

// Where side work runs: on threads of its own (the usual), always on the
// calling thread, or on the calling thread after a thread start that fails
// as it would without threads (for tests of that path).
enum class Side_threads { On, Off, Failing };

// From this many rows on, the independent parts of a curve's evaluation
// run beside each other (below it a thread's start costs more than it saves).
inline std::atomic<size_t>& Rows_for_side_threads() {
  static std::atomic<size_t> rows{200'000};
  return rows;
}

inline std::atomic<Side_threads>& Side_thread_setting() {
  static std::atomic<Side_threads> setting{Side_threads::On};
  return setting;
}

class Side_work {
 public:
  // Starts `work` on a thread of its own when `threaded`, else keeps it for
  // Finish().
  Side_work(std::function<void()> work, bool threaded) : work_(std::move(work)) {
    if (threaded) Start();
  }
  Side_work(const Side_work&) = delete;
  Side_work& operator=(const Side_work&) = delete;
  ~Side_work() {
    if (thread_.joinable()) thread_.join();
  }

  // Waits for the work (or does it here when its thread did not run it) and
  // raises what it raised.
  void Finish() {
    if (thread_.joinable()) thread_.join();
    if (!done_) {
      done_ = true;
      work_();
      return;
    }
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }

  // Waits for the work when it runs and drops its result's error; when it
  // has not run, it never does.
  void Abandon() noexcept {
    if (thread_.joinable()) thread_.join();
    done_ = true;
    error_ = nullptr;
  }

 private:
  void Start() {
    try {
      if (Side_thread_setting().load() == Side_threads::Failing)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      if (Side_thread_setting().load() == Side_threads::Off) return;
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }

  // On the side thread: a thread without room for the runtime's storage
  // leaves the work to Finish().
  void Run() noexcept {
    if (!Prepare_runtime_thread_storage()) return;
    try {
      work_();
    } catch (...) {
      error_ = std::current_exception();
    }
    done_ = true;
  }

  std::function<void()> work_;
  std::thread thread_;
  std::exception_ptr error_;
  bool done_ = false;
};

}  // namespace tmet
