// Replays the stored-tests fuzz target's seeds and the inputs that once made
// the workstation fail (fuzz/corpus/stored_tests, fuzz/regressions/stored_tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/stored_tests/stored_tests_fuzz.h"

namespace {

TEST(Stored_tests_fuzz_replay, SeedsAndRegressionInputsKeepTheirProperties) {
  const std::filesystem::path fuzz_folder = TMET_FUZZ_DIR;
  size_t replayed = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    std::filesystem::path folder = fuzz_folder / kind / "stored_tests";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      SCOPED_TRACE(entry.path().string());
      Fuzz_stored_tests(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
