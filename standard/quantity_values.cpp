/*
 * Turns the sums gathered by Add into the line, without going back to the points.
 */
#include "standard/quantity_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tmet::standard {

Line_fit Line_sums::Fit() const {
  Line_fit fit;
  fit.points = Points();
  if (n_ == 0) return fit;
  fit.slope = Sxx_ > 0 ? Sxy_ / Sxx_ : 0;
  fit.intercept = mean_y_ - fit.slope * mean_x_;
  // Rounding can push this difference just below zero, which would make the square root NaN.
  double residual = std::max(0.0, Syy_ - fit.slope * Sxy_);
  fit.R2 = Syy_ > 0 ? 1 - residual / Syy_ : 1.0;
  fit.slope_sd = n_ > 2 && Sxx_ > 0 ? std::sqrt(residual / (n_ - 2) / Sxx_) : std::numeric_limits<double>::quiet_NaN();
  return fit;
}

}  // namespace tmet::standard
