// The advice on the force band of the modulus fit: the neighbouring bands
// are fitted, and the one nearest to the band given that meets the quality
// limits with halves of equal slope (or, failing that, the one with the
// clearly smallest Sm/m) is named with the limit to move and the E and
// quality it gives.
//
// Conventions: band limits in fractions of Fm; E in MPa.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <tmet/standard_evaluation.h>

namespace tmet::standard {

// A band as fitted for the advice.
struct Band_trial {
  bool fitted = false;       // the fit gave a modulus, not in the plastic range
  double E_MPa = 0;
  double R2 = 0;
  double Sm_m = 0;
  double halves_ratio = 1;   // slope of the lower half over that of the upper half
  bool quality_met = false;
};

// The advice for the band lower..upper whose fit is given, from the trial
// of each neighbouring band; nothing when none does better.
std::optional<std::string> Band_advice(double lower, double upper, const Band_trial& given,
                                       const std::function<Band_trial(double, double)>& trial);

}  // namespace tmet::standard
