// Replays the C interface fuzz target's seeds and the inputs that once made
// a C host fail (fuzz/corpus/c_interface, fuzz/regressions/c_interface).
#include <gtest/gtest.h>

#include "fuzz/c_interface/c_interface_fuzz.h"
#include "tests/support/fuzz_inputs.h"

namespace {

TEST(C_interface_fuzz_replay, SeedsAndRegressionInputsKeepTheirProperties) {
  EXPECT_GT(Replay_fuzz_target(TMET_FUZZ_DIR, "c_interface", Fuzz_c_interface), 0u);
}

}  // namespace
