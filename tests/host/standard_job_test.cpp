// tmet run with the standards-based evaluation: the recorded St1594 sheet in
// the slope mode keeps the method's answer (E = 3.8 GPa) and gets a standard
// modulus near 200 GPa with a warning about the method's plastic segment;
// the "standard" block sets the band, a fixed modulus and what is reported;
// a wrong block is refused with the field named.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "host_test_support.h"

using nlohmann::json;

namespace {

// The St1594 record as loads (N) and extensometer extensions (strain × 50 mm).
std::string St1594_curve_csv() {
  std::ifstream in(std::string(TMET_RECORDED_DIR) + "/bezborodow_St1594.csv");
  EXPECT_TRUE(in.good());
  std::ostringstream csv;
  csv << "负荷,变形\n";
  std::string line;
  for (int k = 0; k < 14 && std::getline(in, line); ++k) {
  }
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string time, extension, load, strain;
    if (!std::getline(fields, time, ',') || !std::getline(fields, extension, ',') || !std::getline(fields, load, ',') ||
        !std::getline(fields, strain, ','))
      continue;
    csv << load << ',' << std::stod(strain) * 50 << '\n';
  }
  return csv.str();
}

const json Sheet_job = {
    {"settings",
     {{"load", "负荷"},
      {"deformation", "变形"},
      {"outputs", {"Fp", "σp", "Fb", "σb", "δgt", "δg", "E", "δ5"}},
      {"specified", {"0.2"}},
      {"total", "0.5"},
      {"elastic", "slope"},
      {"yield", "auto"}}},
    {"specimen", {{"shape", "矩形"}, {"a", 2.9}, {"b", 11.7}, {"gauge", 50}}}};

class Standard_job_test : public ::testing::Test {
 protected:
  Job_folder folder;

  json Run_json(const json& job) {
    folder.Write("job.json", Job_json("拉伸试验", "curve.csv", job));
    Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return json::parse(run.out);
  }

  static double Method_result(const json& output, const std::string& name) {
    for (const json& r : output["results"])
      if (r["name"] == name) return r["value"].get<double>();
    ADD_FAILURE() << "no " << name;
    return 0;
  }

  static const json* Standard_result(const json& output, const std::string& symbol) {
    for (const json& r : output["standard"]["results"])
      if (r["symbol"] == symbol) return &r;
    return nullptr;
  }

