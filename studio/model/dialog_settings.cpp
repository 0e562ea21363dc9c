#include "studio/model/dialog_settings.h"

#include <span>

#include <tmet/settings_dialogs.h>

namespace tmet::studio {

using namespace tmet::jobs;

namespace {

// A specified-value box counts as chosen unless it shows "不输出".
bool Chosen(const Text& text) { return text != u"不输出"; }

template <typename T>
T* First_of(Control_window& window, const std::string& name) {
  if (T* control = Find_control<T>(window, name, 0)) return control;
  return Find_control<T>(window, name, -1);
}

std::optional<std::string> Combo_text(Control_window& window, const std::string& name, int index) {
  auto* box = Find_control<Control_combo>(window, name, index);
  if (box == nullptr) return std::nullopt;
  return Text_to_utf8(box->Text_value());
}

std::vector<std::string> Specified_values(Control_window& window) {
  std::vector<std::string> values;
  for (int k = 0; k < 5; ++k) {
    auto* box = Find_control<Control_combo>(window, "Sz_1", k);
    if (box != nullptr && Chosen(box->Text_value())) values.push_back(Text_to_utf8(box->Text_value()));
  }
  return values;
}

std::vector<std::string> Ticked_outputs(Control_window& window, std::span<const Output_item> items) {
  std::vector<std::string> outputs;
  for (size_t k = 0; k < items.size(); ++k) {
    auto* box = Find_control<Control_check>(window, "Out_sz", static_cast<int>(k));
    if (box != nullptr && box->Value()) outputs.push_back(Text_to_utf8(items[k].Symbol));
  }
  return outputs;
}

std::optional<Elastic_setting> Elastic_of(Control_window& window) {
  std::array<Elastic_setting::Mode, 3> modes = {Elastic_setting::Mode::Manual, Elastic_setting::Mode::Range,
                                                Elastic_setting::Mode::Slope};
  for (int k = 0; k < 3; ++k) {
    auto* option = Find_control<Control_option>(window, "Js_sz1", k);
    if (option == nullptr || !option->Value()) continue;
    Elastic_setting elastic;
    elastic.mode = modes[static_cast<size_t>(k)];
    if (elastic.mode == Elastic_setting::Mode::Range) {
      auto* lower = Find_control<Control_text>(window, "Js_sz_t", 0);
      auto* upper = Find_control<Control_text>(window, "Js_sz_t", 1);
      if (lower != nullptr) elastic.lower = Text_to_utf8(lower->Text_value());
      if (upper != nullptr) elastic.upper = Text_to_utf8(upper->Text_value());
    }
    return elastic;
  }
  return std::nullopt;
}

std::optional<bool> Yield_by_hand(Control_window& window) {
  auto* by_hand = Find_control<Control_option>(window, "Js_sz2", 0);
  auto* automatic = Find_control<Control_option>(window, "Js_sz2", 1);
  if (by_hand == nullptr || automatic == nullptr) return std::nullopt;
  if (by_hand->Value()) return true;
  if (automatic->Value()) return false;
  return std::nullopt;
}

}  // namespace

std::optional<Job_settings> Read_shown_dialog_settings(int16_t Proc_no) {
  Control_window* window = Settings_dialog_window(Proc_no);
  if (window == nullptr || !window->Shown()) return std::nullopt;
  Job_settings settings;
  settings.load = Combo_text(*window, "Ch_sel", 0);
  settings.deformation = Combo_text(*window, "Ch_sel", 1);
  if (Find_control<Control_combo>(*window, "Sz_1", 0) != nullptr) settings.specified = Specified_values(*window);
  if (auto* total = First_of<Control_combo>(*window, "Sz_2")) settings.total = Text_to_utf8(total->Text_value());
  settings.outputs = Ticked_outputs(*window, Method_catalogue(Proc_no));
  settings.elastic = Elastic_of(*window);
  settings.yield_by_hand = Yield_by_hand(*window);
  return settings;
}

}  // namespace tmet::studio

