// Which results a stopped calculation leaves uncalculated: the stage at which
// each status code stops the tensile calculation, and the compression
// calculation's all-or-nothing.
#include <gtest/gtest.h>

#include <string>

#include "jobs/result_reasons.h"

using namespace tmet;
using namespace tmet::jobs;

namespace {

struct Reason_case {
  const char* label;
  int proc_no;
  int status;
  const char* name;
  float value;
  bool computed;
};

class Result_reasons_test : public testing::TestWithParam<Reason_case> {};

TEST_P(Result_reasons_test, ComputedOrNotByTheStageTheCodeStopsAt) {
  const Reason_case& c = GetParam();
  std::string why = Why_not_computed(c.proc_no, c.status, c.name, c.value);
  EXPECT_EQ(why.empty(), c.computed) << why;
  if (!c.computed && c.status != 0 && c.proc_no <= 2) {
    EXPECT_NE(why.find("status " + std::to_string(c.status)), std::string::npos) << why;
  }
}

const Reason_case Cases[] = {
    {"TensileSuccessKeepsAll", 1, 0, "E(GPa)", 205, true},
    {"TensileSuccessProofNotReached", 1, 0, "Fp0.2(kN)", 0, false},
    {"TensileElasticStopKeepsStrength", 1, 5, "σb(Mpa)", 430, true},
    {"TensileElasticStopKeepsYield", 1, 5, "σsu(Mpa)", 290, true},
    {"TensileElasticStopLosesModulus", 1, 5, "E(GPa)", 0, false},
    {"TensileElasticStopLosesFj", 1, 6, "Fj(kN)", 0, false},
    {"TensileElasticStopLosesFracture", 1, 13, "δ50(%)", 0, false},
    {"TensileYieldStopLosesYield", 1, 1, "Fs(kN)", 0, false},
    {"TensileYieldStopLosesUpper", 1, 10, "Fsu(kN)", 0, false},
    {"TensileYieldStopKeepsPeak", 1, 1, "Fb(kN)", 33.7f, true},
    {"TensileLowerStopKeepsFoundUpper", 1, 3, "Fsu(kN)", 22.7f, true},
    {"TensileLowerStopLosesLower", 1, 12, "FsL(kN)", 0, false},
    {"TensileUpperStopLosesUpper", 1, 2, "Fsu(kN)", 0, false},
    {"TensileYieldEndMarkKeepsAll", 1, 14, "δs(%)", 1.5f, true},
    {"TensileSuccessUpperYieldNotFound", 1, 0, "Fsu(kN)", 0, false},
    {"CompressionStopLosesAll", 2, 4, "Fbc(kN)", 0, false},
    {"CompressionSuccessKeepsStrength", 2, 0, "σbc(Mpa)", 600, true},
    {"CompressionSuccessNoYield", 2, 0, "Fsc(kN)", 0, false},
    {"BendCalculatesNothing", 3, 0, "Fbb(kN)", 0, false},
    {"ShearCalculatesNothing", 5, 0, "E(MPa)", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Stages, Result_reasons_test, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Reason_case>& info) { return std::string(info.param.label); });

}  // namespace
