// The standard evaluation on curves with known values: Ramberg–Osgood laws
// (E and Rp0.2 exact), a sharp knee, an upper yield point with its drop and
// Lüders plateau, a toe region, noise, coarse sampling and a post-fracture
// tail; and the refusals with their reasons.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "standard_curves.h"

namespace {

using namespace tmet::standard;

Refusal_code Why(const Standard_result& r, const std::string& symbol) {
  const Quantity* q = Find_quantity(r, symbol);
  EXPECT_NE(q, nullptr) << symbol;
  if (q == nullptr) return Refusal_code::None;
  EXPECT_FALSE(q->value.has_value()) << symbol;
  EXPECT_FALSE(q->why.sentence.empty()) << symbol;
  return q->why.code;
}

struct Ramberg_osgood_case {
  const char* name;
  double E_MPa, Rp02_MPa, n, top_MPa;
  int rows;
};

void PrintTo(const Ramberg_osgood_case& c, std::ostream* os) { *os << c.name; }

class Standard_ramberg_osgood_test : public testing::TestWithParam<Ramberg_osgood_case> {};

// ε = σ/E + 0.002 (σ/Rp0.2)^n: the plastic strain is 0.2 % exactly at
// σ = Rp0.2, and 0.5 % at Rp0.2 · 2.5^(1/n).
TEST_P(Standard_ramberg_osgood_test, GivesModulusAndProofStrengthsOfTheLaw) {
  const Ramberg_osgood_case& k = GetParam();
  Test_curve c = Ramberg_osgood_curve(k.E_MPa, k.Rp02_MPa, k.n, k.top_MPa, k.rows);
  Options options;
  options.plastic_extensions_percent = {0.2, 0.5};
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, options);
  ASSERT_TRUE(r.modulus.determined) << r.modulus.why.sentence;
  EXPECT_NEAR(r.modulus.E_MPa, k.E_MPa, 0.002 * k.E_MPa);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), k.Rp02_MPa, 0.002 * k.Rp02_MPa);
  double Rp05 = k.Rp02_MPa * std::pow(2.5, 1 / k.n);
  EXPECT_NEAR(Quantity_value(r, "Rp0.5"), Rp05, 0.002 * Rp05);
  EXPECT_TRUE(r.modulus.quality_met);
  EXPECT_DOUBLE_EQ(Quantity_value(r, "Rm"), k.top_MPa);
}

INSTANTIATE_TEST_SUITE_P(
    ClosedForm, Standard_ramberg_osgood_test,
    testing::Values(Ramberg_osgood_case{"steel", 200000, 350, 12, 480, 3000},
                    Ramberg_osgood_case{"aluminium", 70000, 280, 25, 320, 800},
                    Ramberg_osgood_case{"titanium", 110000, 850, 15, 1000, 400}),
    [](const testing::TestParamInfo<Ramberg_osgood_case>& info) { return std::string(info.param.name); });

// Stress–strain points of a piecewise law, sampled every step of strain.
template <typename Law>
std::vector<std::pair<double, double>> Sampled(Law law, double strain_end, double step) {
  std::vector<std::pair<double, double>> points;
  for (double e = 0; e <= strain_end + 1e-12; e += step) points.emplace_back(law(e), e);
  return points;
}

// Linear to 300 MPa at 0.15 % strain, then a straight hardening line of
// 1 GPa: the knee is a corner. The 0.2 % offset line E (ε − 0.002) meets the
// hardening line at ε = 0.6985 / 199 = 0.0035101, σ = 302.010 MPa.
double Sharp_knee(double e) { return e <= 0.0015 ? 200000 * e : 300 + 1000 * (e - 0.0015); }

