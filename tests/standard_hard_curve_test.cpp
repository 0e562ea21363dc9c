// The standard evaluation on the artefacts every laboratory meets, each on
// a constructed curve whose answer is known by construction: an
// extensometer frozen, slipping back, jumping, taken off by accident or on
// purpose, single glitch rows, a fracture spread over many rows, a flat
// maximum, yielding without work hardening, unload–reload loops and holds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <variant>

#include <tmet/standard_energy.h>
#include <tmet/standard_test_rate.h>
#include <tmet/standard_true_curve.h>

#include "standard_curves.h"

namespace {

using namespace tmet::standard;

constexpr double E = 200000;     // MPa
constexpr double Step = 5e-5;    // strain per row
constexpr double Fracture_strain = 0.14;

// Linear to 300 MPa at 0.15 %, a parabola to its top of 440 MPa at 9 %
// (Agt), necking to 340 MPa at 14 % (At), then fracture and a tail at
// 20 MPa: Rm = 440, Ag = 9 − 440/E · 100 = 8.78 %.
double Hardening(double e) {
  if (e <= 0.0015) return E * e;
  if (e <= 0.09) return 300 + 140 * (1 - std::pow((0.09 - e) / 0.0885, 2));
  return 440 - 40000 * (e - 0.09) * (e - 0.09);
}

// Rows every step of strain up to the fracture strain, then a tail of 20
// rows at 20 MPa.
std::vector<std::pair<double, double>> Rows_of(const std::function<double(double)>& law, double end,
                                               double step = Step) {
  std::vector<std::pair<double, double>> points;
  int rows = static_cast<int>(std::lround(end / step));
  for (int k = 0; k <= rows; ++k) points.emplace_back(law(k * step), k * step);
  for (int k = 1; k <= 20; ++k) points.emplace_back(20, end + k * step);
  return points;
}

Test_curve Hardening_curve() { return Curve_of_points("hardening", Rows_of(Hardening, Fracture_strain)); }

size_t Row_at(double strain) { return static_cast<size_t>(std::lround(strain / Step)); }

// An expected value (with its tolerance) or the code of a refusal.
struct Value {
  double value, tolerance;
};
using Expected = std::variant<Value, Refusal_code>;

struct Hard_case {
  const char* name;
  std::function<Test_curve()> curve;
  std::map<std::string, Expected> expected;
  Extension_fault_kind fault = Extension_fault_kind::None;
  size_t outliers = 0;
  bool fracture = true;
  double E_share = 1e-6;  // of the modulus, the tolerance of the fit
};

void PrintTo(const Hard_case& c, std::ostream* os) { *os << c.name; }

// The extension frozen from a strain on: it stays at its reading there.
Test_curve Frozen_from(double strain) {
  Test_curve c = Hardening_curve();
  for (size_t i = Row_at(strain); i < c.x.size(); ++i) c.x[i] = strain * Bar_gauge;
  return c;
}

// The extensometer taken off at a strain: its reading falls to nearly
// nothing and stays there.
Test_curve Taken_off_at(double strain) {
  Test_curve c = Hardening_curve();
  for (size_t i = Row_at(strain) + 1; i < c.x.size(); ++i) c.x[i] = 1e-4;
  return c;
}

// From a strain on the extension reads shift mm more (less when negative).
Test_curve Shifted_from(double strain, double shift) {
  Test_curve c = Hardening_curve();
  for (size_t i = Row_at(strain) + 1; i < c.x.size(); ++i) c.x[i] += shift;
  return c;
}

// One row's force set to a share of what it should be.
Test_curve Force_glitch(double strain, double share) {
  Test_curve c = Hardening_curve();
  c.F[Row_at(strain)] *= share;
  return c;
}

// The fracture spread over rows rows of the same strain step, the force
// falling linearly from 340 MPa to the tail.
Test_curve Spread_fracture(int rows, double step) {
  auto points = Rows_of(Hardening, Fracture_strain, step);
  points.resize(points.size() - 20);
  for (int k = 1; k <= rows; ++k) points.emplace_back(340 - 320.0 * k / rows, Fracture_strain + k * step);
  for (int k = 1; k <= 20; ++k) points.emplace_back(20, Fracture_strain + (rows + k) * step);
  return Curve_of_points("spread", points);
}

// Hardening to 370 MPa at 3.5 %, flat at exactly 370 MPa to 3.9 %, then
// necking to fracture at 8 %: Agt = 3.7 % at the middle of the plateau.
double Flat_top(double e) {
  if (e <= 0.0015) return E * e;
  if (e <= 0.035) return 300 + 70 * (1 - std::pow((0.035 - e) / 0.0335, 2));
  if (e <= 0.039) return 370;
  return 370 - 20000 * (e - 0.039) * (e - 0.039);
}

// An upper yield point of 320 MPa at 0.16 %, a transient dip to 290 MPa, a
// Lüders plateau at 294 MPa to 3 %, then necking straight away, fracture at
// 6 %: ReH 320, ReL 294 (the dip is the initial transient), no work
// hardening, so no Fm, Rm, Ag or Agt.
double Plateau_into_necking(double e) {
  if (e <= 0.0016) return E * e;
  if (e <= 0.0018) return 320 - 30 * (e - 0.0016) / 0.0002;
  if (e <= 0.0022) return 290 + 4 * (e - 0.0018) / 0.0004;
  if (e <= 0.03) return 294;
  return 294 - 20000 * (e - 0.03) * (e - 0.03);
}

const double Ag_hardening = 9 - 440.0 / E * 100;

// Where the 0.2 % offset line E (ε − 0.002) meets the hardening law, by
// bisection on the law itself: Rp0.2.
double Rp02_of_hardening() {
  double low = 0.0015, high = 0.02;
  for (int k = 0; k < 100; ++k) {
    double mid = (low + high) / 2;
    (Hardening(mid) - E * (mid - 0.002) > 0 ? low : high) = mid;
  }
  return Hardening(low);
}

class Standard_hard_curve_test : public testing::TestWithParam<Hard_case> {};

TEST_P(Standard_hard_curve_test, GivesTheValueOrTheRefusalOfTheConstruction) {
  const Hard_case& k = GetParam();
  Test_curve c = k.curve();
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined) << r.modulus.why.sentence;
  EXPECT_NEAR(r.modulus.E_MPa, E, k.E_share * E);
  for (const auto& [symbol, expected] : k.expected) {
    const Quantity* q = Find_quantity(r, symbol);
    ASSERT_NE(q, nullptr) << symbol;
    if (const Value* v = std::get_if<Value>(&expected)) {
      ASSERT_TRUE(q->value) << symbol << ": " << q->why.sentence;
      EXPECT_NEAR(*q->value, v->value, v->tolerance) << symbol;
    } else {
      EXPECT_FALSE(q->value) << symbol << " = " << q->value.value_or(NAN);
      EXPECT_EQ(q->why.code, std::get<Refusal_code>(expected)) << symbol << ": " << q->why.sentence;
      EXPECT_FALSE(q->why.sentence.empty());
    }
  }
  EXPECT_EQ(r.extension_fault.kind, k.fault) << r.extension_fault.sentence;
  EXPECT_EQ(r.outliers.size(), k.outliers);
  EXPECT_EQ(r.fracture_detected, k.fracture);
  for (const Quantity& q : r.results)
    if (q.value) EXPECT_GE(*q.value, 0) << q.symbol;
}

