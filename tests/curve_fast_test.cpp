// The fast searches against the plain ones: on thousands of random small
// curves and on realistic tensile curves, every output must be identical,
// bit for bit: the returned row or flag, slope and intercept bits, first and
// last row, Turn_type, and the error (kind and message) with the outputs it
// left behind. A failure names the seed that rebuilds its curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/state.h"
#include "model/state_searches.h"
#include <tmet/search_kind.h>
#include "curve/search_steps.h"
#include "curve/searches.h"
#include "curve/searches_fast.h"
#include "curve_support.h"
#include "platform/error.h"
#include "tensile_curve_generator.h"

using namespace tmet;

namespace {

// Everything a search hands back, with its outputs pre-filled with sentinels.
struct Outcome {
  int64_t result = -99;
  uint32_t slope_bits = 0xDEADBEEF;
  uint32_t intercept_bits = 0xDEADBEEF;
  int32_t first_row = -99;
  int32_t last_row = -99;
  int16_t turn_type = -99;
  Tmet_error_kind error = Tmet_error_kind::None;
  std::string message;

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "{result " << o.result << ", slope " << std::bit_cast<float>(o.slope_bits) << " (0x" << std::hex
             << o.slope_bits << "), intercept " << std::bit_cast<float>(o.intercept_bits) << " (0x" << o.intercept_bits
             << std::dec << "), rows " << o.first_row << ".." << o.last_row << ", Turn_type " << o.turn_type
             << ", error " << Error_kind_name(o.error) << " '" << o.message << "'}";
}

class Search_kind_scope {
 public:
  explicit Search_kind_scope(Search_kind kind) : previous_(Current_search_kind()) { Set_search_kind(kind); }
  ~Search_kind_scope() { Set_search_kind(previous_); }

