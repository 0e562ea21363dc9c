// Replays the stored-tests fuzz target's seeds and the inputs that once made
// the workstation fail (fuzz/corpus/stored_tests, fuzz/regressions/stored_tests).
#include <gtest/gtest.h>

#include "fuzz/stored_tests/stored_tests_fuzz.h"
#include "tests/support/fuzz_inputs.h"

namespace {

TEST(Stored_tests_fuzz_replay, SeedsAndRegressionInputsKeepTheirProperties) {
  EXPECT_GT(Replay_fuzz_target(TMET_FUZZ_DIR, "stored_tests", Fuzz_stored_tests), 0u);
}

}  // namespace
