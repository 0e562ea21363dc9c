// The quantities beside the strengths, on curves whose values are known in
// closed form or by hand: a Hollomon curve gives its n and K, a curve of
// straight segments its work as the area of trapezoids, a curve recorded at
// a constant rate that rate, a measured final diameter its Z; the
// uncertainty of a bar of known sizes reproduces the budget worked by hand
// in docs/standard-evaluation.md.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <tmet/standard_energy.h>
#include <tmet/standard_hardening.h>
#include <tmet/standard_reduction_of_area.h>
#include <tmet/standard_test_rate.h>
#include <tmet/standard_true_curve.h>
#include <tmet/standard_uncertainty.h>

#include "standard_curves.h"

namespace {

using namespace tmet::standard;

constexpr double E_steel = 200000;  // MPa

// σ = K·εp^n with εp = ln(1 + e_p) and e_p = e − R/E: for each plastic
// strain the total strain e solves (e − e_p)(1 + e) = σ/E, R = σ/(1 + e).
// The elastic line R = E·e leads to the stress at e_p = 0.002, the force
// holds while the plastic strain grows to it; the curve ends at e_p = top
// with a fall of the force to a third (fracture).
Test_curve Hollomon_curve(double K, double n, double top) {
  std::vector<std::pair<double, double>> points;
  auto point_of = [&](double e_p) {
    double sigma = K * std::pow(std::log1p(e_p), n);
    double e = (-(1 - e_p) + std::sqrt((1 - e_p) * (1 - e_p) + 4 * (e_p + sigma / E_steel))) / 2;
    return std::make_pair(sigma / (1 + e), e);
  };
  double R0 = point_of(0.002).first;
  for (int k = 0; k <= 20; ++k) points.emplace_back(R0 * k / 20, R0 / E_steel * k / 20);
  for (int k = 0; k <= 400; ++k) points.push_back(point_of(0.002 + (top - 0.002) * k / 400));
  points.emplace_back(points.back().first / 3, points.back().second + 1e-4);
  return Curve_of_points("Hollomon", points);
}

Options Fixed_steel() {
  Options o;
  o.fixed_modulus = Fixed_modulus{E_steel, true};
  return o;
}

TEST(Standard_hardening_test, HollomonCurveGivesItsExponentAndCoefficientExactly) {
  Test_curve c = Hollomon_curve(800, 0.2, 0.18);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  ASSERT_NEAR(Quantity_value(r, "Ag"), 18.0, 1e-9);
  for (Hardening_range range : {Hardening_range{}, Hardening_range{5, 15}}) {
    Hardening_fit h = Strain_hardening_exponent(c.F, c.x, c.specimen, r, range);
    ASSERT_TRUE(h.n.value) << h.n.why.sentence;
    EXPECT_NEAR(*h.n.value, 0.2, 1e-12);
    EXPECT_NEAR(h.K_MPa, 800, 1e-9);
    EXPECT_NEAR(h.R2, 1.0, 1e-12);
    EXPECT_EQ(h.to_percent, range.to_percent.value_or(Quantity_value(r, "Ag")));
  }
}

struct Range_refusal {
  const char* name;
  double top;        // e_p at Fm
  Hardening_range range;
  const char* words;  // in the sentence
};

void PrintTo(const Range_refusal& c, std::ostream* os) { *os << c.name; }

class Standard_hardening_refusal_test : public testing::TestWithParam<Range_refusal> {};

TEST_P(Standard_hardening_refusal_test, RangeOutsideTheUniformElongationIsRefused) {
  const Range_refusal& rc = GetParam();
  Test_curve c = Hollomon_curve(800, 0.2, rc.top);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  Hardening_fit h = Strain_hardening_exponent(c.F, c.x, c.specimen, r, rc.range);
  EXPECT_FALSE(h.n.value);
  EXPECT_EQ(h.n.why.code, Refusal_code::Range_not_uniform);
  EXPECT_NE(h.n.why.sentence.find(rc.words), std::string::npos) << h.n.why.sentence;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, Standard_hardening_refusal_test,
    testing::Values(Range_refusal{"PastAg", 0.18, {10, 20}, "reaches past the uniform elongation Ag = 18 %"},
                    Range_refusal{"AgBelowDefault", 0.08, {}, "Ag = 8 % does not exceed the range's lower limit of 10 %"},
                    Range_refusal{"TooFewRows", 0.18, {10, 10.001}, "only 0 rows lie in the range"}),
    [](const testing::TestParamInfo<Range_refusal>& info) { return std::string(info.param.name); });

// Rows whose plastic strain, εp = (x − foot)/Le − F/slope/Le as the
// divisions give it, lies a few roundings below, at or above a limit of the
// range: each is taken or left as those divisions say (the rows are put in
// the order lower limit, spread rows, upper limit, so that the first and the
// last row taken are limit rows).
struct Limit_case {
  const char* name;
  double Le, slope, foot;  // mm, N/mm, mm
  Hardening_range range;
};

void PrintTo(const Limit_case& c, std::ostream* os) { *os << c.name; }

class Standard_hardening_limit_test : public testing::TestWithParam<Limit_case> {};

TEST_P(Standard_hardening_limit_test, RowsAtTheLimitsAreJudgedByTheirDivisions) {
  const Limit_case& lc = GetParam();
  double from = lc.range.from_percent / 100, to = lc.range.to_percent.value() / 100;
  std::vector<double> targets;
  for (int k = -12; k <= 12; ++k) targets.push_back(from + k * 4e-17 * from);
  for (int k = 1; k < 50; ++k) targets.push_back(from + (to - from) * k / 50);
  for (int k = -12; k <= 12; ++k) targets.push_back(to + k * 4e-17 * to);
  std::vector<double> F, x;
  for (size_t i = 0; i < targets.size(); ++i) {
    F.push_back(20000 + 37.5 * static_cast<double>(i));
    x.push_back(lc.foot + lc.Le * (targets[i] + F.back() / lc.slope / lc.Le));
  }
  Specimen sp{20, lc.Le, lc.Le, std::nullopt};
  Standard_result r;
  r.modulus.determined = true;
  r.modulus.first_row = 0;
  r.modulus.foot_mm = lc.foot;
  r.modulus.slope_N_per_mm = lc.slope;
  r.Fm_row = static_cast<int32_t>(F.size()) - 1;
  r.results.push_back(Quantity{"Ag", "%", 100.0, {}, -1, false});

  // The rows taken, by the divisions, one by one.
  auto taken = [&](size_t i) {
    double e = (x[i] - lc.foot) / lc.Le, e_p = e - F[i] / lc.slope / lc.Le;
    return e_p * 100 >= lc.range.from_percent && e_p * 100 <= *lc.range.to_percent;
  };
  int32_t first = -1, last = -1;
  for (size_t i = 0; i < F.size(); ++i)
    if (taken(i)) {
      if (first < 0) first = static_cast<int32_t>(i);
      last = static_cast<int32_t>(i);
    }
  ASSERT_GT(first, 0) << "some rows at the lower limit lie below it";
  ASSERT_LT(first, 25) << "some rows at the lower limit lie in the range";
  ASSERT_GT(last, static_cast<int32_t>(F.size()) - 26) << "some rows at the upper limit lie in the range";
  ASSERT_LT(last, static_cast<int32_t>(F.size()) - 1) << "some rows at the upper limit lie above it";

  Hardening_fit h = Strain_hardening_exponent(F, x, sp, r, lc.range);
  ASSERT_TRUE(h.n.value) << h.n.why.sentence;
  EXPECT_EQ(h.first_row, first);
  EXPECT_EQ(h.last_row, last);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, Standard_hardening_limit_test,
    testing::Values(Limit_case{"SteelBar", 50, 314159.27, 0.0123, {10, 20}},
                    Limit_case{"AluminiumSheet", 80, 47123.9, -0.0071, {2.5, 12.5}},
                    Limit_case{"PowersOfTwo", 64, 1024, 0, {12.5, 25}}),
    [](const testing::TestParamInfo<Limit_case>& info) { return std::string(info.param.name); });

TEST(Standard_hardening_test, CurveWithoutModulusRefusesN) {
  Test_curve c = Hollomon_curve(800, 0.2, 0.18);
  Standard_result r = Evaluate_curve(c.F, c.x, {0, 50}, Options{});
  Hardening_fit h = Strain_hardening_exponent(c.F, c.x, {0, 50}, r, {});
  EXPECT_EQ(h.n.why.code, Refusal_code::Bad_specimen);
}

struct Section_case {
  const char* name;
  Final_section section;
  std::optional<double> Z;  // by hand, or refused with code
  Refusal_code code;
};

void PrintTo(const Section_case& c, std::ostream* os) { *os << c.name; }

class Standard_reduction_of_area_test : public testing::TestWithParam<Section_case> {};

TEST_P(Standard_reduction_of_area_test, ZFromTheFinalSection) {
  const Section_case& sc = GetParam();
  Quantity Z = Reduction_of_area(std::numbers::pi * 25, sc.section);  // d0 = 10 mm
  EXPECT_EQ(Z.why.code, sc.code) << Z.why.sentence;
  ASSERT_EQ(Z.value.has_value(), sc.Z.has_value());
  if (sc.Z) EXPECT_NEAR(*Z.value, *sc.Z, 1e-7);
}

// du = 6.2 mm on d0 = 10 mm: Z = 1 − 0.3844; Su = 30 mm²: 1 − 30/78.5398;
// 4 × 5 mm of a rectangle: 1 − 20/78.5398.
INSTANTIATE_TEST_SUITE_P(
    Sections, Standard_reduction_of_area_test,
    testing::Values(Section_case{"FinalDiameter", {.du_mm = 6.2}, 61.56, Refusal_code::None},
                    Section_case{"FinalArea", {.Su_mm2 = 30}, 61.8028137, Refusal_code::None},
                    Section_case{"FinalThicknessAndWidth", {.au_mm = 4, .bu_mm = 5}, 74.5352091, Refusal_code::None},
                    Section_case{"NothingGiven", {}, std::nullopt, Refusal_code::No_final_section},
                    Section_case{"WidthAlone", {.bu_mm = 5}, std::nullopt, Refusal_code::No_final_section},
                    Section_case{"LargerThanSo", {.Su_mm2 = 90}, std::nullopt, Refusal_code::Bad_final_section}),
    [](const testing::TestParamInfo<Section_case>& info) { return std::string(info.param.name); });

// Straight segments in stress and strain: 0 → (200 MPa, 0.001) → (400, 0.05)
// → Fm (500, 0.15) → (480, 0.17), then fracture. The area under R over e is
// 0.1 + 14.7 + 45 = 59.8 MPa up to Fm and 59.8 + 9.8 = 69.6 MPa up to
// fracture; times So·Le = 78.5398 × 50 mm³ the work in N·mm.
TEST(Standard_energy_test, CurveOfStraightSegmentsGivesTheAreaOfItsTrapezoids) {
  Test_curve c = Curve_of_points("segments", {{0, 0}, {200, 0.001}, {400, 0.05}, {500, 0.15}, {480, 0.17}, {50, 0.1701}});
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  ASSERT_TRUE(r.fracture_detected);
  Energy w = Work_of_curve(c.F, c.x, c.specimen, r);
  double volume = std::numbers::pi * 25 * 50;
  EXPECT_NEAR(w.to_Fm.value.value_or(NAN), 59.8 * volume / 1000, 1e-9);
  EXPECT_NEAR(w.to_fracture.value.value_or(NAN), 69.6 * volume / 1000, 1e-9);
  EXPECT_NEAR(w.to_Fm_per_volume.value.value_or(NAN), 59.8, 1e-9);
  EXPECT_NEAR(w.to_fracture_per_volume.value.value_or(NAN), 69.6, 1e-9);
  EXPECT_EQ(w.to_Fm.unit, "J");
  EXPECT_EQ(w.to_fracture_per_volume.unit, "MJ/m³");
}

TEST(Standard_energy_test, WorkToFractureIsRefusedWithoutFracture) {
  Test_curve c = Curve_of_points("no fracture", {{0, 0}, {200, 0.001}, {400, 0.05}, {500, 0.15}, {495, 0.16}});
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  Energy w = Work_of_curve(c.F, c.x, c.specimen, r);
  EXPECT_TRUE(w.to_Fm.value);
  EXPECT_EQ(w.to_fracture.why.code, Refusal_code::No_fracture);
  EXPECT_EQ(w.to_fracture_per_volume.why.code, Refusal_code::No_fracture);
}

// At Fm, R = 500 MPa and e = 0.15: σ = 575 MPa, ε = ln 1.15 = 0.1397619424.
TEST(Standard_true_curve_test, TrueStressAndStrainUpToFm) {
  Test_curve c = Curve_of_points("segments", {{0, 0}, {200, 0.001}, {400, 0.05}, {500, 0.15}, {480, 0.17}, {50, 0.1701}});
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  True_curve t = True_stress_strain(c.F, c.x, c.specimen, r);
  ASSERT_EQ(t.rows, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_NEAR(t.stress_MPa.back(), 575, 1e-9);
  EXPECT_NEAR(t.strain.back(), 0.1397619424, 1e-10);
  EXPECT_NEAR(t.stress_MPa[1], 200.2, 1e-9);
}

// The Hollomon curve recorded at a constant extension rate v: the strain
// rate of every range is v/Le, the stress rate over the band (on the
// straight elastic line) E·v/Le.
Test_rates Rates_at(double strain_rate) {
  Test_curve c = Hollomon_curve(800, 0.2, 0.18);
  std::vector<double> time(c.x.size());
  for (size_t i = 0; i < c.x.size(); ++i) time[i] = c.x[i] / (strain_rate * Bar_gauge);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  return Test_rate_conformity(c.F, c.x, time, c.specimen, r);
}

TEST(Standard_test_rate_test, ConstantRateCurveGivesItsRateInEveryRange) {
  Test_rates t = Rates_at(0.00025);
  ASSERT_EQ(t.why.code, Refusal_code::None) << t.why.sentence;
  ASSERT_EQ(t.ranges.size(), 3u);
  for (const Rate_range& range : t.ranges) EXPECT_NEAR(range.strain_rate_per_s, 0.00025, 1e-12) << range.name;
  EXPECT_EQ(t.ranges[0].name, "elastic");
  EXPECT_NEAR(t.ranges[0].stress_rate_MPa_per_s, 50, 1e-9);
  EXPECT_TRUE(t.ranges[0].method_B_met);  // 6–60 MPa/s for E ≥ 150 GPa
  EXPECT_EQ(t.ranges[0].method_A_met, std::vector<int>{2});
  EXPECT_EQ(t.ranges[2].name, "to Fm");
  EXPECT_EQ(t.ranges[2].method_A_met, std::vector<int>{2});
  EXPECT_TRUE(t.warnings.empty());
}

TEST(Standard_test_rate_test, RateOutsideBothMethodsIsWarnedForEachRange) {
  Test_rates t = Rates_at(0.05);
  ASSERT_EQ(t.ranges.size(), 3u);
  ASSERT_EQ(t.warnings.size(), 3u);
  EXPECT_NE(t.warnings[0].find("the strain rate over the elastic range"), std::string::npos) << t.warnings[0];
  EXPECT_NE(t.warnings[0].find("is 0.05 1/s"), std::string::npos) << t.warnings[0];
  EXPECT_NE(t.warnings[2].find("at most 0.008 1/s"), std::string::npos) << t.warnings[2];
}

TEST(Standard_test_rate_test, CurveWithoutTimeIsRefused) {
  Test_curve c = Ramberg_osgood_curve(E_steel, 300, 8, 450, 200);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  Test_rates t = Test_rate_conformity(c.F, c.x, {}, c.specimen, r);
  EXPECT_EQ(t.why.code, Refusal_code::No_time);
  EXPECT_TRUE(t.ranges.empty());
}

const Expanded_uncertainty* Budget_of(const Uncertainty_budget& b, const std::string& symbol) {
  for (const Expanded_uncertainty& u : b.quantities)
    if (u.symbol == symbol) return &u;
  ADD_FAILURE() << "no uncertainty of " << symbol;
  return nullptr;
}

// The worked example of docs/standard-evaluation.md: a round bar of
// d = 10 mm, the defaults assumed (force class 1, extensometer class 1,
// sizes 0.01 mm, lengths 0.1 mm), a curve of straight segments (no scatter),
// Rm = 500 MPa, Agt = 15 %, L0 = 50 mm, Lu = 62 mm, du = 6.2 mm.
TEST(Standard_uncertainty_test, BarOfKnownSizesReproducesTheBudgetWorkedByHand) {
  Test_curve c = Curve_of_points("segments", {{0, 0}, {200, 0.001}, {400, 0.05}, {500, 0.15}, {480, 0.17}, {50, 0.1701}});
  c.specimen.Lu_mm = 62;
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  Final_section final_section{.du_mm = 6.2};
  Quantity Z = Reduction_of_area(c.specimen.area_mm2, final_section);
  Uncertainty_budget b = Expanded_uncertainties(c.F, c.x, c.specimen, {Section_sizes::Shape::Round, 10, 0}, {}, r,
                                                {.Z = &Z, .final_section = &final_section});
  EXPECT_EQ(b.assumed.size(), 4u);
  EXPECT_NEAR(Budget_of(b, "Rm")->U, 5.8878, 5e-4);
  EXPECT_NEAR(Budget_of(b, "Agt")->U, 0.24495, 5e-5);
  EXPECT_NEAR(Budget_of(b, "A")->U, 0.36788, 5e-5);
  EXPECT_NEAR(Budget_of(b, "Z")->U, 0.16847, 5e-5);
}

TEST(Standard_uncertainty_test, ClassesGivenAreUsedAndNotAssumed) {
  Test_curve c = Curve_of_points("segments", {{0, 0}, {200, 0.001}, {400, 0.05}, {500, 0.15}, {480, 0.17}, {50, 0.1701}});
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Fixed_steel());
  Uncertainty_inputs classes{.force_class = 0.5, .extensometer_class = 0.5, .size_mm = 0.01, .length_mm = 0.1};
  Uncertainty_budget b = Expanded_uncertainties(c.F, c.x, c.specimen, {Section_sizes::Shape::Round, 10, 0}, classes, r, {});
  EXPECT_TRUE(b.assumed.empty());
  // Half the force class: U(Rm) = 2·500·√((0.005/√3)² + (0.002/√3)²).
  EXPECT_NEAR(Budget_of(b, "Rm")->U, 1000 * std::hypot(0.005, 0.002) / std::sqrt(3.0), 1e-9);
}

TEST(Standard_uncertainty_test, ExtensometerBiasLimitIsTheLargerOfItsTwoParts) {
  EXPECT_DOUBLE_EQ(Extensometer_bias_limit_mm(1, 7.5), 0.075);
  EXPECT_DOUBLE_EQ(Extensometer_bias_limit_mm(1, 0.1), 0.003);
  EXPECT_DOUBLE_EQ(Extensometer_bias_limit_mm(0.5, 0.1), 0.0015);
  EXPECT_DOUBLE_EQ(Extensometer_bias_limit_mm(0.2, 0.1), 0.0006);
}

}  // namespace
