// Line_fit: least-squares slope, intercept and mean squared residual over a
// row range, with the float32 running sums, the fallback of a degenerate
// range and the errors of a range outside Data or beyond the float range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>
#include <utility>

#include "model/state.h"
#include "model/state_searches.h"
#include "curve/line_fit.h"
#include "curve/line_fit_steps.h"
#include "curve_support.h"
#include "platform/error.h"

using namespace tmet;

namespace {

struct Fit {
  bool ok = false;
  // Filled with values that no fit produces, so that each output shows it was written.
  float slope = -7;
  float intercept = -7;
  float residual = -7;
};

Fit Fit_rows(int32_t first, int32_t last, uint8_t x_channel = Curve_x_channel,
             uint8_t y_channel = Curve_y_channel) {
  Fit f;
  f.ok = Line_fit(x_channel, y_channel, first, last, f.slope, f.intercept, f.residual);
  return f;
}

void Expect_fallback(const Fit& f) {
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.slope, 90000.0f);
  EXPECT_EQ(f.intercept, 0.0f);
  EXPECT_EQ(f.residual, 90000.0f);
}

Tmet_error_kind Error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const Tmet_error& e) {
    return e.Kind();
  }
  return Tmet_error_kind::None;
}

TEST(Line_fit_test, ExactLineGivesItsSlopeAndInterceptAndNoResidual) {
  // y = 2x + 1 at x = 1..11: the sums 66, 506, 1078 and 143 are exact in
  // float32, the line reproduces every point, so every residual step is exact.
  Load_curve(11, [](int32_t r) { return float(r + 1); }, [](int32_t r) { return float(2 * (r + 1) + 1); });
  Fit f = Fit_rows(0, 10);
  EXPECT_TRUE(f.ok);
  EXPECT_EQ(f.slope, 2.0f);
  EXPECT_EQ(f.intercept, 1.0f);
  EXPECT_EQ(f.residual, 0.0f);
}

TEST(Line_fit_test, VerticalPointsAreDegenerate) {
  // All x = 3: D = 3 - 9n/3n = 0.
  Load_curve(20, [](int32_t) { return 3.0f; }, [](int32_t r) { return float(r); });
  Expect_fallback(Fit_rows(2, 14));
}

TEST(Line_fit_test, AllZeroXIsDegenerateWithoutDividing) {
  Load_curve(20, [](int32_t) { return 0.0f; }, [](int32_t r) { return float(r); });
  Expect_fallback(Fit_rows(0, 19));
}

TEST(Line_fit_test, ReversedRangeReadsNoRowAndIsDegenerate) {
  Load_curve(20, [](int32_t r) { return float(r); }, [](int32_t r) { return float(r); });
  Expect_fallback(Fit_rows(5, 4));
  // Rows far outside Data are not read either.
  Expect_fallback(Fit_rows(100000, -100000));
}

TEST(Line_fit_test, ReversedRangeNeedsNoCurveAtAll) {
  // A fresh thread has a zeroed state in which Data does not exist yet.
  Fit f;
  std::thread([&] { f = Fit_rows(3, 2); }).join();
  Expect_fallback(f);
}

TEST(Line_fit_test, NoisyPointsGiveTheMeanSquaredDeviation) {
  const float noise[] = {0.3f, -0.5f, 0.1f, 0.7f, -0.2f, -0.6f, 0.4f, 0.0f, -0.3f, 0.5f, -0.1f, 0.2f, -0.4f};
  Load_curve(13, [](int32_t r) { return 0.5f * float(r + 1); },
             [&](int32_t r) { return 3.0f * (0.5f * float(r + 1)) - 2.0f + noise[r]; });
  Fit f = Fit_rows(0, 12);
  ASSERT_TRUE(f.ok);
  // The ordinary least-squares line in double, from the closed form.
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int r = 0; r <= 12; ++r) {
    double x = 0.5 * (r + 1), y = Data(Curve_y_channel, r);
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  double slope = (13 * sxy - sx * sy) / (13 * sxx - sx * sx);
  double intercept = (sy - slope * sx) / 13;
  EXPECT_NEAR(f.slope, slope, 1e-5);
  EXPECT_NEAR(f.intercept, intercept, 1e-4);
  double squares = 0;
  for (int r = 0; r <= 12; ++r) {
    double d = Data(Curve_y_channel, r) - (slope * (0.5 * (r + 1)) + intercept);
    squares += d * d;
  }
  // The difference form loses about ulp(sum of y^2) ~ 1e-4 per row against
  // a mean square of about 0.15.
  EXPECT_NEAR(f.residual, squares / 13, 2e-3);
  EXPECT_GT(f.residual, 0.1f);
}

