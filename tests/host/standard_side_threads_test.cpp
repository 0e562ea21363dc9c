// The standard evaluation of a job with its independent parts on threads of
// their own gives what it gives on one thread, field by field and every
// double bit for bit: on the recorded curves (with every curve threaded)
// and on a 400,000-row curve drawn through one of them (threaded as any
// long curve); and a thread that cannot start leaves its part to the
// calling thread with the same results.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host_test_support.h"
#include "jobs/job_file.h"
#include "jobs/run_job.h"
#include "jobs/standard_output.h"
#include "jobs/standard_run.h"
#include "platform/side_work.h"

using nlohmann::json;
using namespace tmet;
using namespace tmet::jobs;
using namespace tmet::standard;

namespace {

// Every value of a report that a part computes, doubles in hexadecimal.
class Fingerprint {
 public:
  // The text gathers in the member `out`, so an object serves for one report; a second call would
  // return both. The JSON is appended after the raw fields, so a difference in the printed form
  // shows up too.
  std::string Of(const Standard_report& report) {
    const Standard_result& r = report.result;
    Add(r.Fm_N).Add(r.Fm_row).Add(r.end_row).Add(r.fracture_detected);
    const Modulus_fit& m = r.modulus;
    Add(m.determined).Add(m.E_MPa).Add(m.slope_N_per_mm).Add(m.intercept_N).Add(m.foot_mm).Add(m.R2).Add(m.Sm_m);
    Add(m.band_force_low_N).Add(m.band_force_high_N).Add(m.first_row).Add(m.last_row).Add(m.rows).Add(m.noise_N);
    Add(m.why.sentence);
    Add(static_cast<int>(r.extension_fault.kind)).Add(r.extension_fault.last_row).Add(r.extension_fault.sentence);
    // The sizes are cast because a size_t converts equally well to double, int32_t and bool, which
    // would make the call to Add ambiguous.
    Add(static_cast<int32_t>(r.loops.size())).Add(static_cast<int32_t>(r.outliers.size()));
    for (const Quantity& q : r.results) Add(q);
    for (const std::string& w : r.warnings) Add(w);
    for (const std::string& w : report.method_warnings) Add(w);
    if (report.further) Add(*report.further);
    return out.str() + "\n" + Standard_json(report);
  }

 private:
  // %a writes a double without rounding: 0.1 becomes 0x1.999999999999ap-4, and a change of the
  // last bit changes the text. Comparing text also lets two NaN results count as the same, which
  // == on doubles would not.
  Fingerprint& Add(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a ", v);
    out << text;
    return *this;
  }
  Fingerprint& Add(int32_t v) { return out << v << ' ', *this; }
  Fingerprint& Add(bool v) { return out << v << ' ', *this; }
  // Pass a std::string here: a plain char pointer would be converted to bool and pick the overload
  // above, losing the text. The quotes keep an empty string visible.
  Fingerprint& Add(const std::string& v) { return out << '"' << v << "\" ", *this; }
  // Whether there is a value is written before the value itself, so a quantity without one ("0
  // 0x0p+0") differs from a quantity that is zero ("1 0x0p+0").
  Fingerprint& Add(const Quantity& q) {
    Add(q.symbol).Add(q.value.has_value()).Add(q.value.value_or(0)).Add(q.why.sentence).Add(q.row);
    return *this;
  }
  // Returns nothing, so it cannot be chained like the other overloads.
  void Add(const Standard_further& f) {
    Add(f.n.n).Add(f.n.K_MPa).Add(f.n.R2).Add(f.n.n_sd).Add(f.n.from_percent).Add(f.n.to_percent);
    Add(f.n.first_row).Add(f.n.last_row).Add(f.Z);
    Add(f.energy.to_Fm).Add(f.energy.to_fracture).Add(f.energy.to_Fm_per_volume).Add(f.energy.to_fracture_per_volume);
    Add(f.true_curve.why.sentence).Add(static_cast<int32_t>(f.true_curve.rows.size()));
    // One index runs through three parallel columns, so strain and stress_MPa must be at least as
    // long as rows.
    for (size_t k = 0; k < f.true_curve.rows.size(); ++k)
      Add(f.true_curve.rows[k]).Add(f.true_curve.strain[k]).Add(f.true_curve.stress_MPa[k]);
    Add(f.time_channel).Add(f.rates.why.sentence);
    for (const Rate_range& range : f.rates.ranges) {
      Add(range.name).Add(range.strain_rate_per_s).Add(range.stress_rate_MPa_per_s).Add(range.method_B_met);
      Add(range.method_B_low).Add(range.method_B_high);
      for (int met : range.method_A_met) Add(met);
    }
    for (const std::string& w : f.rates.warnings) Add(w);
    for (const std::string& a : f.uncertainty.assumed) Add(a);
    for (const Expanded_uncertainty& u : f.uncertainty.quantities) {
      Add(u.symbol).Add(u.value).Add(u.U);
      for (const Uncertainty_term& t : u.terms) Add(t.name).Add(t.relative);
    }
  }

