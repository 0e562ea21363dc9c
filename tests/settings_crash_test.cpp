// Crash safety of the settings file: a process killed at any point of a save
// leaves the old file or the new one, byte for byte, never a mix; threads
// saving at once leave one valid version.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "model/settings_store.h"
#include "model/state.h"
#include "platform/file_fault_injection.h"
#include "test_support.h"

using namespace tmet;

namespace {

struct Crash_case {
  const char* name;
  File_fault_stage stage;
  size_t min_bytes;  // the fault fires at the first point of that stage with at least this many bytes
  bool new_content_expected;
};

class Settings_crash_test : public ::testing::TestWithParam<Crash_case> {
 protected:
  void SetUp() override {
    State().Proc_count = 6;
    State().Jg_name.fill(Text());
    State().Jg_name[0] = u"Fb(kN)";
    int16_t rec = 1;
    Save_settings(rec);
    old_content = Read_bytes(folder.File("tmet.ini"));
    State().Jg_name[0] = u"σb(Mpa)";
    new_content = old_content;
    new_content.replace(930, 930, Build_settings_record());  // record 2
  }
  void TearDown() override { State().Jg_name.fill(Text()); }

  Temp_folder folder;
  std::string old_content;
  std::string new_content;
};

TEST_P(Settings_crash_test, KilledSaveLeavesOldOrNewFileWhole) {
  const Crash_case& c = GetParam();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Set_file_fault_hook([&c](File_fault_stage stage, size_t bytes) {
      if (stage == c.stage && bytes >= c.min_bytes) ::_exit(77);
    });
    int16_t rec = 2;
    try {
      Save_settings(rec);
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 77) << "the fault point was not reached";
  std::string after = Read_bytes(folder.File("tmet.ini"));
  EXPECT_EQ(after, c.new_content_expected ? new_content : old_content);
  // The next save removes what the killed one left.
  State().Jg_name[0] = u"Fp0.2(kN)";
  int16_t rec = 3;
  Save_settings(rec);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename(), "tmet.ini") << "a leftover stayed";
}

INSTANTIATE_TEST_SUITE_P(Stages, Settings_crash_test,
                         ::testing::Values(Crash_case{"BeforeWriting", File_fault_stage::Temp_created, 0, false},
                                           Crash_case{"MidWrite", File_fault_stage::Chunk_written, 1, false},
                                           Crash_case{"BeforeRename", File_fault_stage::Temp_complete, 0, false},
                                           Crash_case{"AfterRename", File_fault_stage::Renamed, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Settings_threads, SavesFromManyThreadsLeaveOneValidFile) {
  Temp_folder folder;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      State().Proc_count = 6;
      State().Jg_name[0] = Utf8_to_text("Fp0." + std::to_string(t + 1) + "(kN)");
      for (int i = 0; i < 20; ++i) {
        int16_t rec = static_cast<int16_t>(1 + (t + i) % 5);
        Save_settings(rec);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::string bytes = Read_bytes(folder.File("tmet.ini"));
  ASSERT_EQ(bytes.size(), 5580u);
  for (int n = 0; n < 6; ++n) {
    Text name = Trim_blanks(Gbk_to_text(bytes.substr(n * 930 + 288, 30)));
    EXPECT_EQ(name.substr(0, 4), u"Fp0.") << "record " << n + 1;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename(), "tmet.ini") << "a temporary file was left behind";
}

}  // namespace