 private:
  Search_kind previous_;
};

template <typename Search>
Outcome Run_search(Search_kind kind, Search search) {
  Search_kind_scope scope(kind);
  Outcome o;
  float slope = std::bit_cast<float>(o.slope_bits);
  float intercept = std::bit_cast<float>(o.intercept_bits);
  try {
    o.result = search(slope, intercept, o.first_row, o.last_row, o.turn_type);
  } catch (const Tmet_error& e) {
    o.error = e.Kind();
    o.message = e.what();
  }
  o.slope_bits = std::bit_cast<uint32_t>(slope);
  o.intercept_bits = std::bit_cast<uint32_t>(intercept);
  return o;
}

auto Elastic(uint8_t x_channel, uint8_t y_channel, float reference_force) {
  return [=](float& slope, float& intercept, int32_t& first, int32_t& last, int16_t&) -> int64_t {
    return Auto_elastic_range(x_channel, y_channel, reference_force, slope, intercept, first, last) ? 1 : 0;
  };
}

// The fast elastic search laid out as given (the plain search where the
// thread selects it).
auto Elastic_with(uint8_t x_channel, uint8_t y_channel, float reference_force, Elastic_search_layout layout) {
  return [=](float& slope, float& intercept, int32_t& first, int32_t& last, int16_t&) -> int64_t {
    if (Current_search_kind() == Search_kind::Reference)
      return Auto_elastic_range(x_channel, y_channel, reference_force, slope, intercept, first, last) ? 1 : 0;
    return Auto_elastic_range_fast(Curve_of(State()), x_channel, y_channel, reference_force, slope, intercept, first,
                                   last, layout)
               ? 1
               : 0;
  };
}

// The elastic search with its columns held part windows at a time.
auto Elastic_in_parts(uint8_t x_channel, uint8_t y_channel, float reference_force, int32_t part) {
  Elastic_search_layout layout;
  layout.part_windows = part;
  return Elastic_with(x_channel, y_channel, reference_force, layout);
}

auto Slope_turn(int16_t x_channel, int16_t y_channel) {
  return [=](float&, float&, int32_t&, int32_t&, int16_t& turn_type) -> int64_t {
    return Find_slope_turn(x_channel, y_channel, turn_type);
  };
}

auto Next_turns(int16_t x_channel, int16_t y_channel, int32_t start_row) {
  return [=](float&, float&, int32_t& first, int32_t&, int16_t&) -> int64_t {
    int32_t start = start_row;
    int64_t row = Find_next_turns(x_channel, y_channel, start);
    first = start;  // only read: must come back unchanged
    return row;
  };
}

template <typename Search>
void Expect_identical(const std::string& what, Search search) {
  Outcome reference = Run_search(Search_kind::Reference, search);
  Outcome fast = Run_search(Search_kind::Fast, search);
  EXPECT_EQ(fast, reference) << what;
}

// One random curve: a shape, a scale, noise, sometimes special values, and
// the arguments of the searches.
struct Random_case {
  std::vector<float> xs, ys;
  int32_t extra_Data_ptr = 0;  // Data_ptr beyond the rows of Data
  float reference_force = 0;
  uint8_t x_channel = Curve_x_channel;
  uint8_t y_channel = Curve_y_channel;
  int16_t turn_x_channel = Curve_x_channel;
  int16_t turn_y_channel = Curve_y_channel;
  int32_t next_start = 0;
};

int32_t Pick(Normal_numbers& rng, int32_t count) { return static_cast<int32_t>(rng.Bits() % uint64_t(count)); }

float Deformation(Normal_numbers& rng, int kind, int32_t r, double step, double scale) {
  switch (kind) {
    case 0: return static_cast<float>(r * step);
    case 1: return static_cast<float>(r * step + 0.3 * step * rng.Next());
    case 2: return static_cast<float>(scale);  // constant
    case 3: return 0.0f;
    case 4: return static_cast<float>(-r * step);
    case 5: return static_cast<float>(std::round(r * step / (20 * step)) * 20 * step);  // steps of 20 rows
    case 6: return static_cast<float>(scale * rng.Uniform());
    default: return static_cast<float>(std::sqrt(double(r)) * step);
  }
}

double Load_shape(Normal_numbers& rng, int kind, int32_t r, int32_t rows, double& walk) {
  double t = rows > 1 ? double(r) / (rows - 1) : 0;
  switch (kind) {
    case 0: return t;                                        // straight
    case 1: return t < 0.5 ? t : 0.5 - 0.5 * (t - 0.5);      // rise then fall
    case 2: return t < 0.4 ? t : 0.4 + 0.1 * (t - 0.4);      // yield knee
    case 3: return t * (1 - t);                              // parabola
    case 4: return std::sin(12 * t);                         // several turns
    case 5: return walk += 0.02 * rng.Next();                // random walk
    case 6: return 0.5;                                      // constant
    case 7: return std::floor(8 * t) / 8;                    // staircase
    default: return t < 0.3 ? t * t : 0.09 + 0.6 * (t - 0.3);  // curved then straight
  }
}

Random_case Make_random_case(uint64_t seed) {
  Normal_numbers rng(seed);
  Random_case c;
  static const int32_t row_counts[] = {0, 1, 2, 12, 25, 26, 27, 30, 40, 60, 90, 120, 160};
  int32_t rows = rng.Uniform() < 0.3 ? row_counts[Pick(rng, 13)] : 20 + Pick(rng, 200);
  static const double scales[] = {100, 1e3, 4e4, 2e3, 1, 1e-3, 1e-20, 1e15, 1e18, 1e19, 1e-38, 3e19, 1e20};
  double load_scale = rng.Uniform() < 0.8 ? scales[Pick(rng, 4)] : scales[Pick(rng, 13)];
  static const double noises[] = {0, 0, 0.01, 0.1, 0.3, 0.5, 0.55, 0.6, 1, 2, 10};
  double noise = noises[Pick(rng, 11)] * (rng.Uniform() < 0.8 ? 1 : load_scale);
  int x_kind = Pick(rng, 8) < 6 ? Pick(rng, 2) : Pick(rng, 8);
  int y_kind = Pick(rng, 9);
  double step = rng.Uniform() < 0.7 ? 0.01 : (rng.Uniform() < 0.5 ? 1e-25 : 1e12);
  double x_scale = rng.Uniform() < 0.5 ? 1.0 : 1e-30;
  double sign = rng.Uniform() < 0.2 ? -1 : 1;
  double offset = rng.Uniform() < 0.1 ? load_scale * 0.3 * rng.Next() : 0;
  double walk = 0;
  for (int32_t r = 0; r < rows; ++r) {
    c.xs.push_back(Deformation(rng, x_kind, r, step, x_scale));
    double y = sign * load_scale * Load_shape(rng, y_kind, r, rows, walk) + offset + noise * rng.Next();
    c.ys.push_back(static_cast<float>(y));
  }
  if (rows > 0 && rng.Uniform() < 0.03) {
    static const float specials[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), 3e38f};
    (rng.Uniform() < 0.5 ? c.xs : c.ys)[size_t(Pick(rng, rows))] = specials[Pick(rng, 4)];
  }
  float max_load = 0;
  for (float y : c.ys) max_load = std::max(max_load, std::abs(y));
  double f = rng.Uniform();
  if (f < 0.75)
    c.reference_force = static_cast<float>(max_load * (0.3 + 0.8 * rng.Uniform()));
  else if (f < 0.8)
    c.reference_force = -max_load;
  else if (f < 0.85)
    c.reference_force = 0;
  else if (rows > 0)
    c.reference_force = std::abs(c.ys[size_t(Pick(rng, rows))]);
  double channels = rng.Uniform();
  if (channels < 0.03) {
    c.x_channel = 8;
    c.turn_y_channel = 300;
  } else if (channels < 0.06) {
    c.y_channel = Curve_x_channel;
    c.turn_x_channel = -1;
  } else if (channels < 0.08) {
    c.turn_y_channel = 9;
  }
  c.next_start = Pick(rng, rows + 20) - 10;
  if (rng.Uniform() < 0.03) c.extra_Data_ptr = 1 + Pick(rng, 20);
  return c;
}

