// The channel checks: outlier rows and the faults of the extension channel.
#include "standard/curve_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "standard/text_format.h"

namespace tmet::standard {

namespace {

// About this many evenly spread rows give a median (of the second
// differences for a scatter, of the steps for the usual step): enough for
// its value, and cheap on a long curve.
constexpr int32_t Scatter_sample = 4096;

double Median_of(std::vector<double>& values) {
  if (values.empty()) return 0;
  auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The rows of v that stand out from both neighbours, which agree with each
// other, by more than eight times the scatter, the floor and 5 % of the
// neighbours' level. Most rows fail the first, cheap test.
// scatter receives Row_scatter(v, 0, last).
void Find_spikes(std::span<const double> v, bool force, double floor, std::vector<Outlier_row>& out, double& scatter) {
  int32_t last = static_cast<int32_t>(v.size()) - 1;
  scatter = Row_scatter(v, 0, last);
  double base = std::max(8 * scatter, floor);
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    double mean = (v[i - 1] + v[i + 1]) / 2;
    double off = std::abs(v[i] - mean);
    if (!(off > base)) continue;
    double level = std::max(std::abs(v[i - 1]), std::abs(v[i + 1]));
    bool neighbours_agree = std::abs(v[i + 1] - v[i - 1]) * 4 < off;
    if (off > 0.05 * level && neighbours_agree) out.push_back({static_cast<int32_t>(i), force, v[i], mean});
  }
}

std::span<const double> Replaced(std::span<const double> v, bool force, const std::vector<Outlier_row>& outliers,
                                 std::vector<double>& store) {
  bool any = std::any_of(outliers.begin(), outliers.end(), [&](const Outlier_row& o) { return o.force == force; });
  if (!any) return v;
  store.assign(v.begin(), v.end());
  for (const Outlier_row& o : outliers)
    if (o.force == force) store[static_cast<size_t>(o.row)] = o.replaced_by;
  return store;
}

}  // namespace

// The loops below keep four lanes in four named values (an array of four
// was kept in memory, each step then waiting on the last one's store).

double Highest_of(std::span<const double> v, int32_t first, int32_t last) {
  // Four running maxima, so that the comparisons do not wait on each other.
  double m0 = v[first], m1 = m0, m2 = m0, m3 = m0;
  int32_t i = first + 1;
  for (; i + 3 <= last; i += 4) {
    m0 = std::max(m0, v[i]);
    m1 = std::max(m1, v[i + 1]);
    m2 = std::max(m2, v[i + 2]);
    m3 = std::max(m3, v[i + 3]);
  }
  for (; i <= last; ++i) m0 = std::max(m0, v[i]);
  return std::max(std::max(m0, m1), std::max(m2, m3));
}

double Smallest_step(std::span<const double> v, int32_t last) {
  // Four running minima without branches (a zero step counts as infinite),
  // so that the comparisons do not wait on each other.
  constexpr double none = std::numeric_limits<double>::infinity();
  auto step = [&](int32_t i) {
    double s = std::abs(v[i] - v[i - 1]);
    return s > 0 ? s : none;
  };
  double l0 = none, l1 = none, l2 = none, l3 = none;
  int32_t i = 1;
  for (; i + 3 <= last; i += 4) {
    l0 = std::min(l0, step(i));
    l1 = std::min(l1, step(i + 1));
    l2 = std::min(l2, step(i + 2));
    l3 = std::min(l3, step(i + 3));
  }
  for (; i <= last; ++i) l0 = std::min(l0, step(i));
  double smallest = std::min(std::min(l0, l1), std::min(l2, l3));
  return smallest == none ? 0 : smallest;
}

namespace {

// The usual forward step of the extension per row over rows 1..last.
double Usual_step(std::span<const double> x, int32_t last) {
  std::vector<double> steps;
  int32_t stride = std::max<int32_t>(1, last / Scatter_sample);
  steps.reserve(static_cast<size_t>(std::max<int32_t>(0, last) / stride + 1));
  for (int32_t i = 1; i <= last; i += stride)
    if (x[i] > x[i - 1]) steps.push_back(x[i] - x[i - 1]);
  return Median_of(steps);
}

std::string Row_text(int32_t row) { return "row " + std::to_string(row); }

Extension_fault Fault(Extension_fault_kind kind, int32_t last_row, std::string sentence) {
  return Extension_fault{kind, last_row, false, std::move(sentence)};
}

// The pass of Find_extension_fault, one row at a time.
struct Extension_watch {
  std::span<const double> F, x;
  double Fm, drop, gauge, slope, resolution, usual, scatter;
  int32_t last;
  int32_t still_from = -1;   // first row of the extension standing still
  double still_low = 0, still_high = 0;  // force range while it stands
  double reach = 0;          // the largest extension so far
  double reach_F = 0;        // the force at it

