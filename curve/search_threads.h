// The threads that a long search shares its row loops with: how many it may
// use, and a run of independent pieces of work on them.
#pragma once

#include <functional>

namespace tmet {

// The number set by Set_search_threads, else the processors this process
// may run on (at least 1, at most Most_search_threads).
unsigned Search_thread_count();
constexpr unsigned Most_search_threads = 64;

// Runs work(0) .. work(pieces - 1), each once, on the calling thread and up
// to threads - 1 threads started for them, and returns when all are done.
// A thread that cannot be started leaves its pieces to the others (to the
// calling thread when none starts). work must not throw.
void Run_pieces(int pieces, unsigned threads, const std::function<void(int)>& work);

}  // namespace tmet
