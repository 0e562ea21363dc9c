// The model's own rules: the specimen checks name the wrong field, the
// series statistics on a textbook sample, the results CSV and workbook
// (read back from its XML by Python's zipfile), the standards'
// symbols paired with the method's result names.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "command_output.h"
#include "jobs/host_error.h"
#include "studio/model/display_units.h"
#include "studio/model/job_json.h"
#include "studio/model/results_csv.h"
#include "studio/model/results_xlsx.h"
#include "studio/model/series_statistics.h"
#include "studio/model/standard_comparison.h"
#include "studio/model/specimen_check.h"
#include "studio/model/studio_test.h"
#include "studio/model/test_report.h"
#include "test_support.h"

using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::studio;

namespace {

struct Bad_specimen {
  Specimen_entry entry;
  std::string field;
  std::string words;  // part of the message
};

class Specimen_check_test : public testing::TestWithParam<Bad_specimen> {};

TEST_P(Specimen_check_test, NamesTheWrongField) {
  std::vector<Specimen_problem> problems;
  Check_specimen(GetParam().entry, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].field, GetParam().field);
  EXPECT_NE(problems[0].message.find(GetParam().words), std::string::npos) << problems[0].message;
  EXPECT_EQ(problems[0].message.rfind(GetParam().field, 0), 0u) << problems[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, Specimen_check_test,
    testing::Values(Bad_specimen{{"圆形", "", "", "50", "50", "62"}, "a", "not a number"},
                    Bad_specimen{{"圆形", "-10", "", "50", "50", "62"}, "a", "not a positive finite number"},
                    Bad_specimen{{"圆形", "10", "", "0", "50", "62"}, "gauge", "not a positive finite number"},
                    Bad_specimen{{"圆形", "10", "", "inf", "50", "62"}, "gauge", "not a positive finite number"},
                    Bad_specimen{{"圆形", "10", "", "50", "5o", "62"}, "L0", "not a number"},
                    Bad_specimen{{"圆形", "10", "", "50", "50", "nan"}, "Lu", "not a positive finite number"},
                    Bad_specimen{{"矩形", "3", "", "50", "50", "57"}, "b", "width"},
                    Bad_specimen{{"管形", "10", "5", "50", "", ""}, "b", "no bore"},
                    Bad_specimen{{"方形", "10", "", "50", "", ""}, "shape", "not one of"},
                    Bad_specimen{{"圆形", "10", "", "50", "50", ""}, "Lu", "needs both L0 and Lu"}));

TEST(Specimen_check, ReadsASoundEntryAndLeavesOptionalLengthsEmpty) {
  std::vector<Specimen_problem> problems;
  Specimen specimen = Check_specimen({"矩形", " 12.5", "3 ", "50", "", ""}, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(specimen.a, 12.5);
  EXPECT_EQ(specimen.b, 3);
  EXPECT_EQ(specimen.l0, 0);
}

Studio_test Evaluated(const std::string& name, std::vector<Named_result> results, int status = 0) {
  Studio_test test;
  test.name = name;
  test.result = Test_result{};
  test.result->status = status;
  test.result->area = 78.5f;
  test.result->results = std::move(results);
  return test;
}

// The method's number in the outcome drawn and reported is the component's
// (1 tensile, 2 compression, 3 and 4 bend, 5 shear, 6 fatigue) also for a
// test read from a series file, which stores no number.
TEST(Outcome_of, TheMethodsNumberIsTheComponents) {
  const std::pair<const char*, int> methods[] = {{"拉伸试验", 1},     {"压缩试验", 2}, {"三点弯曲试验", 3}, {"四点弯曲试验", 4},
                                                 {"剪切试验", 5},     {"低周疲劳试验", 6}, {"扭转试验", 0}};
  for (auto [method, number] : methods) {
    Studio_test test = Evaluated("s", {});
    test.method = method;
    EXPECT_EQ(Outcome_of(test, std::nullopt, false).proc_no, number) << method;
  }
}

TEST(Series_statistics, TextbookSample) {
  // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, sample variance 32 / 7.
  std::vector<Studio_test> series;
  for (float value : {2.f, 4.f, 4.f, 4.f, 5.f, 5.f, 7.f, 9.f}) series.push_back(Evaluated("s", {{"Fb(kN)", value, {}}}));
  series.push_back(Evaluated("failed", {{"Fb(kN)", 100.f, {}}}, 6));  // a failed test does not count
  std::vector<Result_statistics> statistics = Series_statistics(series);
  ASSERT_EQ(statistics.size(), 1u);
  EXPECT_EQ(statistics[0].count, 8u);
  EXPECT_DOUBLE_EQ(statistics[0].mean, 5);
  EXPECT_DOUBLE_EQ(statistics[0].sd, std::sqrt(32.0 / 7));
  EXPECT_DOUBLE_EQ(statistics[0].cv, std::sqrt(32.0 / 7) / 5 * 100);
}

// The side-by-side table marks where the method and the standard part by
// more than 10 %: the recorded 1045 bar's σsL 737.1 MPa (the method took
// the maximum force) beside ReL 494.9 MPa is 48.9 % off; σsu 520.9 beside
// ReH 523.7 (0.5 %) is not marked.
TEST(Standard_rows, MarkTheMethodsValuesThatDisagreeWithTheStandard) {
  Standard_comparison comparison;
  comparison.standard.modulus.why.sentence = "no band";
  comparison.standard.results = {{"ReH", "MPa", 523.703, {}, 79}, {"ReL", "MPa", 494.901, {}, 94}};
  Test_result result;
  result.results = {{"σsu(Mpa)", 520.9f, {}}, {"σsL(Mpa)", 737.1f, {}}};
  std::vector<Standard_row> rows = Standard_rows(comparison, result);
  ASSERT_EQ(rows.size(), 3u);  // E, ReH, ReL
  EXPECT_EQ(rows[1].look, Standard_row::Look::Plain);
  EXPECT_EQ(rows[1].note, "row 79");
  EXPECT_EQ(rows[2].look, Standard_row::Look::Warned);
  EXPECT_EQ(rows[2].note, "row 94 · the method's value differs by +48.9 %");
}

TEST(Results_csv, OneLinePerTestAndTheStatisticsBelow) {
  std::vector<Studio_test> series = {Evaluated("a", {{"Fb(kN)", 33.772f, {}}, {"σb(Mpa)", 430.f, {}}}),
                                     Evaluated("b, second", {{"Fb(kN)", 32.5f, {}}, {"σb(Mpa)", 0.f, "not calculated"}})};
  std::string csv = Results_csv(series, true);
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "\xEF\xBB\xBFtest,method,status,area(mm²),Fb(kN),σb(Mpa)");
  EXPECT_NE(csv.find("\na,拉伸试验,0,78.5,33.772,430\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n\"b, second\",拉伸试验,0,78.5,32.5,\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nmean,,,,33.136,430\n"), std::string::npos) << csv;
  // σb was calculated once: its spread is unknown, not 0. Fb: 33.772 and
  // 32.5 as float32 (33.7719994) give s = 1.2719994 / √2 = 0.899439 and
  // CV = s / 33.136 = 2.71439 %.
  EXPECT_NE(csv.find("\nsd,,,,0.899439,\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nCV(%),,,,2.71439,\n"), std::string::npos) << csv;
}

// The foot-pound units by their definitions: 1 lbf = 4.4482216152605 N,
// 1 in = 25.4 mm, 1 ksi = 6.894757293168 MPa.
struct Shown_case {
  std::string name;
  double value;
  Display_units units;
  std::string shown_name;
  double shown;
};

TEST(Display_units, ResultsNamedWithTheirUnitAreShownInTheChosenOnes) {
  const Display_units us{Force_unit::lbf, Length_unit::in, Stress_unit::ksi};
  const Shown_case cases[] = {
      {"Fb(kN)", 33.772, us, "Fb(lbf)", 7592.24763},
      {"Fb(kN)", 33.772, {Force_unit::N, Length_unit::mm, Stress_unit::MPa}, "Fb(N)", 33772},
      {"σb(Mpa)", 430, us, "σb(ksi)", 62.3662272},
      {"σb(Mpa)", 430, {}, "σb(Mpa)", 430},
      {"ΔL(mm)", 50, us, "ΔL(in)", 1.96850394},
      {"δ50(%)", 21.5, us, "δ50(%)", 21.5},
      {"E(GPa)", 207, us, "E(GPa)", 207},
  };
  for (const Shown_case& c : cases) {
    Shown_result shown = Shown(c.name, c.value, c.units);
    EXPECT_EQ(shown.name, c.shown_name) << c.name;
    EXPECT_NEAR(shown.value, c.shown, 1e-6 * c.shown) << c.name;
    EXPECT_NEAR(shown.factor * c.value, shown.value, 1e-9 * c.shown) << c.name;
  }
}

TEST(Display_units, TheFigureIsScaledEverywhereAndItsAxesRenamed) {
  tmet::figure::Figure figure;
  figure.x_title = "Extension ΔL / mm";
  figure.y_title = "Force F / kN";
  figure.curve = {{0, 0}, {25.4, 4.4482216152605}};
  figure.points = {{{50.8, 8.896443230521}, "Fb = 8.9 kN"}};
  figure.standard.emplace();
  figure.standard->force_low = 4.4482216152605;
  figure.standard->yield_range = tmet::figure::Figure_span{12.7, 25.4, "range"};
  Scale_figure(figure, {Force_unit::lbf, Length_unit::in, Stress_unit::MPa});
  EXPECT_EQ(figure.x_title, "Extension ΔL / in");
  EXPECT_EQ(figure.y_title, "Force F / lbf");
  EXPECT_NEAR(figure.curve[1].x, 1, 1e-12);
  EXPECT_NEAR(figure.curve[1].y, 1000, 1e-9);
  EXPECT_NEAR(figure.points[0].at.x, 2, 1e-12);
  EXPECT_NEAR(figure.points[0].at.y, 2000, 1e-9);
  EXPECT_EQ(figure.points[0].label, "Fb = 8.9 kN");  // the method's own text
  EXPECT_NEAR(figure.standard->force_low, 1000, 1e-9);
  EXPECT_NEAR(figure.standard->yield_range->x_low, 0.5, 1e-12);
}

// Every cell of a workbook's first sheet as "REF kind value" lines (kind s for
// a text, n for a number), read from the zip's XML by /usr/bin/python3.
const char* const workbook_cells_script = R"(import sys, zipfile, xml.etree.ElementTree as T
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = [''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])) for si in T.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns)]
for c in T.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}c' % ns['m']):
    v = c.find('m:v', ns).text
    print(c.get('r'), 's' if c.get('t') == 's' else 'n', shared[int(v)] if c.get('t') == 's' else v)
)";

