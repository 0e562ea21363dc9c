// A job whose specimen leaves out a size that the method divides by runs
// with a stand-in for it. Over generated curves, every method and every
// elastic and yield mode, each result that does not use the left-out size,
// the status, the points and the line are bit for bit those of the same job
// with the size given, and each result that uses it is null with a reason.
#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host_test_support.h"
#include "jobs/host_error.h"
#include "jobs/memory_job.h"
#include "tensile_curve_generator.h"
#include <tmet/component_folder.h>

namespace {

using nlohmann::json;
using tmet::jobs::Job_outcome;

// The results each size enters, by the symbol before the unit: stresses and
// the modulus divide by the cross-section; the extensions are percentages of
// the gauge length, the modulus is measured over it and the specified
// extensions are reached at a percentage of it.
const std::set<std::string> Area_results = {"σp",  "σt",  "σs",  "σsu", "σsL", "σb",  "E", "σpc",
                                            "σtc", "σsc", "σbc", "Ec",  "σpb", "σbb", "Eb"};
const std::set<std::string> Gauge_results = {"Fp", "σp",  "Ft",  "σt",  "δs",  "δgt", "δg",
                                             "E",  "Fpc", "σpc", "Ftc", "σtc", "Ec"};

struct Left_out {
  const char* name;
  json specimen;
  bool area;   // the cross-section cannot be formed
  bool gauge;  // the gauge length is not given
};

const json Full_specimen = {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}, {"l0", 50}, {"lu", 62}};

const std::vector<Left_out> Left_outs = {
    {"no a", {{"shape", "圆形"}, {"gauge", 50}, {"l0", 50}, {"lu", 62}}, true, false},
    {"no gauge", {{"shape", "圆形"}, {"a", 10}, {"l0", 50}, {"lu", 62}}, false, true},
    {"neither", {{"shape", "圆形"}, {"l0", 50}, {"lu", 62}}, true, true},
    {"rectangle without b", {{"shape", "矩形"}, {"a", 10}, {"gauge", 50}, {"l0", 50}, {"lu", 62}}, true, false},
    {"gauge as a text", {{"shape", "圆形"}, {"a", 10}, {"gauge", "fifty"}, {"l0", 50}, {"lu", 62}}, false, true},
};

