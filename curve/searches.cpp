#include "curve/searches.h"

#include "component/state.h"
#include "curve/search_kind.h"
#include "curve/searches_fast.h"
#include "curve/searches_reference.h"

int32_t Find_slope_turn(int16_t x_channel, int16_t y_channel, int16_t& Turn_type) {
  if (Current_search_kind() == Search_kind::Reference)
    return Find_slope_turn_reference(x_channel, y_channel, Turn_type);
  return Find_slope_turn_fast(x_channel, y_channel, Turn_type);
}

int32_t Find_next_turns(int16_t x_channel, int16_t y_channel, int32_t& start_row) {
  if (Current_search_kind() == Search_kind::Reference)
    return Find_next_turns_reference(x_channel, y_channel, start_row);
  return Find_next_turns_fast(x_channel, y_channel, start_row);
}

bool Auto_elastic_range(uint8_t x_channel, uint8_t y_channel, float reference_force, float& slope,
                        float& intercept, int32_t& first_row, int32_t& last_row) {
  if (Current_search_kind() == Search_kind::Reference)
    return Auto_elastic_range_reference(x_channel, y_channel, reference_force, slope, intercept, first_row,
                                        last_row);
  return Auto_elastic_range_fast(x_channel, y_channel, reference_force, slope, intercept, first_row, last_row);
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
