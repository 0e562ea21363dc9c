// The command line (evaluate and render to a PNG, database, CSV export,
// errors naming the file), the live replay of a curve, the specimen form's
// refusal and the follow-up of a failed calculation.
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <regex>
#include <set>

#include "jobs/apply_settings.h"
#include "jobs/output.h"
#include "studio/model/test_report.h"
#include "studio/model/test_database.h"
#include "command_output.h"
#include "studio/ui/specimen_form.h"
#include "studio_test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::studio;

namespace {

using nlohmann::json;

class Studio_command_test : public Studio_fixture {};

std::string Example(const char* name) { return (Examples_folder() / name).string(); }

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

TEST_F(Studio_command_test, EvaluatesSavesExportsAndRendersTheWindow) {
  std::filesystem::path png = Folder() / "steel.png", csv = Folder() / "steel.csv", database = Folder() / "db.sqlite";
  Program_run run = Run_program(QStringLiteral(TMET_STUDIO_PROGRAM),
                                {Q(Example("steel_yield.json")), QStringLiteral("--evaluate"), QStringLiteral("--database"),
                                 Q(database), QStringLiteral("--save"), QStringLiteral("--export-csv"), Q(csv),
                                 QStringLiteral("--page"), QStringLiteral("series"), QStringLiteral("--screenshot"), Q(png)},
                                Folder() / "component");
  ASSERT_EQ(run.status, 0) << run.error;
  QImage image(Q(png));
  EXPECT_GE(image.width(), 1000);
  std::ifstream in(csv);
  std::string header, line;
  std::getline(in, header);
  std::getline(in, line);
  EXPECT_EQ(header, "\xEF\xBB\xBFtest,method,status,area(mm²),Fsu(kN),σsu(Mpa),FsL(kN),σsL(Mpa),Fb(kN),σb(Mpa),δg(%),E(GPa),δ50(%)");
  EXPECT_EQ(line, "steel_yield,拉伸试验,0,78.53982,22.721,289.3,20.578,262,33.772,430,19.8,205,24");
  EXPECT_TRUE(std::filesystem::exists(database));
}

TEST_F(Studio_command_test, AFileThatCannotBeOpenedIsNamedAndEndsWithStatus2) {
  std::filesystem::path bad = Folder() / "bad.json";
  std::ofstream(bad) << "{\"method\": \"拉伸试验\", \"curve\": 3}";
  for (const std::filesystem::path& file : {bad, Folder() / "missing.csv"}) {
    Program_run run = Run_program(QStringLiteral(TMET_STUDIO_PROGRAM),
                                  {Q(file), QStringLiteral("--evaluate"), QStringLiteral("--screenshot"), Q(Folder() / "x.png")},
                                  Folder() / "component");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.error.find("tmet-studio: " + file.string()), std::string::npos) << run.error;
  }
}

// A recorded curve as its machine wrote it (loads in kN, strain, the
// specimen's values beside the first sample) evaluates as tmet evaluates
// it, and the specimen box shows the curve's metadata.
TEST_F(Studio_command_test, OpensAMachineExportAsTmetReadsIt) {
  std::string job = Example("recorded/gibbons_1045N_1.json");
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(job))) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  Expect_same_as_tmet(*Window().Test().result, Run_tmet(job, Folder() / "tmet"));
  auto* specimen = Window().findChild<Specimen_form*>();
  ASSERT_NE(specimen, nullptr);
  EXPECT_TRUE(specimen->toolTip().contains(QStringLiteral("Original Diameter (mm): 7.13"))) << specimen->toolTip().toStdString();
}

// The PDF report's notes on the specimen and the results, in one line: up to
// the warnings of the standard evaluation, the messages or the signatures.
std::string Report_notes(const std::filesystem::path& pdf) {
  std::string text = std::regex_replace(Output_of("pdftotext '" + pdf.string() + "' -"), std::regex(R"(\s+)"), " ");
  size_t from = text.find("Notes on the specimen and the results");
  if (from == std::string::npos) return {};
  size_t to = std::string::npos;
  for (const char* next : {" ⚠", " Messages of the method", " Tested by"}) to = std::min(to, text.find(next, from));
  return text.substr(from, to - from);
}

