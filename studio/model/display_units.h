// The units the workstation shows forces, lengths and stresses in (N, kN or
// lbf; mm or in; MPa or ksi): for display only, the tests keep their values
// in N, mm and MPa. Converts a result named with its unit ("Fb(kN)",
// "σb(Mpa)") and the figure of a test (its axes in kN and mm).
#pragma once

#include <string>

#include "figure/figure.h"

namespace tmet::studio {

enum class Force_unit { N, kN, lbf };
enum class Length_unit { mm, in };
enum class Stress_unit { MPa, ksi };

struct Display_units {
  Force_unit force = Force_unit::kN;
  Length_unit length = Length_unit::mm;
  Stress_unit stress = Stress_unit::MPa;
};

std::string Unit_name(Force_unit unit);
std::string Unit_name(Length_unit unit);
std::string Unit_name(Stress_unit unit);

// A value in the display unit per value in kN, mm and MPa.
double Per_kilonewton(Force_unit unit);
double Per_millimetre(Length_unit unit);
double Per_megapascal(Stress_unit unit);

// A result's name with its unit in brackets, and its value, in the display
// units; a result in another unit (%, GPa, none) as it is.
struct Shown_result {
  std::string name;
  double value = 0;
  double factor = 1;  // the value shown per value of the test
};
Shown_result Shown(const std::string& name, double value, const Display_units& units);

// Every extension and force of the figure (kN and mm) in the display units,
// the axes' titles naming them.
void Scale_figure(figure::Figure& figure, const Display_units& units);

}  // namespace tmet::studio
