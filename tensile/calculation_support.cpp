#include "tensile/calculation_support.h"

#include <cmath>

#include "component/state.h"
#include "compression/compression_stages.h"
#include "curve/line_fit.h"
#include "curve/searches.h"
#include "platform/error.h"
#include "tensile/tensile_stages.h"

uint8_t Deformation_channel() { return State().Xy_ch(0, 0); }
uint8_t Load_channel() { return State().Xy_ch(0, 1); }

float Deformation(int32_t row) { return State().Data(Deformation_channel(), row); }
float Load(int32_t row) { return State().Data(Load_channel(), row); }

const float* Load_rows(int32_t first, int32_t last) { return State().Data.Scan_rows(Load_channel(), first, last); }

const float* Deformation_rows(int32_t first, int32_t last) {
  return State().Data.Scan_rows(Deformation_channel(), first, last);
}

bool Key_found(const Text& key) {
  int16_t slot = 0;
  return Find_result_slot(key, slot);
}

bool Any_key_found(std::initializer_list<const char16_t*> keys) {
  for (const char16_t* key : keys)
    if (Key_found(key)) return true;
  return false;
}

void Clear_results() {
  Tmet_state& s = State();
  for (int k = 0; k <= 19; ++k) s.Jg[k] = 0.0f;
}

float Specified_number(const Text& value_text) { return Narrow_to_float(Leading_number(value_text)); }

float Specified_deformation(float number) {
  return Narrow_to_float(static_cast<double>(number) * State().Gauge_len / 100.0);
}

bool Fit_elastic_segment(int32_t first, int32_t last, float& slope, float& intercept, float& residual) {
  bool fitted = Line_fit(Deformation_channel(), Load_channel(), first, last, slope, intercept, residual);
  if (!fitted || first == last) return false;
  return !(residual > Linearity_limit);
}

void Percentage_range(float peak, int32_t& first, int32_t& last) {
  Tmet_state& s = State();
  float lower = Narrow_to_float(static_cast<double>(peak) * s.Elastic_pct[0] / 100.0);
  float upper = Narrow_to_float(static_cast<double>(peak) * s.Elastic_pct[1] / 100.0);
  first = 0;
  last = 0;
  const float* load = Load_rows(0, s.Data_ptr - 1);
  for (int32_t i = 0; i <= s.Data_ptr - 2; ++i) {
    float here = std::fabs(load[i]);
    float next = std::fabs(load[i + 1]);
    if (here < lower && next > lower) first = i;
    if (here < upper && next > upper) last = i;
    if (first > 0 && last > 0) break;
  }
}

bool Elastic_segment_marked() { return Is_true(State().Main_menu_en[3]); }

bool Percentage_mode() {
  Tmet_state& s = State();
  return s.Elastic_pct[0] != 0.0f && s.Elastic_pct[1] != 0.0f;
}

void Hand_line_to_host(float slope, float intercept) {
  Tmet_state& s = State();
  s.Two_p_lineXY_ch[0] = Deformation_channel();
  s.Two_p_lineXY_ch[1] = Load_channel();
  float first_x = Deformation(0);
  float last_x = Deformation(s.Data_ptr - 1);
  s.Two_p_lineXY(0, 0) = first_x;
  s.Two_p_lineXY(0, 1) = Narrow_to_float(static_cast<double>(slope) * first_x + intercept);
  s.Two_p_lineXY(1, 0) = last_x;
  s.Two_p_lineXY(1, 1) = Narrow_to_float(static_cast<double>(slope) * last_x + intercept);
}

int32_t Middle_row(int32_t first, int32_t last) {
  return Round_to_int32((static_cast<double>(first) + static_cast<double>(last)) / 2.0);
}

namespace {

template <typename Work>
int16_t Marked_segment(Work& w) {
  Tmet_state& s = State();
  if (s.Two_point_ch != Load_channel()) return 13;
  w.El_start = s.Two_point_ptr[0];
  w.El_end = s.Two_point_ptr[1];
  if (!Fit_elastic_segment(w.El_start, w.El_end, w.El_slope, w.El_intercept, w.El_residual)) return 4;
  return 0;
}

// With a negative peak no load magnitude rises through the thresholds and
// the range is row 0 alone, which defines no line: code 5 like any failed fit.
template <typename Work>
int16_t Percentage_segment(Work& w, float peak) {
  Percentage_range(peak, w.El_start, w.El_end);
  if (!Fit_elastic_segment(w.El_start, w.El_end, w.El_slope, w.El_intercept, w.El_residual)) return 5;
  return 0;
}

template <typename Work>
int16_t Slope_segment(Work& w, float peak) {
  // Without a yield row from the yield stages, the first slope turn sets the force limit.
  if (w.Yield_row == 0) w.Yield_row = Find_slope_turn(Deformation_channel(), Load_channel(), w.Turn_type);
  float force_limit = w.Yield_row > 0 ? std::fabs(Load(w.Yield_row)) : peak;
  bool found = Auto_elastic_range(Deformation_channel(), Load_channel(), force_limit, w.El_slope, w.El_intercept,
                                  w.El_start, w.El_end);
  if (!found || w.El_slope == 0.0f) return 6;
  return 0;
}

}  // namespace

template <typename Work>
int16_t Find_elastic_line(Work& w, float peak) {
  if (Elastic_segment_marked()) return Marked_segment(w);
  if (Percentage_mode()) return Percentage_segment(w, peak);
  return Slope_segment(w, peak);
}

template int16_t Find_elastic_line<Tensile_work>(Tensile_work& w, float peak);
template int16_t Find_elastic_line<Compression_work>(Compression_work& w, float peak);
