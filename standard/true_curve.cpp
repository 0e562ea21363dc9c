// The true stress and true strain of each row up to Fm (or up to the last
// row whose recorded extension holds).
#include <tmet/standard_true_curve.h>

#include <algorithm>
#include <cmath>

namespace tmet::standard {

True_curve True_stress_strain(std::span<const double> F, std::span<const double> x, const Specimen& sp,
                              const Standard_result& r) {
  True_curve t;
  t.why = r.curve_refusal;
  if (r.curve_refusal.code != Refusal_code::None || r.Fm_row < 0) return t;
  double foot = r.modulus.determined ? r.modulus.foot_mm : 0.0;
  // Not past the last row whose recorded extension holds.
  int32_t last = std::min(r.Fm_row, Last_recorded_extension_row(r));
  size_t rows = static_cast<size_t>(std::max(last, -1) + 1);
  t.rows.reserve(rows);
  t.strain.reserve(rows);
  t.stress_MPa.reserve(rows);
  for (int32_t i = 0; i <= last; ++i) {
    double e = (x[i] * r.extension_sign - foot) / sp.gauge_length_mm;
    if (!(e > -1)) continue;
    t.rows.push_back(i);
    t.strain.push_back(std::log1p(e));
    t.stress_MPa.push_back(F[i] * r.force_sign / sp.area_mm2 * (1 + e));
  }
  return t;
}

}  // namespace tmet::standard