  std::ostringstream out;
};

// The rows of a "负荷,变形" curve with a time column, each interval drawn
// through `steps` rows.
std::string Timed_curve(const std::string& csv, int steps) {
  // Each interval writes its starting row and the points up to, but not including, the next one,
  // so no row appears twice and the last recorded row is left out. Three rows with two steps give
  // four: the first, a midpoint, the second, a midpoint.
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  std::vector<std::pair<double, double>> rows;
  while (std::getline(in, line)) {
    double F = 0, x = 0;
    // Lines that do not start with two numbers are dropped, so the intervals join the numeric rows
    // on either side.
    if (std::sscanf(line.c_str(), "%lf,%lf", &F, &x) == 2) rows.push_back({F, x});
  }
  std::string out = "负荷,变形,时间\n";
  char text[96];
  int64_t row = 0;
  // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an empty
  // list. With fewer than two rows the result is the header alone.
  for (size_t k = 0; k + 1 < rows.size(); ++k)
    for (int s = 0; s < steps; ++s, ++row) {
      double w = static_cast<double>(s) / steps;
      // The time comes from the running row number, 0.01 per row whatever `steps` is, so it rises
      // at an even pace across interval borders: row 150 is at 1.5000.
      std::snprintf(text, sizeof text, "%.6g,%.6g,%.4f\n", rows[k].first + w * (rows[k + 1].first - rows[k].first),
                    rows[k].second + w * (rows[k + 1].second - rows[k].second), 0.01 * static_cast<double>(row));
      out += text;
    }
  return out;
}

const json Bar_settings = {{"load", "负荷"},
                           {"deformation", "变形"},
                           {"outputs", {"Fp", "σp", "Fb", "σb", "E", "δ5"}},
                           {"specified", {"0.2"}},
                           {"elastic", "slope"},
                           {"yield", "auto"}};

// The thread setting and the row limit are reached through functions that return references, so a
// change made by one test would last into the next if the fixture did not put it back.
class Standard_side_threads_test : public ::testing::Test {
 protected:
  Job_folder folder;

  // Runs after a failed assertion too, which matters because Expect_same_on_threads can return
  // early with the side threads still off.
  void TearDown() override {
    Side_thread_setting() = Side_threads::On;
    Rows_for_side_threads() = 200'000;
  }

  // The job of a recorded curve, its time column included, each interval
  // drawn through `steps` rows.
  Job Recorded_job(const std::string& file, int steps) {
    folder.Write("curve.csv", Timed_curve(Recorded_curve_csv(file), steps));
    // Asks for the true curve and the uncertainty, so that the further results are there to be
    // compared.
    json standard = {{"true_curve", true}, {"uncertainty", {{"force_class", 1}}}, {"report", {"Rp0.2", "Rm", "A"}}};
    folder.Write("job.json", Job_json("拉伸试验", "curve.csv",
                                      {{"settings", Bar_settings},
                                       {"specimen", Recorded_specimen(file)},
                                       {"standard", standard}}));
    return Read_job_file(folder.File("job.json"));
  }

  // The report of the job's outcome with side work as `threads`.
  std::string Report(const Job& job, const Job_outcome& outcome, Side_threads threads) {
    // Evaluates the given outcome again under the chosen setting and puts the setting back to On.
    // The job itself is not run again, so differences can come from the standard evaluation alone.
    Side_thread_setting() = threads;
    std::optional<Standard_report> report = Standard_report_of(job, outcome);
    Side_thread_setting() = Side_threads::On;
    EXPECT_TRUE(report);
    // An empty text cannot equal the one-thread fingerprint, so a missing report also fails the
    // caller's comparison.
    return report ? Fingerprint().Of(*report) : "";
  }

  void Expect_same_on_threads(const std::string& file, int steps) {
    Job job = Recorded_job(file, steps);
    // Must come before Run_job, whose report is the reference that both later reports are held
    // against.
    Side_thread_setting() = Side_threads::Off;
    Job_outcome outcome = Run_job(job);
    ASSERT_TRUE(outcome.standard) << file;
    std::string one_thread = Fingerprint().Of(*outcome.standard);
    // These checks keep the comparison from passing on little content: the further results must
    // exist, the true curve must have rows and the time column must have been found.
    ASSERT_TRUE(outcome.standard->further) << file;
    EXPECT_FALSE(outcome.standard->further->true_curve.rows.empty()) << file;
    EXPECT_EQ(outcome.standard->further->time_channel, "时间") << file;
    EXPECT_EQ(Report(job, outcome, Side_threads::On), one_thread) << file;
    // With threads that fail to start, the text must still match, so no part may be missing or
    // computed twice into the report.
    EXPECT_EQ(Report(job, outcome, Side_threads::Failing), one_thread) << file;
  }
};

TEST_F(Standard_side_threads_test, RecordedCurvesThreadedGiveTheOneThreadResults) {
  // With a limit of 0 even the short recorded curves use side threads; at the usual 200,000 rows
  // they could stay on one thread.
  Rows_for_side_threads() = 0;
  for (const char* file : {"bezborodow_St1594.csv", "bezborodow_Al5005.csv", "gibbons_1045N_1.csv",
                           "matcal_6061T6_CA-RD-01.csv"})
    Expect_same_on_threads(file, 1);
}

TEST_F(Standard_side_threads_test, LongCurveThreadedGivesTheOneThreadResults) {
  Job job = Recorded_job("gibbons_1045N_1.csv", 1);
  // The curve is run once at one step per interval to learn its length. This has to come before
  // Expect_same_on_threads, which writes a new curve.csv to the same folder.
  size_t rows = Run_job(job).curve->channels[0].size();
  // The division rounds down and the added 1 lifts the product above 400,000: 1,000 rows would
  // give 401 steps and 401,000 rows. That is over the usual limit, so this test leaves
  // Rows_for_side_threads alone.
  int steps = static_cast<int>(400'000 / rows) + 1;
  Expect_same_on_threads("gibbons_1045N_1.csv", steps);
}

}  // namespace
