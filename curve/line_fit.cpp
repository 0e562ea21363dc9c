#include "curve/line_fit.h"

#include "curve/float_lanes.h"
#include "curve/line_fit_steps.h"
#include "platform/error.h"

namespace tmet {

void Add_fit_row(Fit_sums& s, float x, float y) {
  s.Sx = Narrow_to_float(static_cast<double>(s.Sx) + x);
  s.Sxx = Narrow_to_float(static_cast<double>(s.Sxx) + static_cast<double>(x) * x);
  s.Sxy = Narrow_to_float(static_cast<double>(s.Sxy) + static_cast<double>(x) * y);
  s.Sy = Narrow_to_float(static_cast<double>(s.Sy) + y);
}

bool Line_from_sums(const Fit_sums& s, int32_t n, float& slope, float& intercept) {
  if (n <= 0 || s.Sx == 0) return false;
  double D = static_cast<double>(s.Sx) / n - static_cast<double>(s.Sxx) / s.Sx;
  if (D == 0) return false;
  float m = Narrow_to_float((static_cast<double>(s.Sy) / n - static_cast<double>(s.Sxy) / s.Sx) / D);
  slope = m;
  intercept = Narrow_to_float((static_cast<double>(s.Sy) - static_cast<double>(m) * s.Sx) / n);
  return true;
}

float Residual_sum(const float* xs, const float* ys, int32_t first_row, int32_t last_row, float slope,
                   float intercept) {
  float r = 0;
  for (int32_t i = first_row; i <= last_row; ++i) {
    double yhat = static_cast<double>(slope) * xs[i] + intercept;
    r = Narrow_to_float((static_cast<double>(r) + static_cast<double>(ys[i]) * ys[i]) - yhat * yhat);
  }
  return r;
}

namespace {

// One row of the residual sum, unchecked.
inline float Residual_step(float r, double x, double yy, double slope, double intercept) {
  double yhat = slope * x + intercept;
  return static_cast<float>((static_cast<double>(r) + yy) - yhat * yhat);
}

// Rows first..last of Lanes lanes side by side. Kept out of its caller:
// inlined there, the lanes' values no longer fit the registers.
template <int Lanes>
__attribute__((noinline)) void Residual_rows(const float* xs, const float* ys, int32_t first, int32_t last,
                                             const double* m, const double* b, float* r) {
  for (int32_t i = first; i <= last; ++i) {
    double x = xs[i], yy = static_cast<double>(ys[i]) * ys[i];
    for (int w = 0; w < Lanes; ++w) r[w] = Residual_step(r[w], x, yy, m[w], b[w]);
  }
}

#if defined(__x86_64__)
// The same with four lanes to a vector where the processor has AVX2, eight
// with AVX-512: each lane performs the operations of Residual_step in its
// order (no fused multiply-add: the build contracts nothing), its sum
// rounded to float32 after every row. The chain of one lane's roundings is
// long; enough vectors side by side keep the processor busy meanwhile.
template <typename V, int Vectors>
inline void Load_lanes(const double* m, const double* b, const float* r, V* mv, V* bv, V* rv) {
  constexpr int width = sizeof(V) / sizeof(double);
  for (int v = 0; v < Vectors; ++v)
    for (int w = 0; w < width; ++w) {
      mv[v][w] = m[width * v + w];
      bv[v][w] = b[width * v + w];
      rv[v][w] = r[width * v + w];
    }
}

template <typename V, int Vectors>
inline void Store_lanes(const V* rv, float* r) {
  constexpr int width = sizeof(V) / sizeof(double);
  for (int v = 0; v < Vectors; ++v)
    for (int w = 0; w < width; ++w) r[width * v + w] = static_cast<float>(rv[v][w]);
}

template <int Vectors>
__attribute__((target("avx2"), noinline)) void Residual_rows_avx2(const float* xs, const float* ys, int32_t first,
                                                                  int32_t last, const double* m, const double* b,
                                                                  float* r) {
  V4 mv[Vectors], bv[Vectors], rv[Vectors];
  Load_lanes<V4, Vectors>(m, b, r, mv, bv, rv);
  for (int32_t i = first; i <= last; ++i) {
    double x = xs[i], yy = static_cast<double>(ys[i]) * ys[i];
    V4 X = {x, x, x, x}, YY = {yy, yy, yy, yy};
#pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v) {
      V4 h = mv[v] * X + bv[v];
      rv[v] = To_float_avx2((rv[v] + YY) - h * h);
    }
  }
  Store_lanes<V4, Vectors>(rv, r);
}

template <int Vectors>
__attribute__((target("avx512f"), noinline)) void Residual_rows_avx512(const float* xs, const float* ys,
                                                                      int32_t first, int32_t last, const double* m,
                                                                      const double* b, float* r) {
  V8 mv[Vectors], bv[Vectors], rv[Vectors];
  Load_lanes<V8, Vectors>(m, b, r, mv, bv, rv);
  for (int32_t i = first; i <= last; ++i) {
    double x = xs[i], yy = static_cast<double>(ys[i]) * ys[i];
    V8 X = {x, x, x, x, x, x, x, x}, YY = {yy, yy, yy, yy, yy, yy, yy, yy};
#pragma GCC unroll 16
    for (int v = 0; v < Vectors; ++v) {
      V8 h = mv[v] * X + bv[v];
      rv[v] = To_float_avx512((rv[v] + YY) - h * h);
    }
  }
  Store_lanes<V8, Vectors>(rv, r);
}
#endif

// The loop the processor and the caller's choice allow.
Residual_loop Loop_to_run(Residual_loop loop) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = __builtin_cpu_supports("avx512f");
  if (loop == Residual_loop::Fastest) loop = avx512 ? Residual_loop::Avx512 : Residual_loop::Avx2;
  if (loop == Residual_loop::Avx512 && !avx512) return Residual_loop::Plain;
  if (loop == Residual_loop::Avx2 && !avx2) return Residual_loop::Plain;
  return loop;
#else
  (void)loop;
  return Residual_loop::Plain;
#endif
}

