// The standards-based evaluation: the curve is checked, the maximum and the
// fracture are found, the modulus is fitted over the force band, the yield
// point is searched past the band, and each quantity is read off the curve
// or refused with its reason.
#include <tmet/standard_evaluation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "standard/band_advice.h"
#include "standard/curve_checks.h"
#include "standard/fracture_search.h"
#include "standard/quantity_values.h"
#include "standard/text_format.h"
#include "standard/unload_loops.h"
#include "platform/side_work.h"

namespace tmet::standard {

namespace {

constexpr double Not_a_number = std::numeric_limits<double>::quiet_NaN();

// The curve as evaluated: magnitudes, rows 0..end. The arrays are read in
// place; only a compression curve recorded with negative signs is copied.
struct Curve {
  std::span<const double> F;
  std::span<const double> x;
  int32_t end = -1;  // last row evaluated
};

// The first row of the highest force and the test for values that are not
// finite, in one pass over the curve: four lanes, so that the comparisons of
// one do not wait on another (a value is not finite when all its exponent
// bits are set).
struct Curve_scan {
  bool finite = true;
  int32_t highest_row = 0;
};

Curve_scan Scan_curve(std::span<const double> F, std::span<const double> x) {
  // Four running sums of value × 0 (0 for every finite value, NaN from the
  // first infinity or NaN on) and four running maxima, without branches and
  // without waiting on each other; then the first row of the highest force.
  // A value that is not finite refuses the curve, so the maxima need not
  // care for it.
  // The lanes are named values, kept in registers (an array of four was
  // kept in memory).
  double z0 = 0, z1 = 0, z2 = 0, z3 = 0;
  double m0 = F[0], m1 = m0, m2 = m0, m3 = m0;
  size_t i = 0;
  for (; i + 4 <= F.size(); i += 4) {
    z0 += F[i] * 0.0 + x[i] * 0.0;
    z1 += F[i + 1] * 0.0 + x[i + 1] * 0.0;
    z2 += F[i + 2] * 0.0 + x[i + 2] * 0.0;
    z3 += F[i + 3] * 0.0 + x[i + 3] * 0.0;
    m0 = std::max(m0, F[i]);
    m1 = std::max(m1, F[i + 1]);
    m2 = std::max(m2, F[i + 2]);
    m3 = std::max(m3, F[i + 3]);
  }
  for (; i < F.size(); ++i) {
    z0 += F[i] * 0.0 + x[i] * 0.0;
    m0 = std::max(m0, F[i]);
  }
  if (!(z0 + z1 + z2 + z3 == 0)) return {false, 0};
  double highest = std::max(std::max(m0, m1), std::max(m2, m3));
  size_t row = 0;
  while (row + 1 < F.size() && F[row] != highest) ++row;
  return {true, static_cast<int32_t>(row)};
}

// Checks the curve and the specimen; scan is the pass over the curve.
std::optional<Refusal> Check_input(std::span<const double> F, std::span<const double> x, const Specimen& specimen,
                                   Curve_scan& scan) {
  if (F.size() != x.size())
    return Refuse(Refusal_code::Bad_curve, "the force and extension columns differ in length (" +
                                               std::to_string(F.size()) + " and " + std::to_string(x.size()) + " rows)");
  if (F.size() < 5)
    return Refuse(Refusal_code::Bad_curve, "the curve has " + std::to_string(F.size()) + " rows; at least 5 are needed");
  if (F.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    return Refuse(Refusal_code::Bad_curve, "the curve has too many rows");
  scan = Scan_curve(F, x);
  if (!scan.finite)
    for (size_t i = 0; i < F.size(); ++i)
      if (!std::isfinite(F[i]) || !std::isfinite(x[i]))
        return Refuse(Refusal_code::Bad_curve, "row " + std::to_string(i) + " holds a value that is not a finite number");
  if (!(specimen.area_mm2 > 0) || !std::isfinite(specimen.area_mm2))
    return Refuse(Refusal_code::Bad_specimen, "the cross-section area is not a positive number (" +
                                                  Number_text(specimen.area_mm2) + " mm²)");
  return std::nullopt;
}

// The gauge length, which every quantity but the strength needs (extensions
// are percentages of it, the modulus and the offsets are measured over it).
std::optional<Refusal> Check_gauge_length(const Specimen& specimen) {
  if (!(specimen.gauge_length_mm > 0) || !std::isfinite(specimen.gauge_length_mm))
    return Refuse(Refusal_code::Bad_specimen, "the gauge length is not a positive number (" +
                                                  Number_text(specimen.gauge_length_mm) + " mm)");
  return std::nullopt;
}

// A compression curve recorded with negative signs is turned to magnitudes
// in a copy (kept in store); otherwise the values are used as they are.
std::span<const double> Magnitudes(std::span<const double> values, bool may_flip, std::vector<double>& store) {
  if (!may_flip) return values;
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  if (!(-*low > *high)) return values;
  store.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) store[i] = -values[i];
  return store;
}

// The first row of the highest force in first..last: the highest value in
// one pass without branches, then its first row.
int32_t Row_of_maximum(std::span<const double> F, int32_t first, int32_t last) {
  double highest = Highest_of(F, first, last);
  int32_t row = first;
  while (row < last && F[row] != highest) ++row;
  return row;
}

int32_t Row_of_minimum(std::span<const double> F, int32_t first, int32_t last) {
  int32_t best = first;
  for (int32_t i = first + 1; i <= last; ++i)
    if (F[i] < F[best]) best = i;
  return best;
}

// The rows of the band: from the first row at or above the lower force up
// to the row before the force passes the upper one or falls clearly (an
// upper yield point below the upper limit): the fit never takes a falling
// or a yielding segment.
void Find_band(const Curve& c, double lower, double upper, double fall, Modulus_fit& fit) {
  fit.band_force_low_N = lower;
  fit.band_force_high_N = upper;
  int32_t first = -1;
  for (int32_t i = 0; i <= c.end; ++i)
    if (c.F[i] >= lower) {
      first = i;
      break;
    }
  if (first < 0 || c.F[first] > upper) {
    fit.first_row = first;
    fit.last_row = first - 1;
    return;
  }
  int32_t last = first;
  double highest = c.F[first];
  for (int32_t i = first + 1; i <= c.end; ++i) {
    if (c.F[i] > upper || c.F[i] < highest - fall) break;
    last = i;
    highest = std::max(highest, c.F[i]);
  }
  fit.first_row = first;
  fit.last_row = last;
}

// Sums of the regression of F on x over the band.
struct Band_sums {
  double n = 0, mean_x = 0, mean_F = 0, Sxx = 0, SxF = 0, SFF = 0;
};

Band_sums Sums_of(const Curve& c, int32_t first, int32_t last) {
  Band_sums s;
  s.n = last - first + 1;
  if (s.n <= 0) return Band_sums{};
  for (int32_t i = first; i <= last; ++i) {
    s.mean_x += c.x[i];
    s.mean_F += c.F[i];
  }
  s.mean_x /= s.n;
  s.mean_F /= s.n;
  for (int32_t i = first; i <= last; ++i) {
    double dx = c.x[i] - s.mean_x, dF = c.F[i] - s.mean_F;
    s.Sxx += dx * dx;
    s.SxF += dx * dF;
    s.SFF += dF * dF;
  }
  return s;
}

double Residual_squares(const Curve& c, int32_t first, int32_t last, double slope, double intercept) {
  double sum = 0;
  for (int32_t i = first; i <= last; ++i) {
    double r = c.F[i] - (slope * c.x[i] + intercept);
    sum += r * r;
  }
  return sum;
}

// The scatter of the force from row to row over the band, from the median
// second difference (which a straight or gently curved line does not
// change): for white noise of deviation s the second differences have
// deviation s·√6, and their median magnitude is 0.6745 of that.
double Row_noise(const Curve& c, int32_t first, int32_t last) {
  std::vector<double> second;
  if (last - first > 1) second.reserve(static_cast<size_t>(last - first - 1));
  for (int32_t i = first + 1; i < last; ++i) second.push_back(std::abs(c.F[i + 1] - 2 * c.F[i] + c.F[i - 1]));
  if (second.empty()) return 0;
  auto middle = second.begin() + static_cast<long>(second.size() / 2);
  std::nth_element(second.begin(), middle, second.end());
  return *middle / 0.6745 / std::sqrt(6.0);
}

std::string Band_text(const Options& o, const Modulus_fit& fit) {
  return Number_text(o.band_lower * 100) + " % to " + Number_text(o.band_upper * 100) + " % of Fm (" +
         Number_text(fit.band_force_low_N) + " N to " + Number_text(fit.band_force_high_N) + " N)";
}

void Judge_quality(const Options& o, Modulus_fit& fit, std::vector<std::string>& warnings) {
  fit.quality_met = fit.R2 >= o.quality.R2_least && fit.Sm_m <= o.quality.Sm_m_most;
  if (fit.quality_met) return;
  warnings.push_back("the modulus fit over rows " + std::to_string(fit.first_row) + "–" + std::to_string(fit.last_row) +
                     " misses the quality limits: R² = " + Number_text(fit.R2, 6) + " (at least " +
                     Number_text(o.quality.R2_least, 6) + "), Sm/m = " + Number_text(fit.Sm_m * 100, 3) +
                     " % (at most " + Number_text(o.quality.Sm_m_most * 100) + " %)");
}

// The slope of the lower half of the band over that of the upper half: a
// toe reaching into the band makes the lower half flatter, a band reaching
// into the curved part before yielding makes the upper half flatter.
// Nothing when the band has fewer than 6 rows.
std::optional<double> Halves_ratio(const Curve& c, const Modulus_fit& fit) {
  int32_t middle = fit.first_row + fit.rows / 2;
  if (fit.rows < 6) return std::nullopt;
  Band_sums low = Sums_of(c, fit.first_row, middle - 1), high = Sums_of(c, middle, fit.last_row);
  if (!(low.Sxx > 0) || !(high.Sxx > 0)) return std::nullopt;
  return (low.SxF / low.Sxx) / (high.SxF / high.Sxx);
}

// The halves are told of when they differ by more than 5 %; the advice on
// the band is added to the sentence later.
void Compare_band_halves(const Curve& c, const Modulus_fit& fit, std::vector<std::string>& warnings) {
  std::optional<double> ratio = Halves_ratio(c, fit);
  if (!ratio) return;
  if (*ratio < 0.95)
    warnings.push_back("the lower half of the band is " + Number_text((1 - *ratio) * 100, 3) +
                       " % less steep than the upper half: a toe region may reach into the band");
  else if (*ratio > 1.05)
    warnings.push_back("the upper half of the band is " + Number_text((1 - 1 / *ratio) * 100, 3) +
                       " % less steep than the lower half: the band reaches into the curved part of the curve");
}

Modulus_fit Fit_modulus(const Curve& c, const Specimen& sp, const Options& o, double Fm,
                        std::vector<std::string>& warnings) {
  Modulus_fit fit;
  Find_band(c, o.band_lower * Fm, o.band_upper * Fm, 0.02 * Fm, fit);
  fit.rows = fit.last_row - fit.first_row + 1;
  if (fit.first_row < 0) fit.rows = 0;
  bool through_origin = o.fixed_modulus && o.fixed_modulus->through_origin;
  // A fixed line through the origin needs no row; a fixed one with its foot
  // fitted needs one; a regression needs at least least_band_rows (3 at
  // least: with 3 rows R² and Sm/m judge it).
  int32_t least = through_origin ? 0 : o.fixed_modulus ? 1 : std::max<int32_t>(3, o.least_band_rows);
  if (fit.rows < least) {
    fit.why = Refuse(Refusal_code::Band_too_few_rows,
                     "only " + std::to_string(fit.rows) + " rows lie in the band of " + Band_text(o, fit) +
                         "; the fit needs at least " + std::to_string(least));
    return fit;
  }
  Band_sums s = Sums_of(c, fit.first_row, fit.last_row);
  fit.noise_N = Row_noise(c, fit.first_row, fit.last_row);
  if (o.fixed_modulus) {
    fit.fixed = true;
    fit.E_MPa = o.fixed_modulus->E_MPa;
    fit.slope_N_per_mm = fit.E_MPa * sp.area_mm2 / sp.gauge_length_mm;
    if (!(fit.slope_N_per_mm > 0) || !std::isfinite(fit.slope_N_per_mm)) {
      fit.why = Refuse(Refusal_code::Modulus_not_positive,
                       "the fixed modulus " + Number_text(fit.E_MPa) + " MPa is not a positive number");
      return fit;
    }
    fit.foot_mm = through_origin ? 0.0 : s.mean_x - s.mean_F / fit.slope_N_per_mm;
    fit.intercept_N = -fit.slope_N_per_mm * fit.foot_mm;
    double ssr = Residual_squares(c, fit.first_row, fit.last_row, fit.slope_N_per_mm, fit.intercept_N);
    fit.R2 = s.SFF > 0 ? 1 - ssr / s.SFF : Not_a_number;
    fit.Sm_m = Not_a_number;
    fit.quality_met = false;  // not judged: no regression slope
    fit.determined = true;
    return fit;
  }
  double slope = s.Sxx > 0 ? s.SxF / s.Sxx : 0;
  if (!(slope > 0)) {
    fit.why = Refuse(Refusal_code::Modulus_not_positive,
                     "the force does not rise with the extension over rows " + std::to_string(fit.first_row) + "–" +
                         std::to_string(fit.last_row) + " (slope " + Number_text(slope) + " N/mm)");
    return fit;
  }
  fit.slope_N_per_mm = slope;
  fit.intercept_N = s.mean_F - slope * s.mean_x;
  fit.foot_mm = -fit.intercept_N / slope;
  double ssr = Residual_squares(c, fit.first_row, fit.last_row, slope, fit.intercept_N);
  fit.R2 = s.SFF > 0 ? 1 - ssr / s.SFF : 1.0;
  fit.Sm_m = std::sqrt(ssr / (s.n - 2) / s.Sxx) / slope;
  fit.E_MPa = slope * sp.gauge_length_mm / sp.area_mm2;
  fit.determined = true;
  Judge_quality(o, fit, warnings);
  Compare_band_halves(c, fit, warnings);
  return fit;
}

// What a fall of the force after row upper that the force soon passes
// again was, from the extension at its lowest row before row again: an
// unloading (the extension ran back), a hold (it stood still), a serration
// (a fall of more than eight times the scatter) or a peak of the scatter.
std::string Kind_of_fall(const Curve& c, int32_t upper, int32_t again, double noise) {
  int32_t low = Row_of_minimum(c.F, upper, again);
  double still = 1e-6 * std::max(std::abs(c.x[upper]), 1e-3);
  if (c.x[low] < c.x[upper] - still) return "an unloading of the specimen, not an upper yield point";
  bool stands = true;
  for (int32_t i = upper; i <= low && stands; ++i) stands = std::abs(c.x[i] - c.x[upper]) <= still;
  if (stands) return "a hold (the force relaxes while the extension stands still), not an upper yield point";
  if (c.F[upper] - c.F[low] > 8 * noise) return "a serration of the plastic flow, not an upper yield point";
  return "a peak of the scatter";
}

// The upper yield point: past the band, the first fall of the force by more
// than the noise allows, taken only when the force later rises again (work
// hardening after the plateau) and the curve was still nearly elastic at the
// fall; serrations late in the plastic range and unload–reload loops are no
// upper yield point. Without one, why says which rule failed, with the
// numbers.
struct Yield_search {
  std::optional<Yield_point> point;
  std::string why;
};

double Median_force(const Curve& c, int32_t first, int32_t last) {
  std::vector<double> forces(c.F.begin() + first, c.F.begin() + last + 1);
  auto middle = forces.begin() + static_cast<long>(forces.size() / 2);
  std::nth_element(forces.begin(), middle, forces.end());
  return *middle;
}

// Yielding that runs straight into necking: the plateau is the rows from the
// first peak after the initial transient that stay within twice the fall
// threshold of it; ReL is its lowest force up to the last row at or above
// its median (the necking after it is no yielding).
Yield_point Plateau_without_hardening(const Curve& c, int32_t upper, int32_t peak, double fall) {
  int32_t plateau_end = peak;
  for (int32_t i = peak; i <= c.end; ++i)
    if (c.F[i] >= c.F[peak] - 2 * fall) plateau_end = i;
  double middle = Median_force(c, peak, plateau_end);
  int32_t onset = peak;
  for (int32_t i = peak; i <= plateau_end; ++i)
    if (c.F[i] >= middle) onset = i;
  return Yield_point{upper, Row_of_minimum(c.F, peak, onset), onset, false};
}

Yield_search Find_yield_point(const Curve& c, const Modulus_fit& fit, const Specimen& sp, double Fm,
                              const std::vector<Loop_modulus>& loops) {
  if (!fit.determined || fit.last_row < 0) return {std::nullopt, "the modulus is not known"};
  double fall = std::max(0.005 * Fm, 4 * fit.noise_N);
  int32_t upper = fit.last_row;
  int32_t drop = -1;
  double most_plastic = 0.01 * sp.gauge_length_mm;
  double largest_fall = 0;
  int32_t largest_after = upper;
  auto no_fall = [&](const std::string& where) {
    std::string text = "no upper yield point: " + where + " the force never falls by more than " +
                       Number_text(fall) + " N (the larger of 0.5 % of Fm and four times its scatter from row to row)";
    if (!(largest_fall > 0)) return text + "; it does not fall there at all";
    return text + "; its largest fall there is " + Number_text(largest_fall) + " N (" +
           Number_text(largest_fall / Fm * 100, 2) + " % of Fm) after row " + std::to_string(largest_after);
  };
  for (int32_t i = fit.last_row + 1; i <= c.end; ++i) {
    if (const Loop_modulus* loop = Loop_holding(loops, i); loop && i > loop->top_row) {
      i = loop->end_row;  // an unload–reload loop: its fall is no yielding
      continue;
    }
    if (c.F[i] > c.F[upper]) {
      upper = i;
      // Past 1 % plastic extension no upper yield point is looked for.
      if (c.x[upper] - fit.foot_mm - c.F[upper] / fit.slope_N_per_mm > most_plastic)
        return {std::nullopt, no_fall("from the band up to 1 % plastic extension (row " + std::to_string(upper) + ")")};
    }
    if (c.F[upper] - c.F[i] > largest_fall) {
      largest_fall = c.F[upper] - c.F[i];
      largest_after = upper;
    }
    if (c.F[i] < c.F[upper] - fall) {
      drop = i;
      break;
    }
  }
  if (drop < 0) return {std::nullopt, no_fall("from the band to the end of the evaluated curve (row " +
                                              std::to_string(c.end) + ")")};
  std::string fall_text = "the fall of the force after row " + std::to_string(upper) + " (" + Number_text(c.F[upper]) + " N)";
  double plastic = c.x[upper] - fit.foot_mm - c.F[upper] / fit.slope_N_per_mm;
  if (plastic > most_plastic)
    return {std::nullopt, "no upper yield point: " + fall_text + " comes at " +
                              Number_text(plastic / sp.gauge_length_mm * 100, 3) +
                              " % plastic extension, past the 1 % within which an upper yield point lies"};
  // A yield point holds the force below it for a while (0.1 % of the gauge
  // length at least); a noise peak on a hardening curve is soon passed.
  for (int32_t i = upper + 1; i <= c.end && c.x[i] <= c.x[upper] + 0.001 * sp.gauge_length_mm; ++i)
    if (c.F[i] > c.F[upper])
      return {std::nullopt, "no upper yield point: " + fall_text + " is passed again at row " + std::to_string(i) +
                                ", within 0.1 % of the gauge length: " + Kind_of_fall(c, upper, i, fit.noise_N)};
  // The first dip (the initial transient) and the rise after it.
  int32_t dip = drop;
  int32_t rise = -1;
  for (int32_t i = drop; i <= c.end; ++i) {
    if (c.F[i] < c.F[dip]) dip = i;
    if (c.F[i] > c.F[dip] + 2 * fall) {
      rise = i;
      break;
    }
  }
  if (rise < 0)  // falls to the end: necking, not yielding
    return {std::nullopt, "no upper yield point: after " + fall_text +
                              " the force never rises again by more than " + Number_text(2 * fall) +
                              " N: the specimen necks, it does not yield"};
  // Lower yield: the lowest force of the plateau past the initial transient
  // (the first dip). The climb out of the dip ends at its first peak; only
  // when the force falls clearly after it is there a plateau of its own,
  // else the curve hardens straight out of the dip, which is then the
  // lowest force of yielding.
  int32_t top = Row_of_maximum(c.F, rise, c.end);
  int32_t peak = rise;
  while (peak < top && c.F[peak + 1] >= c.F[peak]) ++peak;
  // Without work hardening the highest force after the fall is no more than
  // the plateau's scatter above the median force from the fall to it.
  if (c.F[top] <= Median_force(c, drop, top) + std::max(2 * fall, 0.005 * c.F[top]))
    return {Plateau_without_hardening(c, upper, peak, fall), ""};
  int32_t trough = Row_of_minimum(c.F, peak, top);
  int32_t lower = c.F[trough] < c.F[peak] - fall ? trough : dip;
  // The start of uniform work hardening: the last row within the plateau's
  // scatter of the lower yield force.
  double plateau_top = c.F[lower] + std::max(2 * fall, 0.005 * c.F[lower]);
  int32_t hardening = drop;
  for (int32_t i = drop; i <= top; ++i)
    if (c.F[i] <= plateau_top) hardening = i;
  return {Yield_point{upper, lower, hardening, true}, ""};
}

std::string Percent_symbol(const char* lead, double percent) { return lead + Number_text(percent); }

// Where the line F = slope * (x - foot) meets the curve, searched from row
// start on (up to row last, when given): the first row at which the curve
// falls to or below it, the point interpolated between that row and the one
// before.
std::optional<Construction> Offset_meets_curve(const Curve& c, int32_t start, double slope, double foot,
                                               int32_t last = -1) {
  auto gap = [&](int32_t i) { return c.F[i] - slope * (c.x[i] - foot); };
  int32_t end = last < 0 ? c.end : std::min(last, c.end);
  int32_t from = std::max(start, 0);
  double before = from <= end ? gap(from) : 0;
  for (int32_t i = from + 1; i <= end; ++i) {
    double here = gap(i);
    if (before > 0 && here <= 0) {
      double t = before / (before - here);
      Construction k;
      k.offset_foot_mm = foot;
      k.slope_N_per_mm = slope;
      k.point_x_mm = c.x[i - 1] + t * (c.x[i] - c.x[i - 1]);
      k.point_F_N = c.F[i - 1] + t * (c.F[i] - c.F[i - 1]);
      k.row = i - 1;
      return k;
    }
    before = here;
  }
  return std::nullopt;
}

// Where the curve first reaches the extension foot + total, interpolated.
std::optional<Construction> Extension_meets_curve(const Curve& c, double at) {
  if (c.x[0] >= at) return std::nullopt;
  for (int32_t i = 1; i <= c.end; ++i) {
    if (c.x[i] >= at) {
      double t = (at - c.x[i - 1]) / (c.x[i] - c.x[i - 1]);
      Construction k;
      k.vertical = true;
      k.offset_foot_mm = at;
      k.point_x_mm = at;
      k.point_F_N = c.F[i - 1] + t * (c.F[i] - c.F[i - 1]);
      k.row = i - 1;
      return k;
    }
  }
  return std::nullopt;
}

// Whether the band reaches into the plastic range: the 0.2 % offset line of
// the fit, or of the fit over the band's lower half by force (from its first
// row to the row before the force first passes the band's middle), meets
// the curve before the band's last row. The lower half tells a band that
// lies mostly on the hardening part, whose own fit follows it: there the
// elastic rows at the band's foot give a far steeper line.
constexpr int32_t Least_half_rows = 5;  // of the fit over the lower half

std::optional<Refusal> Band_in_plastic_range(const Curve& c, const Specimen& sp, const Options& o,
                                             const Modulus_fit& fit) {
  double offset = 0.002 * sp.gauge_length_mm;
  struct Line {
    double slope, foot;
    const char* whose;
  };
  std::vector<Line> lines = {{fit.slope_N_per_mm, fit.foot_mm, "its fit"}};
  double middle = (fit.band_force_low_N + fit.band_force_high_N) / 2;
  int32_t half_end = fit.first_row;
  while (half_end < fit.last_row && c.F[half_end + 1] <= middle) ++half_end;
  if (half_end - fit.first_row + 1 >= Least_half_rows && half_end < fit.last_row) {
    Band_sums s = Sums_of(c, fit.first_row, half_end);
    double slope = s.Sxx > 0 ? s.SxF / s.Sxx : 0;
    if (slope > 0) lines.push_back({slope, s.mean_x - s.mean_F / slope, "the fit over its lower half"});
  }
  for (const Line& line : lines) {
    // Only a meeting within the band counts, so the search ends there.
    auto proof = Offset_meets_curve(c, fit.first_row, line.slope, line.foot + offset, fit.last_row);
    if (!proof || proof->row >= fit.last_row) continue;
    return Refuse(Refusal_code::Band_in_plastic_range,
                  "the band of " + Band_text(o, fit) + ", rows " + std::to_string(fit.first_row) + "–" +
                      std::to_string(fit.last_row) + ", reaches past the 0.2 % proof strength of " + line.whose +
                      " (" + Number_text(proof->point_F_N / sp.area_mm2) + " MPa at row " +
                      std::to_string(proof->row) +
                      "): the fit would take part of the plastic range; lower the band's upper limit");
  }
  return std::nullopt;
}

struct Evaluation {
  const Curve& c;   // up to fracture
  const Curve& ce;  // up to the last row whose extension is trusted
  const Specimen& sp;
  const Options& o;
  Standard_result& r;
  std::string yield_why;  // why there is no upper yield point, when there is none