// A specimen given by its area, which the session notes: the workstation's
// outcome of the test, the one its figure and report are made from, says
// what tmet's run of the same job says, the notes and warnings included,
// and both PDF reports show the note in the same words.
TEST_F(Studio_command_test, TheReportsOutcomeIsTmetsWithItsNotesAndWarnings) {
  json job = json::parse(std::ifstream(Example("steel_yield.json")));
  job["curve"] = Example("steel_yield.csv");
  job["specimen"] = {{"shape", "area"}, {"a", 78.5}, {"gauge", 50}, {"l0", 50}, {"lu", 62}};
  std::filesystem::path path = Write_job(Folder(), "sheet.json", job);
  ASSERT_TRUE(Window().Open_file(Q(path))) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  json studio = json::parse(Outcome_json(Outcome_of(Window().Test(), session_->Menus())));
  json tmet = Run_tmet(path, Folder() / "tmet");
  ASSERT_EQ(studio.value("information", json::array()).size(), 1u) << studio.dump();
  EXPECT_NE(studio.at("information")[0].get<std::string>().find("a is the cross-section area"), std::string::npos);
  for (const char* field : {"method", "status", "area", "results", "points", "line", "messages", "information",
                            "warnings", "dialog", "standard"})
    EXPECT_EQ(studio.value(field, json()), tmet.value(field, json())) << field;

  std::filesystem::path ours = Folder() / "studio.pdf", theirs = Folder() / "tmet.pdf";
  ASSERT_TRUE(Window().Export_report_pdf(Q(ours), true)) << Window().Last_error().toStdString();
  Program_run run = Run_program(QStringLiteral(TMET_PROGRAM),
                                {QStringLiteral("run"), Q(path), QStringLiteral("--report"), Q(theirs), QStringLiteral("--lang"),
                                 QStringLiteral("en")},
                                Folder() / "tmet-report");
  ASSERT_EQ(run.status, 0) << run.error;
  std::string notes = Report_notes(ours);
  EXPECT_NE(notes.find("note: " + studio.at("information")[0].get<std::string>()), std::string::npos) << notes;
  EXPECT_EQ(notes, Report_notes(theirs));
}

TEST_F(Studio_command_test, ReplayGrowsTheCurveAndEvaluatesAtTheEnd) {
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(Example("steel_yield.json"))));
  size_t rows = Window().Test().curve->Row_count();
  std::set<size_t> seen;
  QObject::connect(&Window().Replay(), &Curve_replay::Rows_arrived, [&](size_t arrived) { seen.insert(arrived); });
  QSignalSpy evaluated(&Window(), &Main_window::Evaluated);
  Window().Start_replay(8000);  // about 0.12 s for the 933 rows
  ASSERT_TRUE(evaluated.wait(10000));
  EXPECT_GT(seen.size(), 2u);  // the curve grew in steps
  // Up to the fracture, where the force falls below a fifth of its peak:
  // the recording's last rows, after it, are not sent live.
  ASSERT_TRUE(Window().Replay().Fracture().has_value());
  EXPECT_EQ(*seen.rbegin(), *Window().Replay().Fracture() + 1);
  EXPECT_LE(*seen.rbegin(), rows);
  ASSERT_TRUE(Window().Test().result.has_value());
  Expect_same_as_tmet(*Window().Test().result, Run_tmet(Example("steel_yield.json"), Folder() / "tmet"));
}

