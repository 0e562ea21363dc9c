// The certified judgement of elastic windows without their row loop.
//
// Line_fit's residual of a window is fl32(r / n), where r is the float32
// difference-form sum of the row loop. In exact arithmetic the same form,
// for the window's float32 slope m and intercept b, is
//   R = sum y^2 - sum (m x + b)^2,
// which the double sums of the window give with a known small error. The
// row loop differs from R only by its roundings: at most 2^-24 of each
// partial sum |r_k| (float32) plus a few 2^-53 of the terms (double). The
// partial sums P_k of the exact form are bounded by Cauchy-Schwarz,
//   |P_k| = |sum over rows up to k of (y - yhat)(y + yhat)| <= sqrt(E F),
// E = sum (y - yhat)^2, F = sum (y + yhat)^2, over the whole window (the
// quick judgement), or from the exact partial sums of a reference window
// (the refined one, see Reference_line). So r lies in R +- W with W computed from
// the sums; when fl32((R + W) / n) < 0.3 the window qualifies whatever the
// roundings were, when fl32((R - W) / n) >= 0.3 it fails, and when the bound
// also keeps every partial sum far inside the float range the row loop
// cannot raise either. Anything else is undecided and needs the row loop.
//
// Windows are described from one start row: index k is the window of rows
// start..start + k (n = k + 1 rows), and the columns hold the running sums
// from the start row to row start + k.
#pragma once

#include <cstdint>
#include <vector>

#include "curve/line_fit_steps.h"