void Load_case(const Random_case& c) {
  Load_curve(c.xs, c.ys);
  State().Data_ptr += c.extra_Data_ptr;
}

TEST(Fast_search_test, RandomSmallCurvesGiveIdenticalResults) {
  for (uint64_t seed = 1; seed <= 4000; ++seed) {
    Random_case c = Make_random_case(seed);
    Load_case(c);
    std::ostringstream what;
    what << "seed " << seed << " (Make_random_case), rows " << c.xs.size();
    Expect_identical(what.str() + ", Auto_elastic_range", Elastic(c.x_channel, c.y_channel, c.reference_force));
    Expect_identical(what.str() + ", Find_slope_turn", Slope_turn(c.turn_x_channel, c.turn_y_channel));
    Expect_identical(what.str() + ", Find_next_turns", Next_turns(c.turn_x_channel, c.turn_y_channel, c.next_start));
    if (HasFailure()) return;
  }
}

// The columns held a few windows at a time, as a long curve's are: the
// search crosses many parts, forms each again from the running sums at its
// start and its reference part by part; the results stay the plain ones.
TEST(Fast_search_test, ColumnsHeldInShortPartsGiveIdenticalResults) {
  for (int32_t part : {4, 12, 64}) {
    for (uint64_t seed = 1; seed <= 1500; ++seed) {
      Random_case c = Make_random_case(seed);
      Load_case(c);
      std::ostringstream what;
      what << "seed " << seed << " (Make_random_case), rows " << c.xs.size() << ", parts of " << part;
      Expect_identical(what.str(), Elastic_in_parts(c.x_channel, c.y_channel, c.reference_force, part));
      if (HasFailure()) return;
    }
  }
}

