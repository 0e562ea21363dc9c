// Replays the fuzz targets' seed corpora and the inputs that once made a
// fuzzer fail (fuzz/regressions/<target>/) through the same target bodies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "fuzz/fuzz_targets.h"
#include "tests/support/fuzz_inputs.h"

namespace {

const std::map<std::string, std::function<void(const uint8_t*, size_t)>>& Targets() {
  static const std::map<std::string, std::function<void(const uint8_t*, size_t)>> targets = {
      {"settings_file", Fuzz_settings_file},
      {"set_data", Fuzz_set_data},
      {"result_names", Fuzz_result_names},
      {"host_readers", Fuzz_host_readers},
      {"search_equivalence", Fuzz_search_equivalence},
      {"number_text", Fuzz_number_text},
  };
  return targets;
}

TEST(Fuzz_replay, SeedsAndRegressionInputsKeepTheirProperties) {
  const std::filesystem::path fuzz_folder = TMET_FUZZ_DIR;
  for (const auto& [name, body] : Targets()) {
    Replay_fuzz_target(fuzz_folder, name, body);
  }
}

}  // namespace
