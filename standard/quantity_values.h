// The small pieces that every quantity of the standard evaluation is made
// of: a refusal with its sentence, a quantity with a value or a refusal, and
// the least-squares line that the n-value and the test rates fit.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <tmet/standard_evaluation.h>

namespace tmet::standard {

inline Refusal Refusal_of(Refusal_code code, std::string sentence) { return Refusal{code, std::move(sentence)}; }

inline Quantity Quantity_refused(std::string symbol, std::string unit, Refusal why) {
  Quantity q;
  q.symbol = std::move(symbol);
  q.unit = std::move(unit);
  q.why = std::move(why);
  return q;
}

inline Quantity Quantity_valued(std::string symbol, std::string unit, double value, int32_t row = -1) {
  Quantity q;
  q.symbol = std::move(symbol);
  q.unit = std::move(unit);
  q.value = value;
  q.row = row;
  return q;
}

// The line y = slope·x + intercept through points by least squares, with R²
// and the standard deviation of the slope (NaN for fewer than 3 points).
struct Line_fit {
  double slope = 0;
  double intercept = 0;
  double R2 = 0;
  double slope_sd = 0;
  int32_t points = 0;
};

Line_fit Fit_line(std::span<const double> x, std::span<const double> y);

}  // namespace tmet::standard
