#include "curve/elastic_bound.h"

#include <cmath>
#include <limits>

#include "curve/search_steps.h"

namespace {

constexpr double u = 0x1.0p-53;                        // unit roundoff of double
constexpr double float_rounding = 0x1.0p-24 * (1 + 0x1.0p-22);  // of float32, with slack
constexpr double double_terms = 0x1.0p-50;             // double roundings of one row, relative
constexpr double float_underflow = 0x1.0p-149;         // absolute, below the normal range
constexpr double safe_partial_sum = 3.0e38;            // keeps fl32 of every partial sum finite

// fl32(v / n): how Line_fit turns a residual sum into the mean residual.
float Mean_of(double v, int32_t n) { return static_cast<float>(v / n); }

struct Line {
  float m;
  float b;
};

// Line_fit's slope and intercept; false for a degenerate window.
bool Line_of(const Fit_sums& s, int32_t n, Line& line, bool& finite) {
  finite = true;
  if (s.Sx == 0) return false;
  double D = static_cast<double>(s.Sx) / n - static_cast<double>(s.Sxx) / s.Sx;
  if (D == 0) return false;
  double m = (static_cast<double>(s.Sy) / n - static_cast<double>(s.Sxy) / s.Sx) / D;
  line.m = static_cast<float>(m);
  double b = (static_cast<double>(s.Sy) - static_cast<double>(line.m) * s.Sx) / n;
  line.b = static_cast<float>(b);
  finite = std::isfinite(m) && std::isfinite(line.m) && std::isfinite(b) && std::isfinite(line.b);
  return true;
}

// Upper bound of the distance between the row loop's residual sum and the
// computed exact form R (returned through exact_form), or infinity when the
// loop might leave the float range.
double Residual_bound(const Exact_sums& e, int32_t n, Line line, double& exact_form) {
  const double rows = n;
  const double gamma = rows * u / (1 - rows * u);  // recursive summation of n terms
  const double m = line.m, b = line.b;
  const double mm = m * m, mb2 = 2 * m * b, bb = b * b;  // exact: products of two floats
  // Upper bounds of the positive sums and of the sums of magnitudes.
  const double XX = e.XX * (1 + 2 * gamma), YY = e.YY * (1 + 2 * gamma);
  const double abs_x = std::sqrt(rows * XX) * (1 + 4 * u);
  const double abs_y = std::sqrt(rows * YY) * (1 + 4 * u);
  const double abs_xy = std::sqrt(XX * YY) * (1 + 4 * u);
  // Q = sum yhat^2 = m^2 XX + 2 m b X + n b^2, T = sum yhat y = m XY + b Y.
  const double Q = mm * e.XX + mb2 * e.X + rows * bb;
  const double T = m * e.XY + b * e.Y;
  const double size_Q = mm * XX + std::abs(mb2) * abs_x + rows * bb;
  const double size_T = std::abs(m) * abs_xy + std::abs(b) * abs_y;
  const double error_Q = 3.01 * u * size_Q + gamma * (mm * XX + std::abs(mb2) * abs_x);
  const double error_T = 2.01 * u * size_T + gamma * (std::abs(m) * abs_xy + std::abs(b) * abs_y);
  const double size_all = YY + size_Q + 2 * size_T;
  const double error_YY = gamma * YY;
  const double error_R = error_YY + error_Q + 2 * u * size_all;
  const double error_EF = error_YY + error_Q + 2 * error_T + 3 * u * size_all;
  exact_form = e.YY - Q;
  const double E = std::max(0.0, (e.YY - 2 * T + Q) + error_EF);  // sum (y - yhat)^2
  const double F = std::max(0.0, (e.YY + 2 * T + Q) + error_EF);  // sum (y + yhat)^2
  const double partial = std::sqrt(E * F) * (1 + 4 * u);          // every |partial sum| of R
  // Roundings of the loop: d_k <= c |r_k| + 2^-149 + 2^-50 (|r_k-1| + y^2 + yhat^2)
  // with |r_k| <= |P_k| + D_n, summed over the rows and solved for D_n.
  const double per_row = float_rounding + double_terms;
  const double damping = 1 - rows * per_row;
  if (!(damping > 0.5)) return std::numeric_limits<double>::infinity();
  const double loop =
      (per_row * rows * partial + rows * float_underflow + double_terms * (YY + Q + error_Q)) / damping;
  const double total = (error_R + loop) * (1 + 1e-12) + 1e-300;
  if (!(partial + loop < safe_partial_sum) || !std::isfinite(total) || !std::isfinite(exact_form))
    return std::numeric_limits<double>::infinity();
  return total;
}

}  // namespace

Window_verdict Judge_window(const Fit_sums& sums, const Exact_sums& exact, int32_t n, float& slope,
                            float& intercept) {
  Line line{0, 0};
  bool finite = true;
  if (!Line_of(sums, n, line, finite)) {
    slope = Degenerate_slope;
    intercept = 0;
    return Window_verdict::Fails;
  }
  if (!finite) return Window_verdict::Unusual;
  slope = line.m;
  intercept = line.b;
  double R = 0;
  double W = Residual_bound(exact, n, line, R);
  if (!std::isfinite(W)) return Window_verdict::Undecided;
  double high = R + W, low = R - W;
  high += std::abs(high) * 4 * u;
  low -= std::abs(low) * 4 * u;
  if (Mean_of(high, n) < Elastic_residual_limit) return Window_verdict::Qualifies;
  if (Mean_of(low, n) >= Elastic_residual_limit) return Window_verdict::Fails;
  return Window_verdict::Undecided;
}

Window_verdict Judge_rows(const float* xs, const float* ys, int32_t first_row, int32_t last_row, float& slope,
                          float& intercept) {
  Fit_sums s;
  Exact_sums e;
  for (int32_t r = first_row; r <= last_row; ++r) Add_exact_row(s, e, xs[r], ys[r]);
  return Judge_window(s, e, last_row - first_row + 1, slope, intercept);
}