TEST(Standard_constructed_curve_test, SharpKneeKeepsModulusOnTheElasticPart) {
  Test_curve c = Curve_of_points("knee", Sampled(Sharp_knee, 0.15, 2e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 300 + 1000 * (0.6985 / 199 - 0.0015), 1e-3);
  EXPECT_EQ(Why(r, "ReH"), Refusal_code::No_yield_point);
}

// An upper yield point of 320 MPa, a drop through a transient dip to
// 285 MPa, a Lüders plateau of 295 ± 2 MPa to 2 % strain, then hardening to
// 460 MPa at 20 %, necking to 25 %, fracture and a tail at 30 MPa.
double Yield_point_law(double e) {
  if (e <= 0.0016) return 200000 * e;
  if (e <= 0.0018) return 320 - (320 - 285) * (e - 0.0016) / 0.0002;
  if (e <= 0.0022) return 285 + (295 - 285) * (e - 0.0018) / 0.0004;
  if (e <= 0.02) return 295 + 2 * std::sin((e - 0.0022) * 2000);
  if (e <= 0.2) {
    double t = (e - 0.02) / 0.18;
    return 295 + (460 - 295) * (1 - (1 - t) * (1 - t));
  }
  if (e <= 0.25) return 460 - 1600 * (e - 0.2) * (e - 0.2) / 0.0025 * 0.05;
  return 30;
}

TEST(Standard_constructed_curve_test, UpperYieldPointGivesReHReLAndYieldPointExtension) {
  Test_curve c = Curve_of_points("yield point", Sampled(Yield_point_law, 0.26, 5e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
  EXPECT_NEAR(Quantity_value(r, "ReH"), 320, 0.5);
  // The transient dip to 285 MPa is ignored: the plateau's lowest is 293.
  EXPECT_NEAR(Quantity_value(r, "ReL"), 293, 0.05);
  // From the upper yield point at 0.16 % to the start of hardening at 2 %.
  EXPECT_NEAR(Quantity_value(r, "Ae"), 1.84, 0.2);
  EXPECT_NEAR(Quantity_value(r, "Rm"), 460, 1e-6);
  EXPECT_NEAR(Quantity_value(r, "Agt"), 20, 0.01);
  EXPECT_NEAR(Quantity_value(r, "Ag"), 20 - 460.0 / 200000 * 100, 0.01);
  // The tail at 30 MPa past 25 % is not elongation.
  EXPECT_TRUE(r.fracture_detected);
  EXPECT_NEAR(Quantity_value(r, "At"), 25, 0.01);
}

// Slack at the start: the force stays near zero for 0.1 mm of extension,
// then rises along a parabola into the elastic line, which it joins below
// 10 % of Fm. The fit takes the line, and its foot (the corrected origin)
// is where the elastic line meets F = 0.
// An upper yield point above the later maximum: 480 MPa, a sharp drop to a
// plateau of 400 MPa, hardening to 450 MPa. The drop is no fracture; Rm is
// the highest force after hardening began.
double High_yield_point_law(double e) {
  if (e <= 0.0024) return 200000 * e;
  if (e <= 0.00245) return 400;
  if (e <= 0.03) return 400 + std::sin(e * 3000);
  if (e <= 0.15) return 400 + 50 * (1 - std::pow((0.15 - e) / 0.12, 2));
  return 450 - 2000 * (e - 0.15);
}

TEST(Standard_constructed_curve_test, UpperYieldPointAboveTheMaximumIsNoFracture) {
  Test_curve c = Curve_of_points("high yield point", Sampled(High_yield_point_law, 0.2, 5e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_FALSE(r.fracture_detected);
  EXPECT_NEAR(Quantity_value(r, "ReH"), 480, 1e-6);
  EXPECT_NEAR(Quantity_value(r, "ReL"), 399, 0.01);
  EXPECT_NEAR(Quantity_value(r, "Rm"), 450, 0.01);
  EXPECT_NEAR(Quantity_value(r, "Agt"), 15, 0.01);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
}

TEST(Standard_constructed_curve_test, ToeRegionIsLeftOutAndTheOriginCorrected) {
  const double slack = 0.002, toe = 0.0002;  // strains
  auto law = [&](double e) {
    if (e <= slack) return 0.0;
    if (e <= slack + 2 * toe) return 200000 * (e - slack) * (e - slack) / (4 * toe);
    return Sharp_knee(e - slack - toe);
  };
  Test_curve c = Curve_of_points("toe", Sampled(law, 0.15, 2e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
  EXPECT_NEAR(r.modulus.foot_mm, (slack + toe) * Bar_gauge, 1e-6);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 300 + 1000 * (0.6985 / 199 - 0.0015), 1e-3);
}

// Gaussian noise of 0.5 % of Fm on every row of a Ramberg–Osgood curve.
TEST(Standard_constructed_curve_test, NoiseLeavesModulusAndProofStrengthClose) {
  Test_curve c = Ramberg_osgood_curve(200000, 350, 12, 480, 4000);
  std::mt19937 generator(7);
  std::normal_distribution<double> noise(0, 0.005 * c.F.back());
  for (double& F : c.F) F += noise(generator);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 0.01 * 200000);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 350, 0.01 * 350);
  EXPECT_EQ(Why(r, "ReH"), Refusal_code::No_yield_point);
}

// Coarse sampling: the fit is judged by its own statistics, not by a count
// of rows. 6 rows in the band fit, and so do the 4 exactly collinear rows of
// a coarser record (R² = 1, Sm/m = 0: within the quality limits); 2 rows
// are refused, and so is everything that needs the modulus.
TEST(Standard_constructed_curve_test, CoarseSamplingFitsOrRefusesTheBand) {
  for (double step : {0.0001, 0.00015}) {
    Test_curve coarse = Curve_of_points("coarse", Sampled(Sharp_knee, 0.15, step));
    Standard_result r = Evaluate_curve(coarse.F, coarse.x, coarse.specimen, Options{});
    ASSERT_TRUE(r.modulus.determined) << r.modulus.why.sentence;
    EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
    EXPECT_TRUE(r.modulus.quality_met);
    EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 300 + 1000 * (0.6985 / 199 - 0.0015), 0.05);
    EXPECT_NEAR(Quantity_value(r, "Ag"), 15 - Sharp_knee(0.15) / 200000 * 100, 1e-6);
  }
  Test_curve coarse = Curve_of_points("coarse", Sampled(Sharp_knee, 0.15, 0.00015));
  EXPECT_EQ(Evaluate_curve(coarse.F, coarse.x, coarse.specimen, Options{}).modulus.rows, 4);

  Test_curve too_coarse = Curve_of_points("coarser", Sampled(Sharp_knee, 0.15, 0.0004));
  Standard_result r = Evaluate_curve(too_coarse.F, too_coarse.x, too_coarse.specimen, Options{});
  EXPECT_FALSE(r.modulus.determined);
  EXPECT_EQ(r.modulus.why.code, Refusal_code::Band_too_few_rows);
  EXPECT_EQ(Why(r, "Rp0.2"), Refusal_code::Modulus_unknown);
  EXPECT_EQ(Why(r, "Ag"), Refusal_code::Modulus_unknown);
  EXPECT_NEAR(Quantity_value(r, "Rm"), Sharp_knee(0.15), 1e-9);
}

// A record that goes on after fracture: the force falls to a tail in the
// elastic range that rises again a little. Elongations stop at fracture and
// the tail never enters the modulus fit.
TEST(Standard_constructed_curve_test, PostFractureTailIsCutOff) {
  auto points = Sampled(Sharp_knee, 0.15, 2e-5);
  double fracture_strain = points.back().second;
  for (int k = 1; k <= 200; ++k) points.emplace_back(40 + 0.05 * k, fracture_strain + k * 2e-5);
  Test_curve c = Curve_of_points("tail", points);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.fracture_detected);
  EXPECT_EQ(r.end_row, static_cast<int32_t>(points.size()) - 201);
  EXPECT_LT(r.modulus.last_row, r.Fm_row);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
  EXPECT_NEAR(Quantity_value(r, "At"), 15, 1e-9);
}

// A toe that reaches to 18 % of Fm, into the band: the fit bends and says so.
TEST(Standard_constructed_curve_test, ToeReachingIntoTheBandIsToldOf) {
  const double slack = 0.002, toe = 0.0004;
  auto law = [&](double e) {
    if (e <= slack) return 0.0;
    if (e <= slack + 2 * toe) return 200000 * (e - slack) * (e - slack) / (4 * toe);
    return Sharp_knee(e - slack - toe);
  };
  Test_curve c = Curve_of_points("long toe", Sampled(law, 0.15, 2e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_LT(r.modulus.E_MPa, 200000);
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_NE(r.warnings.back().find("a toe region may reach into the band; raise its lower limit"), std::string::npos)
      << r.warnings.back();
  // Raised above the toe, the band gives the modulus again, without warnings.
  Options raised;
  raised.band_lower = 0.2;
  r = Evaluate_curve(c.F, c.x, c.specimen, raised);
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
  EXPECT_EQ(r.warnings, std::vector<std::string>{});
}

TEST(Standard_constructed_curve_test, FixedModulusWithFittedFootKeepsTheToeCorrection) {
  auto law = [](double e) { return e <= 0.001 ? 0.0 : Sharp_knee(e - 0.001); };
  Test_curve c = Curve_of_points("fixed", Sampled(law, 0.15, 2e-5));
  Options options;
  options.fixed_modulus = Fixed_modulus{200000, false};
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, options);
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_TRUE(r.modulus.fixed);
  EXPECT_NEAR(r.modulus.foot_mm, 0.001 * Bar_gauge, 1e-9);
  EXPECT_TRUE(std::isnan(r.modulus.Sm_m));
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 300 + 1000 * (0.6985 / 199 - 0.0015), 1e-3);
}

// Linear to 100 MPa at 0.05 % strain, then hardening of 2 GPa to 399 MPa:
// a low proof-to-tensile ratio. The 0.2 % offset line 200000 (ε − 0.002)
// meets the hardening line at ε = 499 / 198000, σ = 104.0404 MPa, far below
// 40 % of Fm: the standard band would fit mostly plastic rows. The modulus is
// refused (with everything that needs it); a band below the knee gives it.
double Low_proof_ratio(double e) { return e <= 0.0005 ? 200000 * e : 100 + 2000 * (e - 0.0005); }

TEST(Standard_constructed_curve_test, BandPastTheProofStrengthRefusesTheModulus) {
  Test_curve c = Curve_of_points("low ratio", Sampled(Low_proof_ratio, 0.15, 2e-5));
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_FALSE(r.modulus.determined);
  EXPECT_EQ(r.modulus.why.code, Refusal_code::Band_in_plastic_range);
  EXPECT_NE(r.modulus.why.sentence.find("lower the band's upper limit"), std::string::npos) << r.modulus.why.sentence;
  EXPECT_EQ(Why(r, "Rp0.2"), Refusal_code::Modulus_unknown);
  EXPECT_EQ(Why(r, "Ag"), Refusal_code::Modulus_unknown);
  EXPECT_NEAR(Quantity_value(r, "Rm"), Low_proof_ratio(0.15), 1e-9);

  Options below_the_knee;
  below_the_knee.band_lower = 0.05;
  below_the_knee.band_upper = 0.20;
  r = Evaluate_curve(c.F, c.x, c.specimen, below_the_knee);
  ASSERT_TRUE(r.modulus.determined) << r.modulus.why.sentence;
  EXPECT_NEAR(r.modulus.E_MPa, 200000, 1e-6 * 200000);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2"), 200000 * 499.0 / 198000 - 400, 1e-6);
}

TEST(Standard_constructed_curve_test, SettableBandMovesTheFit) {
  Test_curve c = Ramberg_osgood_curve(200000, 350, 12, 480, 3000);
  Options options;
  options.band_lower = 0.2;
  options.band_upper = 0.5;
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, options);
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.band_force_low_N, 0.2 * 480 * Bar_area(), 1e-6);
  EXPECT_NEAR(r.modulus.band_force_high_N, 0.5 * 480 * Bar_area(), 1e-6);
  EXPECT_GE(c.F[r.modulus.first_row], r.modulus.band_force_low_N);
  EXPECT_LE(c.F[r.modulus.last_row], r.modulus.band_force_high_N);
}