INSTANTIATE_TEST_SUITE_P(
    ClosedForm, Standard_hard_curve_test,
    testing::Values(
        Hard_case{"clean", Hardening_curve,
                  {{"Rp0.2", Value{Rp02_of_hardening(), 0.05}}, {"Rm", Value{440, 1e-9}}, {"Agt", Value{9, 1e-9}}, {"Ag", Value{Ag_hardening, 1e-6}},
                   {"At", Value{14, 1e-9}}}},
        // Frozen after Fm at 11 %: the fracture at 14 % is still found by the
        // force, At is refused rather than read as 11 %.
        Hard_case{"frozen_after_Fm", [] { return Frozen_from(0.11); },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Value{9, 1e-9}}, {"Ag", Value{Ag_hardening, 1e-6}},
                   {"At", Refusal_code::Extension_fault}},
                  Extension_fault_kind::Frozen},
        // Frozen before Fm at 5 %: Agt, Ag and At are refused (not 5 %).
        Hard_case{"frozen_before_Fm", [] { return Frozen_from(0.05); },
                  {{"Rp0.2", Value{Rp02_of_hardening(), 0.05}}, {"Rm", Value{440, 1e-9}}, {"Agt", Refusal_code::Extension_fault}, {"Ag", Refusal_code::Extension_fault},
                   {"At", Refusal_code::Extension_fault}},
                  Extension_fault_kind::Frozen},
        // Taken off at 8 %: the fall of its reading is no fracture, nothing
        // comes out negative.
        Hard_case{"taken_off", [] { return Taken_off_at(0.08); },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Refusal_code::Extension_fault},
                   {"Ag", Refusal_code::Extension_fault}, {"At", Refusal_code::Extension_fault}},
                  Extension_fault_kind::Taken_off},
        // Slipping back by 0.3 mm (0.6 % of Le) at 6 %.
        Hard_case{"slipping_back", [] { return Shifted_from(0.06, -0.3); },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Refusal_code::Extension_fault},
                   {"At", Refusal_code::Extension_fault}},
                  Extension_fault_kind::Runs_back},
        // Jumping forward by 1 mm in one row at 6 %.
        Hard_case{"jumping", [] { return Shifted_from(0.06, 1.0); },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Refusal_code::Extension_fault},
                   {"At", Refusal_code::Extension_fault}},
                  Extension_fault_kind::Jumps},
        // One row at 125 % of the force, at 10 %: neither Fm nor fracture.
        Hard_case{"glitch_up", [] { return Force_glitch(0.10, 1.25); },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Value{9, 1e-9}}, {"At", Value{14, 1e-9}}},
                  Extension_fault_kind::None, 1},
        // One row dropping to nothing at 12 %, past Fm: no fracture there.
        Hard_case{"dropout", [] { return Force_glitch(0.12, 0.0); },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Value{9, 1e-9}}, {"At", Value{14, 1e-9}}},
                  Extension_fault_kind::None, 1},
        // One row of the extension read twice as long at 4 %.
        Hard_case{"extension_spike",
                  [] {
                    Test_curve c = Hardening_curve();
                    c.x[Row_at(0.04)] *= 2;
                    return c;
                  },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Value{9, 1e-9}}, {"At", Value{14, 1e-9}}},
                  Extension_fault_kind::None, 1},
        // The fracture spread over 30 rows (0.15 % of Le), and over 300 rows
        // of a record ten times denser: the same fracture, where it begins.
        Hard_case{"fracture_over_30_rows", [] { return Spread_fracture(30, Step); },
                  {{"At", Value{14, 1e-9}}, {"Agt", Value{9, 1e-9}}}},
        Hard_case{"fracture_over_300_rows", [] { return Spread_fracture(300, Step / 10); },
                  {{"At", Value{14, 1e-9}}, {"Agt", Value{9, 1e-9}}}},
        Hard_case{"flat_maximum", [] { return Curve_of_points("flat", Rows_of(Flat_top, 0.08)); },
                  {{"Rm", Value{370, 1e-9}}, {"Agt", Value{3.7, 1e-9}}, {"Ag", Value{3.7 - 370.0 / E * 100, 1e-6}},
                   {"At", Value{8, 1e-9}}}},
        // The extension read in steps of 10 µm (0.02 % of Le): the force
        // rises over several rows of one reading in the elastic range, which
        // is no frozen extensometer.
        Hard_case{"coarse_extensometer",
                  [] {
                    Test_curve c = Hardening_curve();
                    for (double& x : c.x) x = std::round(x / 0.01) * 0.01;
                    return c;
                  },
                  {{"Rm", Value{440, 1e-9}}, {"Agt", Value{9, 0.02}}, {"At", Value{14, 0.02}}},
                  Extension_fault_kind::None, 0, true, 0.01},
        Hard_case{"plateau_into_necking", [] { return Curve_of_points("Lüders", Rows_of(Plateau_into_necking, 0.06)); },
                  {{"ReH", Value{320, 1e-9}}, {"ReL", Value{294, 1e-9}}, {"Rm", Refusal_code::No_work_hardening},
                   {"Ag", Refusal_code::No_work_hardening}, {"Agt", Refusal_code::No_work_hardening},
                   {"At", Value{6, 1e-9}}}}),
    [](const testing::TestParamInfo<Hard_case>& info) { return std::string(info.param.name); });

