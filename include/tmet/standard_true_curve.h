// The true stress–true strain curve of a tensile test up to the maximum
// force, where the deformation is uniform: σ = R·(1 + e), ε = ln(1 + e).
//
// Conventions: the curve and specimen as for Evaluate_curve, whose result is
// given; e is the engineering strain from the corrected origin (the foot of
// the modulus line, 0 without a modulus), R = F/So in MPa. One point per row
// from row 0 to Fm's row; rows whose strain is −1 or below are left out.
#pragma once

#include <span>
#include <vector>

#include <tmet/export.h>
#include <tmet/standard_evaluation.h>

namespace tmet::standard {

struct True_curve {
  Refusal why;                    // the curve's refusal, when there is no curve
  std::vector<int32_t> rows;
  std::vector<double> strain;     // true strain ε (1)
  std::vector<double> stress_MPa; // true stress σ
};

//   True_curve t = True_stress_strain(F, x, specimen, Evaluate_curve(F, x, specimen, {}));
TMET_API True_curve True_stress_strain(std::span<const double> force_N, std::span<const double> extension_mm,
                                       const Specimen& specimen, const Standard_result& result);

}  // namespace tmet::standard
