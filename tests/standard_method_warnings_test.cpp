// The method's answer next to the standard evaluation: each implausible
// part of it gives one warning with the numbers, and an answer that agrees
// gives none.
#include <gtest/gtest.h>

#include <algorithm>

#include "standard_curves.h"

namespace {

using namespace tmet::standard;

// Linear to 300 MPa at 0.15 % (E = 200 GPa), hardening at 1 GPa to 15 %.
double Knee(double e) { return e <= 0.0015 ? 200000 * e : 300 + 1000 * (e - 0.0015); }

class Standard_method_warnings_test : public testing::Test {
 protected:
  Standard_method_warnings_test() {
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k <= 7500; ++k) points.emplace_back(Knee(k * 2e-5), k * 2e-5);
    curve = Curve_of_points("knee", points);
    standard = Evaluate_curve(curve.F, curve.x, curve.specimen, Options{});
  }

  std::vector<std::string> Warnings(const Method_answer& method) const {
    return Method_warnings(method, standard, curve.F, curve.x);
  }

  static bool Has(const std::vector<std::string>& warnings, const std::string& part) {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }

  Test_curve curve;
  Standard_result standard;
};

TEST_F(Standard_method_warnings_test, AgreeingAnswerGivesNoWarning) {
  Method_answer method;
  method.E_GPa = 201;
  method.segment_first_row = 10;
  method.segment_last_row = 40;
  method.Fp_N = standard.constructions.at(0).point_F_N * 1.01;
  EXPECT_EQ(Warnings(method), std::vector<std::string>{});
}

TEST_F(Standard_method_warnings_test, SegmentInTheHardeningRangeIsNamedPlastic) {
  // A line through rows 1000 and 1010 of the hardening range (slope 1 GPa).
  Method_answer method;
  method.E_GPa = 1;
  method.line = std::array<double, 4>{curve.x[1000], curve.F[1000], curve.x[1010], curve.F[1010]};
  auto warnings = Warnings(method);
  ASSERT_TRUE(Has(warnings, "plastic range, past Rp0.2")) << testing::PrintToString(warnings);
  EXPECT_TRUE(Has(warnings, "the method's E = 1 GPa differs from the standard E = 200 GPa by -99.5 %"));
}

TEST_F(Standard_method_warnings_test, SegmentAboveTheBandIsNamed) {
  Method_answer method;
  method.segment_first_row = 50;   // 200 MPa, 45 % of Fm
  method.segment_last_row = 70;    // 280 MPa
  auto warnings = Warnings(method);
  EXPECT_TRUE(Has(warnings, "lies above the band of the standard fit")) << testing::PrintToString(warnings);
}

TEST_F(Standard_method_warnings_test, MarkedSegmentRunningIntoThePlasticRangeIsNamed) {
  Method_answer method;
  method.segment_first_row = 20;
  method.segment_last_row = 400;   // 80 and 306.5 MPa of Fm = 448.5 MPa; Rp0.2 at 0.35 %
  auto warnings = Warnings(method);
  EXPECT_TRUE(Has(warnings, "(rows 20–400, 17.8–68.3 % of Fm) reaches into the plastic range, past Rp0.2 = 302 MPa"))
      << testing::PrintToString(warnings);
}

TEST_F(Standard_method_warnings_test, ProofForceAtTheFirstRowsIsNamed) {
  Method_answer method;
  method.Fp_N = curve.F[1];
  auto warnings = Warnings(method);
  EXPECT_TRUE(Has(warnings, "is reached at row 1, the start of the curve")) << testing::PrintToString(warnings);
  EXPECT_TRUE(Has(warnings, "differs from the force at Rp0.2"));
}

TEST_F(Standard_method_warnings_test, FailedMethodBesideAStandardModulusIsNamed) {
  Method_answer method;
  method.status = 6;
  EXPECT_EQ(Warnings(method), std::vector<std::string>{"the method ended with status 6; the standard evaluation gives E = 200 GPa"});
}

