// tmet with the component linked in, beside tmet-qt: both take the settings
// file beside the component's shared library; a copy of tmet placed as an
// installed program looks for its library folder and for tmet-qt in the
// prefix's layout, and says so when tmet-qt is not there.
#include <gtest/gtest.h>

#include <filesystem>

#include "host_test_support.h"

namespace {

TEST(Linked_program_test, TakesTheSettingsFileOfTmetQt) {
  Job_folder folder;
  Program_run linked = Run_tmet(folder, {"info"}, {"-TMET_FOLDER"});
  Program_run drawing = Run_program(TMET_QT_PROGRAM, folder, {"info"}, {"-TMET_FOLDER"});
  ASSERT_EQ(linked.exit_status, 0) << linked.err;
  ASSERT_EQ(drawing.exit_status, 0) << drawing.err;
  EXPECT_EQ(linked.out, drawing.out);
  EXPECT_EQ(Lines_of(linked.out).front(), "component folder  " TMET_LIBRARY_FOLDER);
}

// A copy in FOLDER/bin, as installed without its libexec/tmet/tmet-qt.
struct Installed_copy {
  Job_folder folder;
  std::string program = folder.File("bin/tmet");
  Installed_copy() {
    std::filesystem::create_directories(folder.Path() / "bin");
    std::filesystem::copy_file(TMET_PROGRAM, program);
  }
};

TEST(Linked_program_test, CopyTakesTheLibraryFolderOfItsPrefix) {
  Installed_copy copy;
  std::filesystem::create_directories(copy.folder.Path() / "lib");
  Program_run run = Run_program(copy.program, copy.folder, {"info"}, {"-TMET_FOLDER"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Lines_of(run.out).front(), "component folder  " + copy.folder.File("lib"));
}

struct Drawing_case {
  const char* name;
  std::vector<std::string> args;
  std::string option;
};

class Without_tmet_qt : public testing::TestWithParam<Drawing_case> {};

TEST_P(Without_tmet_qt, SaysWhereItLookedForIt) {
  Installed_copy copy;
  copy.folder.Write("job.json", R"({"method": "拉伸试验", "curve": "curve.csv"})");
  Program_run run = Run_program(copy.program, copy.folder, GetParam().args);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tmet: " + GetParam().option + ": draws with tmet-qt, which cannot be run: " +
                         copy.folder.File("libexec/tmet/tmet-qt") + ": No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Without_tmet_qt,
    testing::Values(Drawing_case{"Plot", {"run", "job.json", "--plot", "job.svg"}, "--plot"},
                    Drawing_case{"Report", {"run", "job.json", "--report", "job.pdf"}, "--report"},
                    Drawing_case{"ValidationReport", {"validate", "--report", "validation.pdf"}, "--report"},
                    Drawing_case{"Dialog", {"dialog", "拉伸试验"}, "dialog"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