// Every window with a line runs its row loop, so that the runs of them are
// long: passes of 1, 16 and 64 windows, then passes of 64 computed ahead on
// 1 to 8 threads from the shortest windows on (and the columns held in parts
// in two rounds). Wherever the search stops, on whichever thread's pass, and
// whichever window raises, the results are the plain ones, whatever the
// number of threads.
TEST(Fast_search_test, RowLoopsSharedAmongThreadsGiveIdenticalResults) {
  const std::pair<unsigned, int32_t> rounds[] = {{1, 1 << 16}, {2, 12}, {3, 1 << 16}, {8, 64}};
  for (auto [threads, part] : rounds) {
    Elastic_search_layout layout;
    layout.part_windows = part;
    layout.threads = threads;
    layout.threaded_rows = 0;
    layout.row_loop_for_every_window = true;
    std::ostringstream round;
    round << ", " << threads << " threads, parts of " << part;
    for (uint64_t seed = 1; seed <= 800; ++seed) {
      Random_case c = Make_random_case(seed);
      Load_case(c);
      std::ostringstream what;
      what << "seed " << seed << " (Make_random_case), rows " << c.xs.size() << round.str();
      Expect_identical(what.str(), Elastic_with(c.x_channel, c.y_channel, c.reference_force, layout));
      if (HasFailure()) return;
    }
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      Generated_curve curve = Generate_tensile_curve({2000, 40000, 0.5, seed});
      Load_curve(curve.deformation, curve.load);
      std::ostringstream what;
      what << "tensile curve, seed " << seed << round.str();
      Expect_identical(what.str(), Elastic_with(0, 1, curve.yield_force, layout));
    }
    // A line of 1 N a row that turns to 0.5 N a row at a knee: the windows
    // that reach far past the knee fail (hi, at 2320 N, lies 40 to 1040 rows
    // past it), so that the search runs some 300 to 1050 row loops before it
    // stops (measured), on different threads' passes.
    for (int32_t knee : {2299, 2149, 1999, 1799}) {
      Normal_numbers rng(static_cast<uint64_t>(knee));
      std::vector<float> xs, ys;
      for (int32_t r = 0; r < 3000; ++r) {
        xs.push_back(0.001f * static_cast<float>(r));
        ys.push_back(static_cast<float>((r < knee ? r : knee + 0.5 * (r - knee)) + 0.2 * rng.Next()));
      }
      Load_curve(xs, ys);
      std::ostringstream what;
      what << "knee at row " << knee << round.str();
      Expect_identical(what.str(), Elastic_with(0, 1, 2900.0f, layout));
      Outcome fast = Run_search(Search_kind::Fast, Elastic_with(0, 1, 2900.0f, layout));
      EXPECT_EQ(fast.result, 1) << what.str();
      EXPECT_LT(fast.last_row, knee + 50) << what.str() << ": " << fast;  // not at hi
    }
  }
}

// The same with a search's own layout (the processors available, from
// windows of 65,536 rows on) on 150,000 rows of 0.02 N a row whose load
// swings by +-30 N from row 114,100 on, which brings hi to about 114,500:
// the windows that reach far into the swings fail, and their row loops, over
// some 85,000 rows each, run on threads.
TEST(Fast_search_test, RowLoopsOfLongWindowsOnTheProcessorsAvailableGiveIdenticalResults) {
  Normal_numbers rng(11);
  const int32_t swings_from = 114100;
  std::vector<float> xs, ys;
  for (int32_t r = 0; r < 150000; ++r) {
    double swing = r < swings_from ? 0.2 * rng.Next() : (r % 2 ? 30 : -30);
    xs.push_back(0.001f * static_cast<float>(r));
    ys.push_back(static_cast<float>(0.02 * r + swing));
  }
  Load_curve(xs, ys);
  Elastic_search_layout layout;
  layout.row_loop_for_every_window = true;
  Expect_identical("long windows into load swings", Elastic_with(0, 1, 2900.0f, layout));
  Outcome fast = Run_search(Search_kind::Fast, Elastic_with(0, 1, 2900.0f, layout));
  EXPECT_EQ(fast.result, 1) << fast;
  EXPECT_LT(fast.last_row, swings_from + 100) << fast;  // not at hi
}