TEST(Standard_constructed_curve_test, TotalExtensionStrengthReadsTheCurveAtTheExtension) {
  Test_curve c = Curve_of_points("knee", Sampled(Sharp_knee, 0.15, 2e-5));
  Options options;
  options.total_extensions_percent = {0.5};
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, options);
  EXPECT_NEAR(Quantity_value(r, "Rt0.5"), Sharp_knee(0.005), 1e-6);
  ASSERT_EQ(r.constructions.size(), 2u);
  EXPECT_TRUE(r.constructions[1].vertical);
  EXPECT_NEAR(r.constructions[1].point_x_mm, 0.005 * Bar_gauge, 1e-9);
}

TEST(Standard_constructed_curve_test, CompressionCurveWithNegativeSignsGivesRpcAndRefusesRmcWithoutFailure) {
  Test_curve c = Ramberg_osgood_curve(100000, 300, 15, 420, 2000);
  for (double& F : c.F) F = -F;
  for (double& x : c.x) x = -x;
  Options options;
  options.kind = Test_kind::Compression;
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, options);
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_NEAR(r.modulus.E_MPa, 100000, 0.002 * 100000);
  EXPECT_NEAR(Quantity_value(r, "Rpc0.2"), 300, 0.002 * 300);
  EXPECT_EQ(Why(r, "Rmc"), Refusal_code::No_maximum);
  EXPECT_EQ(Find_quantity(r, "ReH"), nullptr);
}