class Results_xlsx_test : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / ("tmet-xlsx-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "cells.py") << workbook_cells_script;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Cells(const std::filesystem::path& workbook) const {
    return Output_of("/usr/bin/python3 '" + (folder_ / "cells.py").string() + "' '" + workbook.string() + "'");
  }
  std::filesystem::path folder_;
};

// The series of the CSV above: texts as texts, values as numbers, the
// cells left empty absent.
TEST_F(Results_xlsx_test, HoldsTheSeriesCellsWithNumbersAsNumbers) {
  std::vector<Studio_test> series = {Evaluated("a", {{"Fb(kN)", 33.772f, {}}, {"σb(Mpa)", 430.f, {}}}),
                                     Evaluated("b, second", {{"Fb(kN)", 32.5f, {}}, {"σb(Mpa)", 0.f, "not calculated"}})};
  std::filesystem::path workbook = folder_ / "lot.xlsx";
  Write_results_xlsx(workbook.string(), series, true);
  std::string cells = Cells(workbook);
  for (const char* line : {"A1 s test\n", "D1 s area(mm²)\n", "F1 s σb(Mpa)\n", "A2 s a\n", "B2 s 拉伸试验\n",
                           "C2 n 0\n", "D2 n 78.5\n", "E2 n 33.772\n", "F2 n 430\n", "A3 s b, second\n",
                           "E3 n 32.5\n", "A4 s mean\n", "E4 n 33.136\n", "F4 n 430\n", "E5 n 0.899439\n",
                           "A6 s CV(%)\n", "E6 n 2.71439\n"})
    EXPECT_NE(cells.find(line), std::string::npos) << line << " in\n" << cells;
  // σb was calculated once: no sd, no CV, and nothing for b.
  for (const char* empty : {"F3 ", "F5 ", "F6 ", "B4 "}) EXPECT_EQ(cells.find(empty), std::string::npos) << empty;
}

