// The threads of a long search: pieces computed ahead of their reader come
// to it in its order, each prepared and computed at most once from the input
// prepared for it, whatever the number of threads and whichever pieces the
// reader passes over; and the count of threads follows what the host sets.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include <tmet/search_kind.h>
#include "curve/search_threads.h"

using namespace tmet;

namespace {

TEST(Search_threads_test, PiecesComeInTheReadersOrderEachComputedOnce) {
  const int count = 100;
  for (unsigned threads : {1u, 2u, 3u, 8u}) {
    for (int stride : {1, 3, 40}) {
      std::vector<std::atomic<int>> runs(count);
      std::vector<int> prepared;
      {
        Ordered_pieces pieces(
            count, 1, 2, threads, 6, [&](int piece, float* input) {
              prepared.push_back(piece);
              input[0] = static_cast<float>(10 * piece);
            },
            [&](int piece, const float* input, float* output) {
              ++runs[static_cast<size_t>(piece)];
              output[0] = input[0] + 1;
              output[1] = static_cast<float>(piece);
            });
        for (int piece = 0; piece < count; piece += stride) {
          const float* output = pieces.Output(piece);
          EXPECT_EQ(output[0], static_cast<float>(10 * piece + 1)) << piece << ", " << threads << " threads";
          EXPECT_EQ(output[1], static_cast<float>(piece)) << piece << ", " << threads << " threads";
        }
      }
      for (int piece = 0; piece < count; ++piece) {
        EXPECT_LE(runs[static_cast<size_t>(piece)], 1) << piece;
        if (piece % stride == 0) {
          EXPECT_EQ(runs[static_cast<size_t>(piece)], 1) << piece;
        }
      }
      for (size_t i = 1; i < prepared.size(); ++i) EXPECT_LT(prepared[i - 1], prepared[i]);  // in order, once
    }
  }
}

// A reader that stops after the first piece leaves at most the few pieces
// handed out ahead computed, and ends without waiting for the others.
TEST(Search_threads_test, AReaderThatStopsSoonLeavesFewPiecesComputed) {
  std::atomic<int> runs{0};
  {
    Ordered_pieces pieces(
        1000, 1, 1, 4, 8, [](int, float* input) { input[0] = 1; },
        [&](int, const float* input, float* output) {
          ++runs;
          output[0] = input[0];
        });
    EXPECT_EQ(pieces.Output(0)[0], 1.0f);
  }
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, 5);  // piece 0 and the four handed out after it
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
