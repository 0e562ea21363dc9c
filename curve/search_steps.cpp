#include "curve/search_steps.h"

#include <cmath>

#include "component/state.h"
#include "platform/error.h"

int32_t Last_turn_start() { return Narrow_to_int32(static_cast<int64_t>(State().Data_ptr) - 15); }

int32_t Next_stage_start(int32_t turn_row) { return Narrow_to_int32(static_cast<int64_t>(turn_row) + 5); }

int32_t Turn_row_of_start(int32_t start_row) { return Narrow_to_int32(static_cast<int64_t>(start_row) + 6); }

void Elastic_bounds(uint8_t y_channel, float reference_force, int32_t& lo, int32_t& hi) {
  Tmet_state& s = State();
  float lower = Narrow_to_float(static_cast<double>(reference_force) * 0.2);
  float upper = Narrow_to_float(static_cast<double>(reference_force) * 0.8);
  lo = 0;
  hi = 0;
  for (int64_t i = 0; i <= static_cast<int64_t>(s.Data_ptr) - 2; ++i) {
    float a = std::abs(s.Data.Value(y_channel, i));
    if (a >= lower && lo == 0) lo = static_cast<int32_t>(i);
    if (a >= upper && hi == 0) hi = static_cast<int32_t>(i);
    if (lo > 0 && hi > 0) return;
  }
}
