// tmet run on single jobs: the output object, the event order for each kind
// of outcome, the table, the settings block, info and the dialog command.
#include <gtest/gtest.h>

#include <cmath>

#include "host_test_support.h"
#include <tmet/version.h>

using nlohmann::json;

namespace {

const json Round_bar = {{"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}};

class Run_test : public ::testing::Test {
 protected:
  Job_folder folder;

  // Runs job.json with --json and returns the output object.
  json Run_json(const std::vector<std::string>& extra_args = {}) {
    std::vector<std::string> args = {"run", "job.json", "--json"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    Program_run run = Run_tmet(folder, args);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Lines_of(run.out).size(), 1u) << run.out;
    return json::parse(run.out);
  }

  void Write_job(const std::string& method, const json& extra = Round_bar) {
    folder.Write("job.json", Job_json(method, "curve.csv", extra));
  }
};

// A value of the output object as the 32-bit float it was written from.
float As_float(const json& value) { return static_cast<float>(value.get<double>()); }

std::vector<std::string> Names_of(const json& results) {
  std::vector<std::string> names;
  for (const json& result : results) names.push_back(result["name"]);
  return names;
}

TEST_F(Run_test, SuccessfulTensileJobReportsEveryFieldAndTwoJgDataOk) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_job("拉伸试验");
  json output = Run_json();
  EXPECT_EQ(output["job"], "job.json");
  EXPECT_EQ(output["method"], "拉伸试验");
  EXPECT_EQ(output["status"], 0);
  // 10 x 3.1415926 x 10 / 4 = 78.539815, as a 32-bit float.
  EXPECT_EQ(As_float(output["area"]), static_cast<float>(78.539815));
  EXPECT_EQ(Names_of(output["results"]), (std::vector<std::string>{"Fb(kN)", "σb(Mpa)"}));
  ASSERT_EQ(output["points"].size(), 5u);
  EXPECT_TRUE(output["points"][0].contains("row") && output["points"][0].contains("channel"));
  EXPECT_EQ(output["line"]["x"].size(), 2u);
  EXPECT_EQ(output["line"]["y"].size(), 2u);
  EXPECT_EQ(output["line"]["channels"].size(), 2u);
  EXPECT_EQ(output["messages"], json::array());
  EXPECT_EQ(output["events"], json({"ProcName", "MenuData", "JgDataOk", "JgDataOk"}));
  EXPECT_TRUE(output["dialog"].is_null());
  EXPECT_EQ(output["settings_file"], folder.File("tmet.ini"));
}

TEST_F(Run_test, SuccessfulTensileJobCarriesTheCalculatedValuesAndLine) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
  // Load 10000 N/mm x deformation, 0.01 mm a row: the peak is 4000 N at row
  // 40, the curve ends at 0.5 mm.
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_job("拉伸试验");
  json output = Run_json();
  ASSERT_EQ(output["status"], 0);
  EXPECT_EQ(As_float(output["results"][0]["value"]), 4.0f);  // 4000 N / 1000
  // 4000 N / 78.53982 mm² = 50.929 MPa, one decimal.
  EXPECT_EQ(As_float(output["results"][1]["value"]), 50.9f);
  // The elastic line spans the whole deformation range on the straight rise.
  EXPECT_EQ(output["line"]["channels"], json({1, 0}));
  EXPECT_EQ(output["line"]["x"], json({0, 0.5}));
  EXPECT_NEAR(output["line"]["y"][0].get<double>(), 0, 1);
  EXPECT_NEAR(output["line"]["y"][1].get<double>(), 5000, 1);
}

TEST_F(Run_test, YieldMarkOnTheWrongChannelReportsCode10AndRaisesMenuData) {
  // The yield point is marked by hand (Sub_menu_en(0)), but on the
  // deformation channel 1 instead of the load channel 0.
  Write_settings_record(folder, 1, {.names = {"Fs(kN)"}, .sub_menu_en = {-1, 0, 0, 0, 0}});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  json extra = Round_bar;
  extra["marks"] = {{"points", json::array({json::array({20, 1})})}};
  Write_job("拉伸试验", extra);
  json output = Run_json();
  EXPECT_EQ(output["status"], 10);
  EXPECT_EQ(output["messages"], json({"屈服点选取有误！请重新选取"}));
  EXPECT_EQ(output["events"], json({"ProcName", "MenuData", "MenuData", "JgDataOk"}));
  EXPECT_TRUE(output["dialog"].is_null());
}

TEST_F(Run_test, YieldNotFoundReportsCode1AndOpensTheSettingsDialog) {
  // An automatic yield point on a curve of 25 rows or fewer: no slope turn
  // can be found.
  Write_settings_record(folder, 1, {.names = {"Fs(kN)"}});
  folder.Write("curve.csv", Peak_curve_csv(15, 5, 0.01, 10000));
  Write_job("拉伸试验");
  json output = Run_json();
  EXPECT_EQ(output["status"], 1);
  EXPECT_EQ(output["messages"], json({"屈服点计算有误！请改为手动选取"}));
  EXPECT_EQ(output["events"], json({"ProcName", "MenuData", "JgDataOk"}));
  EXPECT_EQ(output["dialog"], json({{"caption", "拉伸试验设置"}, {"tab", 2}}));
}

TEST_F(Run_test, MethodWithoutCalculationRaisesJgDataOkOnceWithItsConfiguredNames) {
  Write_settings_record(folder, 5, {.names = {"E(MPa)"}});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_job("剪切试验");
  json output = Run_json();
  EXPECT_EQ(output["status"], 0);
  ASSERT_EQ(output["results"].size(), 1u);
  EXPECT_EQ(output["results"][0]["name"], "E(MPa)");
  EXPECT_TRUE(output["results"][0]["value"].is_null());  // named, never calculated
  EXPECT_NE(output["results"][0]["why"].get<std::string>().find("calculates no results"), std::string::npos);
  EXPECT_EQ(output["messages"], json::array());
  EXPECT_EQ(output["events"], json({"ProcName", "MenuData", "JgDataOk"}));
  EXPECT_EQ(output["line"]["channels"], json({10, 10}));  // no line was ever calculated
}

TEST_F(Run_test, SettingsBlockOfAMethodWithoutDialogIsIgnored) {
  // Low-cycle fatigue has no dialog: Show_Sz_Form raises MenuData again and
  // the block, even with symbols of no catalogue, is not applied.
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  json extra = Round_bar;
  extra["settings"] = {{"outputs", {"Fb", "not a symbol"}}};
  Write_job("低周疲劳试验", extra);
  json output = Run_json();
  EXPECT_EQ(output["status"], 0);
  EXPECT_EQ(output["events"], json({"ProcName", "MenuData", "MenuData", "JgDataOk"}));
  EXPECT_FALSE(folder.Exists("tmet.ini"));
}

TEST_F(Run_test, AMethodNameTheComponentDoesNotListIsRefusedBeforeAnythingRuns) {
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  // A trailing blank, an English word, nothing (the names of the component's
  // unused method slots are empty): none is a name of the component.
  for (const std::string& name : {std::string("拉伸试验 "), std::string("tensile"), std::string()}) {
    Write_job(name);
    Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tmet: job.json: \"method\" \"" + name +
                           "\" is not a method of the component: use 拉伸试验, 压缩试验, 三点弯曲试验, "
                           "四点弯曲试验, 剪切试验, 低周疲劳试验\n");
    EXPECT_FALSE(folder.Exists("tmet.ini"));
  }
}