struct Refusal_case {
  const char* name;
  Specimen specimen;
  std::vector<double> F, x;
  Refusal_code code;
};

void PrintTo(const Refusal_case& c, std::ostream* os) { *os << c.name; }

class Standard_refusal_test : public testing::TestWithParam<Refusal_case> {};

TEST_P(Standard_refusal_test, EveryQuantitySaysWhy) {
  const Refusal_case& k = GetParam();
  Standard_result r = Evaluate_curve(k.F, k.x, k.specimen, Options{});
  EXPECT_EQ(r.curve_refusal.code, k.code);
  EXPECT_FALSE(r.modulus.determined);
  ASSERT_FALSE(r.results.empty());
  for (const Quantity& q : r.results) {
    EXPECT_FALSE(q.value) << q.symbol;
    EXPECT_EQ(q.why.code, k.code) << q.symbol;
    EXPECT_FALSE(q.why.sentence.empty()) << q.symbol;
  }
}

const std::vector<double> Ramp = {0, 1, 2, 3, 4, 5, 6};
INSTANTIATE_TEST_SUITE_P(
    BadInput, Standard_refusal_test,
    testing::Values(Refusal_case{"no_area", {0, 50, {}, {}}, Ramp, Ramp, Refusal_code::Bad_specimen},
                    Refusal_case{"short", {10, 50, {}, {}}, {0, 1, 2}, {0, 1, 2}, Refusal_code::Bad_curve},
                    Refusal_case{"unequal", {10, 50, {}, {}}, Ramp, {0, 1, 2, 3, 4}, Refusal_code::Bad_curve},
                    Refusal_case{"not_finite", {10, 50, {}, {}}, {0, 1, NAN, 3, 4, 5}, Ramp,
                                 Refusal_code::Bad_curve},
                    Refusal_case{"infinite_extension", {10, 50, {}, {}}, Ramp, {0, INFINITY, 2, 3, 4, 5, 6},
                                 Refusal_code::Bad_curve},
                    Refusal_case{"infinite_last_force", {10, 50, {}, {}}, {0, 1, 2, 3, 4, 5, -INFINITY}, Ramp,
                                 Refusal_code::Bad_curve},
                    Refusal_case{"no_force", {10, 50, {}, {}}, {0, -1, -2, -3, -4, -5, -6}, Ramp,
                                 Refusal_code::No_force}),
    [](const testing::TestParamInfo<Refusal_case>& info) { return std::string(info.param.name); });