// Rows first..last of Lanes lanes (Narrow_lanes or Residual_lanes).
template <int Lanes>
void Common_residual_rows(const float* xs, const float* ys, int32_t first, int32_t last, const double* m,
                          const double* b, float* r, Residual_loop loop) {
  static_assert(Lanes % 8 == 0, "whole vectors of eight lanes");
  switch (Loop_to_run(loop)) {
#if defined(__x86_64__)
    case Residual_loop::Avx512:
      return Residual_rows_avx512<Lanes / 8>(xs, ys, first, last, m, b, r);
    case Residual_loop::Avx2:
      return Residual_rows_avx2<Lanes / 4>(xs, ys, first, last, m, b, r);
#endif
    default:
      return Residual_rows<Lanes>(xs, ys, first, last, m, b, r);
  }
}

// Up to this many windows run in a pass of fewer lanes.
constexpr int Narrow_lanes = 16;

}  // namespace

void Residual_sums_of_ending_rows(const float* xs, const float* ys, int32_t first_row, int32_t last_row, int count,
                                  const float* slopes, const float* intercepts, float* sums, Residual_loop loop) {
  // Every lane is filled, the unused ones with the last window's line, so
  // that the loop of the rows side by side has a fixed width: 16 lanes for
  // a few windows, Residual_lanes for more.
  double m[Residual_lanes], b[Residual_lanes];
  float r[Residual_lanes] = {};
  const int lanes = count <= Narrow_lanes ? Narrow_lanes : Residual_lanes;
  for (int w = 0; w < lanes; ++w) {
    int from = w < count ? w : count - 1;
    m[w] = slopes[from];
    b[w] = intercepts[from];
  }
  // Several windows run side by side up to the end of the shortest, each
  // on its own from there; one window runs on its own throughout.
  const int32_t common_last = count == 1 ? first_row - 1 : last_row - (count - 1);
  if (lanes == Narrow_lanes)
    Common_residual_rows<Narrow_lanes>(xs, ys, first_row, common_last, m, b, r, loop);
  else
    Common_residual_rows<Residual_lanes>(xs, ys, first_row, common_last, m, b, r, loop);
  for (int w = 0; w < count; ++w) {
    for (int32_t i = common_last + 1; i <= last_row - w; ++i)
      r[w] = Residual_step(r[w], xs[i], static_cast<double>(ys[i]) * ys[i], m[w], b[w]);
    sums[w] = r[w];
  }
}

float Mean_residual(float residual_sum, int32_t n) { return Narrow_to_float(static_cast<double>(residual_sum) / n); }

namespace {

// True when every element that the fit reads lies inside the curve.
bool Range_inside_data(const Curve_view& data, uint8_t x_channel, uint8_t y_channel, int32_t first_row,
                       int32_t last_row) {
  return data.Exists() && x_channel < Curve_view::Channel_count && y_channel < Curve_view::Channel_count &&
         first_row >= 0 && last_row < data.Row_count();
}

// The running sums over rows first..last; every element read is checked
// unless the range is known to lie inside the curve. A range that leaves it
// raises the subscript error at its first row outside, after the rows
// before it (whose sums may raise an overflow first).
Fit_sums Sums_of_rows(const Curve_view& data, uint8_t x_channel, uint8_t y_channel, int32_t first_row,
                      int32_t last_row, bool inside) {
  Fit_sums s;
  if (inside) {
    const float* xs = data.Channel(x_channel);
    const float* ys = data.Channel(y_channel);
    for (int32_t i = first_row; i <= last_row; ++i) Add_fit_row(s, xs[i], ys[i]);
    return s;
  }
  for (int32_t i = first_row; i <= last_row; ++i) {
    float x = data.Value(x_channel, i);
    float y = data.Value(y_channel, i);
    Add_fit_row(s, x, y);
  }
  return s;
}

// The outputs of a degenerate range: a very steep line with a very large
// residual, which fails every residual threshold.
bool Degenerate_fit(float& slope, float& intercept, float& residual) {
  slope = Degenerate_slope;
  intercept = 0;
  residual = Degenerate_residual;
  return false;
}

}  // namespace

bool Line_fit(const Curve_view& curve, uint8_t x_channel, uint8_t y_channel, int32_t first_row, int32_t last_row, float& slope,
              float& intercept, float& residual) {
  residual = 0;
  int64_t row_count = static_cast<int64_t>(last_row) - first_row + 1;
  if (first_row > last_row) {
    Narrow_to_int32(row_count);  // no row is read; the count itself may overflow
    return Degenerate_fit(slope, intercept, residual);
  }
  bool inside = Range_inside_data(curve, x_channel, y_channel, first_row, last_row);
  Fit_sums s = Sums_of_rows(curve, x_channel, y_channel, first_row, last_row, inside);
  int32_t n = Narrow_to_int32(row_count);
  if (!Line_from_sums(s, n, slope, intercept)) return Degenerate_fit(slope, intercept, residual);
  const float* xs = curve.Channel(x_channel);
  const float* ys = curve.Channel(y_channel);
  residual = Mean_residual(Residual_sum(xs, ys, first_row, last_row, slope, intercept), n);
  return true;
}

}  // namespace tmet
