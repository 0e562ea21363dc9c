// The certified judgement of an elastic window against Line_fit itself:
// a window judged to qualify must have a residual below 0.3, one judged to
// fail a residual of 0.3 or more, with the same slope and intercept bits.
// The windows are drawn at the load magnitudes of real tests with noise
// near sqrt(0.3), and kept where the exact value of the residual's
// difference form lies near the threshold, so that the float32 rounding of
// the row loop decides some of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "curve/elastic_bound.h"
#include "curve/line_fit.h"
#include "curve/search_steps.h"
#include "curve_support.h"
#include "model/state.h"
#include "model/state_searches.h"
#include "platform/error.h"
#include "tensile_curve_generator.h"

using namespace tmet;

namespace {

TEST(Elastic_bound_test, VerdictsAgreeWithLineFitNearTheThreshold) {
  int decided_near = 0;
  int rounding_decides = 0;  // windows where the loop's rounding flips the comparison
  int decided_against_reference = 0;
  for (uint64_t seed = 1; seed <= 20000; ++seed) {
    Normal_numbers rng(seed + 7000000);
    int32_t rows = 11 + static_cast<int32_t>(rng.Bits() % 600);
    double offset = 1000 + 40000 * rng.Uniform();
    double slope = 1e5 * rng.Uniform();
    double noise = 0.45 + 0.2 * rng.Uniform();
    std::vector<float> xs, ys;
    for (int32_t r = 0; r < rows; ++r) {
      xs.push_back(static_cast<float>(0.05 + 1e-4 * r));
      ys.push_back(static_cast<float>(offset + slope * xs.back() + noise * rng.Next()));
    }
    Load_curve(xs, ys);
    float m = 0, b = 0, residual = 0;
    Line_fit(0, 1, 0, rows - 1, m, b, residual);
    // The exact difference form in extended precision, from outside the code.
    long double R = 0;
    for (int32_t r = 0; r < rows; ++r) {
      long double yhat = static_cast<long double>(m) * xs[r] + b;
      R += static_cast<long double>(ys[r]) * ys[r] - yhat * yhat;
    }
    float exact_mean = static_cast<float>(static_cast<double>(R / rows));
    bool near = std::abs(static_cast<double>(R / rows) - 0.3) < 0.1;
    float judged_m = 0, judged_b = 0;
    Window_verdict verdict = Judge_rows(xs.data(), ys.data(), 0, rows - 1, judged_m, judged_b);
    ASSERT_NE(verdict, Window_verdict::Unusual) << "seed " << seed;
    EXPECT_EQ(std::bit_cast<uint32_t>(judged_m), std::bit_cast<uint32_t>(m)) << "seed " << seed;
    EXPECT_EQ(std::bit_cast<uint32_t>(judged_b), std::bit_cast<uint32_t>(b)) << "seed " << seed;
    if (verdict == Window_verdict::Qualifies) {
      EXPECT_LT(residual, 0.3f) << "seed " << seed;
    }
    if (verdict == Window_verdict::Fails) {
      EXPECT_GE(residual, 0.3f) << "seed " << seed;
    }
    if (near && verdict != Window_verdict::Undecided) ++decided_near;
    if ((residual < 0.3f) != (exact_mean < 0.3f)) ++rounding_decides;
    // A shorter window of the same start, judged against the longer window
    // as the reference line.
    int32_t shorter = rows - 1 - static_cast<int32_t>(rng.Bits() % uint64_t(rows / 3 + 1));
    if (shorter >= 10) {
      float short_m = 0, short_b = 0, short_residual = 0;
      Line_fit(0, 1, 0, shorter, short_m, short_b, short_residual);
      Window_verdict v = Judge_rows(xs.data(), ys.data(), 0, shorter, judged_m, judged_b, rows - 1);
      EXPECT_EQ(std::bit_cast<uint32_t>(judged_m), std::bit_cast<uint32_t>(short_m)) << "seed " << seed;
      if (v == Window_verdict::Qualifies) {
        EXPECT_LT(short_residual, 0.3f) << "seed " << seed << ", rows 0.." << shorter;
      }
      if (v == Window_verdict::Fails) {
        EXPECT_GE(short_residual, 0.3f) << "seed " << seed << ", rows 0.." << shorter;
      }
      if (v != Window_verdict::Undecided) ++decided_against_reference;
    }
    if (HasFailure()) return;
  }
  // The draw must reach both kinds of windows, or it proves nothing.
  EXPECT_GT(decided_near, 0);
  EXPECT_GT(rounding_decides, 0);
  EXPECT_GT(decided_against_reference, 0);
}

// The lane pass of four start rows against Line_fit: every window that it
// rules out (end row above the open end of its start row) must fail in
// Line_fit without raising. Curves: straight loads with noise near and
// above sqrt(0.3) at the magnitudes of real tests, with spikes that make
// whole start rows fail, with a value beyond the float range, and with a
// constant deformation (degenerate windows).
TEST(Elastic_bound_test, FourStartRowsRuleOutOnlyWindowsThatFail) {
  int whole_start_rows_out = 0, open_below_last = 0, lanes_differ = 0, lane_passes = 0;
  for (uint64_t seed = 1; seed <= 400; ++seed) {
    Normal_numbers rng(seed + 9000000);
    int32_t rows = 30 + static_cast<int32_t>(rng.Bits() % 150);
    double offset = rng.Uniform() < 0.5 ? 0 : 1000 + 40000 * rng.Uniform();
    double slope = 1e5 * rng.Uniform();
    double noise = 0.45 + 1.5 * rng.Uniform();
    int kind = static_cast<int>(seed % 5);
    std::vector<float> xs, ys;
    for (int32_t r = 0; r < rows; ++r) {
      xs.push_back(kind == 4 ? 0.25f : static_cast<float>(0.05 + 1e-4 * r));
      ys.push_back(static_cast<float>(offset + slope * xs.back() + noise * rng.Next()));
    }
    if (kind == 1 || kind == 2) ys[static_cast<size_t>(rng.Bits() % uint64_t(rows))] += 30.0f;
    if (kind == 2) ys[static_cast<size_t>(rng.Bits() % uint64_t(rows))] -= 30.0f;
    if (kind == 3) ys[static_cast<size_t>(rows - 1 - static_cast<int32_t>(rng.Bits() % 5))] = 3e38f;
    Load_curve(xs, ys);
    int32_t start = static_cast<int32_t>(rng.Bits() % 5), last_row = rows - 1;
    int32_t open_end[4] = {-2, -2, -2, -2};
    if (!Open_ends_of_four_starts(xs.data(), ys.data(), start, last_row, open_end)) {
      EXPECT_EQ(open_end[0], -2);  // nothing written where the processor cannot
      continue;
    }
    ++lane_passes;
    for (int32_t lane = 0; lane < 4; ++lane) {
      int32_t first = start + lane;
      EXPECT_GE(open_end[lane], -1);
      EXPECT_LE(open_end[lane], last_row);
      for (int32_t end = last_row; end > open_end[lane] && end >= first + 10; --end) {
        float m = 0, b = 0, residual = 0;
        try {
          Line_fit(0, 1, first, end, m, b, residual);
        } catch (const Tmet_error& e) {
          ADD_FAILURE() << "seed " << seed << ", rows " << first << ".." << end << " raise " << e.what();
          break;
        }
        EXPECT_GE(residual, 0.3f) << "seed " << seed << ", rows " << first << ".." << end << " ruled out";
      }
      if (open_end[lane] == -1) ++whole_start_rows_out;
      if (open_end[lane] >= 0 && open_end[lane] < last_row) ++open_below_last;
    }
    if (open_end[0] != open_end[1] || open_end[1] != open_end[2] || open_end[2] != open_end[3]) ++lanes_differ;
    if (HasFailure()) return;
  }
  if (lane_passes == 0) return;  // a processor without AVX2: the searches judge each start row alone
  // The draw must reach each kind of answer, or it proves nothing.
  EXPECT_GT(whole_start_rows_out, 0);
  EXPECT_GT(open_below_last, 0);
  EXPECT_GT(lanes_differ, 0);
}

// Columns of the rows start.. for windows first_k..last_k in storage of
// their own.
struct Owned_columns {
  std::vector<float> floats;
  std::vector<double> doubles;
  Elastic_columns c;

