// Z from the original and the final cross-section.
#include <tmet/standard_reduction_of_area.h>

#include <cmath>
#include <numbers>

#include "standard/quantity_values.h"
#include "standard/text_format.h"

namespace tmet::standard {

// The first size given wins, in the order Su, du, au with bu; au or bu alone counts as none.
std::optional<double> Final_area(const Final_section& s) {
  if (s.Su_mm2) return *s.Su_mm2;
  if (s.du_mm) return std::numbers::pi * *s.du_mm * *s.du_mm / 4;
  if (s.au_mm && s.bu_mm) return *s.au_mm * *s.bu_mm;
  return std::nullopt;
}

Quantity Reduction_of_area(double So, const Final_section& section) {
  std::optional<double> Su = Final_area(section);
  if (!Su)
    return Refused("Z", "%", Refuse(Refusal_code::No_final_section,
                                                 "the final cross-section is not given (Su, or du, or au and bu)"));
  // The negated comparisons also refuse a NaN in Su or So; Su equal to So passes and gives Z = 0.
  if (!(*Su > 0) || !std::isfinite(*Su) || !(*Su <= So))
    return Refused("Z", "%", Refuse(Refusal_code::Bad_final_section,
                                                 "the final cross-section Su = " + Number_text(*Su) +
                                                     " mm² is not between 0 and So = " + Number_text(So) + " mm²"));
  // So is above zero here, since 0 < Su <= So; So = 80 and Su = 20 give 75 %.
  return Valued("Z", "%", (So - *Su) / So * 100);
}

}  // namespace tmet::standard
