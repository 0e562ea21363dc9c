#include "standard/quantity_values.h"

#include <cmath>
#include <limits>

namespace tmet::standard {

Line_fit Fit_line(std::span<const double> x, std::span<const double> y) {
  Line_fit fit;
  fit.points = static_cast<int32_t>(x.size());
  double n = static_cast<double>(x.size());
  if (x.empty()) return fit;
  double mean_x = 0, mean_y = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    mean_x += x[i];
    mean_y += y[i];
  }
  mean_x /= n;
  mean_y /= n;
  double Sxx = 0, Sxy = 0, Syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double dx = x[i] - mean_x, dy = y[i] - mean_y;
    Sxx += dx * dx;
    Sxy += dx * dy;
    Syy += dy * dy;
  }
  fit.slope = Sxx > 0 ? Sxy / Sxx : 0;
  fit.intercept = mean_y - fit.slope * mean_x;
  double residual = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double r = y[i] - (fit.slope * x[i] + fit.intercept);
    residual += r * r;
  }
  fit.R2 = Syy > 0 ? 1 - residual / Syy : 1.0;
  fit.slope_sd = n > 2 && Sxx > 0 ? std::sqrt(residual / (n - 2) / Sxx) : std::numeric_limits<double>::quiet_NaN();
  return fit;
}

}  // namespace tmet::standard
