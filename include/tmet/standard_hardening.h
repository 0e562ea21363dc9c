// The strain-hardening exponent n of a tensile curve (ISO 10275, ASTM E646):
// the least-squares line of ln(true stress) on ln(true plastic strain) over a
// range of the uniform elongation, σ = K·εp^n.
//
// Conventions: the curve and specimen as for Evaluate_curve, whose result is
// given (its Fm, corrected origin, modulus and Ag are used). The range is in
// percent of plastic engineering strain e_p = (x − foot)/Le − R/E, the strain
// Ag is measured in; true stress σ = R·(1 + e), true plastic strain
// εp = ln(1 + e_p), e the total engineering strain from the corrected origin.
#pragma once

#include <optional>
#include <span>

#include <tmet/export.h>
#include <tmet/standard_evaluation.h>

namespace tmet::standard {

// The range of the fit; the upper limit is Ag when not given.
struct Hardening_range {
  double from_percent = 10;
  std::optional<double> to_percent;
};

struct Hardening_fit {
  Quantity n;              // symbol "n", unit "": the slope, or why it is refused
  double K_MPa = 0;        // strength coefficient, e^intercept
  double R2 = 0;           // of the log–log line
  double n_sd = 0;         // standard deviation of the slope
  double from_percent = 0; // the range used
  double to_percent = 0;
  int32_t first_row = -1;  // the rows fitted
  int32_t last_row = -1;
};

// The n-value over the range. Refused (Range_not_uniform) where the range
// reaches past Ag, starts at or above its end, or holds fewer than 5 rows;
// Modulus_unknown without the modulus; the curve's refusal without a curve.
//
//   Standard_result r = Evaluate_curve(F, x, specimen, {});
//   Hardening_fit h = Strain_hardening_exponent(F, x, specimen, r, {.from_percent = 10, .to_percent = 20});
TMET_API Hardening_fit Strain_hardening_exponent(std::span<const double> force_N, std::span<const double> extension_mm,
                                                 const Specimen& specimen, const Standard_result& result,
                                                 const Hardening_range& range);

}  // namespace tmet::standard