// Loads of +-1e20 alternate: the sums stay in range, the residual sum
// (about 1e40) does not. Both searches must raise the overflow of the
// residual, at the same window.
TEST(Fast_search_test, ResidualBeyondTheFloatRangeRaisesInBoth) {
  for (int32_t noisy_from : {0, 30, 60}) {
    Load_curve(100, [](int32_t r) { return 0.01f * float(r); },
               [=](int32_t r) { return r < noisy_from ? 1000.0f * float(r) : (r % 2 == 0 ? 1e20f : -1e20f); });
    std::ostringstream what;
    what << "noise from row " << noisy_from;
    Expect_identical(what.str() + ", Find_slope_turn", Slope_turn(0, 1));
    Expect_identical(what.str() + ", Find_next_turns", Next_turns(0, 1, 0));
    Outcome fast = Run_search(Search_kind::Fast, Slope_turn(0, 1));
    EXPECT_EQ(fast.error, Tmet_error_kind::Overflow) << what.str();
  }
}

// Straight segments at the magnitudes of real tests with noise near
// sqrt(0.3): many windows fit with a residual close to the threshold, where
// the float32 rounding of the residual decides.
TEST(Fast_search_test, NoiseNearTheThresholdGivesIdenticalResults) {
  for (uint64_t seed = 1; seed <= 1500; ++seed) {
    Normal_numbers rng(seed + 1000000);
    int32_t rows = 30 + static_cast<int32_t>(rng.Bits() % 200);
    double peak = rng.Uniform() < 0.5 ? 2000 : 40000;
    double noise = 0.4 + 0.3 * rng.Uniform();
    double slope = peak / rows * (0.5 + rng.Uniform());
    std::vector<float> xs, ys;
    for (int32_t r = 0; r < rows; ++r) {
      xs.push_back(static_cast<float>(0.001 * r));
      ys.push_back(static_cast<float>(slope * r + noise * rng.Next()));
    }
    Load_curve(xs, ys);
    std::ostringstream what;
    what << "seed " << seed << " (near threshold), rows " << rows;
    Expect_identical(what.str() + ", Auto_elastic_range", Elastic(0, 1, ys.back()));
    Expect_identical(what.str() + ", parts of 8 windows", Elastic_in_parts(0, 1, ys.back(), 8));
    if (HasFailure()) return;
  }
}

// A 100 kN line over 300,000 rows with noise whose variance grows from 0.2
// to 0.5 N² along the searched segment: windows of 180,000 rows with a
// residual near the threshold, where the float32 roundings of the row loop
// are larger than the margin. The bound leaves some windows to the row loop,
// six in a row just above the window found, so that the fast search sums
// several of them side by side and stops on a later lane of such a pass;
// it must stop at the window where the plain search stops, with the same
// line.
TEST(Fast_search_test, LongWindowsNearTheThresholdGiveIdenticalResults) {
  Normal_numbers rng(3);
  const int32_t rows = 300000;
  std::vector<float> xs, ys;
  for (int32_t r = 0; r < rows; ++r) {
    double along = std::clamp((r - 0.2 * rows) / (0.6 * rows), 0.0, 1.0);
    double sigma = std::sqrt(0.2 + 0.3 * along);
    xs.push_back(static_cast<float>(0.0005 * r));
    ys.push_back(static_cast<float>(100000.0 * r / rows + sigma * rng.Next()));
  }
  Load_curve(xs, ys);
  Expect_identical("long windows near the threshold, Auto_elastic_range", Elastic(0, 1, 100000.0f));
  Outcome fast = Run_search(Search_kind::Fast, Elastic(0, 1, 100000.0f));
  EXPECT_EQ(fast.result, 1) << fast;
}