TEST(Line_fit_test, FloatSumsAreRoundedAfterEveryRow) {
  // Points (2^24, 0), (1, 1), (1, 2). The true least-squares line passes
  // through (2^24, 0) and (1, 1.5) with residual (0.25 + 0.25) / 3 = 1/6.
  // In float32, 2^24 + 1 is a tie that rounds to 2^24, so Sx = 2^24 (exact
  // 2^24 + 2) and Sxx = 2^48 (exact 2^48 + 2); Sxy = Sy = 3.
  //   D = 2^24/3 - 2^24 = -2^25/3
  //   m = (1 - 3*2^-24) / D = -(3*2^-25 - 9*2^-49); in units of the float
  //       ulp 2^-47 that is 1.5*2^23 - 2.25 ulps, rounded to -(3*2^-25 - 2^-46)
  //   b = (3 - m*2^24)/3 = 1.5 - 2^-22/3 = 1.5 - 0.67 ulp(2^-23) -> 1.5 - 2^-23
  //   residual rows: yhat(2^24) = 2^-23, r = -2^-46;
  //     row 2: 1 - yhat^2 = -1.25 + 5.25*2^-23 - tiny -> -1.25 + 5*2^-23;
  //     row 3: r + 4 - yhat^2 = 0.5 + 20.5*2^-24 - 3*2^-46.. -> 0.5 + 20*2^-24;
  //   r / 3 = (2^25 + 80)/3 * 2^-26 = 11184837.33 * 2^-26 -> 11184837 * 2^-26,
  // about 26 float ulps above 1/6.
  Load_curve({16777216.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 2.0f});
  Fit f = Fit_rows(0, 2);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.slope, -static_cast<float>(3 * std::ldexp(1.0, -25) - std::ldexp(1.0, -46)));
  EXPECT_EQ(f.intercept, static_cast<float>(1.5 - std::ldexp(1.0, -23)));
  EXPECT_EQ(f.residual, static_cast<float>(std::ldexp(11184837.0, -26)));
  EXPECT_NE(f.residual, static_cast<float>(1.0 / 6.0));
}

struct Range_case {
  const char* name;
  int32_t first;
  int32_t last;
  uint8_t x_channel;
  uint8_t y_channel;
};

class Line_fit_range_test : public ::testing::TestWithParam<Range_case> {};