  bool Compression() const { return o.kind == Test_kind::Compression; }
  double Stress(double F) const { return F / sp.area_mm2; }
  double Foot() const { return r.modulus.determined ? r.modulus.foot_mm : 0.0; }
  Refusal Modulus_missing() const {
    return Refuse(Refusal_code::Modulus_unknown, "needs the modulus, which was refused: " + r.modulus.why.sentence);
  }
  bool Extension_cut() const { return ce.end < c.end; }
  Refusal Extension_failed(const std::string& what) const {
    return Refuse(Refusal_code::Extension_fault,
                  what + ", past row " + std::to_string(ce.end) + ", the last whose extension holds: " +
                      r.extension_fault.sentence);
  }
  bool From_crosshead(int32_t row) const {
    return r.extension_fault.continued_from_crosshead && row > r.extension_fault.last_row;
  }
  std::string End_text() const {
    return r.fracture_detected ? "before fracture (row " + std::to_string(c.end) + ")"
                               : "before the end of the curve (row " + std::to_string(c.end) + ")";
  }
  Quantity Read(std::string symbol, std::string unit, double value, int32_t row) const {
    Quantity q = Valued(std::move(symbol), std::move(unit), value, row);
    q.from_crosshead = From_crosshead(row);
    return q;
  }
  // An elongation; one that comes out negative cannot be the specimen's.
  Quantity Elongation(std::string symbol, double value, int32_t row) const {
    if (value >= 0) return Read(std::move(symbol), "%", value, row);
    return Refused(symbol, "%",
                   Refuse(Refusal_code::Extension_fault,
                          "comes out negative (" + Number_text(value, 3) + " %): the extension at row " +
                              std::to_string(row) + " lies short of the elastic line, which no specimen does"));
  }