// The strength needs the cross-section only: without a gauge length it is
// still given (the highest force, 6 N at the last row, over 10 mm²), and
// every other quantity is refused for the gauge length.
TEST(Standard_constructed_curve_test, WithoutAGaugeLengthOnlyTheStrengthIsGiven) {
  Standard_result r = Evaluate_curve(Ramp, Ramp, Specimen{10, 0, {}, {}}, Options{});
  EXPECT_EQ(r.curve_refusal.code, Refusal_code::None);
  EXPECT_FALSE(r.modulus.determined);
  EXPECT_EQ(r.modulus.why.code, Refusal_code::Bad_specimen);
  ASSERT_GT(r.results.size(), 1u);
  for (const Quantity& q : r.results) {
    if (q.symbol == "Rm") {
      EXPECT_DOUBLE_EQ(q.value.value_or(0), 0.6);
      EXPECT_EQ(q.row, 6);
    } else {
      EXPECT_FALSE(q.value) << q.symbol;
      EXPECT_EQ(q.why.code, Refusal_code::Bad_specimen) << q.symbol;
    }
  }
}

TEST(Standard_constructed_curve_test, FinalLengthShorterThanL0IsRefused) {
  Test_curve c = Curve_of_points("knee", Sampled(Sharp_knee, 0.15, 2e-5));
  c.specimen.Lu_mm = 49.0;
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_EQ(Why(r, "A"), Refusal_code::Bad_final_length);
  c.specimen.Lu_mm = 62.0;
  r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  EXPECT_DOUBLE_EQ(Quantity_value(r, "A"), 24.0);
}

}  // namespace