TEST_F(Run_test, TableShowsResultsStatusAndSettingsFile) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_job("拉伸试验");
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find("拉伸试验"), std::string::npos);
  EXPECT_NE(run.out.find("Fb(kN)"), std::string::npos);
  EXPECT_NE(run.out.find("σb(Mpa)"), std::string::npos);
  EXPECT_NE(run.out.find("status"), std::string::npos);
  EXPECT_NE(run.out.find("78.53982"), std::string::npos);
  EXPECT_NE(run.out.find(folder.File("tmet.ini")), std::string::npos);
}

TEST_F(Run_test, ReferenceSearchesGiveTheSameOutputAsTheFastOnes) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)", "E(GPa)"}});
  folder.Write("curve.csv", Peak_curve_csv(60, 20, 0.01, 10000));
  Write_job("拉伸试验");
  EXPECT_EQ(Run_json({"--search", "reference"}), Run_json({"--search", "fast"}));
}

TEST_F(Run_test, SettingsBlockIsAppliedThroughTheDialogAndSaved) {
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  json extra = Round_bar;
  extra["settings"] = {{"load", "负荷"},       {"deformation", "变形"}, {"outputs", {"Fp", "Fb", "σb"}},
                       {"specified", {"0.2"}}, {"elastic", "slope"},    {"yield", "auto"}};
  Write_job("拉伸试验", extra);
  json output = Run_json();
  // OK on the dialog raises MenuData between Set_Proc's and the results.
  EXPECT_EQ(output["events"], json({"ProcName", "MenuData", "MenuData", "JgDataOk", "JgDataOk"}));
  EXPECT_EQ(Names_of(output["results"]), (std::vector<std::string>{"Fp0.2(kN)", "Fb(kN)", "σb(Mpa)"}));
  EXPECT_TRUE(folder.Exists("tmet.ini"));
}

