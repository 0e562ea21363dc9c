#include "studio/model/results_csv.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "jobs/output.h"
#include "jobs/results_csv.h"
#include "studio/model/series_statistics.h"

namespace tmet::studio {

using namespace tmet::jobs;

namespace {

std::string Number(double value) {
  std::ostringstream out;
  out.precision(6);
  out << value;
  return out.str();
}

}  // namespace

std::string Results_csv(const std::vector<Studio_test>& tests, bool with_statistics) {
  std::vector<std::string> names;
  for (const Studio_test& test : tests)
    if (test.result)
      for (const Named_result& result : test.result->results)
        if (std::find(names.begin(), names.end(), result.name) == names.end()) names.push_back(result.name);
  // A byte order mark first: without it Excel on Windows reads UTF-8 as
  // the local code page (σb as "Ïƒb").
  std::string text = "\xEF\xBB\xBFtest,method,status,area(mm²)";
  for (const std::string& name : names) text += "," + Csv_field(name);
  text += "\n";
  for (const Studio_test& test : tests) {
    text += Csv_field(test.name) + "," + Csv_field(test.method);
    std::map<std::string, float> values;
    if (test.result) {
      for (const Named_result& result : test.result->results)
        if (result.Computed()) values.emplace(result.name, result.value);
      text += "," + std::to_string(test.result->status) + "," + Float_text(test.result->area);
    } else {
      text += ",,";
    }
    for (const std::string& name : names) text += "," + (values.count(name) ? Float_text(values[name]) : std::string());
    text += "\n";
  }
  if (!with_statistics) return text;
  std::vector<Result_statistics> statistics = Series_statistics(tests);
  // The spread of one value is unknown, not 0: its cells stay empty, as the
  // window shows "—".
  auto line = [&](const std::string& label, size_t least, auto figure) {
    text += label + ",,,";
    for (const std::string& name : names) {
      std::string cell;
      for (const Result_statistics& s : statistics)
        if (s.name == name && s.count >= least) cell = Number(figure(s));
      text += "," + cell;
    }
    text += "\n";
  };
  line("mean", 1, [](const Result_statistics& s) { return s.mean; });
  line("sd", 2, [](const Result_statistics& s) { return s.sd; });
  line("CV(%)", 2, [](const Result_statistics& s) { return s.cv; });
  return text;
}

}  // namespace tmet::studio

