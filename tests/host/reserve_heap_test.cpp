// The tmet program's reserve heap: memory given back serves again while
// other blocks are held, free neighbours are joined, and a full heap says so.
#include "host/reserve_heap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

namespace tmet {
namespace {

constexpr size_t Room_bytes = 64 * 1024;

struct Heap_test : testing::Test {
  alignas(std::max_align_t) unsigned char room[Room_bytes];
  Reserve_heap heap{room, Room_bytes};
};

TEST_F(Heap_test, MemoryGivenBackServesAgainWhileOtherBlocksAreHeld) {
  // One block held throughout, as a thread's object is held by a job that
  // still runs: a quarter of the room taken and given back a thousand times
  // over needs the freed memory each time.
  void* held = heap.Take(100);
  ASSERT_NE(held, nullptr);
  for (int k = 0; k < 1000; ++k) {
    void* block = heap.Take(Room_bytes / 4);
    ASSERT_NE(block, nullptr) << "round " << k;
    heap.Give_back(block);
  }
  heap.Give_back(held);
}

TEST_F(Heap_test, FreeNeighboursAreJoinedIntoALargerBlock) {
  std::vector<void*> blocks;
  for (void* block = heap.Take(1000); block != nullptr; block = heap.Take(1000)) blocks.push_back(block);
  ASSERT_GE(blocks.size(), size_t{50});
  EXPECT_EQ(heap.Take(3000), nullptr) << "the heap is full";
  // Three neighbours given back make room for one block of three.
  heap.Give_back(blocks[10]);
  heap.Give_back(blocks[11]);
  heap.Give_back(blocks[12]);
  void* joined = heap.Take(3000);
  EXPECT_EQ(joined, blocks[10]);
  for (size_t k = 0; k < blocks.size(); ++k)
    if (k < 10 || k > 12) heap.Give_back(blocks[k]);
  heap.Give_back(joined);
  // All given back, the whole room is one block again.
  EXPECT_NE(heap.Take(Room_bytes - 64), nullptr);
}

TEST_F(Heap_test, BlocksAreAlignedDistinctAndInsideTheRoom) {
  std::vector<unsigned char*> blocks;
  for (size_t size : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{1000}}) {
    auto* block = static_cast<unsigned char*>(heap.Take(size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    EXPECT_TRUE(heap.Holds(block)) << size;
    for (unsigned char* other : blocks) EXPECT_NE(block, other) << size;
    blocks.push_back(block);
  }
  EXPECT_EQ(heap.Take(Room_bytes + 1), nullptr);
  EXPECT_EQ(heap.Take(SIZE_MAX), nullptr);
  int outside = 0;
  EXPECT_FALSE(heap.Holds(&outside));
  EXPECT_FALSE(heap.Holds(room + Room_bytes));
}

TEST_F(Heap_test, ThreadsTakingAndGivingBackLeaveTheHeapWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([this, t] {
      for (int k = 0; k < 2000; ++k) {
        auto* block = static_cast<unsigned char*>(heap.Take(static_cast<size_t>(16 + (t * 37 + k) % 700)));
        if (block == nullptr) continue;
        block[0] = static_cast<unsigned char>(t);
        std::this_thread::yield();
        EXPECT_EQ(block[0], static_cast<unsigned char>(t));
        heap.Give_back(block);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_NE(heap.Take(Room_bytes - 64), nullptr);
}

}  // namespace
}  // namespace tmet
