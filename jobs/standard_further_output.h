// How tmet prints the further quantities of the standard evaluation: their
// keys of the "standard" object (n, Z, energy, rates, uncertainty and, when
// the job asks, true_curve), their lines of the readable table, and the true
// curve as CSV.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "jobs/standard_further.h"

namespace tmet::jobs {

// The keys, as one object to merge into the "standard" object.
nlohmann::ordered_json Standard_further_json(const Standard_further& further);

// The lines of the table section, labels padded to width; lines end in '\n'.
std::string Standard_further_table(const Standard_further& further, size_t width);

// The expanded uncertainty of the quantity of that symbol, or null.
const tmet::standard::Expanded_uncertainty* Uncertainty_of(const Standard_further& further, const std::string& symbol);

// A range's testing rates and verdicts: "0.00025 1/s, 50 MPa/s, rows 9–32;
// method A range 2, method B met".
std::string Rate_text(const tmet::standard::Rate_range& range);

// The true curve up to Fm: "row,true_strain,true_stress_MPa" and a line per row.
std::string True_curve_csv(const tmet::standard::True_curve& curve);

}  // namespace tmet::jobs
