// Side work: a part run on a thread of its own gives its result or raises
// its exception when it is finished; when its thread cannot start the
// calling thread does it then; an abandoned part that never ran never runs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/side_work.h"

namespace {

using tmet::Side_thread_setting;
using tmet::Side_threads;
using tmet::Side_work;

class Side_work_test : public ::testing::TestWithParam<Side_threads> {
 protected:
  void SetUp() override { Side_thread_setting() = GetParam(); }
  void TearDown() override { Side_thread_setting() = Side_threads::On; }
};

TEST_P(Side_work_test, FinishGivesTheResultOnTheThreadExpected) {
  std::thread::id caller = std::this_thread::get_id(), ran_on;
  int value = 0;
  Side_work work([&] { value = 7, ran_on = std::this_thread::get_id(); }, true);
  work.Finish();
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ran_on == caller, GetParam() != Side_threads::On);
}

TEST_P(Side_work_test, FinishRaisesWhatThePartRaised) {
  Side_work work([] { throw std::out_of_range("row 12"); }, true);
  try {
    work.Finish();
    ADD_FAILURE() << "nothing raised";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "row 12");
  }
}

TEST_P(Side_work_test, AbandonedPartIsDroppedWithItsError) {
  bool ran = false;
  Side_work work([&] { ran = true, throw std::runtime_error("dropped"); }, true);
  EXPECT_NO_THROW(work.Abandon());
  EXPECT_EQ(ran, GetParam() == Side_threads::On);
}

INSTANTIATE_TEST_SUITE_P(Threads, Side_work_test,
                         ::testing::Values(Side_threads::On, Side_threads::Off, Side_threads::Failing));

}  // namespace