// The extensometer taken off on purpose at 2.5 mm (5 %), its reading 0
// after; the crosshead travels 2 mm more than the specimen all along (a
// constant offset), so that the extension carried on by it is the true one.
struct Removed_curve {
  Test_curve curve;
  std::vector<double> crosshead;
};

Removed_curve Removed_at_5_percent() {
  Removed_curve k{Hardening_curve(), {}};
  for (double x : k.curve.x) k.crosshead.push_back(x + 2);
  for (size_t i = Row_at(0.05) + 1; i < k.curve.x.size(); ++i) k.curve.x[i] = 0;
  return k;
}

TEST(Standard_extensometer_removed_test, CrossheadCarriesTheExtensionOnAndFlagsWhatItGives) {
  Removed_curve k = Removed_at_5_percent();
  Options options;
  options.extensometer_removed_at_mm = 2.5;
  Standard_result r = Evaluate_curve(k.curve.F, k.curve.x, k.crosshead, k.curve.specimen, options);
  EXPECT_EQ(r.extension_fault.kind, Extension_fault_kind::Removed);
  EXPECT_TRUE(r.extension_fault.continued_from_crosshead);
  EXPECT_EQ(r.extension_fault.last_row, static_cast<int32_t>(Row_at(0.05)));
  EXPECT_NEAR(Quantity_value(r, "Agt"), 9, 1e-9);
  EXPECT_NEAR(Quantity_value(r, "Ag"), Ag_hardening, 1e-6);
  EXPECT_NEAR(Quantity_value(r, "At"), 14, 1e-9);
  for (const char* symbol : {"Agt", "Ag", "At"}) EXPECT_TRUE(Find_quantity(r, symbol)->from_crosshead) << symbol;
  EXPECT_FALSE(Find_quantity(r, "Rp0.2")->from_crosshead);
  EXPECT_FALSE(Find_quantity(r, "Rm")->from_crosshead);
}

