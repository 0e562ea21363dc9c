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

Results_rows Results_table(const std::vector<Studio_test>& tests, bool with_statistics) {
  std::vector<std::string> names;
  for (const Studio_test& test : tests)
    if (test.result)
      for (const Named_result& result : test.result->results)
        if (std::find(names.begin(), names.end(), result.name) == names.end()) names.push_back(result.name);
  Results_rows rows;
  auto text = [](std::string value) { return Results_cell{std::move(value), false}; };
  auto number = [](std::string value) { return Results_cell{value, !value.empty()}; };
  rows.push_back({text("test"), text("method"), text("status"), text("area(mm²)")});
  for (const std::string& name : names) rows.back().push_back(text(name));
  for (const Studio_test& test : tests) {
    rows.push_back({text(test.name), text(test.method)});
    std::map<std::string, float> values;
    if (test.result) {
      for (const Named_result& result : test.result->results)
        if (result.Computed()) values.emplace(result.name, result.value);
      rows.back().push_back(number(std::to_string(test.result->status)));
      rows.back().push_back(number(Float_text(test.result->area)));
    } else {
      rows.back().insert(rows.back().end(), {text(""), text("")});
    }
    for (const std::string& name : names) rows.back().push_back(number(values.count(name) ? Float_text(values[name]) : ""));
  }
  if (!with_statistics) return rows;
  std::vector<Result_statistics> statistics = Series_statistics(tests);
  // The spread of one value is unknown, not 0: its cells stay empty, as the
  // window shows "—".
  auto line = [&](const std::string& label, size_t least, auto figure) {
    rows.push_back({text(label), text(""), text(""), text("")});
    for (const std::string& name : names) {
      std::string cell;
      for (const Result_statistics& s : statistics)
        if (s.name == name && s.count >= least) cell = Number(figure(s));
      rows.back().push_back(number(cell));
    }
  };
  line("mean", 1, [](const Result_statistics& s) { return s.mean; });
  line("sd", 2, [](const Result_statistics& s) { return s.sd; });
  line("CV(%)", 2, [](const Result_statistics& s) { return s.cv; });
  return rows;
}

std::string Results_csv(const std::vector<Studio_test>& tests, bool with_statistics) {
  // A byte order mark first: without it Excel on Windows reads UTF-8 as
  // the local code page (σb as "Ïƒb").
  std::string text = "\xEF\xBB\xBF";
  for (const std::vector<Results_cell>& row : Results_table(tests, with_statistics)) {
    for (size_t k = 0; k < row.size(); ++k) text += (k ? "," : "") + Csv_field(row[k].text);
    text += "\n";
  }
  return text;
}

}  // namespace tmet::studio