namespace tmet {

enum class Window_verdict : uint8_t {
  Qualifies,  // residual below 0.3, certainly
  Fails,      // residual 0.3 or above (or a degenerate window), certainly
  Undecided,  // only the row loop can tell
  Unusual,    // a slope or intercept beyond the float range: Line_fit raises
};

// The running sums from one start row, by window index k: the float32 sums
// as Line_fit forms them and the same sums in double. The columns may hold a
// part of the windows only: entry 0 is window first_k.
struct Elastic_columns {
  int32_t first_k = 0;
  float* Sx = nullptr;
  float* Sy = nullptr;
  float* Sxx = nullptr;
  float* Sxy = nullptr;
  double* X = nullptr;
  double* Y = nullptr;
  double* XX = nullptr;
  double* XY = nullptr;
  double* YY = nullptr;
  // Largest |x| and |y| over the rows of the columns (bounds the sums of
  // magnitudes in the error terms).
  double max_abs_x = 0;
  double max_abs_y = 0;
};

// Fills the columns for windows 0..count-1 from the rows start.. of the
// contiguous channel values xs, ys (first_k set to 0). False when a float32
// sum leaves the float range (Line_fit raises on the longest window).
bool Fill_columns(const float* xs, const float* ys, int32_t start, int32_t count, Elastic_columns& columns);

// The running sums from a start row after some of its rows, from which the
// columns of the next windows follow: the same values whether they are
// formed in one pass or continued from here.
struct Running_sums {
  Fit_sums floats;
  double X = 0, Y = 0, XX = 0, XY = 0, YY = 0;
  double max_abs_x = 0, max_abs_y = 0;
  // False when a float32 sum has left the float range.
  bool Finite() const;
};

// The columns of windows first_k..last_k (which the columns' storage holds)
// from sums, the running sums after window first_k - 1 (none for window 0);
// sums then holds them after window last_k. max_abs_x and max_abs_y of the
// columns are left as they are.
void Extend_columns(const float* xs, const float* ys, int32_t start, int32_t first_k, int32_t last_k,
                    Running_sums& sums, Elastic_columns& columns);

// Slope, intercept (exactly as Line_fit forms them; 90000 and 0 for a
// degenerate window) and the quick verdict of windows first_k..last_k.
void Judge_windows(const Elastic_columns& columns, int32_t first_k, int32_t last_k, float* slope,
                   float* intercept, Window_verdict* verdict);

// The windows of the four start rows start..start + 3 of xs, ys with every
// end row up to last_row, judged in one pass over the rows with the start
// rows side by side in the vector lanes, by the same quick bound as
// Judge_windows. For each start row open_end gets the highest end row whose
// window does not certainly fail (it may qualify, the bound leaves it
// undecided, its line is unusual), last_row when a float32 sum of that start
// row leaves the float range, and -1 when every window certainly fails.
// False, with nothing written, where the processor has no AVX2.
bool Open_ends_of_four_starts(const float* xs, const float* ys, int32_t start, int32_t last_row,
                              int32_t open_end[4]);

// The refined judgement from a reference window of the same start row.
// For the reference window (line m0, b0) one pass forms the exact partial
// sums P0_k of its difference form; for a window with line (m, b) that ends
// no later,
//   P_k = P0_k - sum over rows up to k of (yhat - yhat0)(yhat + yhat0),
// and the sum is bounded through the moments of x about a centre c, since
// yhat - yhat0 = dm (x - c) + db' and yhat + yhat0 = sm (x - c) + sb'. This
// gives sum_k |P_k| in a few steps, close to the true value while the lines
// stay close; the bound of the rounding of the row loop follows as before.
class Reference_line {
 public:
  // Makes window k, with line (m0, b0), the reference of its start row
  // (rows start..start + k of xs): one pass over the columns and rows.
  void Rebase(const float* xs, int32_t start, const Elastic_columns& columns, int32_t k, float m0, float b0) {
    Begin(xs, start, k, m0, b0);
    Form(xs, start, columns, 0, k);
  }
  // The same in parts, for columns that hold a part of the windows: Begin
  // names the reference, then Form forms its sums for windows first_k..last_k
  // (up to the reference window), from the columns that hold them. The first
  // Form starts at window 0 and each next one where the last ended, up to
  // the reference window; after that a part may be formed again from a
  // window that is a multiple of part (a multiple of 4). Judge answers
  // windows of the part formed last (Holds).
  void Begin(const float* xs, int32_t start, int32_t k, float m0, float b0, int32_t part = Formed_part);
  void Form(const float* xs, int32_t start, const Elastic_columns& columns, int32_t first_k, int32_t last_k);
  static constexpr int32_t Formed_part = 1 << 16;
  // True when window k can be judged against the reference.
  bool Covers(int32_t k) const { return ready_ && k <= reference_k_; }
  // True when the sums of window k are formed.
  bool Holds(int32_t k) const { return k >= formed_first_ && k <= formed_last_; }
  int32_t Reference_window() const { return reference_k_; }
  void Clear() { ready_ = false; }
  // The verdict of window k with line (m, b); drift tells that the
  // difference between the lines made up most of the bound, so that a
  // reference on this window would judge it more sharply.
  Window_verdict Judge(const Elastic_columns& columns, int32_t k, float m, float b, bool& drift) const;

 private:
  // The running sums after a window: cumulative bound of |P0|, its running
  // maximum, the moments sum |x - c| and sum (x - c)^2, and their
  // cumulative sums.
  struct Sums {
    double sum_abs = 0, max_abs = 0, abs_dx = 0, dx2 = 0, cum_abs_dx = 0, cum_dx2 = 0;
  };
  bool ready_ = false;
  int32_t reference_k_ = 0;
  double m0_ = 0, b0_ = 0, centre_ = 0;
  // The sums of windows formed_first_..formed_last_, and those before each
  // part (before_part_[p]: before window p * part_), from which a part is
  // formed again.
  int32_t part_ = Formed_part;
  int32_t formed_first_ = 0, formed_last_ = -1;
  std::vector<Sums> sums_;
  std::vector<Sums> before_part_;
  std::vector<double> bound_;
};

// The window first..last of xs, ys judged from scratch, quick judgement
// then refinement against the window first..reference_last (reference_last
// >= last; the window itself by default) as the reference. For single
// windows and the tests.
Window_verdict Judge_rows(const float* xs, const float* ys, int32_t first_row, int32_t last_row, float& slope,
                          float& intercept, int32_t reference_last = -1);

}  // namespace tmet
