// The tensile elastic line, in one of three modes: the segment marked by the
// operator, the range between two percentages of the maximum force, or the
// straight window found below the first slope turn. The line found is handed
// to the host for drawing.
#include <cmath>

#include "component/state.h"
#include "curve/searches.h"
#include "tensile/calculation_support.h"
#include "tensile/tensile_stages.h"

namespace {

int16_t Marked_segment(Tensile_work& w) {
  Tmet_state& s = State();
  if (s.Two_point_ch != Load_channel()) return 13;
  w.El_start = s.Two_point_ptr[0];
  w.El_end = s.Two_point_ptr[1];
  if (!Fit_elastic_segment(w.El_start, w.El_end, w.El_slope, w.El_intercept, w.El_residual)) return 4;
  return 0;
}

int16_t Percentage_segment(Tensile_work& w) {
  Percentage_range(w.Peak_force, w.El_start, w.El_end);
  if (!Fit_elastic_segment(w.El_start, w.El_end, w.El_slope, w.El_intercept, w.El_residual)) return 5;
  return 0;
}

int16_t Slope_segment(Tensile_work& w) {
  // Without a yield row from the yield stages, the first slope turn sets the force limit.
  if (w.Yield_row == 0) w.Yield_row = Find_slope_turn(Deformation_channel(), Load_channel(), w.Turn_type);
  float force_limit = w.Yield_row > 0 ? std::fabs(Load(w.Yield_row)) : w.Peak_force;
  bool found = Auto_elastic_range(Deformation_channel(), Load_channel(), force_limit, w.El_slope, w.El_intercept,
                                  w.El_start, w.El_end);
  if (!found || w.El_slope == 0.0f) return 6;
  return 0;
}

}  // namespace

int16_t Elastic_line_stage(Tensile_work& w) {
  int16_t code = 0;
  if (Elastic_segment_marked())
    code = Marked_segment(w);
  else if (Percentage_mode())
    code = Percentage_segment(w);
  else
    code = Slope_segment(w);
  if (code != 0) return code;
  Hand_line_to_host(w.El_slope, w.El_intercept);
  return 0;
}