// A straight segment (0.5 N a row, far below any rounding trouble) whose
// windows fail wherever they hold a spike of 30 N (upwards at lo, downwards
// elsewhere, so that no spike moves lo or hi). After the first start
// row the search judges the start rows four at a time: the spikes decide
// which of the four have no window left, which have one ending below the
// highest end row, and at which start row and end row the search stops.
struct Spiked_case {
  const char* what;
  std::vector<int32_t> spikes;  // rows after lo (negative: before hi)
  int32_t first_after_lo;       // the window found: lo + first .. hi + last
  int32_t last_before_hi;       // (<= 0)
};

TEST(Fast_search_test, StartRowsJudgedFourAtATimeStopWhereThePlainSearchStops) {
  // Rows 0..399, load 0.5 r: the reference force 200 gives lo = 80 and hi = 320.
  const int32_t rows = 400, lo = 80, hi = 320;
  std::vector<int32_t> every_nine;
  for (int32_t r = 0; r <= hi - Window_span - 1 - lo; r += 9) every_nine.push_back(r);
  every_nine.push_back(hi - Window_span - 1 - lo);
  const Spiked_case cases[] = {
      {"first start row only", {0}, 1, 0},
      {"whole first group, then lane 2", {0, 6}, 7, 0},
      {"lanes 0 to 2 fail, lane 3 below hi", {0, 3, -4}, 4, -5},
      {"lane 1 of the second group, far below hi", {0, 5, -60}, 6, -61},
      {"a spike in every window but the last start row's", every_nine, hi - Window_span - lo, 0},
  };
  for (const Spiked_case& c : cases) {
    std::vector<float> xs, ys;
    for (int32_t r = 0; r < rows; ++r) {
      xs.push_back(0.01f * static_cast<float>(r));
      ys.push_back(0.5f * static_cast<float>(r));
    }
    for (int32_t spike : c.spikes) ys[static_cast<size_t>(spike >= 0 ? lo + spike : hi + spike)] += spike == 0 ? 30.0f : -30.0f;
    Load_curve(xs, ys);
    Outcome fast = Run_search(Search_kind::Fast, Elastic(0, 1, 200.0f));
    EXPECT_EQ(fast.result, 1) << c.what;
    EXPECT_EQ(fast.first_row, lo + c.first_after_lo) << c.what;
    EXPECT_EQ(fast.last_row, hi + c.last_before_hi) << c.what;
    Expect_identical(c.what, Elastic(0, 1, 200.0f));
  }
  // Spikes in every window: nothing qualifies, and the outputs are those of
  // the last window tried, rows hi - 10..hi.
  std::vector<float> xs, ys;
  for (int32_t r = 0; r < rows; ++r) {
    xs.push_back(0.01f * static_cast<float>(r));
    ys.push_back(0.5f * static_cast<float>(r) - (r >= lo && r % 9 == 0 ? 30.0f : 0.0f));
  }
  Load_curve(xs, ys);
  Outcome fast = Run_search(Search_kind::Fast, Elastic(0, 1, 200.0f));
  float m = 0, b = 0, residual = 0;
  Line_fit(0, 1, hi - Window_span, hi, m, b, residual);
  EXPECT_EQ(fast.result, 0);
  EXPECT_EQ(fast.slope_bits, std::bit_cast<uint32_t>(m));
  EXPECT_EQ(fast.intercept_bits, std::bit_cast<uint32_t>(b));
  Expect_identical("a spike in every window", Elastic(0, 1, 200.0f));
}