TEST(Standard_extensometer_removed_test, WithoutCrossheadWhatNeedsTheExtensionPastItIsRefused) {
  Removed_curve k = Removed_at_5_percent();
  Options options;
  options.extensometer_removed_at_mm = 2.5;
  Standard_result r = Evaluate_curve(k.curve.F, k.curve.x, k.curve.specimen, options);
  EXPECT_EQ(r.extension_fault.kind, Extension_fault_kind::Removed);
  EXPECT_FALSE(r.extension_fault.continued_from_crosshead);
  for (const char* symbol : {"Agt", "Ag", "At"}) {
    const Quantity* q = Find_quantity(r, symbol);
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->value) << symbol;
    EXPECT_EQ(q->why.code, Refusal_code::Extension_fault);
    EXPECT_NE(q->why.sentence.find("taken off at 2.5 mm"), std::string::npos) << q->why.sentence;
  }
  EXPECT_NEAR(Quantity_value(r, "Rm"), 440, 1e-9);
  // The fall of the reading to 0 is no fracture; the force's fall at 14 % is.
  EXPECT_TRUE(r.fracture_detected);
  EXPECT_EQ(r.end_row, static_cast<int32_t>(Row_at(Fracture_strain)));
}

// Unload–reload loops at 0.5 % and 4 %: down to a tenth of the force and up
// again along the elastic line of 200 GPa, 40 rows each way. Each loop's
// unloading branch gives E; neither is a yield point or a fracture.
Test_curve With_loops() {
  std::vector<std::pair<double, double>> points;
  auto loop_at = [&](double e) {
    double top = Hardening(e);
    for (int k = 1; k <= 40; ++k) {
      double s = top - 0.9 * top * k / 40;
      points.emplace_back(s, e - (top - s) / E);
    }
    for (int k = 39; k >= 1; --k) {
      double s = top - 0.9 * top * k / 40;
      points.emplace_back(s, e - (top - s) / E);
    }
  };
  for (int k = 0; k <= static_cast<int>(std::lround(Fracture_strain / Step)); ++k) {
    points.emplace_back(Hardening(k * Step), k * Step);
    if (k == 100 || k == 800) loop_at(k * Step);
  }
  for (int k = 1; k <= 20; ++k) points.emplace_back(20, Fracture_strain + k * Step);
  return Curve_of_points("loops", points);
}

