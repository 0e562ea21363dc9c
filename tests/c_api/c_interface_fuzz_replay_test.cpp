// Replays the C interface fuzz target's seeds and the inputs that once made
// a C host fail (fuzz/corpus/c_interface, fuzz/regressions/c_interface).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/c_interface/c_interface_fuzz.h"

namespace {

TEST(C_interface_fuzz_replay, SeedsAndRegressionInputsKeepTheirProperties) {
  const std::filesystem::path fuzz_folder = TMET_FUZZ_DIR;
  size_t replayed = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    std::filesystem::path folder = fuzz_folder / kind / "c_interface";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      SCOPED_TRACE(entry.path().string());
      Fuzz_c_interface(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
