// How tmet prints the standards-based evaluation: the "standard" object of
// the JSON output and the second section of the readable table. Values are
// rounded to 6 significant digits (R² to 8); a value that could not be
// determined is null with its reason.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "jobs/standard_report.h"

namespace tmet::jobs {

// The shortest text of a value to a number of significant digits.
std::string Shortest(double value, int digits);

// The "standard" object, one line of JSON.
// The "standard" object of the output, as a value and as its text.
nlohmann::ordered_json Standard_object(const Standard_report& report);
std::string Standard_json(const Standard_report& report);

// The table section: the modulus with its fit, each quantity or its reason,
// the warnings; lines end in '\n'.
std::string Standard_table(const Standard_report& report);

// The pieces the other sections of the standard output are made of: a number
// rounded to significant digits (null when not finite), a refusal's code and
// sentence, and the shortest text of a number.
nlohmann::ordered_json Rounded_json(double value, int digits = 6);
nlohmann::ordered_json Refusal_code_json(const tmet::standard::Refusal& why);
std::string Shortest_text(double value, int digits);

// A quantity's value as the table prints it: 6 significant digits, the
// shortest form ("326.116", "25.6089", "497").
std::string Standard_value_text(double value);

// The modulus in GPa as the table prints it: 4 significant digits ("162.1",
// "68.95").
std::string Standard_modulus_text(double E_GPa);

}  // namespace tmet::jobs