TEST(Standard_loop_test, UnloadingBranchesGiveTheModulusAndNoYieldPointOrFracture) {
  Test_curve c = With_loops();
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_EQ(r.loops.size(), 2u);
  for (const Loop_modulus& loop : r.loops) {
    EXPECT_NEAR(loop.E_MPa, E, 1e-6 * E);
    EXPECT_TRUE(loop.quality_met);
    EXPECT_GE(loop.rows, 30);
  }
  EXPECT_NEAR(r.modulus.E_MPa, E, 1e-6 * E);
  EXPECT_EQ(r.extension_fault.kind, Extension_fault_kind::None) << r.extension_fault.sentence;
  const Quantity* ReH = Find_quantity(r, "ReH");
  ASSERT_NE(ReH, nullptr);
  EXPECT_EQ(ReH->why.code, Refusal_code::No_yield_point) << ReH->why.sentence;
  EXPECT_NEAR(Quantity_value(r, "Rm"), 440, 1e-9);
  EXPECT_NEAR(Quantity_value(r, "Agt"), 9, 1e-9);
  EXPECT_NEAR(Quantity_value(r, "At"), 14, 1e-9);
}

// An event at 0.4 % strain of the hardening curve, inserted after that row:
// rows of (stress, strain) relative to the row's own.
struct Fall_case {
  const char* name;
  std::function<std::vector<std::pair<double, double>>(double, double)> event;
  const char* named;  // how the reason names the fall
};

void PrintTo(const Fall_case& c, std::ostream* os) { *os << c.name; }

class Standard_fall_kind_test : public testing::TestWithParam<Fall_case> {};