namespace {

// Random walks of every length from 5 to 400 rows, some with values that are
// not finite or enormous: the evaluation never fails, and every quantity has
// a finite value or a reason.
TEST(Standard_any_curve_test, EveryQuantityHasAFiniteValueOrAReason) {
  std::mt19937 generator(11);
  std::normal_distribution<double> step(0.5, 1.0);
  std::uniform_int_distribution<int> rows(5, 400), odd(0, 20);
  for (int k = 0; k < 300; ++k) {
    int n = rows(generator);
    std::vector<double> F(static_cast<size_t>(n)), x(static_cast<size_t>(n));
    double f = 0, e = 0;
    for (int i = 0; i < n; ++i) {
      f += step(generator) * 100;
      e += std::abs(step(generator)) * 0.01;
      F[static_cast<size_t>(i)] = f;
      x[static_cast<size_t>(i)] = e;
    }
    int kind = odd(generator);
    if (kind == 0) F[static_cast<size_t>(n / 2)] = NAN;
    if (kind == 1) x[static_cast<size_t>(n / 3)] = INFINITY;
    if (kind == 2) F[static_cast<size_t>(n - 1)] = 1e300;
    Options options;
    options.kind = kind % 2 == 0 ? Test_kind::Tension : Test_kind::Compression;
    options.total_extensions_percent = {0.5};
    Standard_result r = Evaluate_curve(F, x, {50, 25, 25, 30}, options);
    ASSERT_FALSE(r.results.empty());
    for (const Quantity& q : r.results) {
      if (q.value) {
        EXPECT_TRUE(std::isfinite(*q.value)) << q.symbol << " of curve " << k;
      } else {
        EXPECT_FALSE(q.why.sentence.empty()) << q.symbol << " of curve " << k;
      }
    }
    if (r.modulus.determined) {
      EXPECT_TRUE(std::isfinite(r.modulus.E_MPa) && r.modulus.E_MPa > 0);
    }
  }
}

}  // namespace
