// The life cycle that the four settings dialogs share: the channel combo
// boxes filled from the channel names, the elastic segment mode read back
// from and compiled into the configuration, the range text boxes, the
// validation of typed numbers, and the OK button (validate, compile, save,
// tell the host, close).
//
// Conventions: Ch_sel(0) is the load channel (Xy_ch(0,1)), Ch_sel(1) the
// deformation channel (Xy_ch(0,0)). Typed numbers are read with the
// leading-number parse and compared as float32.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <tmet/controls.h>
#include "platform/error.h"
#include "platform/text.h"

namespace tmet {

// The controls that every settings dialog has.
struct Common_controls {
  std::array<Control_combo*, 2> Ch_sel{};
  std::array<Control_option*, 3> Js_sz1{};
  std::array<Control_text*, 2> Js_sz_t{};
  Control_button* Command1 = nullptr;
};

// Element k of a dialog's control array; an index outside it is a
// subscript-out-of-range error.
template <typename Array>
auto& Control_at(const Array& controls, int k, const char* name) {
  if (k < 0 || static_cast<size_t>(k) >= controls.size()) Raise_subscript(name, k);
  return *controls[static_cast<size_t>(k)];
}

// Captions of the elastic segment and yield mode option buttons.
extern const std::array<const char16_t*, 3> Elastic_mode_captions;
extern const std::array<const char16_t*, 2> Yield_mode_captions;

// Builds the channel frame "通道选择" at frame_rect: one row (tabbed
// dialogs) or one channel under the other (two_rows).
void Build_channel_frame(Control_window& window, Common_controls& controls, const Control_rect& frame_rect,
                         bool two_rows);
// Builds the frame "弹性段计算设定" with Js_sz1(0..2) one under the other
// and Js_sz_t(0) "—" Js_sz_t(1) on the row of Js_sz1(1); the click handler
// receives the option's index.
void Build_elastic_frame(Control_window& window, Common_controls& controls, const Control_place& frame_place,
                         const std::function<void(int)>& on_click);
// Builds the push button Command1 "确  定" (宋体, size 15, GB2312).
void Build_ok_button(Control_window& window, Common_controls& controls, const Control_rect& rect,
                     const std::function<void()>& on_click);

// Form_Load steps shared by all dialogs: both channel lists hold
// ch_name(0..Max_chennel-1), and show the stored channels when they are in
// the list.
void Fill_channel_boxes(Common_controls& controls);
// Selects the elastic segment option that the configuration encodes (its
// Click fills the range boxes).
void Select_elastic_mode(Common_controls& controls);
// The Js_sz1 Click handler: option 1 shows the stored Elastic_pct bounds,
// options 0 and 2 show "0" twice.
void Js_sz1_click(Common_controls& controls, int k);

// A chosen specified-value box must hold 0.01 .. 0.9; "不输出" passes.
bool Specified_value_valid(const Text& combo_text);
// Both range boxes must hold 0 .. 99; a text spelling NaN or an infinity
// ("nan", "-inf") is refused, though its leading number reads as 0.
bool Range_boxes_valid(const Common_controls& controls);

// Cal_num steps shared by all dialogs: the elastic segment mode into
// Main_menu_en(3) and Elastic_pct, the channel boxes into Xy_ch(0,0/0,1).
void Compile_elastic_mode(const Common_controls& controls);
void Compile_channels(const Common_controls& controls);

// The Command1 Click handler: "输入的数据不对！！" when judge_input refuses,
// "输出项目不能超过20项！！" when cal_num refuses; otherwise saves the
// settings as record (asked for only then), raises MenuData and closes the
// window. When the settings file cannot be written, "设置文件保存失败！" is
// shown with a second line naming the file and the reason ("cannot write
// /x/tmet.ini: Permission denied"), MenuData is raised with the compiled configuration and the window
// stays open so that OK can be pressed again. When no instance has called
// Init (no host to raise MenuData to), the settings are saved and the
// warning "设置已保存，但未调用Init，主程序收不到设置！" is shown before the
// window closes.
void Confirm_settings(Control_window& window, const std::function<bool()>& judge_input,
                      const std::function<bool()>& cal_num, const std::function<int16_t()>& record);

}  // namespace tmet
