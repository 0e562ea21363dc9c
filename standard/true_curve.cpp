// The true stress and true strain of each row up to Fm.
#include <tmet/standard_true_curve.h>

#include <cmath>

namespace tmet::standard {

True_curve True_stress_strain(std::span<const double> F, std::span<const double> x, const Specimen& sp,
                              const Standard_result& r) {
  True_curve t;
  t.why = r.curve_refusal;
  if (r.curve_refusal.code != Refusal_code::None || r.Fm_row < 0) return t;
  double foot = r.modulus.determined ? r.modulus.foot_mm : 0.0;
  size_t rows = static_cast<size_t>(r.Fm_row) + 1;
  t.rows.reserve(rows);
  t.strain.reserve(rows);
  t.stress_MPa.reserve(rows);
  for (int32_t i = 0; i <= r.Fm_row; ++i) {
    double e = (x[i] * r.extension_sign - foot) / sp.gauge_length_mm;
    if (!(e > -1)) continue;
    t.rows.push_back(i);
    t.strain.push_back(std::log1p(e));
    t.stress_MPa.push_back(F[i] * r.force_sign / sp.area_mm2 * (1 + e));
  }
  return t;
}

}  // namespace tmet::standard