  void Constructed(std::optional<Construction> k, const std::string& symbol, const std::string& missing) {
    if (!k) {
      r.results.push_back(Refused(symbol, "MPa",
                                  Extension_cut() ? Extension_failed(missing + " before row " +
                                                                     std::to_string(ce.end))
                                                  : Refuse(Refusal_code::No_intersection, missing + " " + End_text())));
      return;
    }
    k->symbol = symbol;
    r.constructions.push_back(*k);
    r.results.push_back(Read(symbol, "MPa", Stress(k->point_F_N), k->row));
  }

  void Offset_strengths() {
    for (double ep : o.plastic_extensions_percent) {
      std::string symbol = Percent_symbol(Compression() ? "Rpc" : "Rp", ep);
      if (!r.modulus.determined) {
        r.results.push_back(Refused(symbol, "MPa", Modulus_missing()));
        continue;
      }
      double foot = r.modulus.foot_mm + ep / 100 * sp.gauge_length_mm;
      Constructed(Offset_meets_curve(ce, r.modulus.first_row, r.modulus.slope_N_per_mm, foot), symbol,
                  "the line offset by " + Number_text(ep) + " % of the gauge length does not meet the curve");
    }
  }

  void Total_strengths() {
    for (double et : o.total_extensions_percent) {
      std::string symbol = Percent_symbol(Compression() ? "Rtc" : "Rt", et);
      Constructed(Extension_meets_curve(ce, Foot() + et / 100 * sp.gauge_length_mm), symbol,
                  "the curve does not reach a total extension of " + Number_text(et) + " % of the gauge length");
    }
  }

