/*
 * Splits result names into symbol and unit, and decides from each result whether it counts as
 * computed and why not. Result_key and Result_details_of share one split, so a key differs from
 * its symbol only for an elongation after fracture.
 */
#include "jobs/result_details.h"

#include <charconv>
#include <cmath>

#include "jobs/output.h"
#include "jobs/specimen_check.h"

namespace tmet::jobs {


namespace {

void Split_name(const std::string& name, Result_detail& detail) {
  // Takes the first "(" and the last ")", so "a(b(c))" gives the symbol "a" and the unit "b(c)".
  // Without such a pair the whole name is the symbol and the unit stays empty.
  size_t open = name.find('(');
  size_t close = name.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) {
    detail.symbol = name;
    return;
  }
  detail.symbol = name.substr(0, open);
  detail.unit = name.substr(open + 1, close - open - 1);
}

}  // namespace

std::string Result_key(const std::string& name) {
  Result_detail detail;
  Split_name(name, detail);
  return Is_fracture_elongation_name(detail.symbol) ? std::string("δ") : detail.symbol;
}

std::vector<Result_detail> Result_details_of(const Job_outcome& outcome) {
  std::vector<Result_detail> details;
  for (const Named_result& result : outcome.results) {
    Result_detail detail;
    Split_name(result.name, detail);
    detail.key = Result_key(result.name);
    // The reason tmet run gives: from the method, its status and the stage
    // that status stops at.
    if (!result.Computed()) {
      detail.computed = false;
      detail.why = result.why;
    } else if (!std::isfinite(result.value)) {
      detail.computed = false;
      detail.why = "the value is not a finite number";
    }
    details.push_back(detail);
  }
  return details;
}

double Shown_value(float value) {
  if (!std::isfinite(value)) return value;
  std::string text = Float_text(value);
  // The plain widened value stands if the text does not parse.
  double shown = value;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  return shown;
}

}  // namespace tmet::jobs
