// The small pieces that every quantity of the standard evaluation is made
// of: a refusal with its sentence, a quantity with a value or a refusal, and
// the least-squares line that the n-value and the test rates fit.
#pragma once

#include <cstdint>
#include <string>

#include <tmet/standard_evaluation.h>

namespace tmet::standard {

inline Refusal Refuse(Refusal_code code, std::string sentence) { return Refusal{code, std::move(sentence)}; }

inline Quantity Refused(std::string symbol, std::string unit, Refusal why) {
  Quantity q;
  q.symbol = std::move(symbol);
  q.unit = std::move(unit);
  q.why = std::move(why);
  return q;
}

inline Quantity Valued(std::string symbol, std::string unit, double value, int32_t row = -1) {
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
  int64_t points = 0;
};

// The sums of the fit, taken point by point (Welford's updates of the means
// and the centred sums), so that a fit over millions of rows keeps nothing
// but them.
class Line_sums {
 public:
  void Add(double x, double y) {
    n_ += 1;
    double dx = x - mean_x_, dy = y - mean_y_;
    mean_x_ += dx / n_;
    mean_y_ += dy / n_;
    Sxx_ += dx * (x - mean_x_);
    Syy_ += dy * (y - mean_y_);
    Sxy_ += dx * (y - mean_y_);
  }
  int64_t Points() const { return static_cast<int64_t>(n_); }
  Line_fit Fit() const;

 private:
  double n_ = 0, mean_x_ = 0, mean_y_ = 0, Sxx_ = 0, Syy_ = 0, Sxy_ = 0;
};

}  // namespace tmet::standard
