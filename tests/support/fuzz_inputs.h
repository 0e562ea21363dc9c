// Replaying the stored inputs of a fuzz target through its body in a test:
// its seeds (fuzz/corpus/TARGET) and the inputs that once made it or a host
// fail (fuzz/regressions/TARGET), each under a trace naming its file.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

// Replays the files of one folder (none when it is missing); answers how many.
inline size_t Replay_fuzz_inputs(const std::filesystem::path& folder,
                                 const std::function<void(const uint8_t*, size_t)>& body) {
  if (!std::filesystem::is_directory(folder)) return 0;
  size_t replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    SCOPED_TRACE(entry.path().string());
    body(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++replayed;
  }
  return replayed;
}

// The seeds and the regression inputs of the target under fuzz_folder.
inline size_t Replay_fuzz_target(const std::filesystem::path& fuzz_folder, const std::string& target,
                                 const std::function<void(const uint8_t*, size_t)>& body) {
  return Replay_fuzz_inputs(fuzz_folder / "corpus" / target, body) +
         Replay_fuzz_inputs(fuzz_folder / "regressions" / target, body);
}