  Extension_fault Frozen(int32_t from, const char* how, double change) const {
    return Fault(Extension_fault_kind::Frozen, from,
                 "the extension stands still at " + Number_text(x[from]) + " mm from " + Row_text(from) +
                     " while the force " + how + " by " + Number_text(change) + " N (" +
                     Number_text(change / Fm * 100, 3) + " % of Fm): the extensometer is frozen");
  }

  // The run of rows standing still, ended at row end (inclusive); to_the_end
  // when the extension never moves again.
  std::optional<Extension_fault> Judge_still(int32_t end, bool to_the_end) const {
    switch (Still_fault(end, to_the_end)) {
      case Still::Rises: return Frozen(still_from, "rises", still_high - F[still_from]);
      case Still::Falls: return Frozen(still_from, "falls", F[still_from] - still_low);
      case Still::Holds: break;
    }
    return std::nullopt;
  }

  enum class Still { Holds, Rises, Falls };

  Still Still_fault(int32_t end, bool to_the_end) const {
    if (still_from < 0 || end - still_from < 2) return Still::Holds;
    double rise = still_high - F[still_from], fall = F[still_from] - still_low;
    // Within one step of its resolution the extension may stand while the
    // force rises elastically by up to slope × resolution.
    if (rise > std::max(0.02 * Fm, 1.5 * slope * resolution)) return Still::Rises;
    if (to_the_end && fall > drop * Fm) return Still::Falls;
    return Still::Holds;
  }

  std::optional<Extension_fault> Runs_back(int32_t i) const {
    double back = reach - x[i];
    double unloading = slope > 0 ? std::max(0.0, reach_F - F[i]) / slope : back;
    if (reach_F < 0.1 * Fm || back <= 1.5 * unloading + 0.002 * reach + 8 * scatter) return std::nullopt;
    std::string text = "the extension runs back from " + Number_text(reach) + " mm to " + Number_text(x[i]) +
                       " mm at " + Row_text(i) + " while the force falls from " + Number_text(reach_F) + " N to " +
                       Number_text(F[i]) + " N";
    if (x[i] < 0.1 * reach)
      return Fault(Extension_fault_kind::Taken_off, i - 1, text + ": the extensometer was taken off");
    return Fault(Extension_fault_kind::Runs_back, i - 1, text + ": the extensometer slips");
  }

  std::optional<Extension_fault> Jumps(int32_t i) const {
    double step = x[i] - x[i - 1];
    if (F[i] < 0.1 * Fm) return std::nullopt;
    return Fault(Extension_fault_kind::Jumps, i - 1,
                 "the extension jumps by " + Number_text(step) + " mm from " + Row_text(i - 1) + " to " +
                     Row_text(i) + " (its usual step is " + Number_text(usual) + " mm): the extensometer slipped");
  }

  // The limits the rows are first held against (the slow tests run only
  // past them).
  double back_limit = 0;  // the extension below which it runs back clearly
  double jump_limit = 0;  // the step beyond which it jumps
  double least_back = 0;  // the least run back that counts: resolution, eight times the scatter

  bool Stands(int32_t i) const { return still_from >= 0 && x[i] <= x[still_from] + resolution; }

  // Row i: false when it shows no fault (the common case, kept cheap), its
  // run and reach then carried on; true when Fault_at must look closer.
  bool Faulty(int32_t i) {
    if (x[i] < back_limit || x[i] - x[i - 1] > jump_limit) return true;
    if (!Stands(i) && still_from >= 0 && i - 1 - still_from >= 2 && Still_fault(i - 1, false) != Still::Holds)
      return true;
    Carry_on(i);
    return false;
  }

  // The fault at a row Faulty flagged, when the full tests confirm it.
  std::optional<Extension_fault> Fault_at(int32_t i) {
    if (x[i] < back_limit)
      if (auto back = Runs_back(i)) return back;
    if (x[i] - x[i - 1] > jump_limit)
      if (auto jump = Jumps(i)) return jump;
    if (!Stands(i))
      if (auto still = Judge_still(i - 1, false)) return still;
    return std::nullopt;
  }

  // Row i without a fault: the run of rows standing still and the largest
  // extension go on.
  void Carry_on(int32_t i) {
    if (Stands(i)) {
      still_low = std::min(still_low, F[i]);
      still_high = std::max(still_high, F[i]);
    } else {
      still_from = F[i] >= 0.1 * Fm ? i : -1;
      still_low = still_high = F[i];
    }
    if (x[i] >= reach) Reached(i);
  }

