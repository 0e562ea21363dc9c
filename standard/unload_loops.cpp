// The loop search: a row where force and extension fall together, its
// lowest force before the force is regained or the extension passes the top
// by more than an elastic strain, and the line fitted over the branch.
#include "standard/unload_loops.h"

#include <algorithm>
#include <cmath>

#include "standard/curve_checks.h"

namespace tmet::standard {

namespace {

struct Line_fit {
  double slope = 0, R2 = 0, Sm_m = 0;
  int32_t rows = 0;
};

// The least-squares line of F on x over the rows of first..last whose force
// lies between low and high.
Line_fit Fit_between(std::span<const double> F, std::span<const double> x, int32_t first, int32_t last, double low,
                     double high) {
  double n = 0, sx = 0, sF = 0;
  for (int32_t i = first; i <= last; ++i)
    if (F[i] >= low && F[i] <= high) {
      n += 1;
      sx += x[i];
      sF += F[i];
    }
  Line_fit fit;
  fit.rows = static_cast<int32_t>(n);
  if (n < 3) return fit;
  double mx = sx / n, mF = sF / n, Sxx = 0, SxF = 0, SFF = 0;
  for (int32_t i = first; i <= last; ++i)
    if (F[i] >= low && F[i] <= high) {
      Sxx += (x[i] - mx) * (x[i] - mx);
      SxF += (x[i] - mx) * (F[i] - mF);
      SFF += (F[i] - mF) * (F[i] - mF);
    }
  if (!(Sxx > 0)) return fit;
  fit.slope = SxF / Sxx;
  double ssr = std::max(0.0, SFF - fit.slope * SxF);
  fit.R2 = SFF > 0 ? 1 - ssr / SFF : 1.0;
  fit.Sm_m = fit.slope != 0 ? std::sqrt(ssr / (n - 2) / Sxx) / std::abs(fit.slope) : 0;
  return fit;
}

// The loop whose unloading begins at row top, if there is one: its lowest
// force before the extension is back at the top (more than a tenth below
// the top and more than least_fall), then the row where the force is regained, within an elastic
// strain of extension past the top.
std::optional<Loop_modulus> Loop_from(std::span<const double> F, std::span<const double> x, int32_t top, int32_t end,
                                      double gauge_mm, double least_fall) {
  int32_t bottom = top;
  int32_t i = top + 1;
  for (; i <= end && F[i] < F[top] && x[i] <= x[top]; ++i)
    if (F[i] < F[bottom]) bottom = i;
  double fall = F[top] - F[bottom];
  if (!(fall > 0.1 * F[top]) || !(fall > least_fall) || !(x[bottom] < x[top])) return std::nullopt;
  for (; i <= end && F[i] < F[top] && x[i] <= x[top] + 0.002 * gauge_mm; ++i) {
  }
  if (i > end || F[i] < F[top]) return std::nullopt;
  Loop_modulus loop;
  loop.top_row = top;
  loop.bottom_row = bottom;
  loop.end_row = i;
  return loop;
}

}  // namespace

std::vector<Loop_modulus> Find_loops(std::span<const double> F, std::span<const double> x, int32_t end,
                                     double area_mm2, double gauge_mm, const Quality_limits& quality,
                                     std::optional<double> F_scatter) {
  std::vector<Loop_modulus> loops;
  if (end < 2) return loops;
  // A loop falls by more than a tenth of a force of 10 % of Fm at least, and
  // by more than eight times the force's scatter from row to row.
  double highest = Highest_of(F, 0, end);
  double least_fall = std::max(0.01 * highest, 8 * (F_scatter ? *F_scatter : Row_scatter(F, 0, end)));
  for (int32_t i = 1; i <= end; ++i) {
    // Both fall: one test, not two (the force alone falls at every other row of noise).
    if (!((F[i] < F[i - 1]) & (x[i] < x[i - 1]))) continue;
    auto loop = Loop_from(F, x, i - 1, end, gauge_mm, least_fall);
    if (!loop) continue;
    double fall = F[loop->top_row] - F[loop->bottom_row];
    double low = F[loop->bottom_row] + 0.1 * fall, high = F[loop->bottom_row] + 0.9 * fall;
    Line_fit fit = Fit_between(F, x, loop->top_row, loop->bottom_row, low, high);
    loop->rows = fit.rows;
    for (int32_t k = loop->top_row; k <= loop->bottom_row; ++k)
      if (F[k] >= low && F[k] <= high) {
        if (loop->first_row < 0) loop->first_row = k;
        loop->last_row = k;
      }
    if (fit.slope > 0) {
      loop->E_MPa = fit.slope * gauge_mm / area_mm2;
      loop->R2 = fit.R2;
      loop->Sm_m = fit.Sm_m;
      loop->quality_met = fit.R2 >= quality.R2_least && fit.Sm_m <= quality.Sm_m_most;
    }
    loops.push_back(*loop);
    i = loop->end_row;
  }
  return loops;
}

const Loop_modulus* Loop_holding(const std::vector<Loop_modulus>& loops, int32_t row) {
  for (const Loop_modulus& loop : loops)
    if (row >= loop.top_row && row <= loop.end_row) return &loop;
  return nullptr;
}

}  // namespace tmet::standard