// The settings of every mode of every method.
std::vector<json> Job_fields() {
  std::vector<json> jobs;
  const json marks = {{"points", {{600, 0}, {600, 0}, {640, 0}, {700, 0}, {0, 0}}}, {"segment", {100, 500, 0}}};
  for (const json& elastic : {json("slope"), json({10, 40}), json("manual")})
    for (const char* yield : {"auto", "manual"}) {
      json base = {{"load", "负荷"}, {"deformation", "变形"}, {"specified", {"0.2"}},
                   {"total", "0.5"}, {"elastic", elastic},    {"yield", yield}};
      for (json outputs : {json{"Fp", "σp", "Ft", "σt", "Fs", "σs", "Fb", "σb", "δgt", "δg", "E", "δ5", "Fj"},
                           json{"Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "δs", "δgt", "δg", "E", "δ5"}}) {
        json settings = base;
        settings["outputs"] = outputs;
        jobs.push_back({{"method", "拉伸试验"}, {"settings", settings}, {"marks", marks}});
      }
      json settings = base;
      settings["outputs"] = {"Fpc", "σpc", "Ftc", "σtc", "Fsc", "σsc", "Fbc", "σbc", "Ec"};
      jobs.push_back({{"method", "压缩试验"}, {"settings", settings}, {"marks", marks}});
    }
  json bend = {{"load", "负荷"},
               {"deformation", "变形"},
               {"specified", {"0.2"}},
               {"outputs", {"Fpb", "σpb", "Fbb", "σbb", "Eb"}}};
  jobs.push_back({{"method", "三点弯曲试验"}, {"settings", bend}});
  jobs.push_back({{"method", "四点弯曲试验"}, {"settings", bend}});
  jobs.push_back(
      {{"method", "剪切试验"}, {"settings", {{"load", "负荷"}, {"deformation", "变形"}, {"outputs", {"E"}}}}});
  jobs.push_back({{"method", "低周疲劳试验"}});
  return jobs;
}

// The symbol of a result name without its unit and its number ("σp0.2(Mpa)": "σp").
std::string Symbol_of(const std::string& name) { return name.substr(0, name.find_first_of("0123456789(")); }

struct Job_run {
  Job_outcome outcome;
  std::string error;
};

Job_run Run_with(json fields, const json& specimen, const tmet::jobs::Curve_table& curve) {
  fields["specimen"] = specimen;
  Job_run run;
  try {
    run.outcome = tmet::jobs::Run_job_on_curve(tmet::jobs::Job_of_fields(fields, "job"), curve);
  } catch (const tmet::jobs::Host_error& error) {
    run.error = error.what();
  }
  return run;
}

void Expect_same_apart_from(const Job_run& full, const Job_run& partial, const Left_out& left_out) {
  ASSERT_EQ(partial.error, "");
  ASSERT_EQ(full.error, "");
  EXPECT_EQ(partial.outcome.status, full.outcome.status);
  for (size_t k = 0; k < full.outcome.points.size(); ++k) {
    EXPECT_EQ(partial.outcome.points[k].row, full.outcome.points[k].row);
    EXPECT_EQ(partial.outcome.points[k].channel, full.outcome.points[k].channel);
  }
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(std::bit_cast<uint32_t>(partial.outcome.line.x[k]), std::bit_cast<uint32_t>(full.outcome.line.x[k]));
    EXPECT_EQ(std::bit_cast<uint32_t>(partial.outcome.line.y[k]), std::bit_cast<uint32_t>(full.outcome.line.y[k]));
  }
  EXPECT_EQ(partial.outcome.line.x_channel, full.outcome.line.x_channel);
  EXPECT_EQ(partial.outcome.line.y_channel, full.outcome.line.y_channel);
  // The area the sizes give: none carries the stand-in.
  if (left_out.area)
    EXPECT_EQ(partial.outcome.area, 0.0f);
  else
    EXPECT_EQ(std::bit_cast<uint32_t>(partial.outcome.area), std::bit_cast<uint32_t>(full.outcome.area));
  ASSERT_EQ(partial.outcome.results.size(), full.outcome.results.size());
  for (size_t k = 0; k < full.outcome.results.size(); ++k) {
    const auto& expected = full.outcome.results[k];
    const auto& result = partial.outcome.results[k];
    std::string symbol = Symbol_of(expected.name);
    EXPECT_EQ(result.name, expected.name);
    bool uses =
        (left_out.area && Area_results.count(symbol) > 0) || (left_out.gauge && Gauge_results.count(symbol) > 0);
    if (uses) {
      EXPECT_FALSE(result.Computed()) << expected.name;
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(result.value), std::bit_cast<uint32_t>(expected.value)) << expected.name;
      EXPECT_EQ(result.why, expected.why) << expected.name;
    }
  }
}

TEST(Stand_in_size, ChangesNothingButTheResultsThatNeedTheLeftOutSize) {
  Job_folder folder;
  tmet::Set_component_folder(folder.Path().string());
  std::vector<json> jobs = Job_fields();
  int divided = 0;  // runs whose method divides by the left-out size
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Generated_curve_shape shape;
    shape.rows = 1200;
    shape.peak_force = 10000.0 + 5000.0 * static_cast<double>(seed);
    shape.noise = seed % 2 == 0 ? 0.0 : 2.0 * static_cast<double>(seed);
    shape.seed = seed;
    Generated_curve generated = Generate_tensile_curve(shape);
    std::vector<double> load(generated.load.begin(), generated.load.end());
    std::vector<double> deformation(generated.deformation.begin(), generated.deformation.end());
    auto curve = tmet::jobs::Curve_of_arrays(load.data(), deformation.data(), load.size(), "curve");
    for (const json& fields : jobs) {
      Job_run full = Run_with(fields, Full_specimen, curve);
      for (const Left_out& left_out : Left_outs) {
        SCOPED_TRACE(std::string(left_out.name) + ", seed " + std::to_string(seed) + ": " + fields.dump());
        Job_run partial = Run_with(fields, left_out.specimen, curve);
        Expect_same_apart_from(full, partial, left_out);
        for (const auto& result : partial.outcome.results)
          if (result.why.find("divides by") != std::string::npos || result.why.find("percentage") != std::string::npos)
            ++divided;
      }
    }
  }
  tmet::Set_component_folder("");
  EXPECT_GT(divided, 0);
}

}  // namespace
