#include "studio/model/component_session.h"

#include <limits>

#include <tmet/evaluation_report.h>
#include "jobs/apply_settings.h"
#include "jobs/host_error.h"
#include "jobs/result_reasons.h"
#include "jobs/specimen_check.h"
#include <tmet/settings_dialogs.h>
#include "studio/model/dialog_settings.h"
#include <tmet/message_box.h>

namespace tmet::studio {

using namespace tmet::jobs;

struct Component_session::Listener : Tmet_Listener {
  explicit Listener(Component_session& session) : session_(session) {}

  std::array<Text, 21> method_names{};
  Test_result* result = nullptr;  // where JgDataOk writes during an evaluation

  void ProcName(std::array<Text, 21>& Tmet_name) override { method_names = Tmet_name; }

  void MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool& Y_rev) override {
    Menu_report report;
    for (size_t i = 0; i < 4; ++i) {
      report.Main_menu[i] = Text_to_utf8(Main_menu[i]);
      report.Main_menu_en[i] = Is_true(Main_menu_en[i]);
    }
    for (size_t i = 0; i < 5; ++i) {
      report.Sub_menu[i] = Text_to_utf8(Sub_menu[i]);
      report.Sub_menu_en[i] = Is_true(Sub_menu_en[i]);
    }
    report.x_channel = Xy_ch(0, 0);
    report.y_channel = Xy_ch(0, 1);
    report.Y_rev = Is_true(Y_rev);
    session_.menus_ = report;
    // OK in the dialog raises MenuData while the dialog is still shown.
    std::optional<Job_settings> confirmed = Read_shown_dialog_settings(session_.proc_no_);
    if (session_.on_menus) session_.on_menus(confirmed);
  }

  void JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>& Jg, std::array<int32_t, 5>& S_point_ptr,
                std::array<uint8_t, 5>& S_point_ch, Array2<float, 2, 2>& Two_p_lineXY,
                std::array<uint8_t, 2>& Two_p_lineXY_ch) override {
    if (result != nullptr) {
      result->results.clear();
      for (size_t k = 0; k < Jg_name.size(); ++k)
        if (!Jg_name[k].empty()) result->results.push_back({Text_to_utf8(Jg_name[k]), Jg[k], {}});
      for (size_t k = 0; k < 5; ++k) result->points[k] = {S_point_ptr[k], S_point_ch[k]};
      result->line.x = {Two_p_lineXY(0, 0), Two_p_lineXY(1, 0)};
      result->line.y = {Two_p_lineXY(0, 1), Two_p_lineXY(1, 1)};
      result->line.x_channel = Two_p_lineXY_ch[0];
      result->line.y_channel = Two_p_lineXY_ch[1];
    }
    if (session_.on_results) session_.on_results();
  }

 private:
  Component_session& session_;
};

namespace {

void Check(const Tmet_status& status, const Studio_test& test) {
  if (!status.Ok()) throw Host_error(test.source, status.message);
}

Host_curve Curve_matrix_of(const Studio_test& test) {
  size_t rows = test.curve.Row_count();
  if (rows > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 11))
    throw Host_error(test.source, "too many rows for the component");
  Host_curve matrix(static_cast<int32_t>(test.curve.channels.size()), static_cast<int32_t>(rows));
  for (size_t k = 0; k < test.curve.channels.size(); ++k)
    for (size_t r = 0; r < rows; ++r)
      matrix(static_cast<long long>(k), static_cast<long long>(r)) = test.curve.channels[k][r];
  return matrix;
}

}  // namespace

Component_session::Component_session()
    : listener_(std::make_unique<Listener>(*this)), tmet_(std::make_unique<Tmet_Class>(listener_.get())) {
  Tmet_status status = tmet_->Init();
  if (!status.Ok()) throw Host_error("tmet", status.message);
  for (const Text& name : listener_->method_names)
    if (!name.empty()) methods_.push_back(Text_to_utf8(name));
}

Component_session::~Component_session() = default;