  explicit Owned_columns(size_t count) : floats(4 * count), doubles(5 * count) {
    c.Sx = floats.data();
    c.Sy = c.Sx + count;
    c.Sxx = c.Sy + count;
    c.Sxy = c.Sxx + count;
    c.X = doubles.data();
    c.Y = c.X + count;
    c.XX = c.Y + count;
    c.XY = c.XX + count;
    c.YY = c.XY + count;
  }
};

// A long window's columns and reference formed a part at a time, the parts
// formed again from the running sums at their starts in the order a search
// comes to them (the reference window's part first, then downwards), judge
// every window as the columns and the reference formed in one pass do: the
// same columns bit for bit, the same verdict and drift.
TEST(Elastic_bound_test, ColumnsAndReferenceFormedInPartsJudgeAsInOnePass) {
  Normal_numbers rng(11);
  const int32_t rows = 1000, start = 3, part = 64;
  std::vector<float> xs, ys;
  for (int32_t r = 0; r < rows; ++r) {
    xs.push_back(static_cast<float>(0.05 + 1e-4 * r));
    ys.push_back(static_cast<float>(5000 + 80000 * xs.back() + 0.55 * rng.Next()));
  }
  const int32_t count = rows - start, reference_k = count - 1;
  Owned_columns whole(static_cast<size_t>(count));
  ASSERT_TRUE(Fill_columns(xs.data(), ys.data(), start, count, whole.c));
  std::vector<float> slopes(static_cast<size_t>(count)), intercepts(static_cast<size_t>(count));
  std::vector<Window_verdict> verdicts(static_cast<size_t>(count));
  Judge_windows(whole.c, 0, reference_k, slopes.data(), intercepts.data(), verdicts.data());
  const float m0 = slopes.back(), b0 = intercepts.back();
  Reference_line one_pass;
  one_pass.Rebase(xs.data(), start, whole.c, reference_k, m0, b0);

  std::vector<Running_sums> before_part;
  Owned_columns held(part);
  held.c.max_abs_x = whole.c.max_abs_x;
  held.c.max_abs_y = whole.c.max_abs_y;
  auto hold = [&](int32_t first) {
    Running_sums sums = before_part[static_cast<size_t>(first / part)];
    held.c.first_k = first;
    Extend_columns(xs.data(), ys.data(), start, first, std::min(first + part, count) - 1, sums, held.c);
  };
  Running_sums sums;
  Reference_line in_parts;
  in_parts.Begin(xs.data(), start, reference_k, m0, b0, part);
  for (int32_t first = 0; first < count; first += part) {
    before_part.push_back(sums);
    held.c.first_k = first;
    Extend_columns(xs.data(), ys.data(), start, first, std::min(first + part, count) - 1, sums, held.c);
    in_parts.Form(xs.data(), start, held.c, first, std::min(first + part, count) - 1);
  }
  ASSERT_TRUE(in_parts.Covers(reference_k));
  for (int32_t k = reference_k; k >= Window_span; --k) {
    if (k / part * part != held.c.first_k) {
      hold(k / part * part);
      in_parts.Form(xs.data(), start, held.c, held.c.first_k, std::min(held.c.first_k + part - 1, reference_k));
    }
    const size_t at = static_cast<size_t>(k), held_at = static_cast<size_t>(k - held.c.first_k);
    ASSERT_EQ(std::bit_cast<uint32_t>(held.c.Sxy[held_at]), std::bit_cast<uint32_t>(whole.c.Sxy[at])) << k;
    ASSERT_EQ(std::bit_cast<uint64_t>(held.c.YY[held_at]), std::bit_cast<uint64_t>(whole.c.YY[at])) << k;
    bool drift_whole = false, drift_parts = false;
    Window_verdict expected = one_pass.Judge(whole.c, k, slopes[at], intercepts[at], drift_whole);
    Window_verdict verdict = in_parts.Judge(held.c, k, slopes[at], intercepts[at], drift_parts);
    ASSERT_EQ(verdict, expected) << "window " << k;
    ASSERT_EQ(drift_parts, drift_whole) << "window " << k;
  }
}

}  // namespace
