#include "jobs/apply_settings.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string_view>

#include <tmet/component_folder.h>
#include <tmet/settings_dialogs.h>
#include <tmet/status_meanings.h>
#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include <tmet/message_box.h>

namespace tmet::jobs {

namespace {

// The first line of the dialog's box when the settings file cannot be
// written; the second names the file and the system's reason.
constexpr std::string_view Save_failed_box = "设置文件保存失败！";

// A failed save is the settings file's error, not the job's: its reason,
// and how a host puts the file elsewhere.
[[noreturn]] void Fail_to_save(const std::string& reason) {
  throw Host_error(Component_file_path("tmet.ini"),
                   "the settings could not be saved (" + reason +
                       "); choose another folder for tmet.ini with TMET_FOLDER=DIR (tmet.set_folder(DIR) in Python, "
                       "tmet_set_folder(DIR) in C)",
                   Tmet_error_kind::File_error);
}

// Why the operator cannot reach a control of a shown window.
std::string Reach_problem(const Control& control) {
  for (const Control* c = &control; c != nullptr; c = c->Container())
    if (!c->Visible()) return "hidden";
  for (const Control* c = &control; c != nullptr; c = c->Container())
    if (!c->Enabled()) return "disabled";
  return "out of reach";
}

// Why the dialog keeps an output box disabled, by the enabling rules of the
// settings dialogs: the specified-value results need a specified value, the
// total-extension ones (and δgt) a specified total.
std::string Disabled_because(const std::string& symbol) {
  auto starts = [&](std::string_view key) { return symbol.rfind(key, 0) == 0; };
  if (starts("Fp") || starts("σp"))
    return "the dialog enables it only when a specified value is given (\"specified\", other than \"不输出\")";
  if (starts("Ft") || starts("σt") || symbol == "δgt")
    return "the dialog enables it only when a specified total is given (\"total\", other than \"不输出\")";
  return "an operator could not set it";
}

// The number a dialog box reads from its text: the leading number, 0 when
// the text does not start with one.
double Leading_value(const std::string& text) {
  const char* start = text.c_str();
  while (*start == ' ') ++start;
  char* end = nullptr;
  double value = std::strtod(start, &end);
  return end == start ? 0 : value;
}

bool Within(const std::string& text, float low, float high) {
  double value = Leading_value(text);
  if (!(std::fabs(value) <= FLT_MAX)) return false;
  float narrowed = static_cast<float>(value);  // the dialog compares 32-bit values
  return low <= narrowed && narrowed <= high;
}

// Which value of the settings block the dialog's "输入的数据不对！！" is
// about: the first specified value or total outside 0.01 to 0.9, or the
// first elastic range bound outside 0 to 99; empty when none is.
std::string Input_problem(const Job_settings& settings) {
  std::string none = Text_to_utf8(No_output);
  auto quoted = [](const std::string& text) { return "\"" + Excerpt(text) + "\""; };
  if (settings.specified)
    for (size_t k = 0; k < settings.specified->size(); ++k) {
      const std::string& text = (*settings.specified)[k];
      if (!text.empty() && text != none && !Within(text, 0.01f, 0.9f))
        return "\"settings.specified[" + std::to_string(k) + "]\" is " + quoted(text) +
               ", but a specified value must be 0.01 to 0.9 percent of the gauge length";
    }
  if (settings.total && !settings.total->empty() && *settings.total != none && !Within(*settings.total, 0.01f, 0.9f))
    return "\"settings.total\" is " + quoted(*settings.total) + ", but a specified total must be 0.01 to 0.9 percent of the gauge length";
  if (settings.elastic && settings.elastic->mode == Elastic_setting::Mode::Range) {
    const std::array<const std::string*, 2> bounds = {&settings.elastic->lower, &settings.elastic->upper};
    for (size_t k = 0; k < 2; ++k)
      if (!Within(*bounds[k], 0.0f, 99.0f))
        return "\"settings.elastic[" + std::to_string(k) + "]\" is " + quoted(*bounds[k]) +
               ", but an elastic range bound must be 0 to 99 percent of the maximum force";
  }
  return "";
}

// Operates one open settings dialog for a job.
class Dialog_operator {
 public:
  Dialog_operator(const Job& job, Control_window& window, std::span<const Output_item> items)
      : job_(job), window_(window), items_(items), method_(job.method) {}

  void Check_outputs(const std::vector<std::string>& outputs) const {
    for (const std::string& symbol : outputs)
      if (Box_of(symbol) < 0) Fail("\"" + Excerpt(symbol) + "\" is not an output of " + method_ + " (its outputs: " + Symbols() + ")");
  }