  void Yield_strengths() {
    if (!r.modulus.determined) {
      for (const char* symbol : {"ReH", "ReL"}) r.results.push_back(Refused(symbol, "MPa", Modulus_missing()));
      r.results.push_back(Refused("Ae", "%", Modulus_missing()));
      return;
    }
    if (!r.yield) {
      Refusal none = Refuse(Refusal_code::No_yield_point, yield_why);
      for (const char* symbol : {"ReH", "ReL"}) r.results.push_back(Refused(symbol, "MPa", none));
      r.results.push_back(Refused("Ae", "%", none));
      return;
    }
    const Yield_point& y = *r.yield;
    r.results.push_back(Read("ReH", "MPa", Stress(c.F[y.upper_row]), y.upper_row));
    r.results.push_back(Read("ReL", "MPa", Stress(c.F[y.lower_row]), y.lower_row));
    r.results.push_back(
        Elongation("Ae", (c.x[y.hardening_row] - c.x[y.upper_row]) / sp.gauge_length_mm * 100, y.hardening_row));
  }

  Refusal No_hardening() const {
    const Yield_point& y = *r.yield;
    return Refuse(Refusal_code::No_work_hardening,
                  "the yield plateau (lower yield force " + Number_text(c.F[y.lower_row]) + " N at row " +
                      std::to_string(y.lower_row) + ") runs into necking at row " + std::to_string(y.hardening_row) +
                      " without work hardening: the maximum force Fm, the highest force after work hardening "
                      "began, is not defined");
  }

