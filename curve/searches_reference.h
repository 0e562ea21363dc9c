// The plain curve searches, written as the method defines them: every turn
// test fits both windows from scratch, the elastic search refits every
// window it tries. They are the definition that the fast searches must
// reproduce bit for bit; Set_search_kind(Search_kind::Reference) selects them.
#pragma once

#include <cstdint>

int32_t Find_slope_turn_reference(int16_t x_channel, int16_t y_channel, int16_t& Turn_type);
int32_t Find_next_turns_reference(int16_t x_channel, int16_t y_channel, int32_t& start_row);
bool Auto_elastic_range_reference(uint8_t x_channel, uint8_t y_channel, float reference_force, float& slope,
                                  float& intercept, int32_t& first_row, int32_t& last_row);
