// The standard evaluation on the recorded tensile tests of
// tests/data/recorded, at their recorded specimen sizes: every curve
// gives E with its quality figures, Rp0.2, Rm, Ag, Agt (and A where Lu is
// known); the 1045 curves with an upper yield point give ReH and ReL; the
// Al 6061-T6 curves reproduce their published tensile strength and proof
// strength.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "standard_curves.h"

namespace {

using namespace tmet::standard;

struct Recorded_case {
  const char* file;
  double E_least_GPa;   // handbook modulus of the material, generous range
  double E_most_GPa;
  bool yield_point;     // the curve shows an upper yield point with a drop
  bool tail;            // the record goes on past fracture
};

void PrintTo(const Recorded_case& c, std::ostream* os) { *os << c.file; }

class Standard_recorded_curve_test : public testing::TestWithParam<Recorded_case> {};

TEST_P(Standard_recorded_curve_test, GivesModulusStrengthsAndElongations) {
  const Recorded_case& rc = GetParam();
  Test_curve c = Recorded_curve(rc.file);
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_TRUE(r.modulus.determined) << r.modulus.why.sentence;
  EXPECT_GE(r.modulus.E_MPa / 1000, rc.E_least_GPa);
  EXPECT_LE(r.modulus.E_MPa / 1000, rc.E_most_GPa);
  EXPECT_GT(r.modulus.R2, 0.99);
  EXPECT_LT(r.modulus.R2, 1.0);
  EXPECT_GT(r.modulus.Sm_m, 0.0);
  EXPECT_LT(r.modulus.Sm_m, 0.02);
  EXPECT_EQ(r.modulus.quality_met, r.modulus.R2 >= 0.9995 && r.modulus.Sm_m <= 0.01);

  double Fm = *std::max_element(c.F.begin(), c.F.end());
  EXPECT_DOUBLE_EQ(Quantity_value(r, "Rm"), Fm / c.specimen.area_mm2);
  double Rp = Quantity_value(r, "Rp0.2");
  EXPECT_GT(Rp, 0.4 * Quantity_value(r, "Rm"));
  EXPECT_LT(Rp, Quantity_value(r, "Rm"));
  double Ag = Quantity_value(r, "Ag"), Agt = Quantity_value(r, "Agt");
  EXPECT_GT(Ag, 1.0);
  // Agt − Ag is the elastic part at Fm: Rm / E.
  EXPECT_NEAR(Agt - Ag, Quantity_value(r, "Rm") / r.modulus.E_MPa * 100, 1e-9);

  const Quantity* A = Find_quantity(r, "A");
  ASSERT_NE(A, nullptr);
  if (c.specimen.Lu_mm) {
    EXPECT_DOUBLE_EQ(A->value.value_or(NAN), (*c.specimen.Lu_mm - 25.4) / 25.4 * 100);
  } else {
    EXPECT_FALSE(A->value);
    EXPECT_EQ(A->why.code, Refusal_code::No_final_length);
  }

  const Quantity* ReH = Find_quantity(r, "ReH");
  ASSERT_NE(ReH, nullptr);
  if (rc.yield_point) {
    EXPECT_GT(Quantity_value(r, "ReH"), Quantity_value(r, "ReL"));
    EXPECT_GT(Quantity_value(r, "ReL"), 0.9 * Quantity_value(r, "ReH"));
    EXPECT_GT(Quantity_value(r, "Ae"), 0.2);
  } else {
    EXPECT_EQ(ReH->why.code, Refusal_code::No_yield_point) << ReH->why.sentence;
  }

  // The sheet records run on past fracture into a tail at the elastic
  // forces: the evaluation stops before it.
  EXPECT_EQ(r.fracture_detected, rc.tail);
  if (rc.tail) {
    EXPECT_LT(r.end_row, static_cast<int32_t>(c.F.size()) - 1);
    EXPECT_GT(c.F[r.end_row], 0.5 * Fm);
    EXPECT_GT(Quantity_value(r, "At"), Agt);
  }
}

// Handbook moduli: carbon steels 190–215 GPa, aluminium alloys 68–72 GPa;
// the ranges allow for the scatter of extensometer records at these sizes.
INSTANTIATE_TEST_SUITE_P(
    RealCurves, Standard_recorded_curve_test,
    testing::Values(Recorded_case{"gibbons_1045N_1.csv", 170, 240, true, false},
                    Recorded_case{"gibbons_1045N_2.csv", 170, 240, false, false},
                    Recorded_case{"gibbons_1045N_3.csv", 170, 240, true, false},
                    Recorded_case{"bezborodow_St1594.csv", 150, 240, false, true},
                    Recorded_case{"bezborodow_Al5005.csv", 50, 85, false, true},
                    Recorded_case{"matcal_6061T6_CA-RD-01.csv", 55, 90, false, false},
                    Recorded_case{"matcal_6061T6_CA-RD-02.csv", 55, 90, false, false},
                    Recorded_case{"matcal_6061T6_CA-RD-03.csv", 55, 90, false, false},
                    Recorded_case{"matcal_6061T6_CA-RD-04.csv", 55, 90, false, false}),
    [](const testing::TestParamInfo<Recorded_case>& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

// The second 1045 record yields along a plateau but its force falls only
// from 17.45 kN to 17.43 kN after the elastic range, two steps of the load
// column's resolution: no upper yield point, and the reason gives that fall
// beside the threshold (0.5 % of Fm = 0.005 × 29.67 kN).
TEST(Standard_recorded_curve_reason_test, SmallFallOfTheForceIsNamedWhereNoYieldPointIsFound) {
  Test_curve c = Recorded_curve("gibbons_1045N_2.csv");
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  const Quantity* ReH = Find_quantity(r, "ReH");
  ASSERT_NE(ReH, nullptr);
  EXPECT_EQ(ReH->why.code, Refusal_code::No_yield_point);
  EXPECT_NE(ReH->why.sentence.find("never falls by more than 148.35 N"), std::string::npos) << ReH->why.sentence;
  EXPECT_NE(ReH->why.sentence.find("its largest fall there is 20 N"), std::string::npos) << ReH->why.sentence;
}

// The St1594 record carries the stress that the testing machine's software
// computed beside the load over the recorded 2.9 × 11.7 mm: Rm is its
// highest value. (The Al5005 record's stress column divides by 36.0 mm², not
// by the 3.0 × 11.9 = 35.7 mm² of its header, so it is no reference.)
TEST(Standard_recorded_reference_test, SheetTensileStrengthIsTheMachinesHighestStress) {
  Test_curve c = Recorded_curve("bezborodow_St1594.csv");
  std::vector<double> stress = Recorded_stress_MPa("bezborodow_St1594.csv");
  ASSERT_EQ(stress.size(), c.F.size());
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  // The file gives the stress to five decimals.
  EXPECT_NEAR(Quantity_value(r, "Rm"), *std::max_element(stress.begin(), stress.end()), 1e-5);
}

// On CA-RD-04 the upper half of the default band is flatter than the lower
// half. Lowering the upper limit makes E worse (the band 10–25 % reaches
// into the toe); the advice, computed from the neighbouring bands, is to
// raise the lower limit, and the band it names gives, evaluated on its
// own, the E and quality it states.
TEST(Standard_recorded_advice_test, BandAdviceNamesTheLimitToMoveAndWhatItGives) {
  Test_curve c = Recorded_curve("matcal_6061T6_CA-RD-04.csv");
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, Options{});
  ASSERT_FALSE(r.modulus.quality_met);
  ASSERT_FALSE(r.warnings.empty());
  const std::string& advice = r.warnings.back();
  EXPECT_NE(advice.find("raise its lower limit to 20 % of Fm: the band 20–40 % gives E = "), std::string::npos)
      << advice;
  EXPECT_EQ(advice.find("lower its upper limit"), std::string::npos) << advice;
  Options advised;
  advised.band_lower = 0.2;
  Standard_result better = Evaluate_curve(c.F, c.x, c.specimen, advised);
  EXPECT_TRUE(better.modulus.quality_met);
  char E_text[32];
  std::snprintf(E_text, sizeof E_text, "E = %.4g GPa", better.modulus.E_MPa / 1000);
  EXPECT_NE(advice.find(E_text), std::string::npos) << advice << " / " << E_text;
  EXPECT_NE(advice.find("(within the quality limits)"), std::string::npos);
}

class Standard_published_6061_test : public testing::TestWithParam<int> {};

// The published tensile strength is the highest engineering stress of the
// record; the published yield is the 0.2 % offset strength with a fixed
// modulus of 10,000 ksi through the origin.
TEST_P(Standard_published_6061_test, ReproducesPublishedStrengths) {
  int k = GetParam();
  Published_6061 published = Published_6061_metrics().at(static_cast<size_t>(k - 1));
  Test_curve c = Recorded_curve("matcal_6061T6_CA-RD-0" + std::to_string(k) + ".csv");
  Options options;
  options.fixed_modulus = Fixed_modulus{10000 * Mpa_per_ksi, true};
  Standard_result r = Evaluate_curve(c.F, c.x, c.specimen, options);
  ASSERT_TRUE(r.modulus.determined);
  EXPECT_TRUE(r.modulus.fixed);
  EXPECT_EQ(r.modulus.foot_mm, 0.0);
  EXPECT_NEAR(Quantity_value(r, "Rm") / Mpa_per_ksi, published.ultimate_ksi, 5e-13 * published.ultimate_ksi);
  EXPECT_NEAR(Quantity_value(r, "Rp0.2") / Mpa_per_ksi, published.yield_ksi, 0.005 * published.yield_ksi);
  // Strain at ultimate: Agt read at the row of Fm.
  EXPECT_NEAR(Quantity_value(r, "Agt") / 100, published.strain_at_ultimate, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(RealCurves, Standard_published_6061_test, testing::Values(1, 2, 3, 4));

}  // namespace
