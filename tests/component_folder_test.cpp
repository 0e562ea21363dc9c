// Where the settings file goes: beside a writable library, else in the
// user's own folder, unless a host chose one. The library folder is stood in
// for (with whether it is writable), so that the tests hold for root too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "model/settings_store.h"
#include "platform/library_folder.h"
#include "test_support.h"
#include <tmet/component_folder.h>

namespace {

// An environment variable set (or unset) for a test's lifetime.
class Scoped_environment {
 public:
  Scoped_environment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~Scoped_environment() { Set(old_); }
  Scoped_environment(const Scoped_environment&) = delete;
  Scoped_environment& operator=(const Scoped_environment&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
    if (value) ::setenv(name_, value->c_str(), 1);
    else ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

struct Folder_case {
  const char* name;
  bool library_writable;
  std::optional<std::string> config_home;  // relative to the test's folder when not absolute
  std::optional<std::string> home;
  std::string expected;                    // relative to the test's folder
  Folder_reason reason;
};

void PrintTo(const Folder_case& folder_case, std::ostream* os) { *os << folder_case.name; }

class Component_folder_test : public ::testing::TestWithParam<Folder_case> {
 protected:
  void SetUp() override { Set_component_folder(""); }
  void TearDown() override { Stand_in_library_folder(std::nullopt); }
  std::string Under(const std::string& name) const { return folder.File(name); }

  Temp_folder folder;
};

TEST_P(Component_folder_test, ChoosesTheFolderOfTheSettingsFile) {
  const Folder_case& c = GetParam();
  std::filesystem::create_directory(Under("lib"));
  Stand_in_library_folder(Library_folder{Under("lib"), c.library_writable});
  auto place = [&](const std::optional<std::string>& value) -> std::optional<std::string> {
    if (!value || value->empty() || value->front() != '/') return value;
    return Under(value->substr(1));
  };
  Scoped_environment config("XDG_CONFIG_HOME", place(c.config_home));
  Scoped_environment home("HOME", place(c.home));

  Folder_choice choice = Component_folder_choice();
  EXPECT_EQ(choice.folder, Under(c.expected));
  EXPECT_EQ(choice.reason, c.reason);
  EXPECT_EQ(choice.library_folder, Under("lib"));
  EXPECT_TRUE(std::filesystem::is_directory(choice.folder));
  EXPECT_EQ(Component_file_path("tmet.ini"), Under(c.expected + "/tmet.ini"));
  if (c.reason == Folder_reason::Per_user) {
    struct stat info{};
    ASSERT_EQ(::stat(choice.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
}

// A leading "/" in config_home and home stands for the test's folder.
INSTANTIATE_TEST_SUITE_P(
    Folders, Component_folder_test,
    ::testing::Values(
        Folder_case{"WritableLibraryKeepsItsFolder", true, "/config", "/home", "lib", Folder_reason::Beside_library},
        Folder_case{"ConfigHome", false, "/config", "/home", "config/tmet", Folder_reason::Per_user},
        Folder_case{"ConfigHomeWithSlash", false, "/config/", "/home", "config/tmet", Folder_reason::Per_user},
        Folder_case{"HomeWithoutConfigHome", false, std::nullopt, "/home", "home/.config/tmet",
                    Folder_reason::Per_user},
        Folder_case{"EmptyConfigHome", false, "", "/home", "home/.config/tmet", Folder_reason::Per_user},
        Folder_case{"RelativeConfigHomeIsIgnored", false, "config", "/home", "home/.config/tmet",
                    Folder_reason::Per_user}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Component_folder_test, AFolderTheHostSetWinsOverThePerUserFolder) {
  Stand_in_library_folder(Library_folder{Under("lib"), false});
  Scoped_environment config("XDG_CONFIG_HOME", Under("config"));
  Set_component_folder(Under("chosen") + "/");
  Folder_choice choice = Component_folder_choice();
  EXPECT_EQ(choice.folder, Under("chosen"));
  EXPECT_EQ(choice.reason, Folder_reason::Set_by_host);
  EXPECT_EQ(Folder_reason_text(choice), "set by the host");
  EXPECT_FALSE(std::filesystem::exists(Under("config")));
}

TEST_F(Component_folder_test, SettingsAreSavedInThePerUserFolder) {
  Stand_in_library_folder(Library_folder{Under("lib"), false});
  Scoped_environment config("XDG_CONFIG_HOME", Under("config"));
  int16_t rec = 1;
  Save_settings(rec);
  EXPECT_TRUE(std::filesystem::is_regular_file(Under("config/tmet/tmet.ini")));
  EXPECT_FALSE(std::filesystem::exists(Under("lib/tmet.ini")));
  EXPECT_EQ(Folder_reason_text(Component_folder_choice()),
            "per-user folder: the folder of the component's library, " + Under("lib") + ", is not writable");
}

}  // namespace