  void Reached(int32_t i) {
    reach = x[i];
    reach_F = F[i];
    back_limit = reach - std::max(0.005 * reach, least_back);
  }
};

// The rows from i on that show no fault, carried on: the first row that
// Fault_at must look at (last + 1 when none). The loop works on a copy that
// no call sees, so that the compiler keeps it in registers.
int32_t Pass_rows(Extension_watch& watch, int32_t i) {
  Extension_watch w = watch;
  while (i <= w.last && !w.Faulty(i)) ++i;
  watch = w;
  return i;
}

}  // namespace

double Row_scatter(std::span<const double> values, int32_t first, int32_t last) {
  if (last - first < 2) return 0;
  int32_t stride = std::max<int32_t>(1, (last - first) / Scatter_sample);
  std::vector<double> second;
  second.reserve(static_cast<size_t>((last - first) / stride + 1));
  for (int32_t i = first + 1; i < last; i += stride)
    second.push_back(std::abs(values[i + 1] - 2 * values[i] + values[i - 1]));
  return Median_of(second) / 0.6745 / std::sqrt(6.0);
}

std::vector<Outlier_row> Replace_outliers(std::span<const double>& F, std::span<const double>& x,
                                          std::vector<double>& store_F, std::vector<double>& store_x,
                                          double gauge_mm, Channel_scatter& scatter) {
  std::vector<Outlier_row> outliers;
  if (F.size() < 5) {
    int32_t last = static_cast<int32_t>(F.size()) - 1;
    scatter = {Row_scatter(F, 0, last), Row_scatter(x, 0, last)};
    return outliers;
  }
  Find_spikes(F, true, 0, outliers, scatter.F);
  Find_spikes(x, false, 0.001 * gauge_mm, outliers, scatter.x);
  std::sort(outliers.begin(), outliers.end(), [](const Outlier_row& a, const Outlier_row& b) { return a.row < b.row; });
  F = Replaced(F, true, outliers, store_F);
  x = Replaced(x, false, outliers, store_x);
  return outliers;
}

std::string Outlier_warning(const std::vector<Outlier_row>& outliers) {
  std::string text = outliers.size() == 1 ? "one row stands out" : std::to_string(outliers.size()) + " rows stand out";
  text += " from both its neighbours far beyond the curve's scatter from row to row and is read as their mean: ";
  size_t shown = std::min<size_t>(outliers.size(), 5);
  for (size_t k = 0; k < shown; ++k) {
    const Outlier_row& o = outliers[k];
    text += (k > 0 ? "; " : "") + std::string("row ") + std::to_string(o.row) + " (" + (o.force ? "force " : "extension ") +
            Number_text(o.recorded) + (o.force ? " N" : " mm") + ", read as " + Number_text(o.replaced_by) + ")";
  }
  if (shown < outliers.size()) text += "; and " + std::to_string(outliers.size() - shown) + " more";
  return text;
}

double Rough_elastic_slope(std::span<const double> F, std::span<const double> x, double Fm) {
  int32_t low = -1, high = -1;
  for (size_t i = 0; i < F.size() && high < 0; ++i) {
    if (low < 0 && F[i] >= 0.1 * Fm) low = static_cast<int32_t>(i);
    if (F[i] >= 0.4 * Fm) high = static_cast<int32_t>(i);
  }
  if (low < 0 || high <= low || !(x[high] > x[low])) return 0;
  return (F[high] - F[low]) / (x[high] - x[low]);
}

Extension_fault Find_extension_fault(std::span<const double> F, std::span<const double> x, double Fm, int32_t last,
                                     double drop, double gauge_mm, std::optional<double> x_scatter) {
  Extension_watch w{F, x, Fm, drop, gauge_mm, Rough_elastic_slope(F, x, Fm), Smallest_step(x, last),
                    Usual_step(x, last), x_scatter ? *x_scatter : Row_scatter(x, 0, last), last};
  w.jump_limit = std::max(50 * w.usual, 0.005 * gauge_mm);
  w.least_back = std::max(w.resolution, 8 * w.scatter);
  w.Reached(0);
  for (int32_t i = 1; i <= last; ++i) {
    i = Pass_rows(w, i);
    if (i > last) break;
    if (auto fault = w.Fault_at(i)) return *fault;
    w.Carry_on(i);
  }
  if (auto still = w.Judge_still(last, true)) return *still;
  return Extension_fault{};
}

std::vector<double> Extension_carried_on(std::span<const double> x, int32_t trusted) {
  std::vector<double> carried(x.begin(), x.end());
  double step = Usual_step(x, trusted);
  for (size_t i = static_cast<size_t>(trusted) + 1; i < carried.size(); ++i)
    carried[i] = carried[i - 1] + step;
  return carried;
}

std::vector<double> Continued_from_crosshead(std::span<const double> x, std::span<const double> crosshead, int32_t k) {
  std::vector<double> continued(x.begin(), x.end());
  for (size_t i = static_cast<size_t>(k) + 1; i < continued.size(); ++i)
    continued[i] = x[static_cast<size_t>(k)] + (crosshead[i] - crosshead[static_cast<size_t>(k)]);
  return continued;
}

}  // namespace tmet::standard
