#include "curve/line_fit.h"

#include "component/state.h"
#include "platform/error.h"

namespace {

constexpr float Fallback_slope = 90000.0f;
constexpr float Fallback_residual = 90000.0f;

struct Fit_sums {
  float Sx = 0;
  float Sy = 0;
  float Sxx = 0;
  float Sxy = 0;
};

// One row into the running sums, each addition rounded to float32; the
// products are formed in double.
inline void Add_row(Fit_sums& s, float x, float y) {
  s.Sx = Narrow_to_float(static_cast<double>(s.Sx) + x);
  s.Sxx = Narrow_to_float(static_cast<double>(s.Sxx) + static_cast<double>(x) * x);
  s.Sxy = Narrow_to_float(static_cast<double>(s.Sxy) + static_cast<double>(x) * y);
  s.Sy = Narrow_to_float(static_cast<double>(s.Sy) + y);
}

// The difference-form residual term of one row: (r + y*y) - yhat*yhat with
// yhat = m*x + b in double, rounded to float32.
inline float Add_residual(float r, float slope, float intercept, float x, float y) {
  double yhat = static_cast<double>(slope) * x + intercept;
  return Narrow_to_float((static_cast<double>(r) + static_cast<double>(y) * y) - yhat * yhat);
}

// True when every element that the fit reads lies inside Data.
bool Range_inside_data(uint8_t x_channel, uint8_t y_channel, int32_t first_row, int32_t last_row) {
  const Curve_matrix& data = State().Data;
  return data.Exists() && x_channel < Curve_matrix::Channel_count && y_channel < Curve_matrix::Channel_count &&
         first_row >= 0 && last_row < data.Row_count();
}

// Row loops over the contiguous channels once the range is known to be inside.
Fit_sums Sums_of_inside_range(uint8_t x_channel, uint8_t y_channel, int32_t first_row, int32_t last_row) {
  const float* xs = State().Data.Channel(x_channel);
  const float* ys = State().Data.Channel(y_channel);
  Fit_sums s;
  for (int32_t i = first_row; i <= last_row; ++i) Add_row(s, xs[i], ys[i]);
  return s;
}

float Residual_of_inside_range(uint8_t x_channel, uint8_t y_channel, int32_t first_row, int32_t last_row,
                               float slope, float intercept) {
  const float* xs = State().Data.Channel(x_channel);
  const float* ys = State().Data.Channel(y_channel);
  float r = 0;
  for (int32_t i = first_row; i <= last_row; ++i) r = Add_residual(r, slope, intercept, xs[i], ys[i]);
  return r;
}

// Row loop with every element read checked: a range that leaves Data raises
// the subscript error at the first row outside, after the sums of the rows
// before it (which may raise an overflow first).
Fit_sums Sums_of_checked_range(uint8_t x_channel, uint8_t y_channel, int32_t first_row, int32_t last_row) {
  const Curve_matrix& data = State().Data;
  Fit_sums s;
  for (int32_t i = first_row; i <= last_row; ++i) {
    float x = data.Value(x_channel, i);
    float y = data.Value(y_channel, i);
    Add_row(s, x, y);
  }
  return s;
}

// The outputs of a degenerate range: a very steep line with a very large
// residual, which fails every residual threshold.
bool Degenerate_fit(float& slope, float& intercept, float& residual) {
  slope = Fallback_slope;
  intercept = 0;
  residual = Fallback_residual;
  return false;
}

}  // namespace

bool Line_fit(uint8_t x_channel, uint8_t y_channel, int32_t first_row, int32_t last_row, float& slope,
              float& intercept, float& residual) {
  residual = 0;
  bool inside = first_row > last_row || Range_inside_data(x_channel, y_channel, first_row, last_row);
  Fit_sums s = inside ? Sums_of_inside_range(x_channel, y_channel, first_row, last_row)
                      : Sums_of_checked_range(x_channel, y_channel, first_row, last_row);
  int64_t row_count = static_cast<int64_t>(last_row) - first_row + 1;
  int32_t n = Narrow_to_int32(row_count);
  if (n <= 0 || s.Sx == 0) {
    return Degenerate_fit(slope, intercept, residual);
  }
  double D = static_cast<double>(s.Sx) / n - static_cast<double>(s.Sxx) / s.Sx;
  if (D == 0) {
    return Degenerate_fit(slope, intercept, residual);
  }
  float m = Narrow_to_float((static_cast<double>(s.Sy) / n - static_cast<double>(s.Sxy) / s.Sx) / D);
  slope = m;
  float b = Narrow_to_float((static_cast<double>(s.Sy) - static_cast<double>(m) * s.Sx) / n);
  intercept = b;
  float r = Residual_of_inside_range(x_channel, y_channel, first_row, last_row, m, b);
  residual = Narrow_to_float(static_cast<double>(r) / n);
  return true;
}
