// Unload–reload loops of a tensile curve: where the force falls by more than
// a tenth (and 1 % of Fm, and eight times its scatter from row to row) while
// the extension runs back with it, and rises again to where
// the unloading began. The regression over the middle of each unloading
// branch gives a modulus beside the band fit; the loops are never taken for
// a yield point or a fracture.
//
// Conventions: forces in N, extensions in mm, magnitudes; rows from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <tmet/standard_evaluation.h>

namespace tmet::standard {

// The loops up to row end, with the modulus of each unloading branch (area
// in mm², gauge length in mm) judged against the quality limits. F_scatter:
// Row_scatter(F, 0, end) when the caller knows it.
std::vector<Loop_modulus> Find_loops(std::span<const double> F, std::span<const double> x, int32_t end,
                                     double area_mm2, double gauge_mm, const Quality_limits& quality,
                                     std::optional<double> F_scatter = std::nullopt);

// The loop that row lies in (from its top to where the force is regained).
const Loop_modulus* Loop_holding(const std::vector<Loop_modulus>& loops, int32_t row);

}  // namespace tmet::standard