  // The block defines the whole configuration: a field it leaves out is set
  // as the dialog shows it when opened in a fresh folder (the first channel
  // in both channel boxes, every value box "不输出", no output ticked, the
  // slope mode, the yield found automatically), so that a job's outcome
  // never depends on what earlier jobs saved.
  void Apply(const Job_settings& settings) {
    if (settings.load) Pick_channel(0, *settings.load, "load");
    else Pick_first_channel(0, "load");
    if (settings.deformation) Pick_channel(1, *settings.deformation, "deformation");
    else Pick_first_channel(1, "deformation");
    if (settings.specified || Find_control<Control_combo>(window_, "Sz_1", 0) != nullptr)
      Set_specified(settings.specified.value_or(std::vector<std::string>{}));
    if (settings.total || Total_box() != nullptr) Set_total(settings.total.value_or(Text_to_utf8(No_output)));
    Set_outputs(settings.outputs.value_or(std::vector<std::string>{}));
    if (settings.elastic) Set_elastic(*settings.elastic);
    else Set_elastic_default();
    if (settings.yield_by_hand) Set_yield(*settings.yield_by_hand);
    else Set_yield_default();
    Press_ok();
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw Host_error(job_.path, what); }

  int Box_of(const std::string& symbol) const {
    for (size_t k = 0; k < items_.size(); ++k)
      if (Text_to_utf8(items_[k].Symbol) == symbol) return static_cast<int>(k);
    return -1;
  }

  std::string Symbols() const {
    std::string list;
    for (const Output_item& item : items_) list += (list.empty() ? "" : ", ") + Text_to_utf8(item.Symbol);
    return list;
  }

  template <typename T>
  T& Control_named(const std::string& name, int index, const std::string& what) {
    T* control = Find_control<T>(window_, name, index);
    if (control == nullptr) Fail("the " + method_ + " settings dialog has no " + what);
    return *control;
  }

  // A control array of one element may be a single control (index -1).
  template <typename T>
  T& First_of(const std::string& name, const std::string& what) {
    if (T* control = Find_control<T>(window_, name, 0)) return *control;
    return Control_named<T>(name, -1, what);
  }

  void Show_tab(int tab) {
    if (auto* tabs = Find_control<Control_tab>(window_, "SSTab1")) {
      if (tabs->Current_tab() != tab && !tabs->Operator_select_tab(tab))
        Fail("the tab " + std::to_string(tab) + " of the " + method_ + " settings dialog is out of reach");
    }
  }

  void Need_reach(const Control& control, const std::string& what) const {
    if (!control.Reachable())
      Fail(what + " is " + Reach_problem(control) + " in the " + method_ + " settings dialog: an operator could not set it");
  }

  void Pick_channel(int box_index, const std::string& name, const std::string& role) {
    auto& box = Control_named<Control_combo>("Ch_sel", box_index, "channel boxes");
    const std::vector<Text>& list = box.List();
    auto found = std::find(list.begin(), list.end(), Utf8_to_text(name));
    if (found == list.end()) {
      std::string names;
      for (const Text& entry : list) names += (names.empty() ? "" : ", ") + Text_to_utf8(entry);
      Fail("the " + role + " channel \"" + Excerpt(name) + "\" is not one of the channel names (" + Excerpt(names, 400) + ")");
    }
    Need_reach(box, "the " + role + " channel box");
    box.Operator_pick(static_cast<int>(found - list.begin()));
  }

  void Pick_first_channel(int box_index, const std::string& role) {
    auto& box = Control_named<Control_combo>("Ch_sel", box_index, "channel boxes");
    if (box.List().empty() || box.List_index() == 0) return;
    Need_reach(box, "the " + role + " channel box");
    box.Operator_pick(0);
  }

  Control_combo* Total_box() {
    if (auto* box = Find_control<Control_combo>(window_, "Sz_2", 0)) return box;
    return Find_control<Control_combo>(window_, "Sz_2", -1);
  }

  // The slope mode, where the dialog lets an operator choose it.
  void Set_elastic_default() {
    auto* slope = Find_control<Control_option>(window_, "Js_sz1", 2);
    if (slope == nullptr || (slope->Value() && !slope->Reachable())) return;
    Show_tab(2);
    Need_reach(*slope, "the elastic segment option");
    slope->Operator_click();
  }

  // The yield found automatically where the dialog shows the yield marked by
  // hand; a dialog that shows neither mode on opening is left so.
  void Set_yield_default() {
    auto* by_hand = Find_control<Control_option>(window_, "Js_sz2", 0);
    if (by_hand == nullptr || !by_hand->Value()) return;
    Set_yield(false);
  }

  // A list entry is picked; any other text is typed over a picked entry, so
  // that the enabling rules see a chosen value.
  void Set_value_box(Control_combo& box, const std::string& utf8, const std::string& what) {
    Text text = Utf8_to_text(utf8);
    if (!box.Reachable() && box.Text_value() == text) return;  // already shown, nothing to do
    Need_reach(box, what);
    const std::vector<Text>& list = box.List();
    auto found = std::find(list.begin(), list.end(), text);
    if (found != list.end()) {
      box.Operator_pick(static_cast<int>(found - list.begin()));
      return;
    }
    box.Operator_pick(1);
    box.Operator_type(text);
  }

  void Set_specified(const std::vector<std::string>& values) {
    Show_tab(0);
    for (int k = 0; k < 5; ++k) {
      auto& box = Control_named<Control_combo>("Sz_1", k, "specified-value boxes");
      std::string text = k < static_cast<int>(values.size()) ? values[k] : Text_to_utf8(No_output);
      Set_value_box(box, text, "the specified-value box " + std::to_string(k + 1));
    }
  }

