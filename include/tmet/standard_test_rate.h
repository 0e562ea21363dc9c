// The testing rates of a tensile curve with a time channel, judged against
// ISO 6892-1: the strain rate (from the extensometer) and the stress rate
// over the elastic range, the yield range and the range up to Fm, beside the
// strain-rate ranges of method A and the limits of method B.
//
// Conventions: the curve and specimen as for Evaluate_curve, whose result is
// given, and the time of each row in s. A rate is the slope of the
// least-squares line of the strain e = x/Le (1/s) or of the stress F/So
// (MPa/s) on the time over the rows of a range:
//   elastic  the rows of the modulus band;
//   yield    the upper yield point to the end of the yield point extension,
//            or, without a yield point, the band's last row to Rp0.2's row;
//   to Fm    the end of the yield range to Fm's row.
// Method A's ranges are strain rates of 0.00007, 0.00025, 0.002 and
// 0.0067 1/s, each ±20 %; the elastic range and Rp may use ranges 1 and 2,
// ReL and Ae ranges 2 and 3, Rm and Ag ranges 2, 3 and 4. Method B limits the
// elastic stress rate to 2–20 MPa/s (E below 150 GPa) or 6–60 MPa/s, the
// strain rate over yielding to 0.00025–0.0025 1/s and up to Fm to 0.008 1/s.
#pragma once

#include <span>
#include <string>
#include <vector>

#include <tmet/export.h>
#include <tmet/standard_evaluation.h>

namespace tmet::standard {

struct Rate_range {
  std::string name;              // "elastic", "yield", "to Fm"
  int32_t first_row = -1;
  int32_t last_row = -1;
  double strain_rate_per_s = 0;
  double stress_rate_MPa_per_s = 0;
  std::vector<int> method_A_permitted;  // the ranges (1..4) that method A permits here
  std::vector<int> method_A_met;        // those of them the strain rate lies in
  bool method_B_stress_rate = false;    // method B limits the stress rate here (else the strain rate)
  double method_B_low = 0;              // its limits, in MPa/s or 1/s (low 0: no lower limit)
  double method_B_high = 0;
  bool method_B_met = false;
};

struct Test_rates {
  Refusal why;                    // No_time without a usable time channel, or the curve's refusal
  std::vector<Rate_range> ranges;
  std::vector<std::string> warnings;  // one per range that meets neither method
};

//   Test_rates t = Test_rate_conformity(F, x, time_s, specimen, Evaluate_curve(F, x, specimen, {}));
TMET_API Test_rates Test_rate_conformity(std::span<const double> force_N, std::span<const double> extension_mm,
                                         std::span<const double> time_s, const Specimen& specimen,
                                         const Standard_result& result);

}  // namespace tmet::standard
