// The life cycle that the settings dialogs share, shown on the tensile
// dialog: the bounds of Judge_input, a settings file that cannot be
// written, and how a host reaches a dialog's window and controls.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "dialogs/lssy_form.h"
#include <tmet/settings_dialogs.h>
#include "dialogs/yssy_form.h"
#include <tmet/component_folder.h>
#include "platform/file_fault_injection.h"
#include "dialogs_test_support.h"

using namespace tmet;

namespace {

enum class Typed_box { Sz_1, Sz_2, Range_low, Range_high };

struct Judge_case {
  Typed_box box;
  const char16_t* text;
  bool accepted;
};

std::ostream& operator<<(std::ostream& out, const Judge_case& c) {
  return out << static_cast<int>(c.box) << " \"" << Text_to_utf8(c.text) << "\"";
}

class Judge_input_test : public Dialog_test, public ::testing::WithParamInterface<Judge_case> {};

TEST_P(Judge_input_test, OkAcceptsOrRefusesTheTypedNumber) {
  const Judge_case& c = GetParam();
  In_fresh_state([&] {
    Start(u"拉伸试验");
    Show_dialog();
    Lssy_Form& form = Lssy_form();
    Click(form.Out_sz(10));
    switch (c.box) {
      case Typed_box::Sz_1: Type(form.Sz_1(2), c.text); break;
      case Typed_box::Sz_2: Type(form.Sz_2(0), c.text); break;
      case Typed_box::Range_low: Type(form.Js_sz_t(0), c.text); break;
      case Typed_box::Range_high: Type(form.Js_sz_t(1), c.text); break;
    }
    Click(form.Command1());
    if (c.accepted) {
      EXPECT_EQ(Boxes(), std::vector<std::string>{});
      EXPECT_FALSE(form.Window().Loaded());
      EXPECT_EQ(State().Jg_name[0], u"Fb(kN)");
    } else {
      EXPECT_EQ(Boxes(), std::vector<std::string>{"警告: 输入的数据不对！！"});
      EXPECT_TRUE(form.Window().Shown());
      EXPECT_EQ(State().Jg_name[0], u"");  // nothing compiled
      EXPECT_TRUE(host.events.empty());
    }
  });
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, Judge_input_test,
    ::testing::Values(Judge_case{Typed_box::Sz_1, u"0.01", true}, Judge_case{Typed_box::Sz_1, u"0.9", true},
                      Judge_case{Typed_box::Sz_1, u"0.009", false}, Judge_case{Typed_box::Sz_1, u"0.91", false},
                      // letters count as a chosen value that reads 0
                      Judge_case{Typed_box::Sz_1, u"abc", false}, Judge_case{Typed_box::Sz_1, u"0.3mm", true},
                      Judge_case{Typed_box::Sz_1, u"1e40", false}, Judge_case{Typed_box::Sz_2, u"0.6", true},
                      Judge_case{Typed_box::Sz_2, u"0.95", false}, Judge_case{Typed_box::Range_low, u"99", true},
                      Judge_case{Typed_box::Range_low, u"99.5", false}, Judge_case{Typed_box::Range_low, u"-1", false},
                      // letters in a range box read 0 and pass
                      Judge_case{Typed_box::Range_low, u"abc", true}, Judge_case{Typed_box::Range_high, u"0", true},
                      Judge_case{Typed_box::Range_high, u"100", false},
                      // texts spelling a value that is not a finite number do not read as 0
                      Judge_case{Typed_box::Range_low, u"nan", false}, Judge_case{Typed_box::Range_high, u" inf", false},
                      Judge_case{Typed_box::Range_low, u"-Infinity", false},
                      Judge_case{Typed_box::Range_high, u"NaN(1)", false}));

// A Form_Load that fails (the host named more channels than the component
// keeps) leaves the dialog closed; once the host names channels the
// component can keep, the dialog loads anew and OK works.
TEST_F(Dialog_test, AFailedFormLoadRunsAgainOnTheNextShow) {
  In_fresh_state([&] {
    Start(u"拉伸试验");
    std::vector<Text> nine(9, u"通道");
    EXPECT_FALSE(Set_channels(tmet, nine).Ok());
    EXPECT_FALSE(tmet.Show_Sz_Form().Ok());
    EXPECT_FALSE(Lssy_form().Window().Loaded());
    ASSERT_TRUE(Set_channels(tmet, Test_channels()).Ok());
    Show_dialog();
    Lssy_Form& form = Lssy_form();
    EXPECT_EQ(form.Ch_sel(0).List().size(), Test_channels().size());
    Click(form.Out_sz(10));
    Click(form.Command1());
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_FALSE(form.Window().Loaded());
    EXPECT_EQ(host.events, std::vector<std::string>{"MenuData"});
  });
}

TEST_F(Dialog_test, EveryListEntryPassesAndALowerBoundAboveTheUpperPasses) {
  In_fresh_state([&] {
    Start(u"拉伸试验");
    Show_dialog();
    Lssy_Form& form = Lssy_form();
    for (const Text& entry : form.Sz_1(0).List()) {
      Pick(form.Sz_1(0), entry);
      EXPECT_TRUE(form.Judge_input()) << Text_to_utf8(entry);
    }
    for (const Text& entry : form.Sz_2(0).List()) {
      Pick(form.Sz_2(0), entry);
      EXPECT_TRUE(form.Judge_input()) << Text_to_utf8(entry);
    }
    Click(form.Js_sz1(1));
    Type(form.Js_sz_t(0), u"80");
    Type(form.Js_sz_t(1), u"20");
    Click(form.Command1());
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(State().Elastic_pct, (std::array<float, 2>{80.0f, 20.0f}));
  });
}

// A folder the settings file cannot be written into: the file layer's
// fault point refuses the creation of the temporary file with EACCES, as a
// read-only folder does for a user without rights over it.
class Read_only_folder_test : public Dialog_test {
 protected:
  void SetUp() override { Set_file_fault_error(File_fault_stage::Temp_created, EACCES); }
  void TearDown() override { Make_writable(); }
  void Make_writable() { Set_file_fault_error(File_fault_stage::Temp_created, 0); }
};

TEST_F(Read_only_folder_test, SaveFailureWarnsRaisesMenuDataAndKeepsTheDialogOpen) {
  In_fresh_state([&] {
    Start(u"拉伸试验");
    Show_dialog();
    Lssy_Form& form = Lssy_form();
    Click(form.Out_sz(10));
    Click(form.Js_sz1(0));
    Click(form.Command1());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"警告: 设置文件保存失败！\ncannot create a file in " + folder.Path().string() +
                                                ": " + std::strerror(EACCES)});
    ASSERT_EQ(host.events, std::vector<std::string>{"MenuData"});
    EXPECT_EQ(host.menus[0].Main_menu_en[3], Vb_true);  // the compiled configuration
    EXPECT_EQ(State().Jg_name[0], u"Fb(kN)");
    EXPECT_TRUE(form.Window().Shown());
    EXPECT_FALSE(std::filesystem::exists(folder.File("tmet.ini")));

    Make_writable();
    Clear_recorded_message_boxes();
    Click(form.Command1());
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_FALSE(form.Window().Loaded());
    EXPECT_TRUE(std::filesystem::exists(folder.File("tmet.ini")));
    EXPECT_EQ(host.events.size(), 2u);
  });
}

