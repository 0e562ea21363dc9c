// The steps of the least-squares line fit, shared by Line_fit and the fast
// searches so that both form every sum, quotient and residual the same way.
//
// Conventions: the running sums are float32, each addition formed in double
// and narrowed (an overflow error beyond the float range); the line is formed
// from the sums in double and narrowed to float32, slope before intercept;
// the residual sum is the difference form (r + y*y) - yhat*yhat narrowed to
// float32 after every row, yhat = slope*x + intercept in double.
#pragma once

#include <cstdint>

namespace tmet {

struct Fit_sums {
  float Sx = 0;
  float Sy = 0;
  float Sxx = 0;
  float Sxy = 0;
};

constexpr float Degenerate_slope = 90000.0f;
constexpr float Degenerate_residual = 90000.0f;

// Adds one row to the running sums (checked).
void Add_fit_row(Fit_sums& sums, float x, float y);

// The line of the sums of n rows: writes slope, then intercept, and answers
// true; false for a degenerate range (n <= 0, Sx = 0 or D = 0), leaving both
// untouched. A slope or intercept beyond the float range is an overflow error.
bool Line_from_sums(const Fit_sums& sums, int32_t n, float& slope, float& intercept);

// The residual sum over rows first..last of the contiguous channel values
// xs, ys, before the division by the row count (checked).
float Residual_sum(const float* xs, const float* ys, int32_t first_row, int32_t last_row, float slope,
                   float intercept);

// The residual sums of count (1 to Residual_lanes) windows that start at
// first_row, window w ending at last_row - w with the line slopes[w],
// intercepts[w], in one pass over the rows: each is the sum Residual_sum
// forms, bit for bit, but unchecked: a sum that leaves the float range on
// the way comes out infinite or NaN (Residual_sum raises on it). The
// windows' chains of dependent roundings run side by side, in AVX-512 or
// AVX2 vectors where the processor has them (Fastest takes the widest; Avx2
// and Plain, which the tests check too, where asked for), so that 64
// windows take a few times as long as one.
constexpr int Residual_lanes = 64;
enum class Residual_loop { Fastest, Avx512, Avx2, Plain };
void Residual_sums_of_ending_rows(const float* xs, const float* ys, int32_t first_row, int32_t last_row, int count,
                                  const float* slopes, const float* intercepts, float* sums,
                                  Residual_loop loop = Residual_loop::Fastest);

// The mean residual r / n as the fit reports it.
float Mean_residual(float residual_sum, int32_t n);

}  // namespace tmet
