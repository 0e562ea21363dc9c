#include "studio/model/series_statistics.h"

#include <map>

#include "job_figures/report_pdf.h"

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::job_figures;

namespace {

bool Counts(const Studio_test& test) {
  return test.result && test.result->error.empty() && test.result->status <= 0;
}

Result_statistics Statistics_of(const std::string& name, const std::vector<double>& values) {
  Value_spread spread = Spread_of(values);
  return {name, spread.count, spread.mean, spread.deviation, spread.variation};
}

}  // namespace

std::vector<Result_statistics> Series_statistics(const std::vector<Studio_test>& series) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> values;
  for (const Studio_test& test : series) {
    if (!Counts(test)) continue;
    for (const Named_result& result : test.result->results) {
      if (!result.Computed()) continue;
      auto [slot, added] = values.try_emplace(result.name);
      if (added) order.push_back(result.name);
      slot->second.push_back(result.value);
    }
  }
  std::vector<Result_statistics> statistics;
  for (const std::string& name : order) statistics.push_back(Statistics_of(name, values[name]));
  return statistics;
}

}  // namespace tmet::studio