TEST_P(Line_fit_range_test, IndexOutsideDataIsASubscriptError) {
  // Data has rows 0..30 (Data_ptr 20 + 10) and channels 0..7.
  Load_curve(20, [](int32_t r) { return float(r + 1); }, [](int32_t r) { return float(r); });
  const Range_case& c = GetParam();
  EXPECT_EQ(Error_of([&] { Fit_rows(c.first, c.last, c.x_channel, c.y_channel); }),
            Tmet_error_kind::Subscript_out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Ranges, Line_fit_range_test,
                         ::testing::Values(Range_case{"LastRowPastData", 20, 31, 0, 1},
                                           Range_case{"NegativeFirstRow", -1, 5, 0, 1},
                                           Range_case{"XChannel8", 0, 10, 8, 1},
                                           Range_case{"YChannel255", 0, 10, 0, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Line_fit_test, RowsUpToDataPtrPlus10AreInsideData) {
  Load_curve(20, [](int32_t r) { return float(r + 1); }, [](int32_t r) { return float(r); });
  EXPECT_NO_THROW(Fit_rows(15, 30));
}

TEST(Line_fit_test, NoCurveYetIsASubscriptError) {
  Tmet_error_kind kind = Tmet_error_kind::None;
  std::thread([&] { kind = Error_of([] { Fit_rows(0, 10); }); }).join();
  EXPECT_EQ(kind, Tmet_error_kind::Subscript_out_of_range);
}

TEST(Line_fit_test, SumBeyondTheFloatRangeIsAnOverflow) {
  // 2e19 squared is 4e38, above the float32 maximum 3.4e38.
  Load_curve({1.0f, 2e19f, 3.0f}, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(Error_of([] { Fit_rows(0, 2); }), Tmet_error_kind::Overflow);
}

TEST(Line_fit_test, OverflowInARowBeforeTheEndOfDataComesFirst) {
  // Rows are read in order: the overflow at row 1 ends the fit before the
  // rows past Data are reached.
  Load_curve({1.0f, 2e19f, 3.0f}, {1.0f, 2.0f, 3.0f});
  EXPECT_EQ(Error_of([] { Fit_rows(0, 100); }), Tmet_error_kind::Overflow);
}

// The loops of the windows side by side, each named for the messages.
const std::pair<Residual_loop, const char*> Every_residual_loop[] = {{Residual_loop::Fastest, "fastest loop"},
                                                                     {Residual_loop::Avx512, "AVX-512 loop"},
                                                                     {Residual_loop::Avx2, "AVX2 loop"},
                                                                     {Residual_loop::Plain, "plain loop"}};

// Several windows from one start row, summed in one pass: each window's
// residual, divided as the fit divides it, is the residual Line_fit reports
// for that window with its own line, bit for bit, for every number of windows
// the lanes hold (a pass of 16 lanes up to 16, of all of them above), ending
// at consecutive rows, in every loop. 40 kN with uniform noise of
// +-0.5 N over a few hundred rows: every row's rounding counts there.
TEST(Line_fit_test, WindowsSummedSideBySideGiveTheResidualOfEachFit) {
  std::vector<float> xs, ys;
  uint64_t state = 12345;
  auto noise = [&] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<double>(state >> 11) * 0x1.0p-53 - 0.5;
  };
  for (int32_t r = 0; r < 700; ++r) {
    xs.push_back(static_cast<float>(0.0021 * r));
    ys.push_back(static_cast<float>(40000.0 * r / 700 + noise()));
  }
  Load_curve(xs, ys);
  for (int32_t first : {0, 93}) {
    for (int count = 1; count <= Residual_lanes; ++count) {
      int32_t last = 650 - count;
      float slopes[Residual_lanes], intercepts[Residual_lanes], fitted[Residual_lanes], sums[Residual_lanes];
      for (int w = 0; w < count; ++w) {
        Fit f = Fit_rows(first, last - w);
        ASSERT_TRUE(f.ok);
        slopes[w] = f.slope, intercepts[w] = f.intercept, fitted[w] = f.residual;
      }
      for (auto [loop, name] : Every_residual_loop) {
        Residual_sums_of_ending_rows(xs.data(), ys.data(), first, last, count, slopes, intercepts, sums, loop);
        for (int w = 0; w < count; ++w)
          EXPECT_EQ(Mean_residual(sums[w], last - w - first + 1), fitted[w])
              << "rows " << first << ".." << last - w << " of " << count << " windows, " << name;
      }
    }
  }
}

// A row whose square leaves the float range makes the sum of every window
// that holds it non-finite, where the fit of that window raises; the
// windows that end before it come out as their fits.
TEST(Line_fit_test, WindowsSummedSideBySideBeyondTheFloatRangeComeOutNonFinite) {
  std::vector<float> xs, ys;
  for (int32_t r = 0; r < 100; ++r) {
    xs.push_back(static_cast<float>(r));
    ys.push_back(r == 96 ? 2e19f : 3.0f * static_cast<float>(r) + (r % 3 == 0 ? 0.25f : -0.125f));
  }
  Load_curve(xs, ys);
  float slopes[Residual_lanes], intercepts[Residual_lanes], sums[Residual_lanes];
  std::fill(std::begin(slopes), std::end(slopes), 3.0f);
  std::fill(std::begin(intercepts), std::end(intercepts), 0.0f);
  for (auto [loop, name] : Every_residual_loop) {
    Residual_sums_of_ending_rows(xs.data(), ys.data(), 2, 99, Residual_lanes, slopes, intercepts, sums, loop);
    for (int w = 0; w < Residual_lanes; ++w) {
      int32_t last = 99 - w;
      if (last >= 96) {
        EXPECT_FALSE(std::isfinite(sums[w])) << "rows 2.." << last << ", " << name;
        EXPECT_EQ(Error_of([&] { (void)Residual_sum(xs.data(), ys.data(), 2, last, 3, 0); }),
                  Tmet_error_kind::Overflow);
      } else {
        EXPECT_EQ(sums[w], Residual_sum(xs.data(), ys.data(), 2, last, 3, 0)) << "rows 2.." << last << ", " << name;
      }
    }
  }
}

}  // namespace
