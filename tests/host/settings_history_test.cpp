// A job with a settings block gives the same outcome whatever earlier jobs
// saved: the block defines the whole configuration, a field it leaves out
// takes the value of a fresh folder. And a job that fails a check writes
// no settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host_test_support.h"

using nlohmann::json;

namespace {

// The outcome without the names of the job's folder.
json Outcome_of(const Job_folder& folder, const std::string& job) {
  Program_run run = Run_tmet(folder, {"run", job, "--json"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  json outcome = json::parse(run.out.empty() ? "{}" : run.out);
  outcome.erase("settings_file");
  return outcome;
}

json Specimen() { return {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}; }

void Write_jobs(const Job_folder& folder, const json& later_settings) {
  // The earlier job saves other channels, a specified value, the range mode
  // and the yield marked by hand.
  folder.Write("curve.csv", Peak_curve_csv(60, 20, 0.01, 10000));
  folder.Write("earlier.json", Job_json("拉伸试验", "curve.csv",
                                        {{"settings",
                                          {{"load", "变形"},
                                           {"deformation", "负荷"},
                                           {"outputs", {"Fp", "Fb", "E"}},
                                           {"specified", {"0.2"}},
                                           {"total", "0.5"},
                                           {"elastic", {10, 40}},
                                           {"yield", "manual"}}},
                                         {"specimen", Specimen()}}));
  folder.Write("later.json", Job_json("拉伸试验", "curve.csv", {{"settings", later_settings}, {"specimen", Specimen()}}));
}

class Settings_history_test : public ::testing::TestWithParam<json> {};

TEST_P(Settings_history_test, TheSameJobGivesTheSameOutcomeAfterAnotherSaved) {
  Job_folder fresh;
  Write_jobs(fresh, GetParam());
  json alone = Outcome_of(fresh, "later.json");

  Job_folder used;
  Write_jobs(used, GetParam());
  Outcome_of(used, "earlier.json");
  json after = Outcome_of(used, "later.json");
  EXPECT_EQ(after, alone) << "alone: " << alone.dump() << "\nafter: " << after.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, Settings_history_test,
    ::testing::Values(json{{"outputs", {"Fb", "E"}}},
                      json{{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb"}}, {"elastic", "slope"}},
                      json::object()));

// A job without a settings block evaluates with the outputs an earlier job
// saved; those that divide by a size its specimen does not give are null
// with the reason and the job runs, the others are calculated. A size given
// as 0 that one of them divides by stops the method: the job fails naming
// that field instead of the component's division by zero.
struct Missing_size_case {
  const char* name;
  json specimen;
  std::vector<std::string> not_calculated;  // keys
  std::string error;                        // when the job fails
};

void PrintTo(const Missing_size_case& c, std::ostream* os) { *os << c.name; }

class Stored_outputs_test : public ::testing::TestWithParam<Missing_size_case> {};

TEST_P(Stored_outputs_test, NeedingASizeTheSpecimenLacksNameTheField) {
  Job_folder folder;
  Write_jobs(folder, {{"outputs", {"Fb", "σb", "δg", "E"}}});
  Outcome_of(folder, "later.json");
  folder.Write("bare.json", Job_json("拉伸试验", "curve.csv", {{"specimen", GetParam().specimen}}));
  Program_run run = Run_tmet(folder, {"run", "bare.json", "--json"});
  if (!GetParam().error.empty()) {
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tmet: bare.json: " + GetParam().error + "\n");
    return;
  }
  ASSERT_EQ(run.exit_status, 0) << run.err;
  std::map<std::string, std::string> whys;
  json outcome = json::parse(run.out);
  for (const json& result : outcome["results"])
    whys[result["key"].get<std::string>()] = result.value("why", "");
  ASSERT_EQ(whys.size(), 4u);
  for (const auto& [key, why] : whys) {
    bool needs = std::find(GetParam().not_calculated.begin(), GetParam().not_calculated.end(), key) !=
                 GetParam().not_calculated.end();
    EXPECT_EQ(why.find("is missing") != std::string::npos, needs) << key << ": " << why;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Specimens, Stored_outputs_test,
    ::testing::Values(Missing_size_case{"NoCrossSection", {{"gauge", 50}}, {"σb", "E"}, ""},
                      Missing_size_case{"NoGauge", {{"shape", "圆形"}, {"a", 10}}, {"δg", "E"}, ""},
                      Missing_size_case{"NoSizeAtAll", json::object(), {"σb", "δg", "E"}, ""},
                      Missing_size_case{"DiameterZero",
                                        {{"shape", "圆形"}, {"a", 0}, {"gauge", 50}},
                                        {},
                                        "\"specimen.a\" is 0: the stored settings want a result that divides by the "
                                        "cross-section, give shape and a (mm)"},
                      Missing_size_case{"GaugeZero",
                                        {{"shape", "圆形"}, {"a", 10}, {"gauge", 0}},
                                        {},
                                        "\"specimen.gauge\" is 0: the stored settings want a result that is a "
                                        "percentage of the gauge length, give gauge (mm)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
