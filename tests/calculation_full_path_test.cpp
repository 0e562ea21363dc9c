// The calculations through the host's way in: Set_Proc, Set_Data_Ch and
// Set_Data with the tensile (1) and compression (2) methods, checking the
// results, points and line in JgDataOk, the operator messages and the
// follow-ups; and one recorded tensile curve from the shared data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calculation_test_support.h"
#include "hand_curves.h"
#include <tmet/message_box.h>
#include "test_support.h"

using namespace tmet;

namespace {

class Calculation_full_path_test : public Calculation_test {
 protected:
  void Select(const char16_t* method) {
    ASSERT_TRUE(tmet.Init().Ok());
    ASSERT_TRUE(Select_method(tmet, method).Ok());
    ASSERT_TRUE(Set_channels(tmet, {u"负荷", u"变形", u"时间", u"引伸计"}).Ok());
    host.events.clear();
    host.results.clear();
    Clear_recorded_message_boxes();
  }
  // Set_Data with the curve on the given channels, the marks and the
  // specimen values Val1(0..8).
  Tmet_status Evaluate(const Curve_points& curve, uint8_t x_ch, uint8_t f_ch, std::vector<Variant> val1) {
    Tmet_state& s = State();
    Set_data_arguments a;
    a.Data_ptr = curve.Rows();
    a.Data = Host_curve_of(curve, 4, x_ch, f_ch);
    a.S_point_ptr.assign(s.S_point_ptr.begin(), s.S_point_ptr.end());
    a.S_point_ch.assign(s.S_point_ch.begin(), s.S_point_ch.end());
    a.Two_point_ptr.assign(s.Two_point_ptr.begin(), s.Two_point_ptr.end());
    a.Two_point_ch = s.Two_point_ch;
    a.Val1 = std::move(val1);
    return a.Call(tmet);
  }
  // The configuration and marks of a hand case, kept from its set-up while
  // Set_Data replaces the curve and the specimen values.
  static std::vector<Variant> Tensile_specimen() { return {u"矩形", 4.0, 5.0, 50.0, Variant(), 50.0, 62.0, 0.0, 0.0}; }
  static std::vector<Variant> Compression_specimen() { return {u"其他", 25.0, 0.0, 50.0, Variant(), 0.0, 0.0, 0.0, 0.0}; }

  static float Reported(const Recording_listener::Result_event& event, const Text& name) {
    for (int k = 0; k <= 20; ++k)
      if (event.Jg_name[k] == name) return event.Jg[k];
    ADD_FAILURE() << "not reported: " << Text_to_utf8(name);
    return -1;
  }
  std::vector<Text> Messages() const {
    std::vector<Text> texts;
    for (const auto& box : Recorded_message_boxes()) texts.push_back(box.text);
    return texts;
  }