TEST(Standard_method_warnings_refused_test, ModulusWhereTheStandardRefusesItIsNamed) {
  std::vector<std::pair<double, double>> points;
  for (int k = 0; k <= 375; ++k) points.emplace_back(Knee(k * 4e-4), k * 4e-4);
  Test_curve coarse = Curve_of_points("coarse", points);
  Standard_result standard = Evaluate_curve(coarse.F, coarse.x, coarse.specimen, Options{});
  ASSERT_FALSE(standard.modulus.determined);
  Method_answer method;
  method.E_GPa = 190;
  auto warnings = Method_warnings(method, standard, coarse.F, coarse.x);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the method reports E = 190 GPa, but the standard evaluation refused the modulus: only 2 rows"),
            std::string::npos)
      << warnings[0];
}

}  // namespace

namespace {

// The method's strengths against the standard's on the knee (no yield
// point; Rp0.2 where 200 GPa × (e − 0.2 %) meets the hardening line:
// e = 698.5 / 199000, 302.0 MPa).
struct Strength_case {
  std::string name;
  std::vector<Method_answer::Counterpart> counterparts;
  std::optional<double> Rm_MPa;
  std::vector<std::string> warnings;  // parts of the warnings expected; none when empty
};

class Method_strength_warnings_test : public Standard_method_warnings_test,
                                      public testing::WithParamInterface<Strength_case> {};

TEST_P(Method_strength_warnings_test, HoldsTheMethodsStrengthsAgainstTheStandards) {
  Method_answer method;
  method.counterparts = GetParam().counterparts;
  method.Rm_MPa = GetParam().Rm_MPa;
  auto warnings = Warnings(method);
  if (GetParam().warnings.empty()) EXPECT_EQ(warnings, std::vector<std::string>{});
  for (const std::string& part : GetParam().warnings) EXPECT_TRUE(Has(warnings, part)) << testing::PrintToString(warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, Method_strength_warnings_test,
    testing::Values(
        Strength_case{"proof_strength_agrees", {{"σp0.2", "Rp0.2", 305}}, std::nullopt, {}},
        Strength_case{"proof_strength_differs",
                      {{"σp0.2", "Rp0.2", 340}},
                      std::nullopt,
                      {"the method's σp0.2 = 340 MPa differs from the standard Rp0.2 = 302 MPa by +12.6 % (more than 10 %)"}},
        Strength_case{"upper_yield_point_where_the_standard_finds_none",
                      {{"σsu", "ReH", 301}},
                      std::nullopt,
                      {"the method reports σsu = 301 MPa where the standard evaluation finds no upper yield point"}},
        Strength_case{"lower_yield_point_above_the_upper_and_at_Fm",
                      {{"σsu", "ReH", 301}, {"σsL", "ReL", 450}},
                      450.02,
                      {"the method's σsL = 450 MPa lies above its σsu = 301 MPa",
                       "the method's σsL = 450 MPa equals its σb = 450 MPa: the lower yield point was taken at the "
                       "maximum force"}}),
    [](const testing::TestParamInfo<Strength_case>& info) { return info.param.name; });

}  // namespace

namespace {

TEST(Method_yield_point_warning_test, AnUpperYieldPointTheMethodMissesIsNamed) {
  Standard_result standard;
  Quantity ReH;
  ReH.symbol = "ReH";
  ReH.unit = "MPa";
  ReH.value = 290;
  ReH.row = 41;
  standard.results.push_back(ReH);
  Method_answer method;
  method.yield_asked = true;
  std::vector<double> none;
  EXPECT_EQ(Method_warnings(method, standard, none, none),
            std::vector<std::string>{"the standard evaluation finds an upper yield point ReH = 290 MPa at row 41, the "
                                     "method none"});
  method.yield_asked = false;  // not asked for: nothing to miss
  EXPECT_EQ(Method_warnings(method, standard, none, none), std::vector<std::string>{});
}

}  // namespace
