// The standards evaluation of a test's curve beside the method's answer:
// the same curve (the channels MenuData plots), the method's area and the
// specimen's lengths, the specified values of the configuration, and the
// plausibility warnings about the method's answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/standard_further.h"
#include "studio/model/studio_test.h"
#include <tmet/standard_evaluation.h>

namespace tmet::studio {

struct Standard_comparison {
  tmet::standard::Standard_result standard;
  std::vector<std::string> plausibility;  // warnings about the method's answer
  std::optional<jobs::Standard_further> further;  // tensile tests: n, Z, work, rates, uncertainty
};

// One line of the side-by-side table: the standard's quantity, its value,
// the method's corresponding result and the fit quality or the reason.
struct Standard_row {
  enum class Look { Plain, Refused, Warned };
  std::string quantity;  // "Rp0.2 (MPa)"
  std::string standard;  // "268.0", "—" when refused
  std::string uncertainty;  // "± 3.1", the expanded uncertainty (k = 2); "" when none
  std::string method;    // the method's value, "" when it has none
  std::string note;      // "row 147", the fit quality, or why it was refused
  Look look = Look::Plain;
};

// The modulus first, then every quantity of the standard evaluation, then
// n, Z, Wm, Wt, Wm/V and Wt/V of a tensile test.
std::vector<Standard_row> Standard_rows(const Standard_comparison& comparison, const Test_result& result);

// The lines under the table of a tensile test: the testing rates of each
// range (or why there are none), the inputs of the uncertainty and what it
// assumed, and the warnings about the rates.
std::vector<std::string> Standard_further_lines(const Standard_comparison& comparison);

// The method's result a standard quantity stands beside ("σp0.2(MPa)" for
// "Rp0.2", "σsu(Mpa)" for "ReH", "δ50(%)" for "A", "Ec(GPa)" for "E" in
// compression); nothing when the method has none.
std::optional<jobs::Named_result> Method_counterpart(const Test_result& result, const std::string& symbol, bool compression);

// For an evaluated tensile or compression test, as tmet run evaluates the
// same job (the channels the last MenuData plots); nothing for other methods,
// a test not evaluated, or without menus.
std::optional<Standard_comparison> Compare_with_standard(const Studio_test& test, const std::optional<jobs::Menu_report>& menus);

}  // namespace tmet::studio

