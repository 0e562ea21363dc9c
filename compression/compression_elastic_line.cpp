// The compression elastic line, in one of three modes: the segment marked by
// the operator, the range between two percentages of the peak load (formed
// with the peak's sign), or the straight window below the yield point or the
// first slope turn.
#include <cmath>

#include "component/state.h"
#include "compression/compression_stages.h"
#include "curve/searches.h"
#include "tensile/calculation_support.h"

namespace {

int16_t Marked_segment(Compression_work& w) {
  Tmet_state& s = State();
  if (s.Two_point_ch != Load_channel()) return 13;
  w.El_start = s.Two_point_ptr[0];
  w.El_end = s.Two_point_ptr[1];
  if (!Fit_elastic_segment(w.El_start, w.El_end, w.El_slope, w.El_intercept, w.El_residual)) return 4;
  return 0;
}

// With a negative peak no load magnitude rises through the thresholds and
// the range is row 0 alone, which defines no line: code 5 like any failed fit.
int16_t Percentage_segment(Compression_work& w) {
  Percentage_range(w.Peak_load, w.El_start, w.El_end);
  if (!Fit_elastic_segment(w.El_start, w.El_end, w.El_slope, w.El_intercept, w.El_residual)) return 5;
  return 0;
}

int16_t Slope_segment(Compression_work& w) {
  if (w.Yield_row == 0) w.Yield_row = Find_slope_turn(Deformation_channel(), Load_channel(), w.Turn_type);
  // Without a turn the peak load is the reference, with its sign.
  float reference = w.Yield_row > 0 ? std::fabs(Load(w.Yield_row)) : w.Peak_load;
  bool found = Auto_elastic_range(Deformation_channel(), Load_channel(), reference, w.El_slope, w.El_intercept,
                                  w.El_start, w.El_end);
  if (!found || w.El_slope == 0.0f) return 6;
  return 0;
}

}  // namespace

int16_t Compression_elastic_stage(Compression_work& w) {
  if (Elastic_segment_marked()) return Marked_segment(w);
  if (Percentage_mode()) return Percentage_segment(w);
  return Slope_segment(w);
}