struct Refused_settings_case {
  const char* name;
  json settings;
  const char* reason;  // a part of the error line
};

void PrintTo(const Refused_settings_case& refused, std::ostream* os) { *os << refused.name; }

class Refused_settings_test : public ::testing::TestWithParam<Refused_settings_case> {};

TEST_P(Refused_settings_test, JobFailsWithTheReasonAndWritesNothing) {
  Job_folder folder;
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  json extra = Round_bar;
  extra["settings"] = GetParam().settings;
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", extra));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--plot", "out.svg"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("tmet: job.json: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().reason), std::string::npos) << run.err;
  EXPECT_EQ(Lines_of(run.err).size(), 1u) << run.err;
  EXPECT_FALSE(folder.Exists("out.svg"));
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Refused_settings_test,
    ::testing::Values(
        // 0.95 is above the 0.9 that the dialog admits for a specified value;
        // the dialog's warning is followed by the value it is about.
        Refused_settings_case{"ValueOutOfRange", {{"specified", {"0.2", "0.95"}}, {"outputs", {"Fp"}}},
                              "输入的数据不对！！ (the input is wrong: \"settings.specified[1]\" is \"0.95\", but a "
                              "specified value must be 0.01 to 0.9 percent of the gauge length)"},
        Refused_settings_case{"TotalOutOfRange", {{"total", "2"}, {"outputs", {"Ft"}}},
                              "(the input is wrong: \"settings.total\" is \"2\", but a specified total must be"},
        // Ft needs a chosen total extension; without one its box is disabled.
        Refused_settings_case{"DisabledBox", {{"total", "不输出"}, {"outputs", {"Ft"}}},
                              "the output box of \"Ft\" is disabled in the 拉伸试验 settings dialog: the dialog enables "
                              "it only when a specified total is given (\"total\", other than \"不输出\")"},
        // δgt does not use the total, but its box is enabled with the total's.
        Refused_settings_case{"TotalElongationWithoutTotal", {{"outputs", {"Fb", "δgt"}}},
                              "\"δgt\" is disabled in the 拉伸试验 settings dialog: the dialog enables it only when a "
                              "specified total is given"},
        Refused_settings_case{"ProofForceWithoutSpecifiedValue", {{"outputs", {"Fp"}}},
                              "\"Fp\" is disabled in the 拉伸试验 settings dialog: the dialog enables it only when a "
                              "specified value is given"},
        // Ticking the upper yield force unticks the yield force.
        Refused_settings_case{"YieldExclusion", {{"outputs", {"Fs", "Fsu"}}}, "Fs"},
        // A range bound above 99 percent.
        Refused_settings_case{"RangeAbove99", {{"elastic", {10, 120}}},
                              "输入的数据不对！！ (the input is wrong: \"settings.elastic[1]\" is \"120\", but an elastic "
                              "range bound must be 0 to 99 percent of the maximum force)"},
        // Five specified values with Fp and σp and the other results: more
        // than the 20 result names the component has room for.
        Refused_settings_case{"MoreThan20Outputs",
                              {{"specified", {"0.1", "0.2", "0.3", "0.4", "0.5"}},
                               {"outputs", {"Fp", "σp", "Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "δs", "δg", "E", "δ5", "Fj"}}},
                              "输出项目不能超过20项！！ (more than 20 output items are ticked)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Info_test, ShowsTheComponentFolderAndTheSettingsFile) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, {"info"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Lines_of(run.out), (std::vector<std::string>{"component folder  " + folder.Path().string(),
                                                         "chosen because    TMET_FOLDER is set",
                                                         "settings file     " + folder.File("tmet.ini"),
                                                         "version           " TMET_VERSION}));
}

#if defined(TMET_HOST_HAS_QT)
TEST(Dialog_command_test, RendersTheDialogToAPicture) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, {"dialog", "拉伸试验", "--tab", "1", "--screenshot", "tensile.png"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  ASSERT_TRUE(folder.Exists("tensile.png"));
  EXPECT_EQ(folder.Read("tensile.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(Dialog_command_test, ScreenshotWithoutADisplayRendersOffscreenWithoutWarnings) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, {"dialog", "tensile", "--screenshot", "tensile.png"},
                             {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM", "-XDG_RUNTIME_DIR"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no XDG_RUNTIME_DIR warning, no platform abort
  EXPECT_TRUE(folder.Exists("tensile.png"));
}

struct Dialog_error_case {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  std::string error;  // the start of the one error line
};

class Dialog_error_test : public testing::TestWithParam<Dialog_error_case> {};

TEST_P(Dialog_error_test, OneLineWithTheTmetPrefixAndExitStatus2) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, GetParam().args, GetParam().environment);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind(GetParam().error, 0), 0u) << run.err;
  EXPECT_EQ(folder.Files(), std::vector<std::string>{});  // nothing saved
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, Dialog_error_test,
    testing::Values(
        Dialog_error_case{"NoDisplay", {"dialog", "tensile"}, {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},
                          "tmet: dialog: showing a settings dialog needs a display, and neither DISPLAY nor "
                          "WAYLAND_DISPLAY is set; to render the dialog without one, give --screenshot FILE.png\n"},
        Dialog_error_case{"OffscreenPlatform", {"dialog", "tensile"}, {"QT_QPA_PLATFORM=offscreen"},
                          "tmet: dialog: QT_QPA_PLATFORM=offscreen has no screen"},
        Dialog_error_case{"UnreachableDisplay", {"dialog", "tensile"},
                          {"DISPLAY=:97", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM"},
                          "tmet: dialog: cannot open the display DISPLAY=:97"},
        Dialog_error_case{"UnknownMethod", {"dialog", "tension", "--screenshot", "x.png"}, {},
                          "tmet: tension: no such method"},
        Dialog_error_case{"BadTab", {"dialog", "tensile", "--tab", "x"}, {}, "tmet: --tab: needs a tab number from 0"},
        Dialog_error_case{"UnknownOption", {"dialog", "tensile", "--size", "3"}, {}, "tmet: --size: unknown option"}),
    [](const auto& info) { return std::string(info.param.name); });
#else
TEST(Dialog_command_test, SaysItNeedsTheQtBackend) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, {"dialog", "拉伸试验", "--tab", "1"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Qt backend"), std::string::npos) << run.err;
}
#endif

}  // namespace

namespace {

// A low-force tensile curve with deterministic noise: a straight part to
// 1500 N, a smooth knee and hardening to about 2 kN.
std::string Noisy_low_force_csv(int rows) {
  std::string csv = "负荷,变形\n";
  uint32_t state = 12345;
  for (int i = 0; i < rows; ++i) {
    state = state * 1664525u + 1013904223u;
    // -0.9 .. 0.9 N: a mean square near the 0.3 N² limit, so that the
    // elastic search has to try many windows.
    double noise = (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 1.8;
    double x = i * 0.0005;
    double load = x < 0.15 ? 10000 * x : 1500 + 500 * (1 - std::exp(-(x - 0.15) / 0.2));
    csv += std::to_string(load + noise) + "," + std::to_string(x) + "\n";
  }
  return csv;
}

TEST(Search_choice_test, FastAndReferenceSearchesGiveTheSameOutput) {
  Job_folder folder;
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "E(GPa)", "δg(%)", "δgt(%)"}});
  folder.Write("curve.csv", Noisy_low_force_csv(1500));
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", Round_bar));
  Program_run fast = Run_tmet(folder, {"run", "job.json", "--json", "--search", "fast"});
  Program_run reference = Run_tmet(folder, {"run", "job.json", "--json", "--search", "reference"});
  ASSERT_EQ(fast.exit_status, 0) << fast.err;
  ASSERT_EQ(reference.exit_status, 0) << reference.err;
  EXPECT_EQ(fast.out, reference.out);
  EXPECT_NE(json::parse(fast.out)["line"]["channels"], json({10, 10})) << "the elastic line was not found";
}

}  // namespace

struct Shape_case {
  const char* name;
  json specimen;
  float area;  // mm², closed form rounded to a 32-bit float
};

class Specimen_shape_test : public testing::TestWithParam<Shape_case> {};

TEST_P(Specimen_shape_test, EnglishAliasesAndTheAreaFormGiveTheCrossSection) {
  Job_folder folder;
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)"}});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  folder.Write("job.json", Job_json("拉伸试验", "curve.csv", {{"specimen", GetParam().specimen}}));
  Program_run run = Run_tmet(folder, {"run", "job.json", "--json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(As_float(json::parse(run.out)["area"]), GetParam().area);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Specimen_shape_test,
    testing::Values(Shape_case{"Round", {{"shape", "round"}, {"a", 10}}, static_cast<float>(78.539815)},
                    Shape_case{"Rectangle", {{"shape", "rectangle"}, {"a", 4}, {"b", 5}}, 20.0f},
                    // (20 - 2) x (2 x 3.1415926) = 113.0973336
                    Shape_case{"Tube", {{"shape", "tube"}, {"a", 20}, {"b", 2}}, static_cast<float>(113.0973336)},
                    Shape_case{"AreaGivenDirectly", {{"shape", "area"}, {"a", 12.5}}, 12.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Run_test, ResultsAfterAFailedElasticLineAreNullWithTheReason) {
  // The percentage range 50..40 is given high-to-low: the fit's range is
  // empty and the calculation stops at the elastic line with status 5,
  // after the maximum force.
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "E(GPa)", "Fj(kN)"}, .main_menu_en = {0, -1, -1, 0},
                                    .elastic_low = 50, .elastic_high = 40});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_job("拉伸试验");
  json output = Run_json();
  ASSERT_EQ(output["status"], 5);
  EXPECT_EQ(output["status_meaning"], "the elastic range (percent of the maximum force) gives no straight enough line");
  EXPECT_EQ(As_float(output["results"][0]["value"]), 4.0f);
  for (int k : {1, 2}) {
    EXPECT_TRUE(output["results"][k]["value"].is_null()) << output["results"][k];
    EXPECT_NE(output["results"][k]["why"].get<std::string>().find("elastic line with status 5"), std::string::npos);
  }
  ASSERT_EQ(output["message_meanings"].size(), output["messages"].size());
  EXPECT_EQ(output["message_meanings"][0],
            "linearity too poor: the automatically chosen elastic segment may be wrong");

  Program_run run = Run_tmet(folder, {"run", "job.json"});
  EXPECT_NE(run.out.find("E(GPa)"), std::string::npos);
  EXPECT_NE(run.out.find("—  (not calculated"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("(linearity too poor"), std::string::npos) << run.out;
}

TEST_F(Run_test, ElongationAfterFractureWithoutL0AndLuIsNull) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "δ5(%)"}});
  folder.Write("curve.csv", Peak_curve_csv(40, 10, 0.01, 10000));
  Write_job("拉伸试验");
  json output = Run_json();
  ASSERT_EQ(output["status"], 0);
  EXPECT_TRUE(output["results"][1]["value"].is_null());
  EXPECT_EQ(output["results"][1]["why"], "not calculated: the specimen gives no l0 and lu");
}

