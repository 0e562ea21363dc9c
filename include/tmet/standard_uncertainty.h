// The expanded uncertainty (k = 2) of each quantity of the standard
// evaluation, by the budget of the code of practice for tensile testing
// (UNCERT CoP 07, CWA 15261-2): the force-measuring system's class
// (ISO 7500-1), the extensometer's class (ISO 9513), the specimen's
// measurement, the curve's own scatter and the modulus regression's Sm.
//
// Conventions: every class and measurement limit is the half-width of a
// rectangular distribution, so its standard uncertainty is the limit / √3;
// the terms are relative standard uncertainties, combined as the root sum
// of squares and multiplied by k = 2. U has the unit of its quantity
// (percentage points for elongations and Z). A class or limit the job does
// not give is assumed (force class 1, extensometer class 1, sizes 0.01 mm,
// lengths 0.1 mm) and named in `assumed`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tmet/export.h>
#include <tmet/standard_energy.h>
#include <tmet/standard_evaluation.h>
#include <tmet/standard_hardening.h>
#include <tmet/standard_reduction_of_area.h>

namespace tmet::standard {

struct Uncertainty_inputs {
  std::optional<double> force_class;         // ISO 7500-1: 0.5, 1, 2 or 3
  std::optional<double> extensometer_class;  // ISO 9513: 0.2, 0.5, 1 or 2
  std::optional<double> size_mm;             // limit of error of the cross-section sizes (d, a, b, du, au, bu)
  std::optional<double> length_mm;           // limit of error of L0 and Lu
};

// The cross-section's sizes, for the uncertainty of So: a round bar of
// diameter d, a rectangle a × b; otherwise So is taken as a round bar's.
struct Section_sizes {
  enum class Shape { Round, Rectangle, Other };
  Shape shape = Shape::Other;
  double a_mm = 0;  // d of a round bar, the thickness of a rectangle
  double b_mm = 0;  // the width of a rectangle
};

// One term of a budget: its name and its relative standard uncertainty.
struct Uncertainty_term {
  std::string name;   // "force", "section", "extensometer", "scatter", "regression", ...
  double relative = 0;
};

struct Expanded_uncertainty {
  std::string symbol;   // as the quantity's
  std::string unit;
  double value = 0;     // the quantity's value
  double U = 0;         // expanded uncertainty, k = 2, in the unit
  std::vector<Uncertainty_term> terms;
};

struct Uncertainty_budget {
  double k = 2;
  double force_class = 1, extensometer_class = 1, size_mm = 0.01, length_mm = 0.1;  // as used
  std::vector<std::string> assumed;            // "force class 1 (ISO 7500-1) assumed", ...
  std::vector<Expanded_uncertainty> quantities;  // E (GPa), then each quantity with a value
};

// What else was evaluated on the curve, so that its uncertainty is given
// too; each may be absent.
struct Further_quantities {
  const Hardening_fit* n = nullptr;
  const Quantity* Z = nullptr;
  const Final_section* final_section = nullptr;
  const Energy* energy = nullptr;
};

// The budget of every quantity with a value. Classes that ISO 7500-1 or
// ISO 9513 do not name are taken as given (a class is its relative limit in
// percent).
//
//   Uncertainty_budget u = Expanded_uncertainties(F, x, specimen, {Section_sizes::Shape::Round, 10}, {}, r, {});
TMET_API Uncertainty_budget Expanded_uncertainties(std::span<const double> force_N,
                                                   std::span<const double> extension_mm, const Specimen& specimen,
                                                   const Section_sizes& sizes, const Uncertainty_inputs& inputs,
                                                   const Standard_result& result, const Further_quantities& further);

// The extensometer's limit of bias error at an extension (ISO 9513): the
// larger of its class in percent of the extension and its absolute limit
// (0.6, 1.5, 3 or 6 µm for classes 0.2, 0.5, 1 and 2), in mm.
TMET_API double Extensometer_bias_limit_mm(double extensometer_class, double extension_mm);

}  // namespace tmet::standard
