// The rates over the ranges of the curve and their judgement by method A
// and method B.
#include <tmet/standard_test_rate.h>

#include <array>
#include <cmath>
#include <vector>

#include "standard/quantity_values.h"
#include "standard/text_format.h"

namespace tmet::standard {

namespace {

constexpr std::array<double, 4> Method_A_rates = {0.00007, 0.00025, 0.002, 0.0067};
constexpr double Method_A_tolerance = 0.20;

struct Range_rows {
  const char* name;
  int32_t first_row, last_row;
  std::vector<int> permitted;
};

std::vector<Range_rows> Ranges_of(const Standard_result& r) {
  std::vector<Range_rows> ranges;
  if (!r.modulus.determined) return ranges;
  int32_t band_end = r.modulus.last_row;
  if (!r.modulus.fixed || r.modulus.rows >= 3) ranges.push_back({"elastic", r.modulus.first_row, band_end, {1, 2}});
  int32_t yield_end = -1;
  if (r.yield) {
    ranges.push_back({"yield", r.yield->upper_row, r.yield->hardening_row, {2, 3}});
    yield_end = r.yield->hardening_row;
  } else if (const Quantity* Rp = Find_quantity(r, "Rp0.2"); Rp && Rp->value && Rp->row > band_end) {
    ranges.push_back({"yield", band_end, Rp->row, {1, 2}});
    yield_end = Rp->row;
  }
  if (yield_end >= 0 && r.Fm_row > yield_end) ranges.push_back({"to Fm", yield_end, r.Fm_row, {2, 3, 4}});
  // A strain rate reads the recorded extension: not past the last row it holds.
  int32_t recorded = Last_recorded_extension_row(r);
  std::erase_if(ranges, [&](const Range_rows& range) { return range.last_row > recorded; });
  return ranges;
}

void Judge_method_B(const Standard_result& r, Rate_range& rate) {
  if (rate.name == "elastic") {
    rate.method_B_stress_rate = true;
    bool stiff = r.modulus.E_MPa >= 150000;
    rate.method_B_low = stiff ? 6 : 2;
    rate.method_B_high = stiff ? 60 : 20;
    rate.method_B_met = rate.stress_rate_MPa_per_s >= rate.method_B_low &&
                        rate.stress_rate_MPa_per_s <= rate.method_B_high;
    return;
  }
  rate.method_B_low = rate.name == "yield" ? 0.00025 : 0;
  rate.method_B_high = rate.name == "yield" ? 0.0025 : 0.008;
  rate.method_B_met = rate.strain_rate_per_s >= rate.method_B_low && rate.strain_rate_per_s <= rate.method_B_high;
}

// Method B's limit of a range, in words.
std::string Method_B_text(const Rate_range& rate) {
  if (rate.method_B_stress_rate)
    return "a stress rate of " + Number_text(rate.method_B_low) + "–" + Number_text(rate.method_B_high) +
           " MPa/s (it was " + Number_text(rate.stress_rate_MPa_per_s, 4) + " MPa/s)";
  if (rate.method_B_low > 0)
    return "a strain rate of " + Number_text(rate.method_B_low) + "–" + Number_text(rate.method_B_high) + " 1/s";
  return "a strain rate of at most " + Number_text(rate.method_B_high) + " 1/s";
}

std::string Warning_of(const Rate_range& rate) {
  std::string ranges;
  for (int k : rate.method_A_permitted)
    ranges += (ranges.empty() ? "" : ", ") + std::to_string(k) + " (" + Number_text(Method_A_rates[k - 1]) + " 1/s)";
  return "the strain rate over the " + rate.name + " range, rows " + std::to_string(rate.first_row) + "–" +
         std::to_string(rate.last_row) + ", is " + Number_text(rate.strain_rate_per_s, 4) +
         " 1/s: outside method A's ranges " + ranges + " ±20 % and method B's " + Method_B_text(rate) +
         " (ISO 6892-1)";
}

}  // namespace

Test_rates Test_rate_conformity(std::span<const double> F, std::span<const double> x, std::span<const double> t,
                                const Specimen& sp, const Standard_result& r) {
  Test_rates out;
  out.why = r.curve_refusal;
  if (r.curve_refusal.code != Refusal_code::None) return out;
  if (t.size() != F.size()) {
    out.why = Refuse(Refusal_code::No_time, t.empty() ? "the curve has no time channel"
                                                          : "the time channel differs in length from the curve");
    return out;
  }
  for (const Range_rows& range : Ranges_of(r)) {
    if (range.last_row - range.first_row < 2 || !(t[range.last_row] > t[range.first_row])) continue;
    Line_sums strain, stress;
    for (auto i = static_cast<size_t>(range.first_row); i <= static_cast<size_t>(range.last_row); ++i) {
      strain.Add(t[i], x[i] * r.extension_sign / sp.gauge_length_mm);
      stress.Add(t[i], F[i] * r.force_sign / sp.area_mm2);
    }
    Rate_range rate;
    rate.name = range.name;
    rate.first_row = range.first_row;
    rate.last_row = range.last_row;
    rate.strain_rate_per_s = strain.Fit().slope;
    rate.stress_rate_MPa_per_s = stress.Fit().slope;
    rate.method_A_permitted = range.permitted;
    for (int k : range.permitted)
      if (std::abs(rate.strain_rate_per_s - Method_A_rates[k - 1]) <= Method_A_tolerance * Method_A_rates[k - 1])
        rate.method_A_met.push_back(k);
    Judge_method_B(r, rate);
    if (rate.method_A_met.empty() && !rate.method_B_met) out.warnings.push_back(Warning_of(rate));
    out.ranges.push_back(rate);
  }
  if (out.ranges.empty())
    out.why = Refuse(Refusal_code::No_time, "the time does not advance over any range of the curve");
  return out;
}

}  // namespace tmet::standard
