// The percentage reduction of area Z (ISO 6892-1): the fall of the
// cross-section at fracture, Z = (So − Su)/So · 100, from the final
// cross-section Su that the laboratory measured on the broken specimen.
//
// Conventions: sizes in mm, areas in mm²; Su is given, or computed from the
// final diameter (π·du²/4) or the final thickness and width (au·bu).
#pragma once

#include <optional>

#include <tmet/export.h>
#include <tmet/standard_evaluation.h>

namespace tmet::standard {

struct Final_section {
  std::optional<double> Su_mm2;
  std::optional<double> du_mm;
  std::optional<double> au_mm;
  std::optional<double> bu_mm;
};

// Su from what is given (Su itself first), or nothing.
TMET_API std::optional<double> Final_area(const Final_section& section);

// Z in percent; refused (No_final_section) without Su or its sizes, and
// (Bad_final_section) where Su is not positive or larger than So.
//
//   Quantity Z = Reduction_of_area(78.54, {.du_mm = 6.2});   // 61.56 %
TMET_API Quantity Reduction_of_area(double So_mm2, const Final_section& section);

}  // namespace tmet::standard
