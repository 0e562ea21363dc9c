// Benchmarks of the standards-based evaluation against the method's own
// evaluation of the same curve: Evaluate_curve (the modulus fit over the
// band, yield search, Rp0.2 and Rt0.5, elongations) on the double copy of a
// curve of the deterministic tensile generator
// (tests/tensile_curve_generator.h) of 2,000 / 10,000 / 50,000 rows, and one
// Set_Data of the tensile method through Tmet_Class on it (results Fb, σb,
// Fp0.2, σp0.2, δgt, δg, E; elastic line by slope and by the 10–40 %
// percentages; the fast searches); Evaluate_curve on 1,000,000 rows with
// its independent parts beside each other and on one thread. The settings file goes to a temporary
// folder. After the runs a Markdown summary is printed.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "model/state.h"
#include "platform/side_work.h"
#include <tmet/message_box.h>
#include <tmet/standard_evaluation.h>
#include <tmet/tmet_class.h>
#include "tensile_curve_generator.h"
#include "test_support.h"

#include "timing_reporter.h"

using namespace tmet;

namespace {

constexpr uint8_t X_ch = 0;
constexpr uint8_t F_ch = 1;

struct Bench_case {
  int32_t rows = 0;
  double noise = 0;
  Generated_curve curve;
  std::vector<double> F, x;
  std::string name;
};

std::vector<Bench_case>& Cases() {
  static std::vector<Bench_case> cases;
  return cases;
}

const tmet::standard::Specimen Bar{78.53982, 50.0, 50.0, 62.0};

tmet::standard::Options Bench_options() {
  tmet::standard::Options options;
  options.total_extensions_percent = {0.5};
  return options;
}

void Standard_benchmark(benchmark::State& state, size_t index) {
  const Bench_case& c = Cases()[index];
  tmet::standard::Options options = Bench_options();
  for (auto _ : state) {
    auto result = tmet::standard::Evaluate_curve(c.F, c.x, Bar, options);
    benchmark::DoNotOptimize(result);
  }
  auto result = tmet::standard::Evaluate_curve(c.F, c.x, Bar, options);
  state.counters["E_GPa"] = result.modulus.E_MPa / 1000;
}

// The same with the copy from the float curve that a host makes first,
// into buffers kept from one curve to the next as tmet run keeps them (the
// method's state, too, stays from one Set_Data to the next).
void Standard_with_copy_benchmark(benchmark::State& state, size_t index) {
  const Bench_case& c = Cases()[index];
  tmet::standard::Options options = Bench_options();
  std::vector<double> F, x;
  for (auto _ : state) {
    F.assign(c.curve.load.begin(), c.curve.load.end());
    x.assign(c.curve.deformation.begin(), c.curve.deformation.end());
    auto result = tmet::standard::Evaluate_curve(F, x, Bar, options);
    benchmark::DoNotOptimize(result);
  }
}

void Method_benchmark(benchmark::State& state, size_t index, bool slope) {
  const Bench_case& c = Cases()[index];
  Tmet_Class tmet;
  Text name = u"拉伸试验";
  uint8_t channels = 2;
  std::vector<Text> names = {u"变形", u"负荷"};
  if (!tmet.Init().Ok() || !tmet.Set_Proc(name).Ok() || !tmet.Set_Data_Ch(channels, names).Ok()) {
    state.SkipWithError("the tensile method does not open");
    return;
  }
  Tmet_state& s = State();
  s.Jg_name = {u"Fb(kN)", u"σb(Mpa)", u"Fp0.2(kN)", u"σp0.2(Mpa)", u"δgt(%)", u"δg(%)", u"E(GPa)"};
  s.Sub_menu_en = {};
  s.Xy_ch(0, 0) = X_ch;
  s.Xy_ch(0, 1) = F_ch;
  s.Main_menu_en[3] = Vb_false;
  s.Elastic_pct = slope ? std::array<float, 2>{0, 0} : std::array<float, 2>{10, 40};
  int32_t Data_ptr = c.rows;
  Host_curve Data(2, Data_ptr);
  for (int32_t r = 0; r < Data_ptr; ++r) {
    Data(X_ch, r) = c.curve.deformation[static_cast<size_t>(r)];
    Data(F_ch, r) = c.curve.load[static_cast<size_t>(r)];
  }
  std::vector<int32_t> S_point_ptr(5, 0), Two_point_ptr(2, 0);
  std::vector<uint8_t> S_point_ch(5, 0);
  uint8_t Two_point_ch = F_ch;
  std::vector<Variant> Val1 = {Variant(u"圆形"), 10.0, 0.0, 50.0, Variant(), 50.0, 62.0, 0.0, 0.0};
  for (auto _ : state) {
    Tmet_status status = tmet.Set_Data(Data_ptr, Data, S_point_ptr, S_point_ch, Two_point_ptr, Two_point_ch, Val1);
    benchmark::DoNotOptimize(status);
    Clear_recorded_message_boxes();
  }
  state.counters["code"] = s.Last_result_code;
}

void Register_benchmarks() {
  for (double noise : {0.0, 2.0})
    for (int32_t rows : {2000, 10000, 50000}) {
      Bench_case c;
      c.rows = rows;
      c.noise = noise;
      c.curve = Generate_tensile_curve({rows, 40000, noise, 1});
      c.F.assign(c.curve.load.begin(), c.curve.load.end());
      c.x.assign(c.curve.deformation.begin(), c.curve.deformation.end());
      char name[64];
      std::snprintf(name, sizeof name, "noise:%gN/rows:%d", noise, rows);
      c.name = name;
      Cases().push_back(std::move(c));
      size_t index = Cases().size() - 1;
      std::string base = Cases()[index].name;
      benchmark::RegisterBenchmark((base + "/standard").c_str(),
                                   [index](benchmark::State& s) { Standard_benchmark(s, index); })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((base + "/standard_with_copy").c_str(),
                                   [index](benchmark::State& s) { Standard_with_copy_benchmark(s, index); })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((base + "/method_slope").c_str(),
                                   [index](benchmark::State& s) { Method_benchmark(s, index, true); })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((base + "/method_percentage").c_str(),
                                   [index](benchmark::State& s) { Method_benchmark(s, index, false); })
          ->Unit(benchmark::kMicrosecond);
    }
}

// Evaluate_curve on a 1,000,000-row curve (noise 2 N) with its independent
// parts beside each other, and all of them on the calling thread.
Bench_case& Long_case() {
  static Bench_case c = [] {
    Bench_case made;
    made.rows = 1'000'000;
    made.noise = 2;
    made.curve = Generate_tensile_curve({made.rows, 40000, made.noise, 1});
    made.F.assign(made.curve.load.begin(), made.curve.load.end());
    made.x.assign(made.curve.deformation.begin(), made.curve.deformation.end());
    return made;
  }();
  return c;
}

void Long_standard_benchmark(benchmark::State& state, Side_threads threads) {
  const Bench_case& c = Long_case();
  tmet::standard::Options options = Bench_options();
  Side_thread_setting() = threads;
  for (auto _ : state) {
    auto result = tmet::standard::Evaluate_curve(c.F, c.x, Bar, options);
    benchmark::DoNotOptimize(result);
  }
  Side_thread_setting() = Side_threads::On;
}

void Register_long_benchmarks() {
  benchmark::RegisterBenchmark("noise:2N/rows:1000000/standard",
                               [](benchmark::State& s) { Long_standard_benchmark(s, Side_threads::On); })
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("noise:2N/rows:1000000/standard_one_thread",
                               [](benchmark::State& s) { Long_standard_benchmark(s, Side_threads::Off); })
      ->Unit(benchmark::kMicrosecond);
}

void Print_summary(const Timing_reporter& reporter) {
  std::printf("\n| curve (40 kN) | rows | standard | standard with copy | method, slope | method, 10–40 %% |"
              " slope / standard | percentage / standard |\n|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const Bench_case& c : Cases()) {
    double standard = reporter.Seconds(c.name + "/standard");
    double copy = reporter.Seconds(c.name + "/standard_with_copy");
    double slope = reporter.Seconds(c.name + "/method_slope");
    double percentage = reporter.Seconds(c.name + "/method_percentage");
    std::printf("| noise %g N | %d | %s | %s | %s | %s | %s | %s |\n", c.noise, c.rows, Time_text(standard).c_str(),
                Time_text(copy).c_str(), Time_text(slope).c_str(), Time_text(percentage).c_str(),
                Ratio_text(slope, standard).c_str(), Ratio_text(percentage, standard).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Temp_folder folder;  // the settings file of the runs, removed at exit
  Register_benchmarks();
  Register_long_benchmarks();
  Timing_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  Print_summary(reporter);
  benchmark::Shutdown();
  return 0;
}