  void Strength() {
    if (Compression() && !r.fracture_detected && c.F[c.end] >= r.Fm_N * (1 - o.fracture_drop)) {
      r.results.push_back(Refused("Rmc", "MPa",
                                  Refuse(Refusal_code::No_maximum,
                                         "the force rises to the end of the curve (its highest value " +
                                             Number_text(r.Fm_N) + " N at row " + std::to_string(r.Fm_row) +
                                             " of " + std::to_string(c.F.size()) + "): the specimen did not fail")));
      return;
    }
    if (!r.Fm_defined) {
      r.results.push_back(Refused("Rm", "MPa", No_hardening()));
      return;
    }
    r.results.push_back(Valued(Compression() ? "Rmc" : "Rm", "MPa", Stress(r.Fm_N), r.Fm_row));
  }

  // The rows of a flat maximum: those next to the row of Fm whose force is
  // within half the force's resolution of it.
  std::pair<int32_t, int32_t> Flat_top() const {
    double half = Smallest_step(c.F, c.end) / 2;  // half the force's resolution
    int32_t first = r.Fm_row, last = r.Fm_row;
    while (first > 0 && c.F[first - 1] >= r.Fm_N - half) --first;
    while (last < c.end && c.F[last + 1] >= r.Fm_N - half) ++last;
    return {first, last};
  }

