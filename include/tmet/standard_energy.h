// The work done on the specimen, read off a tensile curve: the area under
// force over extension up to the maximum force and up to fracture, in J,
// and per volume of the gauge length (So·Le), in MJ/m³.
//
// Conventions: the curve and specimen as for Evaluate_curve, whose result is
// given; the area is the trapezoid sum over the rows from the first up to
// Fm's row and up to the last row evaluated (N·mm = mJ; N·mm/mm³ = MJ/m³).
#pragma once

#include <span>

#include <tmet/export.h>
#include <tmet/standard_evaluation.h>

namespace tmet::standard {

struct Energy {
  Quantity to_Fm;                // "Wm", J
  Quantity to_fracture;          // "Wt", J; refused without a detected fracture
  Quantity to_Fm_per_volume;     // "Wm/V", MJ/m³
  Quantity to_fracture_per_volume;  // "Wt/V", MJ/m³
};

//   Energy w = Work_of_curve(F, x, specimen, Evaluate_curve(F, x, specimen, {}));
TMET_API Energy Work_of_curve(std::span<const double> force_N, std::span<const double> extension_mm,
                              const Specimen& specimen, const Standard_result& result);

}  // namespace tmet::standard
