// The model's own rules: the specimen checks name the wrong field, the
// series statistics on a textbook sample, the results CSV, the standards'
// symbols paired with the method's result names.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "studio/model/job_json.h"
#include "studio/model/results_csv.h"
#include "studio/model/series_statistics.h"
#include "studio/model/standard_comparison.h"
#include "studio/model/specimen_check.h"
#include "studio/model/studio_test.h"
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
  EXPECT_EQ(Channel_named(opened.curve, c.load).front(), c.first_load);
  std::string job = folder.File("saved.json");
  Write_job_files(opened, job, folder.File("saved.csv"));
  nlohmann::json saved = nlohmann::json::parse(std::ifstream(job));
  EXPECT_EQ(saved["curve"]["load"], nlohmann::json({{"channel", c.load}, {"unit", "N"}}));
  EXPECT_EQ(saved["curve"]["deformation"]["unit"], "mm");
  Studio_test again = Open_test_file(job);
  EXPECT_EQ(again.curve.names, opened.curve.names);
  EXPECT_EQ(again.curve.channels, opened.curve.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, Saved_export_test,
    testing::Values(Saved_export{"gibbons_1045N_1.json", "Load (kN)", static_cast<float>(0.1223 * 1000)},
                    // 0.24815299338760693 ksi on a round bar of 6.35 mm
                    Saved_export{"matcal_6061T6_CA-RD-01.json", "engineering_stress",
                                 static_cast<float>(2.4815299338760693e-01 * 6.894757293168361 * 3.14159265358979323846 *
                                                    6.35 * 6.35 / 4)}));

}  // namespace