  void At_maximum() {
    if (!r.Fm_defined) {
      for (const char* symbol : {"Ag", "Agt"}) r.results.push_back(Refused(symbol, "%", No_hardening()));
      return;
    }
    auto [first, last] = Flat_top();
    if (last > ce.end) {
      for (const char* symbol : {"Ag", "Agt"})
        r.results.push_back(Refused(symbol, "%", Extension_failed("needs the extension at Fm (row " +
                                                                  std::to_string(r.Fm_row) + ")")));
      return;
    }
    // At the middle of a flat maximum; at its row when the maximum is a point.
    int32_t row = first + (last - first) / 2;
    double at_Fm = (c.x[first] + c.x[last]) / 2 - Foot();
    if (r.modulus.determined)
      r.results.push_back(
          Elongation("Ag", (at_Fm - r.Fm_N / r.modulus.slope_N_per_mm) / sp.gauge_length_mm * 100, row));
    else
      r.results.push_back(Refused("Ag", "%", Modulus_missing()));
    r.results.push_back(Elongation("Agt", at_Fm / sp.gauge_length_mm * 100, row));
  }

  void Elongations() {
    At_maximum();
    if (!r.fracture_detected)
      r.results.push_back(Refused("At", "%",
                                  Refuse(Refusal_code::No_fracture,
                                         "the curve ends at row " + std::to_string(c.end) +
                                             " without a fracture (the force never falls by more than " +
                                             Number_text(o.fracture_drop * 100) + " % of Fm within " +
                                             Number_text(o.fracture_extension * 100) +
                                             " % of the gauge length for good)")));
    else if (Extension_cut())
      r.results.push_back(Refused("At", "%", Extension_failed("needs the extension at fracture (row " +
                                                              std::to_string(c.end) + ")")));
    else
      r.results.push_back(Elongation("At", (c.x[c.end] - Foot()) / sp.gauge_length_mm * 100, c.end));
    After_fracture();
  }