void Component_session::Select_method(const Studio_test& test) {
  Text method = Utf8_to_text(test.method);
  proc_no_ = 0;
  for (size_t i = 0; i < listener_->method_names.size(); ++i)
    if (listener_->method_names[i] == method) {
      proc_no_ = static_cast<int16_t>(i + 1);
      break;
    }
  Check(tmet_->Set_Proc(method), test);
  if (test.channels.size() > test.curve.names.size())
    throw Host_error(test.source, "the test names " + std::to_string(test.channels.size()) +
                                      " channels, but its curve has " + std::to_string(test.curve.names.size()) +
                                      " columns");
  uint8_t Max_chennel = static_cast<uint8_t>(test.channels.size());
  std::vector<Text> ch_name;
  for (const std::string& name : test.channels) ch_name.push_back(Utf8_to_text(name));
  Check(tmet_->Set_Data_Ch(Max_chennel, ch_name), test);
}

void Component_session::Apply_configuration(const Studio_test& test) {
  if (!test.settings) return;
  Job job = Job_of(test, test.source);
  Apply_settings(*tmet_, job, proc_no_);
}

void Component_session::Capture_configuration(Studio_test& test) {
  if (test.settings || (proc_no_ != 1 && proc_no_ != 2)) return;
  Check(tmet_->Show_Sz_Form(), test);
  Control_window* window = Settings_dialog_window(proc_no_);
  if (window == nullptr || !window->Shown()) return;
  std::optional<Job_settings> settings = Read_shown_dialog_settings(proc_no_);
  auto* ok = Find_control<Control_button>(*window, "Command1");
  if (ok != nullptr) ok->Operator_click();
  // A configuration the dialog refuses stays open for the operator.
  if (!window->Shown()) test.settings = settings;
}

void Component_session::Close_settings_dialogs() {
  for (int16_t proc_no = 1; proc_no <= 5; ++proc_no) {
    Control_window* window = Settings_dialog_window(proc_no);
    if (window != nullptr && window->Shown()) window->Close();
  }
}

void Component_session::Show_settings() {
  Tmet_status status = tmet_->Show_Sz_Form();
  if (!status.Ok()) throw Host_error("settings dialog", status.message);
}

void Component_session::Evaluate(Studio_test& test) {
  // The specimen is checked as tmet checks a job's: before anything runs,
  // against what the configuration wants, and against the names calculated.
  Job job = Job_of(test, test.source);
  Check_specimen_values(job);
  if (test.settings && test.settings->outputs) Check_specimen_needs(job, *test.settings->outputs);
  Select_method(test);
  if (test.settings)
    Apply_configuration(test);
  else
    Capture_configuration(test);
  int32_t Data_ptr = static_cast<int32_t>(test.curve.Row_count());
  Host_curve Data = Curve_matrix_of(test);
  std::vector<int32_t> S_point_ptr(5);
  std::vector<uint8_t> S_point_ch(5);
  for (size_t k = 0; k < 5; ++k) {
    S_point_ptr[k] = test.marks.points[k].row;
    S_point_ch[k] = test.marks.points[k].channel;
  }
  std::vector<int32_t> Two_point_ptr = {test.marks.segment.first_row, test.marks.segment.last_row};
  uint8_t Two_point_ch = test.marks.segment.channel;
  std::vector<Variant> Val1 = Specimen_values(test.specimen);

  Test_result result;
  Clear_recorded_message_boxes();
  listener_->result = &result;
  Tmet_status status = tmet_->Set_Data(Data_ptr, Data, S_point_ptr, S_point_ch, Two_point_ptr, Two_point_ch, Val1);
  listener_->result = nullptr;
  result.status = Last_status_code();
  result.area = Last_area();
  std::vector<std::string> names;
  for (const Named_result& item : result.results) names.push_back(item.name);
  Check_specimen_needs(job, names);
  for (Named_result& item : result.results) {
    item.why = Why_not_computed(proc_no_, result.status, item.name, item.value);
    if (item.Computed() && Is_fracture_elongation_name(item.name) && !Gives_fracture_lengths(job))
      item.why = "not calculated: the specimen gives no l0 and lu";
  }
  for (const Message_box_record& box : Recorded_message_boxes()) result.messages.push_back(Text_to_utf8(box.text));
  if (!status.Ok()) result.error = status.message;
  test.result = result;
}

}  // namespace tmet::studio

