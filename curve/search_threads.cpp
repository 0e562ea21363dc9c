#include "curve/search_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include <tmet/search_kind.h>

namespace tmet {

namespace {

std::atomic<unsigned> chosen_threads{0};

unsigned Processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace

void Set_search_threads(unsigned count) { chosen_threads = count; }

unsigned Search_threads() { return chosen_threads; }

unsigned Search_thread_count() {
  unsigned count = chosen_threads;
  if (count == 0) count = Processors_available();
  return std::clamp(count, 1u, Most_search_threads);
}

void Run_pieces(int pieces, unsigned threads, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  auto take_pieces = [&] {
    for (int piece = next++; piece < pieces; piece = next++) work(piece);
  };
  std::vector<std::thread> helpers;
  // The calling thread is one of them.
  const unsigned threads_wanted = std::min(threads, static_cast<unsigned>(std::max(pieces, 1)));
  for (unsigned t = 1; t < threads_wanted; ++t) {
    try {
      helpers.emplace_back(take_pieces);
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  take_pieces();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace tmet
