#include "curve/searches_fast.h"
#include "curve/searches_reference.h"

bool Auto_elastic_range_fast(uint8_t x_channel, uint8_t y_channel, float reference_force, float& slope,
                             float& intercept, int32_t& first_row, int32_t& last_row) {
  return Auto_elastic_range_reference(x_channel, y_channel, reference_force, slope, intercept, first_row, last_row);
}
