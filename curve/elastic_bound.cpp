#include "curve/elastic_bound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "curve/float_lanes.h"
#include "curve/search_steps.h"

namespace tmet {

// Judge_windows runs four windows at once where the processor has AVX2.
// Every lane performs the same IEEE operations in the same order as the
// scalar code, so the slope and intercept bits do not depend on the path;
// the bounds only decide which windows need their row loop. The four-lane
// kernels rely on GCC inlining the lane helpers into the AVX2 functions;
// clang refuses vector arguments outside them, so a clang build uses the
// one-window path only (same results).
#pragma GCC diagnostic ignored "-Wpsabi"

#if defined(__clang__)
#define TMET_FOUR_LANES 0
// The four-lane overloads of the lane helpers stay unused there.
#pragma clang diagnostic ignored "-Wunused-function"
#else
#define TMET_FOUR_LANES 1
#endif

namespace {

constexpr double u = 0x1.0p-53;                                // unit roundoff of double
constexpr double float_rounding = 0x1.0p-24 * (1 + 0x1.0p-22);  // of float32, with slack
constexpr double double_terms = 0x1.0p-50;                      // double roundings of one row, relative
constexpr double per_row_rounding = float_rounding + double_terms;
constexpr double float_underflow = 0x1.0p-149;  // absolute, below the normal float range
constexpr double safe_partial_sum = 3.0e38;     // keeps fl32 of every partial sum finite
constexpr double relative_slack = 1 + 1e-12;    // for the roundings of the bound itself
constexpr double tiny = 1e-300;

// The thresholds in the form that needs no division: fl32(v / n) < 0.3 when
// v <= below_limit * n, and fl32(v / n) >= 0.3 when v >= at_limit * n (see
// Verdict_of).
const double at_limit = Elastic_residual_limit;
const double below_limit = std::nextafter(Elastic_residual_limit, 0.0f);

// Four doubles, or one: the kernel is written once for both.
using F4 = float __attribute__((vector_size(16)));
using M4 = long long __attribute__((vector_size(32)));

#define LANE_INLINE static inline __attribute__((always_inline))

LANE_INLINE double Select(bool mask, double a, double b) { return mask ? a : b; }
LANE_INLINE V4 Select(M4 mask, V4 a, V4 b) { return mask ? a : b; }
LANE_INLINE double Abs(double v) { return std::fabs(v); }
// |v| by clearing the sign bits (the same value as v < 0 ? -v : v, in one
// instruction, and +0 for -0).
LANE_INLINE V4 Abs(V4 v) {
  const long long bits = 0x7fffffffffffffffLL;
  const M4 magnitude_bits = {bits, bits, bits, bits};
  return reinterpret_cast<V4>(reinterpret_cast<M4>(v) & magnitude_bits);
}
LANE_INLINE bool Finite(double v) { return v - v == 0; }
LANE_INLINE M4 Finite(V4 v) { return v - v == 0; }
LANE_INLINE bool Both(bool a, bool b) { return a && b; }
LANE_INLINE M4 Both(M4 a, M4 b) { return a & b; }
// Rounding to float32 and back, as static_cast<float> does.
LANE_INLINE double To_float(double v) { return static_cast<float>(v); }
LANE_INLINE V4 To_float(V4 v) { return __builtin_convertvector(__builtin_convertvector(v, F4), V4); }

template <typename L>
LANE_INLINE L Splat(double v) {
  return L{} + v;
}

// The inputs of one window (or four).
template <typename L>
struct Window_lanes {
  L n, Sx, Sy, Sxx, Sxy, X, Y, XX, XY, YY;
};

// The line as Line_fit forms it (Line_from_sums), without raising.
template <typename L, typename M>
LANE_INLINE void Line_of(const Window_lanes<L>& w, L& m, L& b, M& degenerate, M& finite) {
  L D = w.Sx / w.n - w.Sxx / w.Sx;
  degenerate = (w.Sx == 0) | (D == 0);
  L m_double = (w.Sy / w.n - w.Sxy / w.Sx) / D;
  m = To_float(m_double);
  L b_double = (w.Sy - m * w.Sx) / w.n;
  b = To_float(b_double);
  finite = Both(Both(Finite(m_double), Finite(m)), Both(Finite(b_double), Finite(b)));
}

// Upper bounds of the sums of magnitudes and the errors of the double sums.
template <typename L>
struct Sum_errors {
  L gamma, XXu, YYu, abs_x, abs_y, abs_xy;
};

template <typename L>
LANE_INLINE Sum_errors<L> Errors_of(const Window_lanes<L>& w, double max_abs_x, double max_abs_y) {
  Sum_errors<L> s;
  s.gamma = w.n * (1.01 * u);  // recursive summation of n terms, n u far below 1
  s.XXu = w.XX * (1 + 2 * s.gamma);
  s.YYu = w.YY * (1 + 2 * s.gamma);
  s.abs_x = w.n * max_abs_x;
  s.abs_y = w.n * max_abs_y;
  s.abs_xy = w.n * (max_abs_x * max_abs_y);
  return s;
}

// R = YY - Q and its error, Q = sum yhat^2 (and its size and error).
template <typename L>
LANE_INLINE void Exact_partial(const Window_lanes<L>& w, const Sum_errors<L>& s, L m, L b, L& R, L& error_R,
                               L& Q, L& size_Q, L& error_Q) {
  L mm = m * m, mb2 = 2 * m * b, bb = b * b;  // exact: products of two floats
  Q = mm * w.XX + mb2 * w.X + w.n * bb;
  L abs_mb2 = Abs(mb2);
  size_Q = mm * s.XXu + abs_mb2 * s.abs_x + w.n * bb;
  error_Q = (3.01 * u) * size_Q + s.gamma * (mm * s.XXu + abs_mb2 * s.abs_x);
  R = w.YY - Q;
  error_R = s.gamma * s.YYu + error_Q + (2 * u) * (s.YYu + size_Q);
}

// R, its error, and E F, whose square root bounds the partial sums:
// |P_k| <= sqrt(E F).
template <typename L, typename M>
LANE_INLINE void Exact_form(const Window_lanes<L>& w, const Sum_errors<L>& s, L m, L b, L& R, L& error_R, L& EF,
                            L& Q_up, M& finite) {
  L Q, size_Q, error_Q;
  Exact_partial(w, s, m, b, R, error_R, Q, size_Q, error_Q);
  L T = m * w.XY + b * w.Y;  // sum yhat y
  L size_T = Abs(m) * s.abs_xy + Abs(b) * s.abs_y;
  L error_T = (2.01 * u) * size_T + s.gamma * size_T;
  L size_all = s.YYu + size_Q + 2 * size_T;
  L error_YY = s.gamma * s.YYu;
  L error_EF = error_YY + error_Q + 2 * error_T + (3 * u) * size_all;
  L E = (w.YY - 2 * T + Q) + error_EF;  // sum (y - yhat)^2, from above
  L F = (w.YY + 2 * T + Q) + error_EF;  // sum (y + yhat)^2, from above
  finite = Both(Finite(E), Finite(F));
  E = Select(E > 0, E, Splat<L>(0));
  F = Select(F > 0, F, Splat<L>(0));
  EF = E * F;
  Q_up = Q + error_Q;
}

// The roundings of the row loop: d_k <= c |r_k| + 2^-149 + 2^-50 (|r_k-1| +
// y^2 + yhat^2) with |r_k| <= |P_k| + D, summed over the rows and solved for
// the total D: D <= ((c + 2^-50) S + n 2^-149 + 2^-50 (YY + Q)) / (1 - n (c +
// 2^-50)), S >= sum_k |P_k|; 1 / (1 - t) <= 1 + 2 t for t <= 1/2.
template <typename L, typename M>
LANE_INLINE M Verdict_of(L n, L R, L error_R, L sum_abs_partial, L max_partial, L YYu, L Q_up, M finite,
                         M& fails) {
  L t = n * per_row_rounding;
  L loop = (per_row_rounding * sum_abs_partial + n * float_underflow + double_terms * (YYu + Q_up)) * (1 + 2 * t);
  L total = (error_R + loop) * relative_slack + tiny;
  M safe = Both(Both(finite, t <= 0.5), Both(max_partial + loop < safe_partial_sum, Finite(R + total)));
  L high = R + total, low = R - total;
  high = high + Abs(high) * (4 * u);
  low = low - Abs(low) * (4 * u);
  // high <= fl(below_limit n)(1 - 4u) implies high / n <= below_limit, whose
  // fl32 is below 0.3; low >= fl(at_limit n)(1 + 4u) implies low / n >= 0.3.
  M qualifies = Both(safe, high <= (below_limit * n) * (1 - 4 * u));
  fails = Both(safe, low >= (at_limit * n) * (1 + 4 * u));
  return qualifies;
}

// The line of a window (or four) as Line_fit forms it, and what it says of
// the verdict already: code 1 (fails) for a degenerate window, whose outputs
// are then 90000 and 0, code 3 for an unusual one, else 2 (to be judged).
template <typename L, typename M>
LANE_INLINE L Judge_line(const Window_lanes<L>& w, L& slope, L& intercept) {
  L m, b;
  M degenerate, finite_line;
  Line_of(w, m, b, degenerate, finite_line);
  slope = Select(degenerate, Splat<L>(Degenerate_slope), m);
  intercept = Select(degenerate, Splat<L>(0), b);
  L code = Select(finite_line, Splat<L>(2), Splat<L>(3));
  return Select(degenerate, Splat<L>(1), code);
}

// The quick bound of a window (or four) with its line: the exact form, then
// EF, whose square root the caller takes with the instruction of its path
// and hands to Judge_finish.
template <typename L, typename M>
struct Window_bound {
  L R, error_R, EF, YYu, Q_up;
  M finite;
};

template <typename L, typename M>
LANE_INLINE Window_bound<L, M> Judge_bound(const Window_lanes<L>& w, double max_abs_x, double max_abs_y, L m, L b) {
  Window_bound<L, M> j;
  Sum_errors<L> s = Errors_of(w, max_abs_x, max_abs_y);
  Exact_form(w, s, m, b, j.R, j.error_R, j.EF, j.Q_up, j.finite);
  j.YYu = s.YYu;
  return j;
}

// The verdict as a number: 0 qualifies, 1 fails, 2 undecided.
template <typename L, typename M>
LANE_INLINE L Judge_finish(const Window_lanes<L>& w, const Window_bound<L, M>& j, L sqrt_EF) {
  L partial = sqrt_EF * (1 + 4 * u);
  M fails;
  M qualifies = Verdict_of(w.n, j.R, j.error_R, w.n * partial, partial, j.YYu, j.Q_up, j.finite, fails);
  return Select(qualifies, Splat<L>(0), Select(fails, Splat<L>(1), Splat<L>(2)));
}

Window_verdict Verdict_from(bool degenerate, bool unusual, bool qualifies, bool fails) {
  if (degenerate) return Window_verdict::Fails;
  if (unusual) return Window_verdict::Unusual;
  if (qualifies) return Window_verdict::Qualifies;
  if (fails) return Window_verdict::Fails;
  return Window_verdict::Undecided;
}

constexpr Window_verdict Verdict_of_code[4] = {Window_verdict::Qualifies, Window_verdict::Fails,
                                               Window_verdict::Undecided, Window_verdict::Unusual};

Window_lanes<double> Scalar_window(const Elastic_columns& c, int32_t k) {
  const size_t at = static_cast<size_t>(k - c.first_k);
  return {static_cast<double>(k) + 1, c.Sx[at], c.Sy[at], c.Sxx[at], c.Sxy[at],
          c.X[at],                    c.Y[at],  c.XX[at], c.XY[at],  c.YY[at]};
}

void Judge_one(const Elastic_columns& c, int32_t k, float* slope, float* intercept, Window_verdict* verdict) {
  Window_lanes<double> w = Scalar_window(c, k);
  double m, b;
  double code = Judge_line<double, bool>(w, m, b);
  if (code == 2) {
    Window_bound<double, bool> j = Judge_bound<double, bool>(w, c.max_abs_x, c.max_abs_y, m, b);
    code = Judge_finish(w, j, std::sqrt(j.EF));
  }
  slope[k] = static_cast<float>(m);
  intercept[k] = static_cast<float>(b);
  verdict[k] = Verdict_of_code[static_cast<int>(code)];
}

LANE_INLINE V4 Load4(const double* p) {
  V4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

LANE_INLINE V4 Load4(const float* p) {
  F4 f;
  std::memcpy(&f, p, sizeof f);
  return __builtin_convertvector(f, V4);
}

#if TMET_FOUR_LANES
// Windows first_k..last_k, four at a time, the rest one by one.
LANE_INLINE Window_lanes<V4> Window_group(const Elastic_columns& c, int32_t k) {
  const V4 lane_offsets = {1, 2, 3, 4};
  const size_t at = static_cast<size_t>(k - c.first_k);
  return {static_cast<double>(k) + lane_offsets,
          Load4(c.Sx + at), Load4(c.Sy + at), Load4(c.Sxx + at), Load4(c.Sxy + at),
          Load4(c.X + at),  Load4(c.Y + at),  Load4(c.XX + at),  Load4(c.XY + at), Load4(c.YY + at)};
}

LANE_INLINE void Store_codes(V4 code, Window_verdict* verdict) {
  for (int lane = 0; lane < 4; ++lane) verdict[lane] = Verdict_of_code[static_cast<int>(code[lane])];
}

// Windows first_k..last_k, four at a time, the rest one by one. The lines
// of all groups come first, then the bounds: two short loops keep more
// groups in flight than one long one.
__attribute__((target("avx2"))) void Judge_windows_avx2(const Elastic_columns& c, int32_t first_k, int32_t last_k,
                                                        float* slope, float* intercept, Window_verdict* verdict) {
  int32_t groups_end = first_k + (last_k - first_k + 1) / 4 * 4;
  for (int32_t k = first_k; k < groups_end; k += 4) {
    V4 m, b;
    V4 code = Judge_line<V4, M4>(Window_group(c, k), m, b);
    F4 slopes = __builtin_convertvector(m, F4), intercepts = __builtin_convertvector(b, F4);
    std::memcpy(slope + k, &slopes, sizeof slopes);
    std::memcpy(intercept + k, &intercepts, sizeof intercepts);
    Store_codes(code, verdict + k);
  }
  for (int32_t k = first_k; k < groups_end; k += 4) {
    Window_lanes<V4> w = Window_group(c, k);
    V4 m = Load4(slope + k), b = Load4(intercept + k);
    Window_bound<V4, M4> j = Judge_bound<V4, M4>(w, c.max_abs_x, c.max_abs_y, m, b);
    V4 code = Judge_finish(w, j, __builtin_ia32_sqrtpd256(j.EF));
    for (int lane = 0; lane < 4; ++lane)
      if (verdict[k + lane] == Window_verdict::Undecided) verdict[k + lane] = Verdict_of_code[static_cast<int>(code[lane])];
  }
  for (int32_t k = groups_end; k <= last_k; ++k) Judge_one(c, k, slope, intercept, verdict);
}

#endif

bool Has_avx2() {
#if TMET_FOUR_LANES
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// Upper bound of |P_j| for the line (m, b): the exact form over the first j
// + 1 rows with its error.
template <typename L>
LANE_INLINE L Bound_partial(const Window_lanes<L>& w, const Elastic_columns& c, L m, L b) {
  Sum_errors<L> s = Errors_of(w, c.max_abs_x, c.max_abs_y);
  L P, error_P, Q, size_Q, error_Q;
  Exact_partial(w, s, m, b, P, error_P, Q, size_Q, error_Q);
  return (Abs(P) + error_P) * (1 + 2 * u);
}

#if TMET_FOUR_LANES
// Bounds of windows first_k..last_k into bound[0..].
__attribute__((target("avx2"))) void Bound_partials_avx2(const Elastic_columns& c, int32_t first_k, int32_t last_k,
                                                         double m, double b, double* bound) {
  int32_t groups_end = first_k + (last_k - first_k + 1) / 4 * 4;
  for (int32_t j = first_k; j < groups_end; j += 4) {
    V4 v = Bound_partial(Window_group(c, j), c, Splat<V4>(m), Splat<V4>(b));
    std::memcpy(bound + (j - first_k), &v, sizeof v);
  }
  for (int32_t j = groups_end; j <= last_k; ++j) bound[j - first_k] = Bound_partial(Scalar_window(c, j), c, m, b);
}

// The quick bound of four windows reduced to what a failing window needs.
// The computed R, E and F are those of Exact_form. Its error terms bound
// the roundings through sums of magnitudes, which are all at most
//   A = sum (|m x| + |b|)^2 <= 2 (m^2 XX + n b^2)   and   sum (|m x| + |b|) |y| <= (A + YY) / 2
// (raised by 2 gamma for the roundings of XX and YY): in place of size_Q
// and size_T these give error_R <= (gamma + 5.01u) (YYu + A), error_EF <=
// (gamma + 6.01u) (YYu + A + 2 size_T) and for the double terms of the row
// loop 2^-50 (YYu + Q_up) <= 8.01u (YYu + A), all below the factor times
// S = (2 YY + 4 (m^2 XX + n b^2)) (1 + 2 gamma), raised further in S_up for
// the roundings of its own computation. The rest is Verdict_of for a
// window that fails. True where the window certainly fails.
__attribute__((target("avx2"))) LANE_INLINE M4 Certainly_fails(const Window_lanes<V4>& w, V4 m, V4 b) {
  const V4 gamma = w.n * (1.01 * u);
  const V4 mm = m * m, mb2 = 2 * m * b, bb = b * b;
  const V4 mmXX = mm * w.XX, nbb = w.n * bb;
  const V4 Q = mmXX + mb2 * w.X + nbb;
  const V4 R = w.YY - Q;
  const V4 T = m * w.XY + b * w.Y;
  const V4 S_up = (2 * w.YY + 4 * (mmXX + nbb)) * (1 + 2 * gamma + 32 * u);
  const V4 error_R = (gamma + 5.1 * u) * S_up;
  const V4 error_EF = (gamma + 6.1 * u) * S_up;
  V4 E = (w.YY - 2 * T + Q) + error_EF;
  V4 F = (w.YY + 2 * T + Q) + error_EF;
  const M4 finite = Both(Finite(E), Finite(F));
  const V4 zero = Splat<V4>(0);
  E = Select(E > 0, E, zero);
  F = Select(F > 0, F, zero);
  const V4 partial = __builtin_ia32_sqrtpd256(E * F) * (1 + 4 * u);
  const V4 t = w.n * per_row_rounding;
  const V4 loop = (per_row_rounding * (w.n * partial) + w.n * float_underflow + (8.1 * u) * S_up) * (1 + 2 * t);
  const V4 total = (error_R + loop) * relative_slack + tiny;
  const M4 safe = Both(Both(finite, t <= 0.5), Both(partial + loop < safe_partial_sum, Finite(R + total)));
  V4 low = R - total;
  low = low - Abs(low) * (4 * u);
  return Both(safe, low >= (at_limit * w.n) * (1 + 4 * u));
}

constexpr int32_t Lane_block = 32;

// The rows of one block in the lane pass below: window inputs, lines and
// line codes.
struct Lane_rows {
  Window_lanes<V4> w[Lane_block];
  V4 m[Lane_block], b[Lane_block], code[Lane_block];
};

// The windows of the start rows start..start + 3 in the four lanes, end row
// by end row: each row adds its values to the running sums of the lanes
// whose start row it has reached (the others add zero, which leaves a sum
// as it is), as Fill_columns does for one start row, and the windows that
// end at the row are judged by the quick bound of Judge_windows, reduced to
// failing windows (Certainly_fails). The rows go in blocks, each through three short loops (sums, lines, bounds),
// which keep many rows in flight.
__attribute__((target("avx2"))) void Open_ends_avx2(const float* xs, const float* ys, int32_t start,
                                                    int32_t last_row, int32_t* open_end) {
  const V4 lane = {0, 1, 2, 3};
  const V4 zero = Splat<V4>(0);
  V4 Sx = zero, Sy = zero, Sxx = zero, Sxy = zero, X = zero, Y = zero, XX = zero, XY = zero, YY = zero;
  V4 open = Splat<V4>(-1);
  Lane_rows rows;
  for (int32_t first = start; first <= last_row; first += Lane_block) {
    const int32_t count = std::min(Lane_block, last_row - first + 1);
    for (int32_t q = 0; q < count; ++q) {
      const double offset = static_cast<double>(first + q - start);
      const double x = xs[first + q], y = ys[first + q];
      const M4 started = Splat<V4>(offset) >= lane;
      const V4 xv = Select(started, Splat<V4>(x), zero), yv = Select(started, Splat<V4>(y), zero);
      const V4 xx = xv * xv, xy = xv * yv, yy = yv * yv;
      Sx = To_float_avx2(Sx + xv);
      Sxx = To_float_avx2(Sxx + xx);
      Sxy = To_float_avx2(Sxy + xy);
      Sy = To_float_avx2(Sy + yv);
      X = X + xv;
      Y = Y + yv;
      XX = XX + xx;
      XY = XY + xy;
      YY = YY + yy;
      rows.w[q] = {(offset + 1) - lane, Sx, Sy, Sxx, Sxy, X, Y, XX, XY, YY};
    }
    for (int32_t q = 0; q < count; ++q) rows.code[q] = Judge_line<V4, M4>(rows.w[q], rows.m[q], rows.b[q]);
    for (int32_t q = 0; q < count; ++q) {
      const Window_lanes<V4>& w = rows.w[q];
      const V4 code = rows.code[q];
      const M4 fails =
          (code == 1) | ((code == 2) & Certainly_fails(w, rows.m[q], rows.b[q]));
      // A lane without a window yet (fewer than 11 rows) stays as it is.
      const M4 has_window = w.n >= Window_span + 1;
      open = Select(has_window & ~fails, Splat<V4>(static_cast<double>(first + q)), open);
    }
  }
  // A sum beyond the float range: Line_fit raises on the first window.
  const M4 finite = Both(Both(Finite(Sx), Finite(Sy)), Both(Finite(Sxx), Finite(Sxy)));
  open = Select(finite, open, Splat<V4>(static_cast<double>(last_row)));
  for (int l = 0; l < 4; ++l) open_end[l] = static_cast<int32_t>(open[l]);
}

#endif

}  // namespace

bool Open_ends_of_four_starts(const float* xs, const float* ys, int32_t start, int32_t last_row,
                              int32_t open_end[4]) {
#if TMET_FOUR_LANES
  if (Has_avx2()) {
    Open_ends_avx2(xs, ys, start, last_row, open_end);
    return true;
  }
#else
  (void)xs, (void)ys, (void)start, (void)last_row, (void)open_end;
#endif
  return false;
}

void Extend_columns(const float* xs, const float* ys, int32_t start, int32_t first_k, int32_t last_k,
                    Running_sums& sums, Elastic_columns& c) {
  Fit_sums s = sums.floats;
  double X = sums.X, Y = sums.Y, XX = sums.XX, XY = sums.XY, YY = sums.YY;
  double max_x = sums.max_abs_x, max_y = sums.max_abs_y;
  for (int32_t k = first_k; k <= last_k; ++k) {
    double x = xs[start + k], y = ys[start + k];
    s.Sx = static_cast<float>(static_cast<double>(s.Sx) + x);
    s.Sxx = static_cast<float>(static_cast<double>(s.Sxx) + x * x);
    s.Sxy = static_cast<float>(static_cast<double>(s.Sxy) + x * y);
    s.Sy = static_cast<float>(static_cast<double>(s.Sy) + y);
    X += x;
    Y += y;
    XX += x * x;
    XY += x * y;
    YY += y * y;
    double abs_x = std::fabs(x), abs_y = std::fabs(y);
    max_x = abs_x > max_x ? abs_x : max_x;
    max_y = abs_y > max_y ? abs_y : max_y;
    size_t at = static_cast<size_t>(k - c.first_k);
    c.Sx[at] = s.Sx;
    c.Sy[at] = s.Sy;
    c.Sxx[at] = s.Sxx;
    c.Sxy[at] = s.Sxy;
    c.X[at] = X;
    c.Y[at] = Y;
    c.XX[at] = XX;
    c.XY[at] = XY;
    c.YY[at] = YY;
  }
  sums = {s, X, Y, XX, XY, YY, max_x, max_y};
}

bool Running_sums::Finite() const {
  return std::isfinite(floats.Sx) && std::isfinite(floats.Sxx) && std::isfinite(floats.Sxy) &&
         std::isfinite(floats.Sy);
}

bool Fill_columns(const float* xs, const float* ys, int32_t start, int32_t count, Elastic_columns& c) {
  Running_sums sums;
  c.first_k = 0;
  Extend_columns(xs, ys, start, 0, count - 1, sums, c);
  c.max_abs_x = sums.max_abs_x;
  c.max_abs_y = sums.max_abs_y;
  return sums.Finite();
}

void Judge_windows(const Elastic_columns& c, int32_t first_k, int32_t last_k, float* slope, float* intercept,
                   Window_verdict* verdict) {
#if TMET_FOUR_LANES
  if (Has_avx2()) {
    Judge_windows_avx2(c, first_k, last_k, slope, intercept, verdict);
    return;
  }
#endif
  for (int32_t k = first_k; k <= last_k; ++k) Judge_one(c, k, slope, intercept, verdict);
}

void Reference_line::Begin(const float* xs, int32_t start, int32_t k, float m0, float b0, int32_t part) {
  ready_ = false;
  part_ = part;
  reference_k_ = k;
  m0_ = m0;
  b0_ = b0;
  centre_ = xs[start + k / 2];
  formed_first_ = 0;
  formed_last_ = -1;
  before_part_.assign(1, Sums{});
}

void Reference_line::Form(const float* xs, int32_t start, const Elastic_columns& c, int32_t first_k,
                          int32_t last_k) {
  size_t count = static_cast<size_t>(last_k - first_k) + 1;
  if (sums_.size() < count) sums_.resize(count);
  if (bound_.size() < count) bound_.resize(count);
  // First the bound of every |P0_j| (independent of each other), then the
  // running sums.
  double* bound = bound_.data();
#if TMET_FOUR_LANES
  if (Has_avx2()) {
    Bound_partials_avx2(c, first_k, last_k, m0_, b0_, bound);
  } else
#endif
  {
    for (int32_t j = first_k; j <= last_k; ++j) bound[j - first_k] = Bound_partial(Scalar_window(c, j), c, m0_, b0_);
  }
  Sums r = before_part_[static_cast<size_t>(first_k / part_)];
  for (int32_t j = first_k; j <= last_k; ++j) {
    double bound_j = bound[j - first_k];
    r.sum_abs += bound_j;
    r.max_abs = bound_j > r.max_abs ? bound_j : r.max_abs;
    double d = std::fabs(static_cast<double>(xs[start + j]) - centre_);
    r.abs_dx += d;
    r.dx2 += d * d;
    r.cum_abs_dx += r.abs_dx;
    r.cum_dx2 += r.dx2;
    sums_[static_cast<size_t>(j - first_k)] = r;
    // The sums before the next part, once.
    if ((j + 1) % part_ == 0 && before_part_.size() == static_cast<size_t>((j + 1) / part_)) before_part_.push_back(r);
  }
  formed_first_ = first_k;
  formed_last_ = last_k;
  if (last_k == reference_k_ && !ready_) ready_ = std::isfinite(r.sum_abs) && std::isfinite(r.cum_dx2);
}

Window_verdict Reference_line::Judge(const Elastic_columns& c, int32_t k, float slope, float intercept,
                                     bool& drift) const {
  drift = false;
  if (!Covers(k) || !Holds(k)) return Window_verdict::Undecided;
  const double m = slope, b = intercept, rows = static_cast<double>(k) + 1;
  Window_lanes<double> w = Scalar_window(c, k);
  Sum_errors<double> s = Errors_of(w, c.max_abs_x, c.max_abs_y);
  double R, error_R, Q, size_Q, error_Q;
  Exact_partial(w, s, m, b, R, error_R, Q, size_Q, error_Q);
  // Coefficients of yhat - yhat0 = dm (x - c) + db and yhat + yhat0 = sm (x - c) + sb,
  // as upper bounds of their magnitudes.
  const double dm = std::fabs(m - m0_) * (1 + 2 * u), sm = std::fabs(m + m0_) * (1 + 2 * u);
  const double ab = std::fabs(b) + std::fabs(b0_), ac = std::fabs(centre_);
  const double db = std::fabs((b - b0_) + (m - m0_) * centre_) * (1 + 2 * u) + (4 * u) * (ab + dm * ac);
  const double sb = std::fabs((b + b0_) + (m + m0_) * centre_) * (1 + 2 * u) + (4 * u) * (ab + sm * ac);
  const double alpha = dm * sm, beta = dm * sb + db * sm, delta = db * sb;
  const Sums& r = sums_[static_cast<size_t>(k - formed_first_)];
  // The running sums above are sums of non-negative terms, each within
  // gamma of its exact value.
  const double slack = 1 + 8 * s.gamma + 1e-12;
  const double drift_sum = alpha * r.cum_dx2 + beta * r.cum_abs_dx + delta * (rows * (rows + 1) / 2);
  const double sum_abs_partial = (r.sum_abs + drift_sum) * slack;
  const double max_partial = (r.max_abs + alpha * r.dx2 + beta * r.abs_dx + delta * rows) * slack;
  drift = drift_sum > r.sum_abs;
  bool finite = std::isfinite(sum_abs_partial) && std::isfinite(max_partial) && rows * u < 1e-6;
  bool fails = false;
  bool qualifies = Verdict_of(w.n, R, error_R, sum_abs_partial, max_partial, s.YYu, Q + error_Q, finite, fails);
  return Verdict_from(false, false, qualifies, fails);
}

Window_verdict Judge_rows(const float* xs, const float* ys, int32_t first_row, int32_t last_row, float& slope,
                          float& intercept, int32_t reference_last) {
  if (reference_last < last_row) reference_last = last_row;
  int32_t count = reference_last - first_row + 1;
  std::vector<float> floats(6 * static_cast<size_t>(count));
  std::vector<double> doubles(5 * static_cast<size_t>(count));
  std::vector<Window_verdict> verdicts(static_cast<size_t>(count));
  Elastic_columns c;
  c.Sx = floats.data();
  c.Sy = c.Sx + count;
  c.Sxx = c.Sy + count;
  c.Sxy = c.Sxx + count;
  float* slopes = c.Sxy + count;
  float* intercepts = slopes + count;
  c.X = doubles.data();
  c.Y = c.X + count;
  c.XX = c.Y + count;
  c.XY = c.XX + count;
  c.YY = c.XY + count;
  if (!Fill_columns(xs, ys, first_row, count, c)) return Window_verdict::Unusual;
  int32_t k = last_row - first_row, reference_k = count - 1;
  // Each window in a group of four, so that the vector lanes are judged too.
  Judge_windows(c, std::max(0, k - 3), k, slopes, intercepts, verdicts.data());
  Judge_windows(c, std::max(0, reference_k - 3), reference_k, slopes, intercepts, verdicts.data());
  slope = slopes[k];
  intercept = intercepts[k];
  Window_verdict verdict = verdicts[static_cast<size_t>(k)];
  if (verdict == Window_verdict::Undecided && verdicts[static_cast<size_t>(reference_k)] != Window_verdict::Unusual) {
    Reference_line reference;
    reference.Rebase(xs, first_row, c, reference_k, slopes[reference_k], intercepts[reference_k]);
    bool drift = false;
    verdict = reference.Judge(c, k, slope, intercept, drift);
  }
  return verdict;
}

}  // namespace tmet