// The simulated machine stops on fracture: a curve rising 100 N per row to
// 5.9 kN at row 59, 5 kN at row 60, then 1 kN at row 61 (below a fifth of
// the peak, 1.18 kN) and a tail of zeros. The live rows end at row 61,
// the readouts show F = 1 kN and ΔL = 0.61 mm there, and the recorded test
// is evaluated with Fb = 5.9 kN.
TEST_F(Studio_command_test, TheLiveTestStopsOnFractureWithTheReadoutsOfTheLastRow) {
  std::filesystem::path curve = Folder() / "broken.csv";
  {
    std::ofstream out(curve);
    out << "负荷,变形\n";
    for (int r = 0; r < 100; ++r) out << (r < 60 ? 100 * r : r == 60 ? 5000 : r == 61 ? 1000 : 0) << ',' << 0.01 * r << '\n';
  }
  json job = {{"method", "拉伸试验"},
              {"curve", "broken.csv"},
              {"settings", {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb", "σb"}}, {"elastic", "slope"}, {"yield", "auto"}}},
              {"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}};
  ASSERT_TRUE(Window().Open_file(Q(Write_job(Folder(), "broken.json", job))));
  std::set<size_t> seen;
  QObject::connect(&Window().Replay(), &Curve_replay::Rows_arrived, [&](size_t arrived) { seen.insert(arrived); });
  QSignalSpy evaluated(&Window(), &Main_window::Evaluated);
  Window().Start_replay(500);  // about 0.12 s to the fracture
  ASSERT_TRUE(evaluated.wait(10000));
  EXPECT_GT(seen.size(), 2u);
  EXPECT_EQ(*seen.rbegin(), 62u);
  EXPECT_EQ(Window().Replay().Fracture(), std::optional<size_t>(61));
  EXPECT_EQ(Window().Readout()->text(), QStringLiteral("F = 1 kN   ΔL = 0.61 mm"));
  ASSERT_TRUE(Window().Test().result.has_value());
  bool found = false;
  for (const Named_result& item : Window().Test().result->results)
    if (item.name == "Fb(kN)") {
      found = true;
      EXPECT_FLOAT_EQ(item.value, 5.9f);
    }
  EXPECT_TRUE(found);
}

TEST(Fracture_row, TheFirstRowBelowAFifthOfThePeakBeforeIt) {
  struct Case {
    std::vector<float> force;
    std::optional<size_t> fracture;
  };
  const Case cases[] = {
      {{0, 5, 10, 9, 2.5f, 0}, 5},  // 2.5 is not below 10 / 5 = 2; 0 is
      {{0, 5, 10, 9, 1.9f, 0}, 4},  // 1.9 is
      {{0, 1, 2, 3, 4}, std::nullopt},  // still rising
      {{0, 0, 0}, std::nullopt},        // no force yet
  };
  for (const Case& c : cases) {
    double peak = 0;
    EXPECT_EQ(Fracture_row(c.force, 0, c.force.size(), peak), c.fracture);
  }
  // Carried from one batch of rows to the next.
  std::vector<float> force = {0, 10, 9, 1};
  double peak = 0;
  EXPECT_EQ(Fracture_row(force, 0, 2, peak), std::nullopt);
  EXPECT_EQ(peak, 10);
  EXPECT_EQ(Fracture_row(force, 2, 4, peak), std::optional<size_t>(3));
}

TEST_F(Studio_command_test, WrongSpecimenValuesStopTheEvaluationAndNameTheField) {
  ASSERT_TRUE(Window().Open_file(QString::fromStdString(Example("steel_yield.json"))));
  QLineEdit* gauge = Window().Specimen_editor()->Field(QStringLiteral("gauge"));
  ASSERT_NE(gauge, nullptr);
  gauge->setText(QStringLiteral("-5"));
  EXPECT_FALSE(Window().Evaluate());
  EXPECT_TRUE(Window().Last_error().contains(QStringLiteral("gauge (extensometer gauge length, mm): -5")))
      << Window().Last_error().toStdString();
  EXPECT_FALSE(Window().Test().result.has_value());
}

TEST_F(Studio_command_test, AFailedElasticSearchOpensTheSettingsDialogOnTab2) {
  // A straight-then-flat curve of two rows per kN: the slope search finds no
  // window straight enough (code 6) and the component opens its dialog.
  std::filesystem::path curve = Folder() / "wavy.csv";
  {
    std::ofstream out(curve);
    out << "负荷,变形\n";
    for (int r = 0; r < 60; ++r) out << (r % 2 ? 5000 + 300 * r : 3000 + 300 * r) << ',' << 0.01 * r << '\n';
  }
  json job = {{"method", "拉伸试验"},
              {"curve", "wavy.csv"},
              {"settings", {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb", "σb", "E"}}, {"elastic", "slope"}, {"yield", "auto"}}},
              {"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}};
  std::filesystem::path path = Write_job(Folder(), "wavy.json", job);
  ASSERT_TRUE(Window().Open_file(Q(path)));
  Window().Evaluate();
  const Test_result& result = *Window().Test().result;
  json tmet = Run_tmet(path, Folder() / "tmet");
  Expect_same_as_tmet(result, tmet);
  ASSERT_EQ(result.status, 6);
  std::optional<Dialog_report> dialog = Open_settings_dialog(1);
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->tab, 2);
  EXPECT_NE(Shown_top_level(QStringLiteral("Lssy_Form")), nullptr);

  // The operator leaves the dialog open and turns to another test: that
  // test is evaluated with its own configuration, as tmet evaluates it.
  ASSERT_TRUE(Window().Open_file(Q(Example("alloy_rp02.json")))) << Window().Last_error().toStdString();
  ASSERT_TRUE(Window().Evaluate()) << Window().Last_error().toStdString();
  Expect_same_as_tmet(*Window().Test().result, Run_tmet(Example("alloy_rp02.json"), Folder() / "tmet-alloy"));
}

}  // namespace

namespace {

// The series of the tensile examples as the PDF test report of the shared
// figure code, and one test's figure; an unknown figure type is named.
TEST_F(Studio_command_test, WritesThePdfReportOfASeriesAndTheFigureOfATest) {
  ASSERT_TRUE(Window().Add_to_series(QString::fromStdString(Example("steel_yield.json"))));
  Window().Test().id = 0;
  ASSERT_TRUE(Window().Add_to_series(QString::fromStdString(Example("alloy_rp02.json"))));
  std::filesystem::path pdf = Folder() / "lot.pdf", svg = Folder() / "alloy.svg";
  ASSERT_TRUE(Window().Export_report_pdf(Q(pdf), true)) << Window().Last_error().toStdString();
  std::ifstream in(pdf, std::ios::binary);
  std::string start(5, '\0');
  in.read(start.data(), 5);
  EXPECT_EQ(start, "%PDF-");
  // Read back with poppler: the statistics of the lot first, then each test
  // with its figure.
  std::string info = Output_of("pdfinfo '" + pdf.string() + "'");
  ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
  EXPECT_GE(std::stoi(info.substr(info.find("Pages:") + 6)), 3);
  std::string statistics = Output_of("pdftotext -layout -f 1 -l 1 '" + pdf.string() + "' -");
  EXPECT_NE(statistics.find("Series statistics"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("2 specimens"), std::string::npos) << statistics;
  // σb of the two examples: 430 and 294.6 MPa.
  EXPECT_NE(statistics.find("362.3"), std::string::npos) << statistics;
  for (const char* job : {"steel_yield.json", "alloy_rp02.json"})
    EXPECT_NE(statistics.find(job), std::string::npos) << statistics;
  std::string whole = Output_of("pdftotext -layout '" + pdf.string() + "' -");
  std::smatch header;
  ASSERT_TRUE(std::regex_search(whole, header, std::regex(R"(Test report\s+alloy_rp02\.json)"))) << whole;
  std::string alloy = header.suffix().str();
  for (const char* text : {"Test report", "alloy_rp02.json", "σp0.2(MPa)", "268.1"})
    EXPECT_NE(alloy.find(text), std::string::npos) << text << "\n" << alloy;
  ASSERT_TRUE(Window().Export_figure(Q(svg), false)) << Window().Last_error().toStdString();
  std::ifstream figure(svg);
  std::string text((std::istreambuf_iterator<char>(figure)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_FALSE(Window().Export_figure(Q(Folder() / "alloy.gif"), false));
  EXPECT_TRUE(Window().Last_error().contains(QStringLiteral("alloy.gif"))) << Window().Last_error().toStdString();
}

// The number of tests stored in a series file.
long long Stored_tests(const std::filesystem::path& database) {
  Test_database store(database.string());
  long long count = 0;
  for (const Series_entry& entry : store.Series()) count += entry.tests;
  return count;
}

QStringList Add_arguments(const std::filesystem::path& database, const std::vector<std::filesystem::path>& jobs) {
  QStringList arguments = {QStringLiteral("--database"), Q(database), QStringLiteral("--lot"), QStringLiteral("lot")};
  for (const std::filesystem::path& job : jobs) arguments << QStringLiteral("--add") << Q(job);
  return arguments << QStringLiteral("--screenshot") << Q(database.parent_path() / "x.png");
}

// Several --add are stored together or not at all, so that running the
// command again after a failure adds each test once.
TEST_F(Studio_command_test, AddStoresAllOrNothing) {
  std::filesystem::path database = Folder() / "db.sqlite", missing = Folder() / "missing.json";
  Program_run run = Run_program(QStringLiteral(TMET_STUDIO_PROGRAM),
                                Add_arguments(database, {Example("steel_yield.json"), missing, Example("alloy_rp02.json")}),
                                Folder() / "component");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.error.find(missing.string()), std::string::npos) << run.error;
  EXPECT_NE(run.error.find("nothing was added to the series"), std::string::npos) << run.error;
  EXPECT_EQ(Stored_tests(database), 0);
  run = Run_program(QStringLiteral(TMET_STUDIO_PROGRAM),
                    Add_arguments(database, {Example("steel_yield.json"), Example("alloy_rp02.json")}), Folder() / "component");
  EXPECT_EQ(run.status, 0) << run.error;
  EXPECT_EQ(Stored_tests(database), 2);
}

// An export of a series with a damaged test writes the others, names the
// damaged one and ends with status 2.
TEST_F(Studio_command_test, AnExportNamesADamagedTestAndWritesTheOthers) {
  std::filesystem::path database = Folder() / "db.sqlite", csv = Folder() / "lot.csv";
  Program_run run = Run_program(QStringLiteral(TMET_STUDIO_PROGRAM),
                                Add_arguments(database, {Example("steel_yield.json"), Example("alloy_rp02.json")}),
                                Folder() / "component");
  ASSERT_EQ(run.status, 0) << run.error;
  {
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    raw.setDatabaseName(Q(database));
    ASSERT_TRUE(raw.open());
    QSqlQuery query(raw);
    query.prepare(QStringLiteral("UPDATE tests SET curve = ? WHERE name = 'steel_yield'"));
    query.addBindValue(QByteArray(1, '\x7f'));
    ASSERT_TRUE(query.exec());
    raw.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("raw"));
  run = Run_program(QStringLiteral(TMET_STUDIO_PROGRAM),
                    {QStringLiteral("--database"), Q(database), QStringLiteral("--lot"), QStringLiteral("lot"),
                     QStringLiteral("--export-csv"), Q(csv), QStringLiteral("--screenshot"), Q(Folder() / "x.png")},
                    Folder() / "component");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.error.find("test 1 (steel_yield) is damaged: its curve does not match the check stored with it"),
            std::string::npos)
      << run.error;
  std::ifstream in(csv);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 2u);  // the header, the alloy, then the statistics of the one test
  EXPECT_EQ(lines[1].rfind("alloy_rp02,", 0), 0u) << lines[1];
  for (const std::string& line : lines) EXPECT_EQ(line.find("steel_yield"), std::string::npos) << line;
}

// Past the file-size limit the database cannot grow: the add fails with the
// reason instead of the signal SIGXFSZ ending the program.
TEST_F(Studio_command_test, AFileSizeLimitIsAnErrorNotASignal) {
  std::filesystem::path database = Folder() / "db.sqlite";
  QStringList arguments = {QStringLiteral("-c"), QStringLiteral("ulimit -f 16; exec \"$0\" \"$@\""),
                           QStringLiteral(TMET_STUDIO_PROGRAM)};
  arguments << Add_arguments(database, {Example("steel_yield.json")});
  arguments.last() = QStringLiteral("/dev/null");  // the screenshot, which is no regular file the limit stops
  Program_run run = Run_program(QStringLiteral("/bin/sh"), arguments, Folder() / "component");
  EXPECT_EQ(run.status, 2) << run.error;
  EXPECT_NE(run.error.find("tmet-studio: "), std::string::npos) << run.error;
  EXPECT_NE(run.error.find(database.string()), std::string::npos) << run.error;
}

}  // namespace