TEST_F(Results_xlsx_test, AFolderThatCannotBeWrittenIsNamed) {
  std::string path = (folder_ / "missing" / "lot.xlsx").string();
  try {
    Write_results_xlsx(path, {Evaluated("a", {{"Fb(kN)", 33.772f, {}}})}, false);
    ADD_FAILURE() << "no error";
  } catch (const Host_error& error) {
    EXPECT_EQ(error.File(), path);
  }
}

}  // namespace

namespace {

struct Counterpart {
  std::string symbol;
  bool compression;
  std::string method;  // "" when the method has none
};

void PrintTo(const Counterpart& counterpart, std::ostream* out) {
  *out << counterpart.symbol << (counterpart.compression ? " (compression)" : "");
}

class Method_counterpart_test : public testing::TestWithParam<Counterpart> {};

TEST_P(Method_counterpart_test, PairsTheStandardsSymbolWithTheMethodsName) {
  Test_result result;
  for (const char* name : {"Fp0.2(kN)", "σp0.2(MPa)", "σp0.25(MPa)", "σt0.5(MPa)", "σsu(Mpa)", "σsL(Mpa)", "σs(Mpa)",
                           "σb(Mpa)", "δgt(%)", "δg(%)", "E(GPa)", "δ50(%)", "σpc0.2(MPa)", "σbc(Mpa)", "Ec(GPa)"})
    result.results.push_back({name, 1.f, {}});
  std::optional<Named_result> found = Method_counterpart(result, GetParam().symbol, GetParam().compression);
  EXPECT_EQ(found ? found->name : std::string(), GetParam().method);
}

INSTANTIATE_TEST_SUITE_P(Symbols, Method_counterpart_test,
                         testing::Values(Counterpart{"Rp0.2", false, "σp0.2(MPa)"}, Counterpart{"Rt0.5", false, "σt0.5(MPa)"},
                                         Counterpart{"ReH", false, "σsu(Mpa)"}, Counterpart{"ReL", false, "σsL(Mpa)"},
                                         Counterpart{"Rm", false, "σb(Mpa)"}, Counterpart{"Ag", false, "δg(%)"},
                                         Counterpart{"Agt", false, "δgt(%)"}, Counterpart{"A", false, "δ50(%)"},
                                         Counterpart{"E", false, "E(GPa)"}, Counterpart{"E", true, "Ec(GPa)"},
                                         Counterpart{"Rpc0.2", true, "σpc0.2(MPa)"}, Counterpart{"Rmc", true, "σbc(Mpa)"},
                                         Counterpart{"Rp0.1", false, ""}, Counterpart{"Ae", false, ""}),
                         [](const testing::TestParamInfo<Counterpart>& info) {
                           std::string name = info.param.symbol + (info.param.compression ? "_compression" : "");
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A test opened from a machine export through a job whose curve block gives
// units (loads in kN, strain times the gauge; stress in ksi times the area)
// is saved with its curve in N and mm and a curve block that says so: opened
// again, it holds the same curve.
struct Saved_export {
  const char* job;          // of examples/recorded
  const char* load;         // the load channel's name in the curve
  float first_load;         // N, from the file's first row by hand
};

class Saved_export_test : public testing::TestWithParam<Saved_export> {};

std::vector<float> Channel_named(const Curve_table& curve, const std::string& name) {
  auto found = std::find(curve.names.begin(), curve.names.end(), name);
  if (found == curve.names.end()) return {};
  return curve.channels[static_cast<size_t>(found - curve.names.begin())];
}

TEST_P(Saved_export_test, KeepsItsCurveWhenSavedAndOpenedAgain) {
  const Saved_export& c = GetParam();
  Temp_folder folder;
  Studio_test opened = Open_test_file(std::string(TMET_EXAMPLES_DIR) + "/recorded/" + c.job);
  EXPECT_EQ(Channel_named(*opened.curve, c.load).front(), c.first_load);
  std::string job = folder.File("saved.json");
  Write_job_files(opened, job, folder.File("saved.csv"));
  nlohmann::json saved = nlohmann::json::parse(std::ifstream(job));
  EXPECT_EQ(saved["curve"]["load"], nlohmann::json({{"channel", c.load}, {"unit", "N"}}));
  EXPECT_EQ(saved["curve"]["deformation"]["unit"], "mm");
  Studio_test again = Open_test_file(job);
  EXPECT_EQ(again.curve->names, opened.curve->names);
  EXPECT_EQ(again.curve->channels, opened.curve->channels);
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, Saved_export_test,
    testing::Values(Saved_export{"gibbons_1045N_1.json", "Load (kN)", static_cast<float>(0.1223 * 1000)},
                    // 0.24815299338760693 ksi on a round bar of 6.35 mm
                    Saved_export{"matcal_6061T6_CA-RD-01.json", "engineering_stress",
                                 static_cast<float>(2.4815299338760693e-01 * 6.894757293168361 * 3.14159265358979323846 *
                                                    6.35 * 6.35 / 4)}));

}  // namespace
