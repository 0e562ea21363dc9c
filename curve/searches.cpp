#include "curve/searches.h"

#include <cmath>

#include "component/state.h"
#include "curve/line_fit.h"
#include "platform/error.h"

namespace {

constexpr float Turn_residual_limit = 0.2f;
constexpr float Elastic_residual_limit = 0.3f;
constexpr int32_t Window_span = 10;  // a window of 11 rows: i .. i + 10

// The last start row of a turn search.
int32_t Last_turn_start() { return Narrow_to_int32(static_cast<int64_t>(State().Data_ptr) - 15); }

// The turn test of the window pair at row i: window A over i..i+10, window B
// over i+1..i+11; positive when the product of the slopes, as a float32, is
// not above 0. The residual of window B is handed back for Turn_type.
bool Turn_at(int16_t x_channel, int16_t y_channel, int32_t i, float& residual_b) {
  uint8_t x = Narrow_to_uint8(x_channel);
  uint8_t y = Narrow_to_uint8(y_channel);
  float slope_a = 0, intercept_a = 0, residual_a = 0;
  float slope_b = 0, intercept_b = 0;
  Line_fit(x, y, i, i + Window_span, slope_a, intercept_a, residual_a);
  Line_fit(x, y, i + 1, i + 1 + Window_span, slope_b, intercept_b, residual_b);
  return Narrow_to_float(static_cast<double>(slope_a) * slope_b) <= 0;
}

// The first start row from first_start to the search limit whose window
// pair turns, into turn_start; false when there is none.
bool First_turn_start(int16_t x_channel, int16_t y_channel, int32_t first_start, int32_t& turn_start) {
  int32_t last_start = Last_turn_start();
  float residual_b = 0;
  for (int32_t i = first_start; i <= last_start; ++i) {
    if (!Turn_at(x_channel, y_channel, i, residual_b)) continue;
    turn_start = i;
    return true;
  }
  return false;
}

// The turn reported after row turn_row (its search starts 5 rows later):
// the middle row of the first turning pair, 0 when there is none.
int32_t Next_turn_after(int16_t x_channel, int16_t y_channel, int32_t turn_row) {
  int32_t first_start = Narrow_to_int32(static_cast<int64_t>(turn_row) + 5);
  int32_t turn_start = 0;
  if (!First_turn_start(x_channel, y_channel, first_start, turn_start)) return 0;
  return Narrow_to_int32(static_cast<int64_t>(turn_start) + 6);
}

// The rows where |load| first reaches the lower and the upper threshold
// (0 = not reached; row 0 never counts); the last recorded row is not examined.
void Threshold_rows(uint8_t y_channel, float lower, float upper, int32_t& lo, int32_t& hi) {
  Tmet_state& s = State();
  lo = 0;
  hi = 0;
  for (int64_t i = 0; i <= static_cast<int64_t>(s.Data_ptr) - 2; ++i) {
    float a = std::abs(s.Data.Value(y_channel, i));
    if (a >= lower && lo == 0) lo = static_cast<int32_t>(i);
    if (a >= upper && hi == 0) hi = static_cast<int32_t>(i);
    if (lo > 0 && hi > 0) return;
  }
}

}  // namespace

int32_t Find_slope_turn(int16_t x_channel, int16_t y_channel, int16_t& Turn_type) {
  if (State().Data_ptr <= 25) return 0;
  int32_t last_start = Last_turn_start();
  float residual_b = 0;
  for (int32_t i = 10; i <= last_start; ++i) {
    if (!Turn_at(x_channel, y_channel, i, residual_b)) continue;
    Turn_type = residual_b < Turn_residual_limit ? 0 : 1;
    return i + 6;
  }
  return 0;
}

int32_t Find_next_turns(int16_t x_channel, int16_t y_channel, int32_t& start_row) {
  int32_t first = Next_turn_after(x_channel, y_channel, start_row);
  if (first == 0) return 0;
  int32_t second = Next_turn_after(x_channel, y_channel, first);
  if (second == 0) return first;
  int32_t third = Next_turn_after(x_channel, y_channel, second);
  return third == 0 ? first : third;
}

bool Auto_elastic_range(uint8_t x_channel, uint8_t y_channel, float reference_force, float& slope,
                        float& intercept, int32_t& first_row, int32_t& last_row) {
  slope = 0;
  intercept = 0;
  float lower = Narrow_to_float(static_cast<double>(reference_force) * 0.2);
  float upper = Narrow_to_float(static_cast<double>(reference_force) * 0.8);
  int32_t lo = 0, hi = 0;
  Threshold_rows(y_channel, lower, upper, lo, hi);
  if (static_cast<int64_t>(hi) - lo < 11) return false;
  for (int32_t i = lo; i <= hi - Window_span; ++i) {
    for (int32_t j = hi; j >= lo + Window_span && j - i >= Window_span; --j) {
      float residual = 0;
      Line_fit(x_channel, y_channel, i, j, slope, intercept, residual);
      if (residual < Elastic_residual_limit) {
        first_row = i;
        last_row = j;
        return true;
      }
    }
  }
  return false;
}

bool Find_result_slot(const Text& key, int16_t& slot) {
  const auto& names = State().Jg_name;
  for (int16_t i = 0; i <= 19; ++i) {
    if (names[i].empty()) return false;
    if (Contains_chars(names[i], key)) {
      slot = i;
      return true;
    }
  }
  return false;
}