  void Set_total(const std::string& text) {
    Show_tab(0);
    Set_value_box(First_of<Control_combo>("Sz_2", "total-value box"), text, "the total-value box");
  }

  void Set_outputs(const std::vector<std::string>& outputs) {
    Check_outputs(outputs);
    Show_tab(1);
    auto wanted = [&](size_t k) {
      return std::find(outputs.begin(), outputs.end(), Text_to_utf8(items_[k].Symbol)) != outputs.end();
    };
    for (size_t k = 0; k < items_.size(); ++k) {
      auto& box = Control_named<Control_check>("Out_sz", static_cast<int>(k), "output boxes");
      if (box.Value() == wanted(k)) continue;
      std::string symbol = Text_to_utf8(items_[k].Symbol);
      if (!box.Reachable())
        Fail("the output box of \"" + symbol + "\" is " + Reach_problem(box) + " in the " + method_ +
             " settings dialog: " + Disabled_because(symbol));
      box.Operator_click();
    }
    std::string differences;
    for (size_t k = 0; k < items_.size(); ++k) {
      auto& box = Control_named<Control_check>("Out_sz", static_cast<int>(k), "output boxes");
      if (box.Value() != wanted(k))
        differences += (differences.empty() ? "" : ", ") + Text_to_utf8(items_[k].Symbol) +
                       (box.Value() ? " is ticked" : " is unticked");
    }
    if (!differences.empty())
      Fail("the output boxes differ from \"outputs\" once all are set: " + differences);
  }

  void Set_elastic(const Elastic_setting& elastic) {
    Show_tab(2);
    int option = elastic.mode == Elastic_setting::Mode::Manual ? 0 : elastic.mode == Elastic_setting::Mode::Range ? 1 : 2;
    auto& button = Control_named<Control_option>("Js_sz1", option, "elastic segment options");
    Need_reach(button, "the elastic segment option");
    button.Operator_click();
    if (elastic.mode != Elastic_setting::Mode::Range) return;
    const std::array<const std::string*, 2> bounds = {&elastic.lower, &elastic.upper};
    for (int k = 0; k < 2; ++k) {
      auto& box = Control_named<Control_text>("Js_sz_t", k, "elastic range boxes");
      Need_reach(box, "the elastic range box");
      box.Operator_type(Utf8_to_text(*bounds[static_cast<size_t>(k)]));
    }
  }

  void Set_yield(bool by_hand) {
    Show_tab(2);
    auto* button = Find_control<Control_option>(window_, "Js_sz2", by_hand ? 0 : 1);
    if (button == nullptr) Fail("the " + method_ + " settings dialog has no yield mode");
    if (button->Value() && !button->Reachable()) return;
    Need_reach(*button, "the yield mode");
    button->Operator_click();
  }

  void Press_ok() {
    size_t messages_before = Recorded_message_boxes().size();
    auto& ok = Control_named<Control_button>("Command1", -1, "OK button");
    Need_reach(ok, "the OK button");
    ok.Operator_click();
    if (!window_.Shown()) return;
    std::string warnings;
    const std::vector<Message_box_record>& boxes = Recorded_message_boxes();
    for (size_t i = messages_before; i < boxes.size(); ++i) {
      std::string text = Text_to_utf8(boxes[i].text);
      if (text.starts_with(Save_failed_box)) Fail_to_save(text.substr(std::min(text.size(), Save_failed_box.size() + 1)));
      std::string meaning;
      if (const Message_meaning* known = Message_meaning_of(text)) meaning = known->meaning;
      if (text == "输入的数据不对！！" && job_.settings) {
        std::string problem = Input_problem(*job_.settings);
        if (!problem.empty()) meaning = "the input is wrong: " + problem;
      }
      warnings += (warnings.empty() ? "" : " / ") + text + (meaning.empty() ? "" : " (" + meaning + ")");
    }
    Fail("the " + method_ + " settings dialog refused the settings on OK" + (warnings.empty() ? "" : ": " + warnings));
  }

  const Job& job_;
  Control_window& window_;
  std::span<const Output_item> items_;
  std::string method_;
};

}  // namespace

void Apply_settings(Tmet_Class& tmet, const Job& job, int16_t Proc_no) {
  Tmet_status shown = tmet.Show_Sz_Form();
  if (!shown.Ok()) throw Host_error(job.path, shown.message, shown.error);
  Control_window* window = Settings_dialog_window(Proc_no);
  if (window == nullptr || !window->Shown()) return;
  Dialog_operator(job, *window, Method_catalogue(Proc_no)).Apply(*job.settings);
}

std::optional<Dialog_report> Open_settings_dialog(int16_t Proc_no) {
  Control_window* window = Settings_dialog_window(Proc_no);
  if (window == nullptr || !window->Shown()) return std::nullopt;
  Dialog_report report;
  report.caption = Text_to_utf8(window->Caption());
  if (auto* tabs = Find_control<Control_tab>(*window, "SSTab1")) report.tab = tabs->Current_tab();
  return report;
}

}  // namespace tmet::jobs

