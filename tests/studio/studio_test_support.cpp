#include "studio_test_support.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <fstream>
#include <random>
#include <sstream>

#include <tmet/component_folder.h>

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::studio;

std::filesystem::path Examples_folder() { return TMET_EXAMPLES_DIR; }
std::filesystem::path Real_curves_folder() { return std::filesystem::path(TMET_RECORDED_DIR); }

namespace {

std::filesystem::path Fresh_folder() {
  std::random_device random;
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tmet-studio-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

void Studio_fixture::SetUp() {
  folder_ = Fresh_folder();
  Set_component_folder(folder_.string());
  // The workstation's settings (the recent files) of this test only.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder_.string()));
  session_ = std::make_unique<Component_session>();
  window_ = std::make_unique<Main_window>(*session_);
  window_->show();
  QApplication::processEvents();
}

void Studio_fixture::TearDown() {
  window_.reset();
  session_.reset();
  QApplication::processEvents();
  Set_component_folder("");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path Write_steel_sheet_curve(const std::filesystem::path& folder) {
  std::filesystem::path source = Real_curves_folder() / "bezborodow_St1594.csv";
  std::ifstream in(source);
  EXPECT_TRUE(in.good()) << "no recorded curve at " << source;
  std::filesystem::path path = folder / "st1594.csv";
  std::ofstream out(path);
  out << "负荷,变形\n";
  std::string line;
  for (int k = 0; k < 14 && std::getline(in, line); ++k) {
  }
  // Time (s), Extension (mm), Load (N), strain, stress.
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string time, extension, load;
    if (std::getline(fields, time, ',') && std::getline(fields, extension, ',') && std::getline(fields, load, ','))
      out << load << ',' << extension << '\n';
  }
  return path;
}

std::filesystem::path Write_job(const std::filesystem::path& folder, const std::string& name, const nlohmann::json& job) {
  std::filesystem::path path = folder / name;
  std::ofstream(path) << job.dump(2) << '\n';
  return path;
}

QWidget* Shown_top_level(const QString& name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == name && widget->isVisible()) return widget;
  return nullptr;
}

Program_run Run_program(const QString& program, const QStringList& arguments, const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMET_FOLDER"), QString::fromStdString(folder.string()));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  Program_run run;
  if (!process.waitForFinished(60000)) {
    ADD_FAILURE() << program.toStdString() << " did not finish";
    return run;
  }
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.error = process.readAllStandardError().toStdString();
  std::string output = process.readAllStandardOutput().toStdString();
  run.error += output.empty() ? "" : "\n[stdout] " + output;
  return run;
}

nlohmann::json Run_tmet(const std::filesystem::path& job, const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMET_FOLDER"), QString::fromStdString(scratch.string()));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(TMET_PROGRAM), {QStringLiteral("run"), QString::fromStdString(job.string()), QStringLiteral("--json")});
  if (!process.waitForFinished(60000)) {
    ADD_FAILURE() << "tmet did not finish";
    return {};
  }
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return nlohmann::json::parse(process.readAllStandardOutput().toStdString());
}

void Expect_same_as_tmet(const Test_result& result, const nlohmann::json& tmet) {
  ASSERT_TRUE(tmet.is_object());
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.status, tmet.at("status").get<int>());
  EXPECT_EQ(result.area, tmet.at("area").get<float>());
  const nlohmann::json& results = tmet.at("results");
  ASSERT_EQ(result.results.size(), results.size());
  for (size_t k = 0; k < results.size(); ++k) {
    EXPECT_EQ(result.results[k].name, results[k].at("name").get<std::string>());
    if (results[k].at("value").is_null()) {
      EXPECT_EQ(result.results[k].why, results[k].at("why").get<std::string>()) << result.results[k].name;
    } else {
      EXPECT_TRUE(result.results[k].Computed()) << result.results[k].name << ": " << result.results[k].why;
      EXPECT_EQ(result.results[k].value, results[k].at("value").get<float>()) << result.results[k].name;
    }
  }
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(result.points[k].row, tmet.at("points").at(k).at("row").get<int32_t>()) << "point " << k;
    EXPECT_EQ(result.points[k].channel, tmet.at("points").at(k).at("channel").get<int>()) << "point " << k;
  }
  const nlohmann::json& line = tmet.at("line");
  EXPECT_EQ(result.line.x_channel, line.at("channels").at(0).get<int>());
  EXPECT_EQ(result.line.y_channel, line.at("channels").at(1).get<int>());
  // Without a line (channels 10) its coordinates are whatever the state
  // kept from an earlier evaluation; compare them only when drawn.
  for (size_t k = 0; result.line.Drawn() && k < 2; ++k) {
    if (!line.at("x").at(k).is_null()) { EXPECT_EQ(result.line.x[k], line.at("x").at(k).get<float>()); }
    if (!line.at("y").at(k).is_null()) { EXPECT_EQ(result.line.y[k], line.at("y").at(k).get<float>()); }
  }
  std::vector<std::string> messages = tmet.at("messages").get<std::vector<std::string>>();
  EXPECT_EQ(result.messages, messages);
}
