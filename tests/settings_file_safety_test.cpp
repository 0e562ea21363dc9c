// The settings file among other processes and odd files: saves of many
// processes at once keep every record, a link is written through, what is
// not a regular file is never replaced, mode and owner stay, a read-only
// file is refused, leftovers of killed saves go, a save that changes no
// byte writes nothing and waits for no lock, and a load reads its record only.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "model/settings_store.h"
#include "model/state.h"
#include <tmet/component_folder.h>
#include "test_support.h"

using namespace tmet;

namespace {

namespace fs = std::filesystem;

// The first result name of record rec (1-based) in the file's bytes.
Text First_name_of(const std::string& bytes, int rec) {
  return Trim_blanks(Gbk_to_text(std::string_view(bytes).substr(static_cast<size_t>(rec - 1) * 930 + 288, 30)));
}

void Save_first_name(const Text& name, int16_t rec) {
  State().Jg_name.fill(Text());
  State().Jg_name[0] = name;
  Save_settings(rec);
}

class Settings_file_safety_test : public ::testing::Test {
 protected:
  void SetUp() override {
    State().Proc_count = 6;
    State().Jg_name.fill(Text());
  }
  void TearDown() override { State().Jg_name.fill(Text()); }

  std::string Settings() const { return folder.File("tmet.ini"); }