// The same failure where permissions do not stop writes: the component's
// folder does not exist until the operator has it made.
TEST_F(Dialog_test, SaveFailureIntoAMissingFolderLetsTheOperatorRetry) {
  In_fresh_state([&] {
    Start(u"压缩试验");
    std::filesystem::path missing = folder.Path() / "missing";
    Set_component_folder(missing.string());
    Show_dialog();
    Click(Yssy_form().Out_sz(6));
    Click(Yssy_form().Command1());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"警告: 设置文件保存失败！\ncannot lock the folder " + missing.string() +
                                                ": " + std::strerror(ENOENT)});
    EXPECT_EQ(host.events, std::vector<std::string>{"MenuData"});
    EXPECT_EQ(State().Jg_name[0], u"Fbc(kN)");
    EXPECT_TRUE(Yssy_form().Window().Shown());

    std::filesystem::create_directory(missing);
    Click(Yssy_form().Command1());
    EXPECT_FALSE(Yssy_form().Window().Loaded());
    EXPECT_TRUE(std::filesystem::exists(missing / "tmet.ini"));
  });
}

TEST_F(Dialog_test, HostReachesTheDialogWindowsAndTheirControlsByName) {
  In_fresh_state([&] {
    Start(u"拉伸试验");
    EXPECT_EQ(Settings_dialog_window(6), nullptr);
    EXPECT_EQ(Settings_dialog_window(3), Settings_dialog_window(4));
    Control_window* window = Settings_dialog_window(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, &Lssy_form().Window());
    EXPECT_FALSE(window->Loaded());
    Show_dialog();
    auto* box = Find_control<Control_check>(*window, "Out_sz", 10);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Caption(), u"  最大力Fb");
    EXPECT_EQ(Find_control<Control_combo>(*window, "Out_sz", 10), nullptr);
    EXPECT_EQ(Find_control<Control_check>(*window, "Out_sz", 18), nullptr);
    auto* tabs = Find_control<Control_tab>(*window, "SSTab1");
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(tabs->Operator_select_tab(1));
    ASSERT_TRUE(box->Operator_click());
    ASSERT_TRUE(Find_control<Control_button>(*window, "Command1")->Operator_click());
    EXPECT_EQ(State().Jg_name[0], u"Fb(kN)");
    EXPECT_FALSE(window->Loaded());
  });
}

TEST_F(Dialog_test, LookingUpAControlOfAClosedDialogLoadsIt) {
  In_fresh_state([&] {
    Start(u"拉伸试验");
    State().Jg_name[0] = u"Fj(kN)";
    auto* box = Find_control<Control_check>(*Settings_dialog_window(1), "Out_sz", 17);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Value());  // Form_Load ran
    EXPECT_FALSE(Settings_dialog_window(1)->Shown());
  });
}

}  // namespace
