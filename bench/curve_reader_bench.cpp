// Benchmarks of the tmet program's curve reader: a two-channel curve
// ("%.3f,%.7f" rows, as a testing machine writes load and deformation) of
// 10,000 / 100,000 / 1,000,000 rows, read from text in memory and from a
// file in a temporary folder (on 1 to 8 threads), and the same curve with
// semicolons and decimal commas, and the number parser alone on the same
// text (the reader's ceiling); and through the machine-export reader: the
// plain file (judged by its first 64 KiB, then read by the plain reader) and
// the same curve as a machine exports it (a preamble, a units row, loads in
// kN), read whole and converted. Bytes per second count the text.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fast_float/fast_float.h>

#include "jobs/curve_csv.h"
#include "jobs/machine_export.h"

using namespace tmet;
using namespace tmet::jobs;

namespace {

std::string Curve_text(int rows, bool decimal_comma) {
  std::mt19937 rng(1);
  std::normal_distribution<double> noise(0.0, 0.5);
  std::string text = decimal_comma ? "负荷;变形\n" : "负荷,变形\n";
  char line[64];
  for (int r = 0; r < rows; ++r) {
    double x = 12.0 * r / rows;
    int n = std::snprintf(line, sizeof line, "%.3f,%.7f\n", 40000.0 * x / (x + 1.0) + noise(rng), x);
    std::string row(line, static_cast<size_t>(n));
    if (decimal_comma)
      for (char& c : row) c = c == ',' ? ';' : c == '.' ? ',' : c;
    text += row;
  }
  return text;
}

void Parse_text(benchmark::State& state, bool decimal_comma) {
  std::string text = Curve_text(static_cast<int>(state.range(0)), decimal_comma);
  for (auto _ : state) benchmark::DoNotOptimize(Parse_curve_text(text, "curve.csv"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The number parser alone on the same text, the reader's ceiling: each
// row's two numbers read as doubles and narrowed, the names line, the
// separators and the line ends stepped over unchecked.
void Numbers_alone(benchmark::State& state) {
  std::string text = Curve_text(static_cast<int>(state.range(0)), false);
  const char* rows = text.data() + text.find('\n') + 1;
  const char* end = text.data() + text.size();
  std::vector<float> load, deformation;
  for (auto _ : state) {
    load.clear();
    deformation.clear();
    for (const char* at = rows; at < end;) {
      double number = 0;
      at = fast_float::from_chars(at, end, number).ptr + 1;
      load.push_back(static_cast<float>(number));
      at = fast_float::from_chars(at, end, number).ptr + 1;
      deformation.push_back(static_cast<float>(number));
    }
    benchmark::DoNotOptimize(load.data());
    benchmark::DoNotOptimize(deformation.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A curve text in a file of a temporary folder of its own, removed with it.
class Curve_file {
 public:
  explicit Curve_file(const std::string& text)
      : folder_(std::filesystem::temp_directory_path() / ("tmet-reader-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(Path(), std::ios::binary) << text;
  }
  ~Curve_file() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return (folder_ / "curve.csv").string(); }

 private:
  std::filesystem::path folder_;
};

// range(0) rows, range(1) threads.
void Read_file(benchmark::State& state) {
  std::string text = Curve_text(static_cast<int>(state.range(0)), false);
  Curve_reading reading{static_cast<unsigned>(state.range(1))};
  Curve_file file(text);
  for (auto _ : state) benchmark::DoNotOptimize(Read_curve_file(file.Path(), reading));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// range(0) rows; as a machine exports them when exported.
void Read_export(benchmark::State& state, bool exported) {
  std::string text = Curve_text(static_cast<int>(state.range(0)), false);
  Curve_request request;
  request.load = Channel_request{"负荷", "", {}, {}};
  if (exported) text = "Test,1\nOperator,Li\n\n" + text.insert(text.find('\n') + 1, "(kN),(mm)\n");
  Curve_file file(text);
  for (auto _ : state) benchmark::DoNotOptimize(Read_machine_export(file.Path(), request));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(Read_export, plain, false)->Arg(1000)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Read_export, exported, true)->Arg(1000)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(Numbers_alone)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse_text, comma, false)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse_text, semicolon_decimal_comma, true)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Read_file)
    ->ArgsProduct({{50000, 1000000}, {1, 2, 4, 8}})
    ->ArgNames({"rows", "threads"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