  Temp_folder folder;
};

TEST_F(Settings_file_safety_test, ProcessesSavingAtOnceKeepEveryRecord) {
  Save_first_name(u"start", 1);
  constexpr int Processes = 12;
  constexpr int Saves = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < Processes; ++p) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 0;
      try {
        for (int i = 0; i < Saves; ++i)
          Save_first_name(Utf8_to_text("R" + std::to_string(p + 1) + "-" + std::to_string(i)),
                          static_cast<int16_t>(p + 1));
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string bytes = Read_bytes(Settings());
  ASSERT_EQ(bytes.size(), static_cast<size_t>(Processes) * 930);
  for (int p = 0; p < Processes; ++p)
    EXPECT_EQ(Text_to_utf8(First_name_of(bytes, p + 1)), "R" + std::to_string(p + 1) + "-" + std::to_string(Saves - 1))
        << "record " << p + 1;
}

TEST_F(Settings_file_safety_test, ALinkIsWrittenThroughAndStays) {
  fs::create_directory(folder.Path() / "real");
  std::string target = (folder.Path() / "real" / "settings.bin").string();
  Write_bytes(target, std::string(6 * 930, ' '));
  ::chmod(target.c_str(), 0600);
  fs::create_symlink("real/settings.bin", Settings());
  Save_first_name(u"Fb(kN)", 2);
  EXPECT_TRUE(fs::is_symlink(Settings()));
  std::string bytes = Read_bytes(target);
  ASSERT_EQ(bytes.size(), 6u * 930);
  EXPECT_EQ(First_name_of(bytes, 2), u"Fb(kN)");
  EXPECT_EQ(bytes.substr(0, 930), std::string(930, ' '));
  struct stat info{};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(fs::directory_iterator(folder.Path() / "real")->path().filename(), "settings.bin");
}

TEST_F(Settings_file_safety_test, ModeAndOwnerStay) {
  Save_first_name(u"Fb(kN)", 1);
  ::chmod(Settings().c_str(), 0640);
  struct stat before{};
  ASSERT_EQ(::stat(Settings().c_str(), &before), 0);
  Save_first_name(u"σb(Mpa)", 1);
  struct stat after{};
  ASSERT_EQ(::stat(Settings().c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(First_name_of(Read_bytes(Settings()), 1), u"σb(Mpa)");
}

TEST_F(Settings_file_safety_test, AReadOnlyFileIsAFileErrorAndStays) {
  Save_first_name(u"Fb(kN)", 1);
  ::chmod(Settings().c_str(), 0444);
  std::string before = Read_bytes(Settings());
  try {
    Save_first_name(u"σb(Mpa)", 1);
    FAIL() << "a read-only settings file was replaced";
  } catch (const Tmet_error& error) {
    EXPECT_EQ(error.Kind(), Tmet_error_kind::File_error);
    EXPECT_NE(std::string(error.what()).find(std::strerror(EACCES)), std::string::npos) << error.what();
  }
  EXPECT_EQ(Read_bytes(Settings()), before);
}

TEST_F(Settings_file_safety_test, AFifoIsNeitherReadNorReplaced) {
  ASSERT_EQ(::mkfifo(Settings().c_str(), 0644), 0);
  int16_t rec = 1;
  EXPECT_FALSE(Load_settings(rec));  // and does not hang
  EXPECT_THROW(Save_first_name(u"Fb(kN)", 1), Tmet_error);
  struct stat info{};
  ASSERT_EQ(::lstat(Settings().c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(Settings_file_safety_test, ALinkToADeviceIsNotReplaced) {
  fs::create_symlink("/dev/null", Settings());
  EXPECT_THROW(Save_first_name(u"Fb(kN)", 1), Tmet_error);
  EXPECT_TRUE(fs::is_symlink(Settings()));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// Only a temporary file of tmet's own naming that no writer holds is a
// leftover; a user's files beside tmet.ini stay, whatever their names.
TEST_F(Settings_file_safety_test, OnlyLeftoversOfKilledSavesAreRemovedOnTheNextSave) {
  Save_first_name(u"Fb(kN)", 1);
  const std::vector<std::string> users_files = {"tmet.ini.240115", "tmet.ini.old001", "tmet.ini.Backup",
                                                "tmet.ini.tmp-abc123", "tmet.ini.a1B2c3", "tmet.ini.backup",
                                                "tmet.ini.~tmet-unfinished-", "tmet.ini.~tmet-unfinished-a1B2c3d"};
  for (const std::string& name : users_files) Write_bytes(folder.File(name), "kept");
  Write_bytes(folder.File("tmet.ini.~tmet-unfinished-k3jQ0a"), "half");  // a killed save's
  std::string held = folder.File("tmet.ini.~tmet-unfinished-Zz9yY8");    // a save still writing
  Write_bytes(held, "writing");
  int held_fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held_fd, 0);
  ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
  Save_first_name(u"σb(Mpa)", 1);
  ::close(held_fd);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::vector<std::string> expected = users_files;
  expected.push_back("tmet.ini");
  expected.push_back("tmet.ini.~tmet-unfinished-Zz9yY8");
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const std::string& name : users_files) EXPECT_EQ(Read_bytes(folder.File(name)), "kept") << name;
}

TEST_F(Settings_file_safety_test, ASaveThatChangesNoByteWritesNothing) {
  Save_first_name(u"Fb(kN)", 3);
  struct stat before{};
  ASSERT_EQ(::stat(Settings().c_str(), &before), 0);
  Save_first_name(u"Fb(kN)", 3);
  struct stat after{};
  ASSERT_EQ(::stat(Settings().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // a replacement would be a new file
  Save_first_name(u"σb(Mpa)", 3);
  ASSERT_EQ(::stat(Settings().c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
}

// While another process holds the folder's lock (a save in progress), a
// save that changes no byte still ends; one that changes a byte waits.
TEST_F(Settings_file_safety_test, ASaveThatChangesNoByteDoesNotWaitForTheLock) {
  Save_first_name(u"Fb(kN)", 3);
  int folder_fd = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder_fd, 0);
  ASSERT_EQ(::flock(folder_fd, LOCK_EX), 0);
  auto finished_within = [folder_fd](const Text& name, std::chrono::milliseconds wait) {
    pid_t child = ::fork();
    if (child == 0) {
      ::close(folder_fd);  // the lock belongs to the parent's open folder, not to this process
      Save_first_name(name, 3);
      ::_exit(0);
    }
    auto end = std::chrono::steady_clock::now() + wait;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(child, &status, WNOHANG) == child) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;  // still waiting; ends once the lock is released
  };
  bool same_finished = finished_within(u"Fb(kN)", std::chrono::seconds(10));
  bool changed_finished = finished_within(u"σb(Mpa)", std::chrono::milliseconds(300));
  ::close(folder_fd);
  while (::wait(nullptr) > 0) {
  }
  EXPECT_TRUE(same_finished);
  EXPECT_FALSE(changed_finished);
  EXPECT_EQ(Text_to_utf8(First_name_of(Read_bytes(Settings()), 3)), "σb(Mpa)");
}

TEST_F(Settings_file_safety_test, ALoadReadsItsRecordOfAHugeSparseFile) {
  Save_first_name(u"Fb(kN)", 2);
  // 64 GiB of holes after the records: reading the whole file would not fit.
  ASSERT_EQ(::truncate(Settings().c_str(), off_t{64} << 30), 0);
  State().Jg_name[0] = u"other";
  int16_t rec = 2;
  EXPECT_TRUE(Load_settings(rec));
  EXPECT_EQ(State().Jg_name[0], u"Fb(kN)");
  // A save refuses a file beyond the settings file's size limit.
  EXPECT_THROW(Save_first_name(u"σb(Mpa)", 2), Tmet_error);
}

}  // namespace
