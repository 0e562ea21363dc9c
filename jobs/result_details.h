// What a host tells programs about each result besides its name and value:
// the symbol and the unit read from the name, a key that stays the same
// whatever the specimen (the symbol without the gauge length the elongation
// after fracture is named with), and whether the value was computed (with
// the reason when it was not).
#pragma once

#include <string>
#include <vector>

#include "jobs/run_job.h"

namespace tmet::jobs {

struct Result_detail {
  std::string key;     // "Fb", "σp0.2", "δ": the symbol, the elongation after fracture without its L0
  std::string symbol;  // "Fb", "σp0.2", "δ50": the name up to its unit bracket
  std::string unit;    // "kN", "Mpa", "%": what the bracket holds ("" if none)
  bool computed = true;
  std::string why;     // when not computed: the reason, in English
};

// A result counts as not computed when the method calculates nothing (the
// bend, shear and fatigue methods), when its value is not a finite number,
// and when it is still the 0 that every calculation starts from after the
// calculation stopped with a failure code (a stage that fails leaves the
// later results unset).
std::vector<Result_detail> Result_details_of(const Job_outcome& outcome);

// The key of a result name: "σb(Mpa)" σb, "δ50(%)" and "δ80(%)" δ.
std::string Result_key(const std::string& name);

// A result's 32-bit value as the double that its shortest text reads as
// (33.772f gives 33.772, not 33.77199935913086): the number `tmet run
// --json` writes.
double Shown_value(float value);

}  // namespace tmet::jobs
