// The fracture of a tensile curve: past the maximum, a fall of the force by
// more than a share of Fm within a short extension (or one row, where the
// rows lie farther apart), which the force never makes good again and which
// goes on to below half of Fm within twice that extension (a yield drop
// settles on its plateau). It does not depend on how densely the curve was
// sampled.
//
// Conventions: forces in N, extensions in mm, magnitudes; rows from 0.
#pragma once

#include <cstdint>
#include <span>

namespace tmet::standard {

struct Fracture {
  bool detected = false;
  int32_t start_row = -1;  // where the fall begins: the end of the test (the last row when none)
};

// The first such fall after row Fm_row: drop is the share of Fm, window the
// extension (mm) within which it must happen. The extension is the one the
// test reached (see Extension_carried_on), so that a frozen extensometer
// does not make every fall sudden.
Fracture Find_fracture(std::span<const double> F, std::span<const double> extension, int32_t Fm_row, double drop,
                       double window_mm);

}  // namespace tmet::standard