  Temp_folder folder;
  Recording_listener host;
  Tmet_Class tmet{&host};
};

TEST_F(Calculation_full_path_test, TensileSuccessReportsResultsTwice) {
  Select(u"拉伸试验");
  Set_up_tensile_hand_case();  // configuration and marks; Set_Data brings the curve
  ASSERT_TRUE(Evaluate(Tensile_hand_curve(), Tensile_hand_x_ch, Tensile_hand_f_ch, Tensile_specimen()).Ok());
  EXPECT_EQ(host.events, (std::vector<std::string>{"JgDataOk", "JgDataOk"}));
  EXPECT_TRUE(Messages().empty());
  const auto& r = host.results.back();
  // The specified values come back out of the names: 0.1, 0.2 and 0.5.
  EXPECT_FLOAT_EQ(Reported(r, u"Fp0.1(kN)"), 4.5f);
  EXPECT_FLOAT_EQ(Reported(r, u"σp0.2(MPa)"), 218.8f);
  EXPECT_FLOAT_EQ(Reported(r, u"Ft0.5(kN)"), 5.375f);
  EXPECT_FLOAT_EQ(Reported(r, u"σb(Mpa)"), 350.0f);  // Area 4 × 5 from Set_Data
  EXPECT_FLOAT_EQ(Reported(r, u"δ50(%)"), 24.0f);
  EXPECT_FLOAT_EQ(Reported(r, u"E(GPa)"), 20.0f);
  EXPECT_EQ(r.Two_p_lineXY_ch, (std::array<uint8_t, 2>{Tensile_hand_x_ch, Tensile_hand_f_ch}));
  EXPECT_FLOAT_EQ(r.Two_p_lineXY(1, 1), 28500.0f);
}

TEST_F(Calculation_full_path_test, TensileAutomaticPointsReachTheHost) {
  // Upper and lower yield found on the synthetic curve travel as marks 1, 2.
  Select(u"拉伸试验");
  Tensile_curve_shape shape;
  shape.yield = Yield_shape::Upper_lower;
  Tensile_curve_rows rows;
  Curve_points curve = Tensile_curve(shape, &rows);
  State().Xy_ch(0, 0) = 1;
  State().Xy_ch(0, 1) = 0;
  Want_results({u"Fsu(kN)", u"FsL(kN)", u"Fb(kN)"});
  ASSERT_TRUE(Evaluate(curve, 1, 0, Tensile_specimen()).Ok());
  ASSERT_EQ(host.events, (std::vector<std::string>{"JgDataOk", "JgDataOk"}));
  const auto& r = host.results.back();
  EXPECT_NEAR(r.S_point_ptr[1], rows.yield_row, 6);
  EXPECT_NEAR(r.S_point_ptr[2], rows.lower_row, 6);
  EXPECT_EQ(r.S_point_ch[1], 0);
  EXPECT_FLOAT_EQ(Reported(r, u"Fb(kN)"), 12.0f);
}

struct Follow_up_case {
  const char* name;
  void (*change)();
  const char16_t* message;  // nullptr: none
  std::vector<std::string> events;
};

class Tensile_follow_up_test : public Calculation_full_path_test,
                               public ::testing::WithParamInterface<Follow_up_case> {};

TEST_P(Tensile_follow_up_test, MessageAndFollowUpOfTheCode) {
  Select(u"拉伸试验");
  Set_up_tensile_hand_case();
  GetParam().change();
  ASSERT_TRUE(Evaluate(Tensile_hand_curve(), Tensile_hand_x_ch, Tensile_hand_f_ch, Tensile_specimen()).Ok());
  std::vector<Text> expected_messages;
  if (GetParam().message) expected_messages.push_back(GetParam().message);
  EXPECT_EQ(Messages(), expected_messages);
  EXPECT_EQ(host.events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Tensile_follow_up_test,
    ::testing::Values(
        // 4: the settings dialog follows, then one JgDataOk.
        Follow_up_case{"ElasticMarksReversed", [] { State().Two_point_ptr = {10, 1}; },
                       u"选取的弹性段线性太差！请重新选取", {"JgDataOk"}},
        Follow_up_case{"LowerYieldMarkOnAnotherChannel", [] { State().S_point_ch[2] = Tensile_hand_x_ch; },
                       u"下屈服点选取有误！请重新选取", {"MenuData", "JgDataOk"}},
        Follow_up_case{"YieldEndMarkOnAnotherChannel", [] { State().S_point_ch[3] = Tensile_hand_x_ch; },
                       u"屈服结束点选取有误！请重新选取", {"MenuData", "JgDataOk"}}),
    [](const ::testing::TestParamInfo<Follow_up_case>& info) { return std::string(info.param.name); });

TEST_F(Calculation_full_path_test, UpperYieldNotFoundOpensTheDialogWithoutMenus) {
  // The first 25 rows of the hand curve: no slope turn can be found, so no
  // upper yield point while the lower one is to be searched: code 2.
  Select(u"拉伸试验");
  Set_up_tensile_hand_case();
  State().Sub_menu_en[1] = Vb_false;
  State().Sub_menu_en[2] = Vb_false;
  Curve_points short_curve = Tensile_hand_curve();
  short_curve.X.resize(25);
  short_curve.F.resize(25);
  ASSERT_TRUE(Evaluate(short_curve, Tensile_hand_x_ch, Tensile_hand_f_ch, Tensile_specimen()).Ok());
  EXPECT_EQ(Messages(), std::vector<Text>{u"上屈服点计算有误！请改为手动选取"});
  EXPECT_EQ(host.events, std::vector<std::string>{"JgDataOk"});
}

TEST_F(Calculation_full_path_test, TensileArithmeticFaultFailsTheCallWithoutEvents) {
  Select(u"拉伸试验");
  Set_up_tensile_hand_case();
  std::vector<Variant> specimen = Tensile_specimen();
  specimen[1] = 0.0;  // Area 0 while σb is wanted
  Tmet_status status = Evaluate(Tensile_hand_curve(), Tensile_hand_x_ch, Tensile_hand_f_ch, specimen);
  EXPECT_EQ(status.error, Tmet_error_kind::Division_by_zero);
  EXPECT_TRUE(host.events.empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FLOAT_EQ(Result_named(u"Fb(kN)"), 7.0f);  // stored before the fault
}

TEST_F(Calculation_full_path_test, CompressionSuccessReportsResultsTwice) {
  Select(u"压缩试验");
  Set_up_compression_hand_case();
  ASSERT_TRUE(
      Evaluate(Compression_hand_curve(), Compression_hand_x_ch, Compression_hand_f_ch, Compression_specimen()).Ok());
  EXPECT_EQ(host.events, (std::vector<std::string>{"JgDataOk", "JgDataOk"}));
  const auto& r = host.results.back();
  EXPECT_FLOAT_EQ(Reported(r, u"Fpc0.1(kN)"), 5.688f);
  EXPECT_FLOAT_EQ(Reported(r, u"Ftc0.5(kN)"), 6.313f);
  EXPECT_FLOAT_EQ(Reported(r, u"σbc(Mpa)"), 362.5f);
  EXPECT_FLOAT_EQ(Reported(r, u"Ec(GPa)"), 16.0f);
  EXPECT_FLOAT_EQ(r.Two_p_lineXY(0, 1), -125.0f);
}

TEST_F(Calculation_full_path_test, CompressionFailuresStoreNothing) {
  Select(u"压缩试验");
  Set_up_compression_hand_case();
  State().Two_point_ch = Compression_hand_x_ch;
  ASSERT_TRUE(
      Evaluate(Compression_hand_curve(), Compression_hand_x_ch, Compression_hand_f_ch, Compression_specimen()).Ok());
  EXPECT_EQ(Messages(), std::vector<Text>{u"弹性段选取有误！请重新选取"});
  EXPECT_EQ(host.events, (std::vector<std::string>{"MenuData", "JgDataOk"}));
  for (int k = 0; k <= 20; ++k) EXPECT_FLOAT_EQ(host.results.back().Jg[k], 0.0f);
}

// The real curve: Time (s), Extension (mm), Load (N), strain, stress (MPa)
// after 14 header lines.
struct Recorded_curve {
  Curve_points curve;
  float published_peak_stress = 0;
};

std::filesystem::path Recorded_folder() { return TMET_RECORDED_DIR; }

bool Read_bezborodow_curve(const std::filesystem::path& file, Recorded_curve& recorded) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  for (int k = 0; k < 14 && std::getline(in, line); ++k) {
  }
  while (std::getline(in, line)) {
    std::stringstream fields(line);
    std::string time, extension, load, strain, stress;
    if (!std::getline(fields, time, ',') || !std::getline(fields, extension, ',') || !std::getline(fields, load, ',') ||
        !std::getline(fields, strain, ',') || !std::getline(fields, stress, ','))
      continue;
    recorded.curve.X.push_back(std::stof(extension));
    recorded.curve.F.push_back(std::stof(load));
    recorded.published_peak_stress = std::max(recorded.published_peak_stress, std::stof(stress));
  }
  return recorded.curve.Rows() > 0;
}

TEST_F(Calculation_full_path_test, RecordedSteelSheetCurveGivesItsTensileStrength) {
  Recorded_curve recorded;
  std::filesystem::path file = Recorded_folder() / "bezborodow_St1594.csv";
  ASSERT_TRUE(Read_bezborodow_curve(file, recorded)) << "no recorded curve at " << file;
  Select(u"拉伸试验");
  State().Xy_ch(0, 0) = 1;  // extension
  State().Xy_ch(0, 1) = 0;  // load
  Want_results({u"Fb(kN)", u"σb(Mpa)", u"δgt(%)", u"E(GPa)", u"Fj(kN)"});
  // Rectangular 2.9 × 11.7 mm, gauge 50 mm; elastic line by slope.
  ASSERT_TRUE(Evaluate(recorded.curve, 1, 0, {u"矩形", 2.9, 11.7, 50.0, Variant(), 50.0, 50.0, 0.0, 0.0}).Ok());
  const auto& r = host.results.back();
  float peak_load = *std::max_element(recorded.curve.F.begin(), recorded.curve.F.end());
  EXPECT_NEAR(Reported(r, u"Fb(kN)"), peak_load / 1000.0f, 0.0006f);
  // The published stress column is the load over 33.93 mm².
  EXPECT_NEAR(Reported(r, u"σb(Mpa)"), recorded.published_peak_stress, 0.06f);
  EXPECT_GT(Reported(r, u"σb(Mpa)"), 300.0f);
  // On this low-force curve the absolute 0.3 N² residual test may refuse
  // every elastic window (code 6, the settings dialog follows); otherwise the
  // line's results are there too.
  if (host.events.size() == 2) {
    EXPECT_FLOAT_EQ(Reported(r, u"Fj(kN)"), Reported(r, u"Fb(kN)"));
  } else {
    EXPECT_EQ(Messages(), std::vector<Text>{u"自动计算弹性直线有误！请改为手动选取"});
  }
}

}  // namespace
