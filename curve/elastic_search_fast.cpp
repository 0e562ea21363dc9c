// The fast elastic search (see searches_fast.h).
//
// For one start row i the plain search fits the windows i..j for j = hi
// down to i + 10. Their float32 running sums are the prefixes of one forward
// pass from row i, so one pass gives the sums, the slope and the intercept of
// every end row. What remains is the residual, a row loop per window. A
// certified bound decides most windows without it: the residual sum that
// the row loop produces differs from the exact value of the same difference
// form, R = sum y^2 - sum (m x + b)^2 for the window's float32 m and b, by
// the float32 and double roundings of the loop, and those are bounded from
// the sums (see Residual_bound). When the whole interval of possible
// results lies on one side of 0.3 the window is decided; otherwise the row
// loop runs exactly as in Line_fit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "component/state.h"
#include "curve/elastic_bound.h"
#include "curve/line_fit.h"
#include "curve/line_fit_steps.h"
#include "curve/search_steps.h"
#include "curve/searches_fast.h"
#include "curve/searches_reference.h"
#include "platform/error.h"

namespace {

// The windows of one start row, by end row j = start + k.
class Start_row_windows {
 public:
  Start_row_windows(const float* xs, const float* ys, int32_t hi)
      : xs_(xs), ys_(ys), hi_(hi), sums_(static_cast<size_t>(hi) + 1), exact_(static_cast<size_t>(hi) + 1) {}

  // The forward pass from row start to hi. False when a float32 sum leaves
  // the float range on the way (Line_fit raises on the window start..hi).
  bool Start(int32_t start) {
    start_ = start;
    Fit_sums s;
    Exact_sums e;
    for (int32_t r = start; r <= hi_; ++r) {
      Add_exact_row(s, e, xs_[r], ys_[r]);
      size_t k = static_cast<size_t>(r - start);
      sums_[k] = s;
      exact_[k] = e;
    }
    return std::isfinite(s.Sx) && std::isfinite(s.Sxx) && std::isfinite(s.Sxy) && std::isfinite(s.Sy);
  }

  // The window start..end: its line and how its residual compares with 0.3.
  Window_verdict Judge(int32_t end, float& slope, float& intercept) const {
    size_t k = static_cast<size_t>(end - start_);
    return Judge_window(sums_[k], exact_[k], static_cast<int32_t>(k) + 1, slope, intercept);
  }

  // The row loop of Line_fit for the window's residual.
  float Exact_residual(int32_t end, float slope, float intercept) const {
    return Mean_residual(Residual_sum(xs_, ys_, start_, end, slope, intercept), end - start_ + 1);
  }

 private:
  const float* xs_;
  const float* ys_;
  int32_t hi_;
  int32_t start_ = 0;
  std::vector<Fit_sums> sums_;
  std::vector<Exact_sums> exact_;
};

}  // namespace

bool Auto_elastic_range_fast(uint8_t x_channel, uint8_t y_channel, float reference_force, float& slope,
                             float& intercept, int32_t& first_row, int32_t& last_row) {
  slope = 0;
  intercept = 0;
  int32_t lo = 0, hi = 0;
  Elastic_bounds(y_channel, reference_force, lo, hi);
  if (static_cast<int64_t>(hi) - lo < 11) return false;
  // The bounds scan has read the load channel up to row hi; a deformation
  // channel outside Data is left to the plain loop, which raises.
  if (x_channel >= Curve_matrix::Channel_count)
    return Elastic_windows_reference(x_channel, y_channel, lo, hi, slope, intercept, first_row, last_row);
  const float* xs = State().Data.Channel(x_channel);
  const float* ys = State().Data.Channel(y_channel);
  Start_row_windows windows(xs, ys, hi);
  for (int32_t i = lo; i <= hi - Window_span; ++i) {
    // A sum beyond the float range: the plain loop raises on the window i..hi.
    if (!windows.Start(i))
      return Elastic_windows_reference(x_channel, y_channel, i, hi, slope, intercept, first_row, last_row);
    for (int32_t j = hi; j >= i + Window_span; --j) {
      float m = 0, b = 0;
      Window_verdict verdict = windows.Judge(j, m, b);
      if (verdict == Window_verdict::Unusual) {
        // A slope or intercept beyond the float range: Line_fit itself
        // writes what it writes and raises.
        float residual = 0;
        Line_fit(x_channel, y_channel, i, j, slope, intercept, residual);
        if (residual < Elastic_residual_limit) {
          first_row = i;
          last_row = j;
          return true;
        }
        continue;
      }
      slope = m;
      intercept = b;
      if (verdict == Window_verdict::Fails) continue;
      if (verdict == Window_verdict::Undecided && !(windows.Exact_residual(j, m, b) < Elastic_residual_limit))
        continue;
      first_row = i;
      last_row = j;
      return true;
    }
  }
  return false;
}
