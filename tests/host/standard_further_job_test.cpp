// tmet run on the Hollomon reference curve (K = 800 MPa, n = 0.2, a time
// column at 0.00025 1/s, E fixed at 200 GPa): the "further" object of the
// JSON output gives n with its range, Z from the final diameter, the work,
// the rates of each range beside methods A and B, the expanded
// uncertainties with the classes given and the limits assumed, and the true
// curve; the table has their lines; --true-curve writes the curve as CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host_test_support.h"

using nlohmann::json;

namespace {

const std::filesystem::path References = TMET_VALIDATION_DIR;

class Standard_further_job_test : public ::testing::Test {
 protected:
  Job_folder folder;

  void SetUp() override {
    std::filesystem::copy(References / "hollomon.csv", folder.Path() / "curve.csv");
    json job = {{"settings",
                 {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"Fb", "σb"}}, {"elastic", "slope"},
                  {"yield", "auto"}}},
                {"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}},
                {"standard",
                 {{"modulus", {{"E", 200}, {"through_origin", true}}},
                  {"n_range", {5, 15}},
                  {"final", {{"du", 6.2}}},
                  {"uncertainty", {{"force_class", 0.5}, {"extensometer_class", 0.5}}},
                  {"true_curve", true}}}};
    folder.Write("job.json", Job_json("拉伸试验", "curve.csv", job));
  }

  json Further() {
    Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    standard = json::parse(run.out)["standard"];
    return standard["further"];
  }

  double Result(const std::string& symbol) {
    for (const json& r : standard["results"])
      if (r["symbol"] == symbol) return r["value"].get<double>();
    ADD_FAILURE() << "no " << symbol;
    return NAN;
  }

  json standard;
};

TEST_F(Standard_further_job_test, JsonGivesEachFurtherQuantity) {
  json f = Further();
  EXPECT_NEAR(f["n"]["value"].get<double>(), 0.2, 1e-5);
  EXPECT_EQ(f["n"]["range_percent"], json({5, 15}));
  EXPECT_NEAR(f["n"]["K_MPa"].get<double>(), 800, 0.01);
  EXPECT_TRUE(f["n"]["U"].is_number());
  // du = 6.2 mm of d0 = 10 mm.
  EXPECT_NEAR(f["Z"]["value"].get<double>(), 61.56, 1e-4);
  EXPECT_EQ(f["Z"]["unit"], "%");
  ASSERT_EQ(f["energy"].size(), 4u);
  EXPECT_EQ(f["energy"][0]["symbol"], "Wm");
  EXPECT_EQ(f["energy"][1]["symbol"], "Wt");
  // The curve breaks in the row after Fm: the work to fracture is the work to Fm.
  EXPECT_GT(f["energy"][0]["value"].get<double>(), 0);
  EXPECT_EQ(f["energy"][1]["value"], f["energy"][0]["value"]);

  EXPECT_EQ(f["rates"]["time"], "时间");
  ASSERT_EQ(f["rates"]["ranges"].size(), 3u);
  for (const json& range : f["rates"]["ranges"]) {
    EXPECT_NEAR(range["strain_rate_per_s"].get<double>(), 0.00025, 1e-8) << range;
    EXPECT_EQ(range["method_A"]["met"], json({2})) << range;
  }
  const json& elastic = f["rates"]["ranges"][0];
  EXPECT_EQ(elastic["range"], "elastic");
  EXPECT_NEAR(elastic["stress_rate_MPa_per_s"].get<double>(), 50, 1e-3);  // E·ė
  EXPECT_EQ(elastic["method_B"], json({{"quantity", "stress rate"}, {"low", 6}, {"high", 60}, {"unit", "MPa/s"},
                                       {"met", true}}));

  const json& u = f["uncertainty"];
  EXPECT_EQ(u["k"], 2);
  EXPECT_EQ(u["inputs"]["force_class"], 0.5);
  EXPECT_EQ(u["assumed"], json({"the cross-section's sizes measured within ±0.01 mm assumed",
                                "L0 and Lu measured within ±0.1 mm assumed"}));
  // Rm: 2·Rm·√((0.005/√3)² + (2·0.01/√3/10)²), no scatter on the constructed curve.
  double Rm = Result("Rm");
  for (const json& q : u["quantities"])
    if (q["symbol"] == "Rm") EXPECT_NEAR(q["U"].get<double>(), 2 * Rm * std::hypot(0.005, 0.002) / std::sqrt(3.0), 0.005);

  // The true curve ends at Fm: σ = Rm·(1 + Agt), ε = ln(1 + Agt).
  const json& rows = f["true_curve"]["rows"];
  EXPECT_EQ(f["true_curve"]["columns"], json({"row", "true_strain", "true_stress_MPa"}));
  EXPECT_EQ(rows.back()[0], standard["Fm_row"]);
  double Agt = Result("Agt") / 100;
  EXPECT_NEAR(rows.back()[1].get<double>(), std::log1p(Agt), 1e-6);
  EXPECT_NEAR(rows.back()[2].get<double>(), Rm * (1 + Agt), 1e-3);
}

TEST_F(Standard_further_job_test, TableHasTheirLinesAndTrueCurveGoesToCsv) {
  Program_run run = Run_tmet(folder, {"run", "job.json", "--true-curve", "true.csv"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  for (const char* part : {"\n  n         0.2", "\n  Z(%)      61.56 ± ", "\n  Wm(J)     ", "\n  rate elastic 0.00025 1/s, 50 MPa/s",
                           "method A range 2, method B met", "\n  U (k = 2) ", "\n  assumed   L0 and Lu measured"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  std::vector<std::string> lines = Lines_of(folder.Read("true.csv"));
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines[0], "row,true_strain,true_stress_MPa");
  EXPECT_EQ(lines[1].rfind("0,", 0), 0u);
}

TEST_F(Standard_further_job_test, RatesSayWhyWithoutATimeColumn) {
  json job = json::parse(folder.Read("job.json"));
  job["standard"]["time"] = "Zeit";
  folder.Write("job.json", job.dump());
  json f = Further();
  EXPECT_EQ(f["rates"]["code"], "no_time");
  EXPECT_EQ(f["rates"]["why"], "the curve has no column named \"Zeit\"");
}

}  // namespace
