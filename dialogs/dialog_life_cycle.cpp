#include "dialogs/dialog_life_cycle.h"

#include <cfloat>
#include <cctype>
#include <cmath>

#include "model/settings_store.h"
#include "model/state.h"
#include "dialogs/dialog_events.h"
#include "model/result_naming.h"
#include "platform/error.h"
#include <tmet/message_box.h>

namespace tmet {

const std::array<const char16_t*, 3> Elastic_mode_captions = {
    u"手动方式：   需人工标记弹性段起止点", u"自动方式1：  弹性段范围设定(%)：", u"自动方式2：  斜率判定方式"};
const std::array<const char16_t*, 2> Yield_mode_captions = {u"手动方式：   需人工标记屈服点",
                                                            u"自动方式：   斜率判定方式"};

namespace {

constexpr const char16_t* Warning_title = u"警告";
constexpr const char16_t* Save_failed_message = u"设置文件保存失败！";
constexpr const char16_t* No_host_warning = u"设置已保存，但未调用Init，主程序收不到设置！";

// ch_name(m), checked: a channel count above 8 runs past the names.
const Text& Channel_name(int m) {
  const std::array<Text, 8>& names = State().ch_name;
  if (m < 0 || m >= static_cast<int>(names.size())) Raise_subscript("ch_name", m);
  return names[static_cast<size_t>(m)];
}

// The leading number of a text within low .. high, compared as float32; a
// number beyond the float range is outside any of the dialogs' ranges.
bool Number_within(const Text& text, float low, float high) {
  double number = Leading_number(text);
  if (!(std::fabs(number) <= FLT_MAX)) return false;
  float value = Narrow_to_float(number);
  return low <= value && value <= high;
}

// A text that spells a value which is not a finite number ("nan", "inf",
// "Infinity", a sign before it): it reads as 0, but an operator who typed it
// did not mean 0.
bool Spells_non_finite(const Text& text) {
  Text word = Trim_blanks(text);
  if (!word.empty() && (word[0] == u'+' || word[0] == u'-')) word.erase(0, 1);
  std::string lower;
  for (char16_t c : word.substr(0, 3)) lower += static_cast<char>(c < 0x80 ? std::tolower(static_cast<int>(c)) : '?');
  return lower == "nan" || lower == "inf";
}

}  // namespace

void Build_channel_frame(Control_window& window, Common_controls& controls, const Control_rect& frame_rect,
                         bool two_rows) {
  Control_frame& frame = window.Add_frame({nullptr, -1, frame_rect}, u"通道选择");
  const std::array<const char16_t*, 2> labels = {u"负荷通道", u"变形通道"};
  for (int k = 0; k < 2; ++k) {
    int left = two_rows ? 12 : 20 + 290 * k;
    int top = two_rows ? 26 + 36 * k : 22;
    window.Add_label({&frame, -1, {left, top + 3, 64, 20}}, labels[k]);
    controls.Ch_sel[k] = &window.Add_combo("Ch_sel", k, {&frame, -1, {left + 68, top, 150, 24}});
  }
}

void Build_elastic_frame(Control_window& window, Common_controls& controls, const Control_place& frame_place,
                         const std::function<void(int)>& on_click) {
  Control_frame& frame = window.Add_frame(frame_place, u"弹性段计算设定");
  for (int k = 0; k < 3; ++k) {
    Control_option& option = window.Add_option("Js_sz1", k, {&frame, -1, {14, 24 + 30 * k, 262, 24}},
                                               Elastic_mode_captions[k]);
    option.Set_click_handler([on_click, k] { on_click(k); });
    controls.Js_sz1[k] = &option;
  }
  controls.Js_sz_t[0] = &window.Add_text("Js_sz_t", 0, {&frame, -1, {282, 54, 60, 24}});
  window.Add_label({&frame, -1, {348, 57, 20, 20}}, u"—");
  controls.Js_sz_t[1] = &window.Add_text("Js_sz_t", 1, {&frame, -1, {372, 54, 60, 24}});
}

void Build_ok_button(Control_window& window, Common_controls& controls, const Control_rect& rect,
                     const std::function<void()>& on_click) {
  Control_button& button = window.Add_button("Command1", {nullptr, -1, rect}, u"确  定");
  button.Set_font({u"宋体", 15, true});
  button.Set_click_handler(on_click);
  controls.Command1 = &button;
}

void Fill_channel_boxes(Common_controls& controls) {
  const Tmet_state& s = State();
  for (Control_combo* box : controls.Ch_sel) box->Clear_list();
  for (int m = 0; m < s.Max_chennel; ++m)
    for (Control_combo* box : controls.Ch_sel) box->Add_item(Channel_name(m));
  if (s.Xy_ch(0, 1) < s.Max_chennel) controls.Ch_sel[0]->Set_list_index(s.Xy_ch(0, 1));
  if (s.Xy_ch(0, 0) < s.Max_chennel) controls.Ch_sel[1]->Set_list_index(s.Xy_ch(0, 0));
}

void Select_elastic_mode(Common_controls& controls) {
  const Tmet_state& s = State();
  int mode = 2;
  if (Is_true(s.Main_menu_en[3]))
    mode = 0;
  else if (s.Elastic_pct[0] != 0.0f && s.Elastic_pct[1] != 0.0f)
    mode = 1;
  controls.Js_sz1[mode]->Set_value(true);
}

void Js_sz1_click(Common_controls& controls, int k) {
  const Tmet_state& s = State();
  for (int j = 0; j < 2; ++j) controls.Js_sz_t[j]->Set_text(k == 1 ? Number_to_text(s.Elastic_pct[j]) : Text(u"0"));
}

bool Specified_value_valid(const Text& combo_text) {
  return !Is_chosen(combo_text) || Number_within(combo_text, 0.01f, 0.9f);
}

bool Range_boxes_valid(const Common_controls& controls) {
  for (const Control_text* box : controls.Js_sz_t)
    if (Spells_non_finite(box->Text_value()) || !Number_within(box->Text_value(), 0.0f, 99.0f)) return false;
  return true;
}

void Compile_elastic_mode(const Common_controls& controls) {
  Tmet_state& s = State();
  if (controls.Js_sz1[0]->Value()) {
    s.Main_menu_en[3] = Vb_true;
    s.Elastic_pct = {0.0f, 0.0f};
  } else if (controls.Js_sz1[1]->Value()) {
    s.Main_menu_en[3] = Vb_false;
    for (int j = 0; j < 2; ++j) s.Elastic_pct[j] = Narrow_to_float(Leading_number(controls.Js_sz_t[j]->Text_value()));
  } else if (controls.Js_sz1[2]->Value()) {
    s.Main_menu_en[3] = Vb_false;
    s.Elastic_pct = {0.0f, 0.0f};
  }
}

void Compile_channels(const Common_controls& controls) {
  Tmet_state& s = State();
  for (int m = 0; m < s.Max_chennel; ++m) {
    const Text& name = Channel_name(m);
    if (controls.Ch_sel[0]->Text_value() == name) s.Xy_ch(0, 1) = static_cast<uint8_t>(m);
    if (controls.Ch_sel[1]->Text_value() == name) s.Xy_ch(0, 0) = static_cast<uint8_t>(m);
  }
}

void Confirm_settings(Control_window& window, const std::function<bool()>& judge_input,
                      const std::function<bool()>& cal_num, const std::function<int16_t()>& record) {
  if (!judge_input()) {
    Show_message_box(u"输入的数据不对！！", Warning_title);
    return;
  }
  if (!cal_num()) {
    Show_message_box(u"输出项目不能超过20项！！", Warning_title);
    return;
  }
  int16_t rec = record();
  try {
    Save_settings(rec);
  } catch (const Tmet_error& error) {
    if (error.Kind() != Tmet_error_kind::File_error) throw;
    // The compiled configuration is in the state: the host gets it, and the
    // operator may press OK again once the folder can be written. The
    // second line names the file and the system's reason.
    Show_message_box(Text(Save_failed_message) + u"\n" + Utf8_to_text(error.what()), Warning_title);
    Raise_menu_data();
    return;
  }
  if (Dialog_event_hook_owner() == nullptr) {
    // No instance has called Init: the configuration is saved, but no host
    // hears of it, which the operator is told before the window closes.
    Show_message_box(No_host_warning, Warning_title);
  }
  Raise_menu_data();
  window.Close();
}

}  // namespace tmet