// Noise from near sqrt(0.3) to 2 N after a spike on the first start row: every later
// start row is judged in a group of four, many of their windows lie near
// the threshold (left open by the lane pass, then judged one by one), and
// the search stops at different start rows for different curves.
TEST(Fast_search_test, NoiseNearTheThresholdAfterTheFirstStartRowGivesIdenticalResults) {
  int stopped_past_first_group = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Normal_numbers rng(seed + 3000000);
    int32_t rows = 100 + static_cast<int32_t>(rng.Bits() % 300);
    double peak = rng.Uniform() < 0.5 ? 2000 : 40000;
    double noise = 0.5 + 1.5 * rng.Uniform();
    std::vector<float> xs, ys;
    for (int32_t r = 0; r < rows; ++r) {
      xs.push_back(static_cast<float>(0.001 * r));
      ys.push_back(static_cast<float>(peak * r / rows + noise * rng.Next()));
    }
    float reference = static_cast<float>(peak);
    int32_t lo = 0, hi = 0;
    Load_curve(xs, ys);
    Elastic_bounds(Curve_of(State()), 1, reference, lo, hi);
    ys[static_cast<size_t>(lo)] += 30.0f;
    Load_curve(xs, ys);
    std::ostringstream what;
    what << "seed " << seed << " (near threshold after a spike), rows " << rows;
    Expect_identical(what.str(), Elastic(0, 1, reference));
    Outcome fast = Run_search(Search_kind::Fast, Elastic(0, 1, reference));
    if (fast.result == 0 || fast.first_row > lo + 4) ++stopped_past_first_group;
    if (HasFailure()) return;
  }
  EXPECT_GT(stopped_past_first_group, 50);
}

// The mean residual of rows first..last of the curve xs, ys (Line_fit).
float Residual_of(const std::vector<float>& xs, const std::vector<float>& ys, int32_t first, int32_t last) {
  Load_curve(xs, ys);
  float m = 0, b = 0, residual = 0;
  Line_fit(0, 1, first, last, m, b, residual);
  return residual;
}

// Windows whose residual is exactly 0.3 (which fails: the search takes a
// residual below 0.3) and exactly the float below 0.3 (which qualifies), as
// the first window of the second start row, the first row of a group of
// four. Small loads (up to 24 N) keep the rounding of the residual small.
// The noise is scaled so that the residual comes near the target,
// then single loads inside the window are moved by one unit in the last
// place, towards the line or away from it, until Line_fit gives the target.
TEST(Fast_search_test, WindowsExactlyAtTheThresholdInAGroupGiveIdenticalResults) {
  const int32_t rows = 120;
  const float reference = 20.0f;  // lo and hi near rows 20 and 80
  for (float target : {Elastic_residual_limit, std::nextafter(Elastic_residual_limit, 0.0f)}) {
    Normal_numbers rng(17);
    std::vector<double> noise;
    for (int32_t r = 0; r < rows; ++r) noise.push_back(rng.Next());
    std::vector<float> xs, ys;
    auto make = [&](double scale) {
      xs.clear();
      ys.clear();
      for (int32_t r = 0; r < rows; ++r) {
        xs.push_back(static_cast<float>(0.001 * r));
        ys.push_back(static_cast<float>(0.2 * r + scale * noise[static_cast<size_t>(r)]));
      }
    };
    make(0.55);
    int32_t lo = 0, hi = 0;
    Load_curve(xs, ys);
    Elastic_bounds(Curve_of(State()), 1, reference, lo, hi);
    make(0.55 * std::sqrt(0.3 / Residual_of(xs, ys, lo + 1, hi)));
    ys[static_cast<size_t>(lo)] += 10.0f;  // the first start row fails whole
    float residual = Residual_of(xs, ys, lo + 1, hi);
    for (int step = 0; step < 100000 && residual != target; ++step) {
      size_t k = static_cast<size_t>(lo + 2 + static_cast<int32_t>(rng.Bits() % uint64_t(hi - lo - 3)));
      float line = 0.2f * static_cast<float>(k);
      bool towards_line = residual > target;
      ys[k] = std::nextafter(ys[k], (ys[k] > line) == towards_line ? -1e9f : 1e9f);
      residual = Residual_of(xs, ys, lo + 1, hi);
    }
    ASSERT_EQ(residual, target);
    int32_t lo_again = 0, hi_again = 0;
    Elastic_bounds(Curve_of(State()), 1, reference, lo_again, hi_again);
    ASSERT_EQ(lo_again, lo);
    ASSERT_EQ(hi_again, hi);
    std::ostringstream what;
    what << "residual " << target << " at rows " << lo + 1 << ".." << hi;
    Expect_identical(what.str(), Elastic(0, 1, reference));
    Outcome fast = Run_search(Search_kind::Fast, Elastic(0, 1, reference));
    bool stops_there = fast.result == 1 && fast.first_row == lo + 1 && fast.last_row == hi;
    EXPECT_EQ(stops_there, target < Elastic_residual_limit) << what.str();
  }
}

