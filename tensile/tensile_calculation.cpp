// The tensile calculation sequence: clear, peak, yield points, elastic line,
// the results taken from the line, Fj, the elongation after fracture and the
// yield-end check. A stage that stops returns its code at once; whatever was
// stored before stays.
#include "tensile/tensile_calculation.h"

#include <cmath>

#include "component/state.h"
#include "curve/store_result.h"
#include "platform/error.h"
#include "tensile/calculation_support.h"
#include "tensile/tensile_stages.h"

int16_t Tensile_calculation(const std::array<Text, 6>& Fp_t_value) {
  Tensile_work w;
  Clear_results();
  w.Result_code = 0;
  Find_peak_force(w);
  Store_peak_results(w);
  if ((w.Result_code = Yield_point_stage(w)) != 0) return w.Result_code;
  if ((w.Result_code = Upper_lower_yield_stage(w)) != 0) return w.Result_code;
  if ((w.Result_code = Elastic_line_stage(w)) != 0) return w.Result_code;
  Store_specified_extension_results(w, Fp_t_value);
  Store_total_extension_results(w, Fp_t_value);
  Store_elongations_at_peak(w);
  Store_yield_point_elongation(w);
  Store_modulus(w);
  Store_knotted_wire_force(w);
  Store_elongation_after_fracture();
  w.Result_code = Yield_end_check();
  return w.Result_code;
}

void Find_peak_force(Tensile_work& w) {
  w.Peak_force = std::fabs(Load(0));
  w.Peak_row = 0;
  int32_t last = State().Data_ptr - 1;
  const float* load = Load_rows(1, last);
  for (int32_t i = 1; i <= last; ++i) {
    float magnitude = std::fabs(load[i]);
    if (magnitude > w.Peak_force) {
      w.Peak_force = magnitude;
      w.Peak_row = i;
    }
  }
}

void Store_peak_results(const Tensile_work& w) {
  Store_result(u"Fb", [&] { return Checked_div(w.Peak_force, 1000.0); }, 3);
  Store_result(u"σb", [&] { return Checked_div(w.Peak_force, State().Area); }, 1);
  // Provisional: replaced by the value measured from the elastic line.
  Store_result(
      u"δgt", [&] { return std::fabs(Checked_div(Deformation(w.Peak_row) * 100.0, State().Gauge_len)); }, 1);
}

void Store_knotted_wire_force(const Tensile_work& w) {
  Store_result(u"Fj", [&] { return Checked_div(std::fabs(Load(w.Peak_row)), 1000.0); }, 3);
}

namespace {

// The elongation-after-fracture item: a "δ" whose following character, the
// second of the name, is a decimal digit ("δ5(%)" as the dialog writes it,
// "δ50(%)" after a calculation).
bool Is_fracture_elongation_name(const Text& name) {
  return Contains_chars(name, u"δ") && name.size() >= 2 && Is_decimal_digit(name[1]);
}

float Elongation_after_fracture() {
  Tmet_state& s = State();
  if (s.Fracture_L0 == 0.0f) return 0.0f;
  double percent = std::fabs(Checked_div((static_cast<double>(s.Fracture_L0) - s.Fracture_Lu) * 100.0,
                                         s.Fracture_L0));
  return Round_decimals(Narrow_to_float(percent), 1);
}

}  // namespace

void Store_elongation_after_fracture() {
  Tmet_state& s = State();
  for (int k = 0; k <= 19; ++k) {
    if (!Is_fracture_elongation_name(s.Jg_name[k])) continue;
    s.Jg_name[k] = u"δ" + Number_to_text(s.Fracture_L0) + u"(%)";
    s.Jg[k] = Elongation_after_fracture();
  }
}

int16_t Yield_end_check() {
  Tmet_state& s = State();
  if (Is_true(s.Sub_menu_en[3]) && s.S_point_ch[3] != Load_channel()) return 14;
  return 0;
}
