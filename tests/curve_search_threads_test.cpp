// The threads of a long search: every piece of work runs exactly once,
// whatever the number of threads and pieces, and the count of threads
// follows what the host sets.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include <tmet/search_kind.h>
#include "curve/search_threads.h"

using namespace tmet;

namespace {

TEST(Search_threads_test, EveryPieceRunsOnceOnAnyNumberOfThreads) {
  for (unsigned threads : {0u, 1u, 3u, 8u}) {
    for (int pieces : {0, 1, 2, 7, 100}) {
      std::vector<std::atomic<int>> runs(static_cast<size_t>(pieces));
      Run_pieces(pieces, threads, [&](int piece) { ++runs[static_cast<size_t>(piece)]; });
      for (int piece = 0; piece < pieces; ++piece)
        EXPECT_EQ(runs[static_cast<size_t>(piece)], 1) << piece << " of " << pieces << " on " << threads << " threads";
    }
  }
}

TEST(Search_threads_test, CountIsTheHostsElseTheProcessorsAvailable) {
  const unsigned before = Search_threads();
  Set_search_threads(3);
  EXPECT_EQ(Search_thread_count(), 3u);
  Set_search_threads(1000);
  EXPECT_EQ(Search_thread_count(), Most_search_threads);
  Set_search_threads(0);
  EXPECT_GE(Search_thread_count(), 1u);
  EXPECT_LE(Search_thread_count(), Most_search_threads);
  Set_search_threads(before);
}

}  // namespace