// The fall is passed again within 0.1 % of Le: no upper yield point, no
// fault of the extensometer, no loop, and the reason says what it was.
TEST_P(Standard_fall_kind_test, FallPassedAgainIsNamedForWhatItWas) {
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k <= static_cast<int>(std::lround(Fracture_strain / Step)); ++k) {
    points.emplace_back(Hardening(k * Step), k * Step);
    if (k == 80)
      for (const auto& row : GetParam().event(Hardening(k * Step), k * Step)) points.push_back(row);
  }
  for (int k = 1; k <= 20; ++k) points.emplace_back(20, Fracture_strain + k * Step);
  Test_curve c = Curve_of_points(GetParam().name, points);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_EQ(r.extension_fault.kind, Extension_fault_kind::None) << r.extension_fault.sentence;
  EXPECT_TRUE(r.loops.empty());
  const Quantity* ReH = Find_quantity(r, "ReH");
  ASSERT_NE(ReH, nullptr);
  EXPECT_EQ(ReH->why.code, Refusal_code::No_yield_point);
  EXPECT_NE(ReH->why.sentence.find(GetParam().named), std::string::npos) << ReH->why.sentence;
  EXPECT_NEAR(Quantity_value(r, "Agt"), 9, 1e-9);
  EXPECT_NEAR(Quantity_value(r, "At"), 14, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    ClosedForm, Standard_fall_kind_test,
    testing::Values(
        // The extension stands still for 50 rows while the force relaxes by 2 %.
        Fall_case{"hold",
                  [](double s, double e) {
                    std::vector<std::pair<double, double>> rows;
                    for (int j = 1; j <= 50; ++j) rows.emplace_back(s * (1 - 0.02 * j / 50), e);
                    return rows;
                  },
                  "a hold (the force relaxes while the extension stands still)"},
        // Down by 5 % along the elastic line and up again, 10 rows each way:
        // too small for a loop.
        Fall_case{"unloading",
                  [](double s, double e) {
                    std::vector<std::pair<double, double>> rows;
                    for (int j = 1; j <= 20; ++j) {
                      double t = 0.05 * s * (j <= 10 ? j : 20 - j) / 10;
                      rows.emplace_back(s - t, e - t / E);
                    }
                    return rows;
                  },
                  "an unloading of the specimen"},
        // A fall of 2 % in one row, made good over three rows while the
        // extension goes on.
        Fall_case{"serration",
                  [](double s, double e) {
                    std::vector<std::pair<double, double>> rows;
                    for (int j = 1; j <= 3; ++j) rows.emplace_back(s * (0.98 + 0.006 * (j - 1)), e + j * Step / 4);
                    return rows;
                  },
                  "a serration of the plastic flow"}),
    [](const testing::TestParamInfo<Fall_case>& info) { return std::string(info.param.name); });

// The method's answer held against what the standard refuses or moves.
bool Has(const std::vector<std::string>& warnings, const std::string& part) {
  for (const std::string& w : warnings)
    if (w.find(part) != std::string::npos) return true;
  return false;
}

TEST(Standard_method_against_refusals_test, ProofForceWhereTheStandardRefusesRpIsNamed) {
  // Brittle: linear to 400 MPa, then 0.1 % of plastic extension to fracture.
  auto law = [](double e) { return e <= 0.002 ? E * e : 400 + 2000 * (e - 0.002); };
  Test_curve c = Curve_of_points("brittle", Rows_of(law, 0.0031, 2e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined);
  const Quantity* Rp = Find_quantity(r, "Rp0.2");
  ASSERT_NE(Rp, nullptr);
  EXPECT_EQ(Rp->why.code, Refusal_code::No_intersection);
  Method_answer method;
  method.Fp_N = 5.6 * Bar_area();
  EXPECT_TRUE(Has(Method_warnings(method, r, c.F, c.x), "but the standard evaluation refuses Rp0.2"));
}

TEST(Standard_method_against_refusals_test, MaximumForceWhereFmIsUndefinedOrMovedIsNamed) {
  Test_curve plateau = Curve_of_points("Lüders", Rows_of(Plateau_into_necking, 0.06));
  Standard_result r = Evaluate_curve(plateau.F, plateau.x, plateau.specimen, Options{});
  Method_answer method;
  method.Fm_N = 320 * Bar_area();
  EXPECT_TRUE(Has(Method_warnings(method, r, plateau.F, plateau.x), "but the standard evaluation leaves Fm undefined"));

  // An upper yield point of 480 MPa above the later maximum of 450 MPa.
  auto high_yield = [](double e) {
    if (e <= 0.0024 + 1e-12) return E * e;
    if (e <= 0.03) return 400 + std::sin(e * 3000);
    if (e <= 0.15) return 400 + 50 * (1 - std::pow((0.15 - e) / 0.12, 2));
    return 450 - 2000 * (e - 0.15);
  };
  Test_curve high = Curve_of_points("high yield point", Rows_of(high_yield, 0.2));
  r = Evaluate_curve(high.F, high.x, high.specimen, Options{});
  ASSERT_NEAR(Quantity_value(r, "Rm"), 450, 0.01);
  method.Fm_N = 480 * Bar_area();
  EXPECT_TRUE(Has(Method_warnings(method, r, high.F, high.x), "kN is the upper yield force"));
  method.Fm_N = 450 * Bar_area();
  EXPECT_FALSE(Has(Method_warnings(method, r, high.F, high.x), "kN is the upper yield force"));
}

TEST(Standard_method_against_refusals_test, ElongationsPastAFailedExtensometerAreNamed) {
  Test_curve c = Taken_off_at(0.08);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  Method_answer method;
  method.elongations = {"δgt", "δg"};
  EXPECT_TRUE(Has(Method_warnings(method, r, c.F, c.x), "the method reports δgt, δg although the extension fails"));
  c = Hardening_curve();
  r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_EQ(Method_warnings(method, r, c.F, c.x), std::vector<std::string>{});
}

// 200,000 rows with noise on both channels (0.2 % of Fm on the force,
// 0.5 µm on the extension): the scatter is no outlier and no fault of the
// extensometer, and E and Rp0.2 stay those of the law.
TEST(Standard_noisy_curve_test, NoiseOnBothChannelsIsNoFaultAndNoOutlier) {
  Test_curve c = Ramberg_osgood_curve(200000, 350, 12, 480, 200000);
  std::mt19937 generator(3);
  std::normal_distribution<double> force_noise(0, 0.002 * c.F.back()), extension_noise(0, 0.5e-3);
  for (double& F : c.F) F += force_noise(generator);
  for (double& x : c.x) x += extension_noise(generator);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_EQ(r.extension_fault.kind, Extension_fault_kind::None) << r.extension_fault.sentence;
  EXPECT_EQ(r.outliers.size(), 0u);
  EXPECT_TRUE(r.loops.empty());
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 0.01 * 200000);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 350, 0.01 * 350);
  EXPECT_FALSE(r.fracture_detected);
}