  void After_fracture() {
    double L0 = sp.L0_mm.value_or(sp.gauge_length_mm);
    if (!sp.Lu_mm || !(L0 > 0)) {
      r.results.push_back(Refused("A", "%",
                                  Refuse(Refusal_code::No_final_length,
                                         "the final gauge length Lu is not given")));
      return;
    }
    if (*sp.Lu_mm < L0) {
      r.results.push_back(Refused("A", "%",
                                  Refuse(Refusal_code::Bad_final_length,
                                         "the final gauge length Lu = " + Number_text(*sp.Lu_mm) +
                                             " mm is shorter than L0 = " + Number_text(L0) + " mm")));
      return;
    }
    r.results.push_back(Valued("A", "%", (*sp.Lu_mm - L0) / L0 * 100, -1));
  }
};

// Every quantity the options ask for, refused for one reason.
void Refuse_all(Standard_result& r, const Options& o, const Refusal& why) {
  r.curve_refusal = why;
  r.modulus.why = why;
  bool compression = o.kind == Test_kind::Compression;
  for (double ep : o.plastic_extensions_percent)
    r.results.push_back(Refused(Percent_symbol(compression ? "Rpc" : "Rp", ep), "MPa", why));
  for (double et : o.total_extensions_percent)
    r.results.push_back(Refused(Percent_symbol(compression ? "Rtc" : "Rt", et), "MPa", why));
  if (compression) {
    r.results.push_back(Refused("Rmc", "MPa", why));
    return;
  }
  for (const char* s : {"ReH", "ReL"}) r.results.push_back(Refused(s, "MPa", why));
  r.results.push_back(Refused("Ae", "%", why));
  r.results.push_back(Refused("Rm", "MPa", why));
  for (const char* s : {"Ag", "Agt", "At", "A"}) r.results.push_back(Refused(s, "%", why));
}

// The crosshead column, when given: as long as the force column, finite.
std::optional<Refusal> Check_crosshead(std::span<const double> h, size_t rows) {
  if (h.empty()) return std::nullopt;
  if (h.size() != rows)
    return Refuse(Refusal_code::Bad_curve, "the crosshead column differs in length from the force column (" +
                                               std::to_string(h.size()) + " and " + std::to_string(rows) + " rows)");
  for (size_t i = 0; i < h.size(); ++i)
    if (!std::isfinite(h[i]))
      return Refuse(Refusal_code::Bad_curve, "row " + std::to_string(i) + " of the crosshead is not a finite number");
  return std::nullopt;
}

// The extensometer taken off on purpose: the row where its extension first
// reaches the job's value, and the extension continued from the crosshead
// past it when there is one.
void Removed_on_purpose(Curve& c, std::span<const double> crosshead, const Options& o, Standard_result& r,
                        std::vector<double>& continued) {
  double at = *o.extensometer_removed_at_mm;
  int32_t last = static_cast<int32_t>(c.x.size()) - 1;
  int32_t row = 0;
  while (row < last && c.x[row] < at) ++row;
  if (row == last) return;  // never reached: the extensometer stayed on
  Extension_fault& f = r.extension_fault;
  f.kind = Extension_fault_kind::Removed;
  f.last_row = row;
  f.sentence = "the extensometer was taken off at " + Number_text(c.x[row]) + " mm (row " + std::to_string(row) + ")";
  if (crosshead.empty()) {
    f.sentence += "; the curve has no crosshead to carry the extension on";
    return;
  }
  continued = Continued_from_crosshead(c.x, crosshead, row);
  c.x = continued;
  f.continued_from_crosshead = true;
  f.sentence += "; past it the extension is carried on by the crosshead's travel";
}

// The channel checks and the fracture: the extensometer's faults up to the
// fracture (a fault the fall of fracture itself makes is the fracture's),
// the fracture found on the extension the test reached. x_scatter: the
// extension's scatter over all its rows, when known for c.x.
void Check_channels_and_fracture(Curve& c, std::span<const double> crosshead, const Specimen& sp, const Options& o,
                                 Standard_result& r, std::vector<double>& continued, std::optional<double> x_scatter) {
  int32_t last = static_cast<int32_t>(c.F.size()) - 1;
  if (o.extensometer_removed_at_mm) Removed_on_purpose(c, crosshead, o, r, continued);
  Extension_fault removed = r.extension_fault;
  int32_t checked = removed.kind != Extension_fault_kind::None && !removed.continued_from_crosshead ? removed.last_row
                                                                                                  : last;
  if (!continued.empty() || checked != last) x_scatter.reset();
  // On a long curve the fracture is searched on the extension as it is
  // beside the extension's check, and used when the check leaves it so.
  double fracture_reach = o.fracture_extension * sp.gauge_length_mm;
  Fracture f;
  Side_work fracture_as_is([&] { f = Find_fracture(c.F, c.x, r.Fm_row, o.fracture_drop, fracture_reach); },
                           c.F.size() >= Rows_for_side_threads());
  Extension_fault fault =
      Find_extension_fault(c.F, c.x, r.Fm_N, checked, o.fracture_drop, sp.gauge_length_mm, x_scatter);
  if (fault.kind == Extension_fault_kind::None) fault = removed;
  if (fault.kind != Extension_fault_kind::None && !fault.continued_from_crosshead) {
    std::vector<double> carried = Extension_carried_on(c.x, fault.last_row);
    fracture_as_is.Abandon();
    f = Find_fracture(c.F, carried, r.Fm_row, o.fracture_drop, fracture_reach);
  } else {
    fracture_as_is.Finish();
  }
  if (fault.kind != Extension_fault_kind::None && fault.kind != Extension_fault_kind::Removed &&
      fault.last_row + 1 >= f.start_row) {
    fault = Find_extension_fault(c.F, c.x, r.Fm_N, std::min(checked, f.start_row), o.fracture_drop,
                                 sp.gauge_length_mm);
    if (fault.kind == Extension_fault_kind::None) fault = removed;
  }
  r.extension_fault = fault;
  c.end = f.start_row;
  r.end_row = c.end;
  r.fracture_detected = f.detected;
}

// The warnings of the channel checks, before those of the fit.
void Channel_warnings(const Standard_result& r, std::vector<std::string>& warnings) {
  std::vector<std::string> first;
  if (!r.outliers.empty()) first.push_back(Outlier_warning(r.outliers));
  const Extension_fault& f = r.extension_fault;
  if (f.kind != Extension_fault_kind::None)
    first.push_back(f.sentence + (f.continued_from_crosshead
                                      ? "; the quantities read past row " + std::to_string(f.last_row) +
                                            " come from the crosshead"
                                      : "; nothing that needs the extension is read past row " +
                                            std::to_string(f.last_row)));
  warnings.insert(warnings.begin(), first.begin(), first.end());
}

// The fit over another band, for the advice.
Band_trial Trial_band(const Curve& c, const Specimen& sp, Options o, double Fm, double lower, double upper) {
  o.band_lower = lower;
  o.band_upper = upper;
  std::vector<std::string> ignored;
  Modulus_fit fit = Fit_modulus(c, sp, o, Fm, ignored);
  if (!fit.determined || Band_in_plastic_range(c, sp, o, fit)) return {};
  return {true, fit.E_MPa, fit.R2, fit.Sm_m, Halves_ratio(c, fit).value_or(1.0), fit.quality_met};
}

// The advice on the band, added to the warning about its halves, or a
// warning of its own after the one about the quality.
void Advise_on_band(const Curve& c, const Specimen& sp, const Options& o, double Fm, const Modulus_fit& fit,
                    std::vector<std::string>& warnings) {
  Band_trial given{true, fit.E_MPa, fit.R2, fit.Sm_m, Halves_ratio(c, fit).value_or(1.0), fit.quality_met};
  auto advice = Band_advice(o.band_lower, o.band_upper, given,
                            [&](double lower, double upper) { return Trial_band(c, sp, o, Fm, lower, upper); });
  bool halves = warnings.back().find(" less steep than ") != std::string::npos;
  if (halves)
    warnings.back() += advice ? "; " + *advice : "; no neighbouring band fits better";
  else if (advice)
    warnings.push_back("a neighbouring band fits better: " + *advice);
}

// Without a gauge length: the strength, which needs the cross-section only,
// and every other quantity refused for the gauge length.
void Strength_only(Standard_result& r, const Curve& c, const Specimen& specimen, const Options& options,
                   const Refusal& why) {
  Refuse_all(r, options, why);
  r.curve_refusal = Refusal{};
  const char* strength = options.kind == Test_kind::Compression ? "Rmc" : "Rm";
  auto at = std::find_if(r.results.begin(), r.results.end(), [&](const Quantity& q) { return q.symbol == strength; });
  size_t index = static_cast<size_t>(at - r.results.begin());
  r.results.erase(at);
  Evaluation e{c, c, specimen, options, r, ""};
  e.Strength();
  std::rotate(r.results.begin() + static_cast<std::ptrdiff_t>(index), r.results.end() - 1, r.results.end());
}

}  // namespace

const char* Refusal_code_name(Refusal_code code) {
  switch (code) {
    case Refusal_code::None: return "none";
    case Refusal_code::Bad_curve: return "bad_curve";
    case Refusal_code::Bad_specimen: return "bad_specimen";
    case Refusal_code::No_force: return "no_force";
    case Refusal_code::Band_too_few_rows: return "band_too_few_rows";
    case Refusal_code::Modulus_not_positive: return "modulus_not_positive";
    case Refusal_code::Band_in_plastic_range: return "band_in_plastic_range";
    case Refusal_code::Modulus_unknown: return "modulus_unknown";
    case Refusal_code::No_intersection: return "no_intersection";
    case Refusal_code::No_yield_point: return "no_yield_point";
    case Refusal_code::No_fracture: return "no_fracture";
    case Refusal_code::No_final_length: return "no_final_length";
    case Refusal_code::Bad_final_length: return "bad_final_length";
    case Refusal_code::No_maximum: return "no_maximum";
    case Refusal_code::Extension_fault: return "extension_fault";
    case Refusal_code::No_work_hardening: return "no_work_hardening";
    case Refusal_code::Range_not_uniform: return "range_not_uniform";
    case Refusal_code::No_final_section: return "no_final_section";
    case Refusal_code::Bad_final_section: return "bad_final_section";
    case Refusal_code::No_time: return "no_time";
  }
  return "unknown";
}

int32_t Last_recorded_extension_row(const Standard_result& result) {
  if (result.extension_fault.kind == Extension_fault_kind::None) return result.end_row;
  return std::min(result.end_row, result.extension_fault.last_row);
}

const Quantity* Find_quantity(const Standard_result& result, const std::string& symbol) {
  for (const Quantity& q : result.results)
    if (q.symbol == symbol) return &q;
  return nullptr;
}

Standard_result Evaluate_curve(std::span<const double> force_N, std::span<const double> extension_mm,
                               const Specimen& specimen, const Options& options) {
  return Evaluate_curve(force_N, extension_mm, {}, specimen, options);
}

Standard_result Evaluate_curve(std::span<const double> force_N, std::span<const double> extension_mm,
                               std::span<const double> crosshead_mm, const Specimen& specimen, const Options& options) {
  Standard_result r;
  r.kind = options.kind;
  Curve_scan scan;
  auto bad = Check_input(force_N, extension_mm, specimen, scan);
  if (!bad) bad = Check_crosshead(crosshead_mm, force_N.size());
  if (bad) {
    Refuse_all(r, options, *bad);
    return r;
  }
  bool compression = options.kind == Test_kind::Compression;
  std::vector<double> flipped_F, flipped_x, flipped_h, clean_F, clean_x, continued;
  Curve c{Magnitudes(force_N, compression, flipped_F), Magnitudes(extension_mm, compression, flipped_x), 0};
  std::span<const double> crosshead = Magnitudes(crosshead_mm, compression && !crosshead_mm.empty(), flipped_h);
  int32_t last = static_cast<int32_t>(c.F.size()) - 1;
  bool flipped = !flipped_F.empty();
  r.force_sign = flipped ? -1 : 1;
  r.extension_sign = flipped_x.empty() ? 1 : -1;
  Channel_scatter scatter;
  r.outliers = Replace_outliers(c.F, c.x, clean_F, clean_x, specimen.gauge_length_mm, scatter);
  // The scatters hold for the channels that kept every row.
  std::optional<double> F_scatter, x_scatter;
  if (clean_F.empty()) F_scatter = scatter.F;
  if (clean_x.empty()) x_scatter = scatter.x;
  r.Fm_row = flipped || !clean_F.empty() ? Row_of_maximum(c.F, 0, last) : scan.highest_row;
  r.Fm_N = c.F[r.Fm_row];
  if (!(r.Fm_N > 0)) {
    Refuse_all(r, options, Refuse(Refusal_code::No_force, "the curve never carries a positive force"));
    return r;
  }
  Check_channels_and_fracture(c, crosshead, specimen, options, r, continued, x_scatter);
  if (auto no_gauge = Check_gauge_length(specimen)) {
    Strength_only(r, c, specimen, options, *no_gauge);
    return r;
  }
  // The searches that read the extension end at its last trusted row.
  Curve ce = c;
  if (r.extension_fault.kind != Extension_fault_kind::None && !r.extension_fault.continued_from_crosshead)
    ce.end = std::min(c.end, r.extension_fault.last_row);
  r.loops = Find_loops(ce.F, ce.x, ce.end, specimen.area_mm2, specimen.gauge_length_mm, options.quality,
                       ce.end == last ? F_scatter : std::nullopt);
  std::vector<std::string> fit_warnings;
  std::string yield_why;
  r.modulus = Fit_modulus(ce, specimen, options, r.Fm_N, fit_warnings);
  if (!compression) {
    Yield_search search = Find_yield_point(ce, r.modulus, specimen, r.Fm_N, r.loops);
    r.yield = search.point;
    yield_why = search.why;
    r.Fm_defined = !r.yield || r.yield->work_hardening;
    // With a yield point, Fm is the highest force after work hardening began.
    if (r.yield && r.yield->work_hardening && r.yield->hardening_row < c.end) {
      int32_t top = Row_of_maximum(c.F, r.yield->hardening_row, c.end);
      if (top != r.Fm_row) {
        r.Fm_row = top;
        r.Fm_N = c.F[top];
        fit_warnings.clear();
        r.modulus = Fit_modulus(ce, specimen, options, r.Fm_N, fit_warnings);
      }
    }
  }
  // A band that reaches past the proof strength would fit part of the
  // plastic range: the regression is refused rather than a modulus guessed
  // from it (the band is the standard's or the job's, never moved here).
  if (r.modulus.determined && !r.modulus.fixed)
    if (auto why = Band_in_plastic_range(ce, specimen, options, r.modulus)) {
      r.modulus.determined = false;
      r.modulus.why = *why;
      r.yield.reset();
      r.Fm_defined = true;
      fit_warnings.clear();
    }
  if (!fit_warnings.empty() && r.modulus.determined && !r.modulus.fixed)
    Advise_on_band(ce, specimen, options, r.Fm_N, r.modulus, fit_warnings);
  Channel_warnings(r, fit_warnings);
  r.warnings = fit_warnings;
  Evaluation e{c, ce, specimen, options, r, yield_why};
  e.Offset_strengths();
  e.Total_strengths();
  if (!compression) e.Yield_strengths();
  e.Strength();
  if (!compression) e.Elongations();
  return r;
}

}  // namespace tmet::standard
