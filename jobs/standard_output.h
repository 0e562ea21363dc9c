// How tmet prints the standards-based evaluation: the "standard" object of
// the JSON output and the second section of the readable table. Values are
// rounded to 6 significant digits (R² to 8); a value that could not be
// determined is null with its reason.
#pragma once

#include <string>

#include "jobs/standard_report.h"

namespace tmet::jobs {

// The "standard" object, one line of JSON.
std::string Standard_json(const Standard_report& report);

// The table section: the modulus with its fit, each quantity or its reason,
// the warnings; lines end in '\n'.
std::string Standard_table(const Standard_report& report);

}  // namespace tmet::jobs