  static bool Warns(const json& output, const std::string& part) {
    for (const json& w : output["standard"]["warnings"])
      if (w.get<std::string>().find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Standard_job_test, SheetInSlopeModeKeepsTheMethodsModulusAndWarnsOfItsPlasticSegment) {
  folder.Write("curve.csv", St1594_curve_csv());
  json output = Run_json(Sheet_job);
  EXPECT_EQ(output["status"], 0);
  EXPECT_FLOAT_EQ(static_cast<float>(Method_result(output, "E(GPa)")), 3.8f);
  EXPECT_FLOAT_EQ(static_cast<float>(Method_result(output, "σp0.2(MPa)")), 13.5f);
  const json& modulus = output["standard"]["modulus"];
  EXPECT_GT(modulus["E"].get<double>(), 150);
  EXPECT_LT(modulus["E"].get<double>(), 240);
  EXPECT_EQ(modulus["unit"], "GPa");
  EXPECT_TRUE(modulus["R2"].is_number());
  EXPECT_TRUE(modulus["Sm_m"].is_number());
  EXPECT_TRUE(Warns(output, "the method's elastic segment")) << output["standard"]["warnings"];
  EXPECT_TRUE(Warns(output, "lies in the plastic range")) << output["standard"]["warnings"];
  EXPECT_TRUE(Warns(output, "the method's E = 3.8 GPa differs from the standard E ="));
  const json* Rp = Standard_result(output, "Rp0.2");
  ASSERT_NE(Rp, nullptr);
  EXPECT_EQ((*Rp)["unit"], "MPa");
  EXPECT_GT((*Rp)["value"].get<double>(), 250);
  const json* ReH = Standard_result(output, "ReH");
  ASSERT_NE(ReH, nullptr);
  EXPECT_TRUE((*ReH)["value"].is_null());
  EXPECT_EQ((*ReH)["code"], "no_yield_point");
  EXPECT_FALSE((*ReH)["why"].get<std::string>().empty());
  EXPECT_TRUE(output["standard"]["fracture"].get<bool>());
}

TEST_F(Standard_job_test, StandardBlockSetsTheBandTheFixedModulusAndTheReport) {
  folder.Write("curve.csv", St1594_curve_csv());
  json job = Sheet_job;
  job["standard"] = {{"band", {20, 50}}, {"modulus", {{"E", 200}, {"through_origin", true}}},
                     {"report", {"Rp0.5", "Rm", "Agt"}}};
  json output = Run_json(job);
  const json& modulus = output["standard"]["modulus"];
  EXPECT_EQ(modulus["E"], 200);
  EXPECT_EQ(modulus["fixed"], true);
  EXPECT_EQ(modulus["through_origin"], true);
  EXPECT_EQ(modulus["band"]["percent"], json({20, 50}));
  std::vector<std::string> symbols;
  for (const json& r : output["standard"]["results"]) symbols.push_back(r["symbol"]);
  EXPECT_EQ(symbols, (std::vector<std::string>{"Rp0.5", "Rm", "Agt"}));
  // The method's answer is the same as without the block.
  EXPECT_FLOAT_EQ(static_cast<float>(Method_result(output, "E(GPa)")), 3.8f);
}

TEST_F(Standard_job_test, TableShowsTheStandardSectionAfterTheMethodsOwn) {
  folder.Write("curve.csv", St1594_curve_csv());
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", Sheet_job));
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  size_t settings = run.out.find("settings ");
  size_t standard = run.out.find("standard    tension by ISO 6892-1 / ASTM E8, band 10–40 % of Fm\n");
  ASSERT_NE(settings, std::string::npos);
  ASSERT_NE(standard, std::string::npos) << run.out;
  EXPECT_LT(settings, standard);
  EXPECT_NE(run.out.find("\n  E(GPa)    1", standard), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n  ReH(MPa)  —  no upper yield point", standard), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nwarning     the method's elastic segment", standard), std::string::npos) << run.out;
}

// A 10 mm bar, Le 50 mm: linear to 300 MPa at 0.15 %, a parabola to 440 MPa
// at 9 % (Agt), necking to fracture at 14 %. The extensometer is taken off
// at 2.5 mm (its reading 0 after); the crosshead travels 2 mm more than the
// specimen all along.
std::string Removed_extensometer_csv() {
  const double area = 3.1415926 * 25;
  std::ostringstream csv;
  csv.precision(10);
  csv << "负荷,变形,位移\n";
  for (int k = 0; k <= 2800; ++k) {
    double e = k * 5e-5;
    double s = e <= 0.0015 ? 200000 * e
               : e <= 0.09 ? 300 + 140 * (1 - std::pow((0.09 - e) / 0.0885, 2))
                           : 440 - 40000 * (e - 0.09) * (e - 0.09);
    csv << s * area << ',' << (e * 50 <= 2.5 ? e * 50 : 0.0) << ',' << e * 50 + 2 << '\n';
  }
  for (int k = 1; k <= 20; ++k) csv << 20 * area << ",0," << (0.14 + k * 5e-5) * 50 + 2 << '\n';
  return csv.str();
}

TEST_F(Standard_job_test, ExtensometerTakenOffOnPurposeIsCarriedOnByTheCrosshead) {
  folder.Write("curve.csv", Removed_extensometer_csv());
  json job = {{"settings",
               {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb", "σb", "δg", "E"}}, {"specified", json::array()},
                {"total", "不输出"}, {"elastic", "slope"}, {"yield", "auto"}}},
              {"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}},
              {"standard", {{"extensometer_removed_at_mm", 2.5}, {"crosshead", "位移"}}}};
  json output = Run_json(job);
  const json& fault = output["standard"]["extension_fault"];
  EXPECT_EQ(fault["kind"], "removed");
  EXPECT_EQ(fault["last_row"], 1000);
  EXPECT_EQ(fault["continued_from_crosshead"], true);
  const json* Agt = Standard_result(output, "Agt");
  ASSERT_NE(Agt, nullptr);
  EXPECT_NEAR((*Agt)["value"].get<double>(), 9, 1e-4);
  EXPECT_EQ((*Agt)["from_crosshead"], true);
  const json* At = Standard_result(output, "At");
  ASSERT_NE(At, nullptr);
  EXPECT_NEAR((*At)["value"].get<double>(), 14, 1e-4);
  EXPECT_FALSE(Standard_result(output, "Rp0.2")->contains("from_crosshead"));

  // Without the crosshead the elongations past 2.5 mm are refused.
  job["standard"].erase("crosshead");
  output = Run_json(job);
  EXPECT_EQ(output["standard"]["extension_fault"]["continued_from_crosshead"], false);
  EXPECT_EQ((*Standard_result(output, "Agt"))["code"], "extension_fault");
  EXPECT_TRUE(Warns(output, "the method reports δg although the extension fails from row 1000 on"));
}

struct Bad_block_case {
  const char* name;
  json block;
  std::string error;
};

void PrintTo(const Bad_block_case& c, std::ostream* os) { *os << c.name; }

class Standard_bad_block_test : public testing::TestWithParam<Bad_block_case> {};

const std::string Extension_hint = " (Rp, Rt, Rpc and Rtc take an extension in percent, above 0 and at most 100)";

TEST_P(Standard_bad_block_test, IsRefusedWithTheFieldNamed) {
  Job_folder folder;
  folder.Write("curve.csv", "负荷,变形\n0,0\n1,1\n");
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", {{"standard", GetParam().block}}));
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tmet: job.json: " + GetParam().error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Job, Standard_bad_block_test,
    testing::Values(
        Bad_block_case{"not_an_object", json::array(), "\"standard\" must be an object"},
        Bad_block_case{"unknown_field", {{"bands", {10, 40}}}, "unknown field \"standard.bands\""},
        Bad_block_case{"band_reversed", {{"band", {40, 10}}}, "\"standard.band\" must hold 0 <= lower < upper <= 100"},
        Bad_block_case{"band_short", {{"band", {10}}}, "\"standard.band\" must be [lower, upper] in percent of Fm"},
        Bad_block_case{"modulus_negative", {{"modulus", {{"E", -1}}}},
                       "\"standard.modulus.E\" must be a positive number (GPa)"},
        Bad_block_case{"modulus_without_E", {{"modulus", {{"through_origin", true}}}},
                       "\"standard.modulus\" needs \"E\" (GPa)"},
        Bad_block_case{"unknown_symbol", {{"report", {"Rp0.2", "Rx"}}},
                       "\"standard.report\" names an unknown quantity \"Rx\"" + Extension_hint},
        // An extension past 100 % was once taken and then dropped without a word.
        Bad_block_case{"extension_past_100_percent", {{"report", {"Rp1e30"}}},
                       "\"standard.report\" names an unknown quantity \"Rp1e30\"" + Extension_hint},
        Bad_block_case{"symbol_quoted_short_and_escaped", {{"report", {"R\n" + std::string(60, 'x')}}},
                       "\"standard.report\" names an unknown quantity \"R\\n" + std::string(38, 'x') + "…\"" +
                           Extension_hint},
        Bad_block_case{"removed_at_negative", {{"extensometer_removed_at_mm", -2}},
                       "\"standard.extensometer_removed_at_mm\" must be a positive number"},
        Bad_block_case{"crosshead_not_a_name", {{"crosshead", 2}},
                       "\"standard.crosshead\" must be the name of a channel of the curve"},
        Bad_block_case{"n_range_reversed", {{"n_range", {20, 10}}}, "\"standard.n_range\" must hold from < to"},
        Bad_block_case{"n_range_word", {{"n_range", {10, "Fm"}}}, "\"standard.n_range[1]\" must be a number"},
        Bad_block_case{"final_width_alone", {{"final", {{"bu", 5}}}},
                       "\"standard.final\" needs both au and bu (thickness and width)"},
        Bad_block_case{"final_unknown", {{"final", {{"d", 5}}}}, "unknown field \"standard.final.d\""},
        Bad_block_case{"force_class_unknown", {{"uncertainty", {{"force_class", 1.5}}}},
                       "\"standard.uncertainty.force_class\" must be a class of ISO 7500-1: 0.5, 1, 2, 3"},
        Bad_block_case{"extensometer_class_unknown", {{"uncertainty", {{"extensometer_class", 3}}}},
                       "\"standard.uncertainty.extensometer_class\" must be a class of ISO 9513: 0.2, 0.5, 1, 2"},
        Bad_block_case{"size_negative", {{"uncertainty", {{"size_mm", -0.01}}}},
                       "\"standard.uncertainty.size_mm\" must be a positive number"},
        Bad_block_case{"time_empty", {{"time", ""}}, "\"standard.time\" must name the curve's time column"},
        Bad_block_case{"true_curve_word", {{"true_curve", "yes"}}, "\"standard.true_curve\" must be true or false"}),
    [](const testing::TestParamInfo<Bad_block_case>& info) { return std::string(info.param.name); });

TEST(Standard_compression_job_test, CompressionExampleGivesRpcAndRmc) {
  Job_folder folder;
  std::string examples = TMET_EXAMPLES_DIR;
  std::ifstream in(examples + "/compression.json");
  json job = json::parse(in);
  job["curve"] = examples + "/compression.csv";
  folder.Write("job.json", job.dump());
  Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  json output = json::parse(run.out);
  EXPECT_EQ(output["standard"]["kind"], "compression");
  std::vector<std::string> symbols;
  for (const json& r : output["standard"]["results"]) symbols.push_back(r["symbol"]);
  EXPECT_EQ(symbols, (std::vector<std::string>{"Rpc0.2", "Rmc"}));
  EXPECT_TRUE(output["standard"]["results"][0]["value"].is_number());
}

// The compression example recorded with negative signs gives the same
// magnitudes, and the output says the signs that place them on the curve.
TEST(Standard_compression_job_test, CurveRecordedNegativeGivesTheSameMagnitudesAndItsSigns) {
  std::string examples = TMET_EXAMPLES_DIR;
  std::ifstream job_in(examples + "/compression.json");
  json job = json::parse(job_in);
  std::ifstream csv_in(examples + "/compression.csv");
  std::string line, negative;
  while (std::getline(csv_in, line)) {
    size_t comma = line.find(',');
    bool numbers = !line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-');
    negative += numbers ? "-" + line.substr(0, comma) + ",-" + line.substr(comma + 1) + "\n" : line + "\n";
  }
  std::map<std::string, json> outputs;
  for (const char* curve : {"positive", "negative"}) {
    Job_folder folder;
    if (std::string(curve) == "negative") {
      folder.Write("curve.csv", negative);
      job["curve"] = "curve.csv";
    } else {
      job["curve"] = examples + "/compression.csv";
    }
    folder.Write("job.json", job.dump());
    Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    outputs[curve] = json::parse(run.out)["standard"];
  }
  const json &positive = outputs["positive"], &negated = outputs["negative"];
  EXPECT_EQ(positive["signs"], json({{"force", 1}, {"extension", 1}}));
  EXPECT_EQ(negated["signs"], json({{"force", -1}, {"extension", -1}}));
  ASSERT_TRUE(positive["results"][0]["value"].is_number());
  EXPECT_EQ(negated["results"], positive["results"]);
  EXPECT_EQ(negated["modulus"]["E"], positive["modulus"]["E"]);
}

}  // namespace