// The curve written as a spreadsheet of another locale writes it: separated
// by semicolons or tabs, with a decimal comma or a decimal point. The
// separator is the one the line of channel names uses.
TEST_F(Run_test, SemicolonsTabsAndDecimalCommasGiveTheSameEvaluation) {
  Write_settings_record(folder, 1, {.names = {"Fb(kN)", "σb(Mpa)", "E(GPa)"}});
  std::string curve = Peak_curve_csv(40, 10, 0.01, 10000);
  Write_job("拉伸试验");
  folder.Write("curve.csv", curve);
  json expected = Run_json();
  ASSERT_EQ(expected["status"], 0);
  ASSERT_NE(curve.find('.'), std::string::npos);  // the values have decimals to write with a comma
  auto rewritten = [&](char separator, char decimal) {
    std::string text = curve;
    for (char& c : text) {
      if (c == ',') c = separator;
      else if (c == '.') c = decimal;
    }
    return text;
  };
  for (auto [separator, decimal] : {std::pair{';', ','}, std::pair{';', '.'}, std::pair{'\t', ','}, std::pair{'\t', '.'}}) {
    folder.Write("curve.csv", rewritten(separator, decimal));
    json output = Run_json();
    EXPECT_EQ(output["results"], expected["results"]) << "separator " << int{separator} << ", decimal " << decimal;
    EXPECT_EQ(output["line"], expected["line"]);
  }
}
