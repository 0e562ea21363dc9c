// Helpers of the workstation's tests: a temporary folder per test that is
// also the component's folder, recorded curves converted to the job files'
// units, running the tmet program on a job, and comparing its answer with
// the workstation's.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "studio/model/component_session.h"
#include "studio/model/studio_test.h"
#include "studio/ui/main_window.h"

std::filesystem::path Examples_folder();
std::filesystem::path Real_curves_folder();

// A fresh temporary folder (the component's settings folder too), a
// component session and a shown main window; everything is removed after.
class Studio_fixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  tmet::studio::Main_window& Window() { return *window_; }
  std::filesystem::path Folder() const { return folder_; }

  std::filesystem::path folder_;
  std::unique_ptr<tmet::studio::Component_session> session_;
  std::unique_ptr<tmet::studio::Main_window> window_;
};

// Writes the curve of bezborodow_St1594.csv (load N, extension mm) as a CSV
// with the columns 负荷, 变形 into folder; answers its path.
std::filesystem::path Write_steel_sheet_curve(const std::filesystem::path& folder);

// Writes a job file into folder with a settings block (text of its JSON).
std::filesystem::path Write_job(const std::filesystem::path& folder, const std::string& name, const nlohmann::json& job);

// `tmet run JOB --json` with TMET_FOLDER set to a fresh folder; its output object.
nlohmann::json Run_tmet(const std::filesystem::path& job, const std::filesystem::path& scratch);

// Checks that the workstation's result equals tmet's output object: status,
// area, every result name and its 32-bit value, points and the line.
void Expect_same_as_tmet(const tmet::studio::Test_result& result, const nlohmann::json& tmet);

// The shown top-level widget of that object name, or null.
QWidget* Shown_top_level(const QString& name);

// Runs a program with arguments; its exit status and standard error.
struct Program_run {
  int status = -1;
  std::string error;
};
Program_run Run_program(const QString& program, const QStringList& arguments, const std::filesystem::path& folder);