struct Realistic_case {
  int32_t rows;
  double peak_force;
  double noise;
};

class Fast_realistic_test : public ::testing::TestWithParam<Realistic_case> {};

TEST_P(Fast_realistic_test, TensileCurvesGiveIdenticalResults) {
  const Realistic_case& p = GetParam();
  for (uint64_t seed = 1; seed <= 3; ++seed) {
    Generated_curve g = Generate_tensile_curve({p.rows, p.peak_force, p.noise, seed});
    Load_curve(g.deformation, g.load);
    std::ostringstream what;
    what << "seed " << seed << " (Generate_tensile_curve)";
    Expect_identical(what.str() + ", elastic at the yield force", Elastic(0, 1, g.yield_force));
    Expect_identical(what.str() + ", elastic at 60 % of the yield force", Elastic(0, 1, 0.6f * g.yield_force));
    Expect_identical(what.str() + ", Find_slope_turn", Slope_turn(0, 1));
    Expect_identical(what.str() + ", Find_next_turns", Next_turns(0, 1, p.rows / 3));
  }
}

// Sizes where the plain elastic search stays quick; the benchmarks compare
// the larger curves.
INSTANTIATE_TEST_SUITE_P(Curves, Fast_realistic_test,
                         ::testing::Values(Realistic_case{2000, 40000, 0}, Realistic_case{2000, 40000, 0.5},
                                           Realistic_case{2000, 40000, 2}, Realistic_case{2000, 40000, 10},
                                           Realistic_case{2000, 2000, 0}, Realistic_case{2000, 2000, 0.5},
                                           Realistic_case{2000, 2000, 2}, Realistic_case{2000, 2000, 10},
                                           Realistic_case{10000, 40000, 0}, Realistic_case{10000, 40000, 0.5},
                                           Realistic_case{10000, 40000, 2}, Realistic_case{50000, 40000, 0.5},
                                           Realistic_case{50000, 40000, 2}));

}  // namespace

namespace {

// The fast elastic search's storage passes from search to search and from
// thread to thread: searches of curves of different lengths, on four
// threads at once and one after another, each give what the plain search
// gives on its curve.
TEST(Fast_search_test, SearchesOnManyThreadsShareStorageAndStayIdentical) {
  struct Threaded_case {
    Generated_curve curve;
    Outcome expected;
  };
  std::vector<Threaded_case> cases;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    int32_t rows = seed % 2 ? 600 : 2000;
    Threaded_case c{Generate_tensile_curve({rows, 40000, seed % 3 ? 0.5 : 0.0, seed}), {}};
    Load_curve(c.curve.deformation, c.curve.load);
    c.expected = Run_search(Search_kind::Reference, Elastic(0, 1, c.curve.yield_force));
    ASSERT_EQ(c.expected.result, 1) << "seed " << seed;  // a range is found
    cases.push_back(std::move(c));
  }
  std::vector<std::string> failures(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < failures.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (size_t k = t; k < cases.size() + t; ++k) {
          const Threaded_case& c = cases[k % cases.size()];
          Load_curve(c.curve.deformation, c.curve.load);
          if (!(Run_search(Search_kind::Fast, Elastic(0, 1, c.curve.yield_force)) == c.expected))
            failures[t] += " case " + std::to_string(k % cases.size());
        }
    });
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
