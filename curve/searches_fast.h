// The fast curve searches: the same results as the plain searches of
// searches_reference.h, bit for bit (rows, slopes, intercepts, the outputs
// left behind when nothing is found, and the errors), in much less time.
//
// The turn searches fit each 11-row window once (window B of a pair is
// window A of the next) and skip the residual wherever it cannot raise an
// error and is not needed. The elastic search forms the sums of every end
// row of a start row in one pass and decides most windows by a certified
// bound on the residual (after the first start row, four start rows at a
// time side by side in the vector lanes, so that a start row whose windows
// all fail costs a quarter of a pass); only undecided windows run the row
// loop. Anything
// unusual (rows outside the curve, values that may overflow) is handed to the
// plain computation, so that it raises exactly as the definition does.
#pragma once

#include <cstdint>

#include "curve/curve_view.h"

namespace tmet {

int32_t Find_slope_turn_fast(const Curve_view& curve, int16_t x_channel, int16_t y_channel, int16_t& Turn_type);
int32_t Find_next_turns_fast(const Curve_view& curve, int16_t x_channel, int16_t y_channel, int32_t& start_row);
bool Auto_elastic_range_fast(const Curve_view& curve, uint8_t x_channel, uint8_t y_channel, float reference_force,
                             float& slope, float& intercept, int32_t& first_row, int32_t& last_row);
// How the fast elastic search holds and shares its work: the results are
// the same whatever these are (the tests take other values than these).
struct Elastic_search_layout {
  // Windows whose columns are held at a time (a multiple of 4), formed
  // again from the running sums at a part's start when the search comes
  // to it.
  int32_t part_windows = 1 << 16;
  // Threads (the search's own included) for the row loops of windows the
  // bound leaves undecided; 0 for Search_thread_count().
  unsigned threads = 0;
  // Windows of fewer rows run their row loops on the search's own thread.
  int32_t threaded_rows = 1 << 16;
  // Every window with a line runs its row loop, whatever the bound says
  // (the tests take the passes of long runs of them this way).
  bool row_loop_for_every_window = false;
};
bool Auto_elastic_range_fast(const Curve_view& curve, uint8_t x_channel, uint8_t y_channel, float reference_force,
                             float& slope, float& intercept, int32_t& first_row, int32_t& last_row,
                             const Elastic_search_layout& layout);

}  // namespace tmet
