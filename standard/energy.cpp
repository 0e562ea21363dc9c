// The trapezoid sums of the work up to Fm and up to fracture.
#include <tmet/standard_energy.h>

#include <optional>
#include <string>

#include "standard/quantity_values.h"

namespace tmet::standard {

namespace {

// The area under the curve from row 0 to row last, N·mm, summed row by row
// in order; the sum up to an earlier row (from, area) carries on from there.
struct Area_sum {
  int32_t row = 0;
  double area = 0;
};

Area_sum Area_to(std::span<const double> F, std::span<const double> x, int32_t last, double sign_F, double sign_x,
                 Area_sum from = {}) {
  if (from.row > last) from = {};
  double area = from.area;
  for (int32_t i = from.row + 1; i <= last; ++i) area += (F[i] + F[i - 1]) * sign_F * (x[i] - x[i - 1]) * sign_x / 2;
  return {last, area};
}

Refusal Extension_past(const Standard_result& r, int32_t row, int32_t recorded) {
  return Refuse(Refusal_code::Extension_fault, "needs the extension up to row " + std::to_string(row) +
                                                   ", past row " + std::to_string(recorded) +
                                                   ", the last whose recorded extension holds: " +
                                                   r.extension_fault.sentence);
}

// Why the work up to row cannot be read: Fm undefined, or the extension
// failed before it.
std::optional<Refusal> Unreadable_to(const Standard_result& r, int32_t row, int32_t recorded) {
  if (!r.Fm_defined)
    if (const Quantity* Rm = Find_quantity(r, "Rm"); Rm && !Rm->value) return Rm->why;
  if (row > recorded) return Extension_past(r, row, recorded);
  return std::nullopt;
}

}  // namespace

Energy Work_of_curve(std::span<const double> F, std::span<const double> x, const Specimen& sp,
                     const Standard_result& r) {
  Energy w;
  if (r.curve_refusal.code != Refusal_code::None) {
    w.to_Fm = Refused("Wm", "J", r.curve_refusal);
    w.to_fracture = Refused("Wt", "J", r.curve_refusal);
    w.to_Fm_per_volume = Refused("Wm/V", "MJ/m³", r.curve_refusal);
    w.to_fracture_per_volume = Refused("Wt/V", "MJ/m³", r.curve_refusal);
    return w;
  }
  double volume = sp.area_mm2 * sp.gauge_length_mm;
  int32_t recorded = Last_recorded_extension_row(r);
  Area_sum to_Fm;
  if (auto why = Unreadable_to(r, r.Fm_row, recorded)) {
    w.to_Fm = Refused("Wm", "J", *why);
    w.to_Fm_per_volume = Refused("Wm/V", "MJ/m³", *why);
  } else {
    to_Fm = Area_to(F, x, r.Fm_row, r.force_sign, r.extension_sign);
    w.to_Fm = Valued("Wm", "J", to_Fm.area / 1000, r.Fm_row);
    w.to_Fm_per_volume = Valued("Wm/V", "MJ/m³", to_Fm.area / volume, r.Fm_row);
  }
  if (r.fracture_detected && r.end_row > recorded) {
    Refusal why = Extension_past(r, r.end_row, recorded);
    w.to_fracture = Refused("Wt", "J", why);
    w.to_fracture_per_volume = Refused("Wt/V", "MJ/m³", why);
    return w;
  }
  if (!r.fracture_detected) {
    Refusal none = Refuse(Refusal_code::No_fracture, "the curve ends at row " + std::to_string(r.end_row) +
                                                             " without a fracture (no sudden fall of the force)");
    w.to_fracture = Refused("Wt", "J", none);
    w.to_fracture_per_volume = Refused("Wt/V", "MJ/m³", none);
    return w;
  }
  double to_end = Area_to(F, x, r.end_row, r.force_sign, r.extension_sign, to_Fm).area;
  w.to_fracture = Valued("Wt", "J", to_end / 1000, r.end_row);
  w.to_fracture_per_volume = Valued("Wt/V", "MJ/m³", to_end / volume, r.end_row);
  return w;
}

}  // namespace tmet::standard
