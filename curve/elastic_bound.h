// The certified judgement of one elastic window without its row loop.
//
// Line_fit's residual of a window is fl32(r / n), where r is the float32
// difference-form sum of the row loop. In exact arithmetic the same form,
// for the window's float32 slope m and intercept b, is
//   R = sum y^2 - sum (m x + b)^2,
// which the double sums of the window give with a known small error. The
// row loop differs from R only by its roundings: at most 2^-24 of each
// partial sum |r_k| (float32) plus a few 2^-53 of the terms (double). The
// partial sums of the exact form are bounded by Cauchy-Schwarz,
//   |sum over rows up to k of (y - yhat)(y + yhat)| <= sqrt(E F),
// E = sum (y - yhat)^2, F = sum (y + yhat)^2. So r lies in R +- W with W
// computed from the sums; when fl32((R + W) / n) < 0.3 the window qualifies
// whatever the roundings were, when fl32((R - W) / n) >= 0.3 it fails, and
// when the bound also keeps every partial sum far inside the float range the
// row loop cannot raise either. Anything else is undecided.
#pragma once

#include <cstdint>

#include "curve/line_fit_steps.h"

// Sums of one window in double, accumulated row by row in row order.
struct Exact_sums {
  double X = 0;
  double Y = 0;
  double XX = 0;
  double XY = 0;
  double YY = 0;
};

// One row into both kinds of sums; the float32 sums as Line_fit forms them,
// but unchecked (a sum beyond the float range becomes infinite).
inline void Add_exact_row(Fit_sums& s, Exact_sums& e, float x_value, float y_value) {
  double x = x_value, y = y_value;
  s.Sx = static_cast<float>(static_cast<double>(s.Sx) + x);
  s.Sxx = static_cast<float>(static_cast<double>(s.Sxx) + x * x);
  s.Sxy = static_cast<float>(static_cast<double>(s.Sxy) + x * y);
  s.Sy = static_cast<float>(static_cast<double>(s.Sy) + y);
  e.X += x;
  e.Y += y;
  e.XX += x * x;
  e.XY += x * y;
  e.YY += y * y;
}

enum class Window_verdict : uint8_t {
  Qualifies,  // residual below 0.3, certainly
  Fails,      // residual 0.3 or above (or a degenerate window), certainly
  Undecided,  // only the row loop can tell
  Unusual,    // a slope or intercept beyond the float range: Line_fit raises
};

// The line of a window of n rows from its float32 sums, exactly as Line_fit
// forms it (the fallback 90000 / 0 for a degenerate window), and the verdict.
Window_verdict Judge_window(const Fit_sums& sums, const Exact_sums& exact, int32_t n, float& slope, float& intercept);

// The window first..last of the contiguous channel values xs, ys judged from
// scratch, with the sums formed as the forward pass of the search forms them.
Window_verdict Judge_rows(const float* xs, const float* ys, int32_t first_row, int32_t last_row, float& slope,
                          float& intercept);