// The work and the true curve read the recorded extension: they stop at the
// last row it holds, and the work to Fm needs Fm.
TEST(Standard_further_after_faults_test, WorkAndTrueCurveStopWhereTheExtensionFails) {
  Test_curve c = Taken_off_at(0.08);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_EQ(r.extension_fault.kind, Extension_fault_kind::Taken_off);
  EXPECT_EQ(Last_recorded_extension_row(r), static_cast<int32_t>(Row_at(0.08)));
  Energy w = Work_of_curve(c.F, c.x, c.specimen, r);
  EXPECT_FALSE(w.to_Fm.value);
  EXPECT_EQ(w.to_Fm.why.code, Refusal_code::Extension_fault);
  EXPECT_FALSE(w.to_fracture.value);
  EXPECT_EQ(w.to_fracture.why.code, Refusal_code::Extension_fault);
  True_curve t = True_stress_strain(c.F, c.x, c.specimen, r);
  ASSERT_FALSE(t.rows.empty());
  EXPECT_EQ(t.rows.back(), static_cast<int32_t>(Row_at(0.08)));

  // One row a second: the strain rate to Fm would read the extension past 8 %.
  std::vector<double> time_s(c.F.size());
  for (size_t i = 0; i < time_s.size(); ++i) time_s[i] = static_cast<double>(i);
  Test_rates rates = Test_rate_conformity(c.F, c.x, time_s, c.specimen, r);
  ASSERT_FALSE(rates.ranges.empty());
  for (const Rate_range& range : rates.ranges) EXPECT_LE(range.last_row, Last_recorded_extension_row(r)) << range.name;

  Test_curve plateau = Curve_of_points("Lüders", Rows_of(Plateau_into_necking, 0.06));
  r = Evaluate_curve(plateau.F, plateau.x, plateau.specimen, Options{});
  w = Work_of_curve(plateau.F, plateau.x, plateau.specimen, r);
  EXPECT_EQ(w.to_Fm.why.code, Refusal_code::No_work_hardening);
  EXPECT_TRUE(w.to_fracture.value);
}

}  // namespace
