#include "capi/component_session.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "capi/binding_job.h"
#include <tmet/evaluation_report.h>
#include "jobs/apply_settings.h"
#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/output.h"
#include "jobs/specimen_check.h"
#include "jobs/standard_output.h"
#include "jobs/standard_run.h"
#include <tmet/component_folder.h>
#include <tmet/message_box.h>

namespace tmet::bindings {

using namespace tmet::jobs;

namespace {

// The name errors of the C interface give as their "file".
const char* const Call_name = "evaluate";

void Check(const Tmet_status& status) {
  if (!status.Ok()) throw Host_error(Call_name, status.message, status.error);
}

// Runs a host callback with the component marked busy, so that a call made
// from inside it is refused.
struct Callback_scope {
  bool& flag;
  explicit Callback_scope(bool& in_callback) : flag(in_callback) { flag = true; }
  ~Callback_scope() { flag = false; }
};

// Specimen value index of a call: its kind is read as the int a C caller
// may have stored there, any value, before it is taken for the enum.
Specimen_value Specimen_of(const tmet_value& value, size_t index) {
  int kind = 0;
  static_assert(sizeof kind == sizeof value.kind);
  std::memcpy(&kind, &value.kind, sizeof kind);
  if (kind == TMET_VALUE_NUMBER) return value.number;
  if (kind == TMET_VALUE_TEXT && value.text != nullptr) return std::string(value.text);
  if (kind == TMET_VALUE_EMPTY || kind == TMET_VALUE_TEXT) return std::monostate();
  throw Host_error("specimen", "value " + std::to_string(index) + " has the kind " + std::to_string(kind) +
                                   ", not TMET_VALUE_EMPTY (0), TMET_VALUE_NUMBER (1) or TMET_VALUE_TEXT (2)");
}

std::vector<std::string> Message_texts() {
  std::vector<std::string> texts;
  for (const Message_box_record& box : Recorded_message_boxes()) texts.push_back(Text_to_utf8(box.text));
  return texts;
}

}  // namespace

Component_session::Component_session(const tmet_callbacks* callbacks) : tmet_(this) {
  if (callbacks != nullptr) callbacks_ = *callbacks;
}

void Component_session::Start() { Check(tmet_.Init()); }

int16_t Component_session::Proc_no() const {
  Text name = Utf8_to_text(selected_);
  for (size_t i = 0; i < method_slots_.size(); ++i)
    if (method_slots_[i] == name) return static_cast<int16_t>(i + 1);
  return 0;
}

void Component_session::Select_method(const std::string& method) {
  std::string name = Method_name_of(method);
  // A name the component does not list would select no method, and every
  // evaluation would then calculate nothing, which would look like a result.
  if (name.empty() || std::find(methods_.begin(), methods_.end(), name) == methods_.end()) {
    std::string known;
    for (const std::string& listed : methods_) known += (known.empty() ? "" : ", ") + listed;
    throw Host_error("method", "\"" + Excerpt(method) + "\" is not a method of the component: use " + known +
                                   " (or " + Method_aliases() + ")");
  }
  Text text = Utf8_to_text(name);
  Check(tmet_.Set_Proc(text));
  selected_ = name;
  settings_.reset();
  uint8_t Max_chennel = 2;
  std::vector<Text> ch_name = {u"负荷", u"变形"};
  Check(tmet_.Set_Data_Ch(Max_chennel, ch_name));
}

void Component_session::Apply_settings_json(const std::string& settings_json) {
  nlohmann::json fields = {{"method", selected_}};
  fields["settings"] = Parse_job_json(settings_json, "settings");
  Job job = Job_of_fields(fields.dump(), "settings");
  Clear_recorded_message_boxes();
  Apply_settings(tmet_, job, Proc_no());
  settings_ = job.settings;
}

void Component_session::Set_standard_json(const std::string& standard_json) {
  if (standard_json.empty()) {
    standard_.reset();
    return;
  }
  nlohmann::json fields = {{"method", selected_}};
  fields["standard"] = Parse_job_json(standard_json, "standard");
  standard_ = Job_of_fields(fields.dump(), "standard").standard;
}

void Component_session::Evaluate(const double* load, const double* deformation, size_t rows,
                                 const tmet_marks* marks, const tmet_value* specimen) {
  Curve_table curve = Curve_of_arrays(load, deformation, rows, Call_name);
  if (rows > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 11))
    throw Host_error(Call_name, "too many rows for the component");
  int32_t Data_ptr = static_cast<int32_t>(rows);
  Host_curve Data(2, Data_ptr);
  for (size_t k = 0; k < 2; ++k)
    for (size_t r = 0; r < rows; ++r)
      Data(static_cast<long long>(k), static_cast<long long>(r)) = curve.channels[k][r];
  tmet_marks given = marks != nullptr ? *marks : tmet_marks{};
  std::vector<int32_t> S_point_ptr(given.point_rows, given.point_rows + 5);
  std::vector<uint8_t> S_point_ch(given.point_channels, given.point_channels + 5);
  std::vector<int32_t> Two_point_ptr = {given.segment_first_row, given.segment_last_row};
  uint8_t Two_point_ch = given.segment_channel;
  // The specimen values are checked as a job's (an English shape name becomes the component's).
  Job job = Job_of_call(marks, specimen);
  Check_specimen_values(job);
  std::vector<Variant> Val1 = Specimen_values(job);

  Clear_recorded_message_boxes();
  has_outcome_ = false;
  recording_ = Job_outcome{};
  Check(tmet_.Set_Data(Data_ptr, Data, S_point_ptr, S_point_ch, Two_point_ptr, Two_point_ch, Val1));

  Job_outcome outcome = std::move(recording_);
  outcome.job = Call_name;
  outcome.method = selected_;
  outcome.status = Last_status_code();
  if (outcome.status >= 1 && outcome.status <= 9) outcome.dialog = Open_settings_dialog(Proc_no());
  outcome.area = Last_area();
  outcome.proc_no = Proc_no();
  Explain_uncomputed_results(outcome, job);
  outcome.messages = Message_texts();
  outcome.events = std::move(events_);
  events_.clear();
  outcome.settings_file = Component_file_path("tmet.ini");
  outcome.channel_names = curve.names;
  outcome.curve = std::move(curve);
  outcome.menus = menus_;
  outcome.standard = Standard_report_of(job, outcome);
  outcome_json_.reset();
  standard_json_.reset();
  details_ = Result_details_of(outcome);
  outcome_ = std::move(outcome);
  has_outcome_ = true;
}

const std::string& Component_session::Outcome_json_text() {
  if (!outcome_json_) outcome_json_ = Outcome_json(outcome_);
  return *outcome_json_;
}

const std::string& Component_session::Standard_json_text() {
  if (!standard_json_) standard_json_ = outcome_.standard ? Standard_json(*outcome_.standard) : std::string();
  return *standard_json_;
}

// The evaluation as a job, for the standards evaluation beside the method.
Job Component_session::Job_of_call(const tmet_marks* marks, const tmet_value* specimen) const {
  Job job;
  job.path = Call_name;
  job.method = selected_;
  job.settings = settings_;
  job.standard = standard_;
  if (marks != nullptr) {
    for (size_t k = 0; k < 5; ++k) job.points[k] = {marks->point_rows[k], marks->point_channels[k]};
    job.segment = {marks->segment_first_row, marks->segment_last_row, marks->segment_channel};
  }
  if (specimen != nullptr)
    for (size_t k = 0; k < job.specimen.size(); ++k) job.specimen[k] = Specimen_of(specimen[k], k);
  return job;
}

void Component_session::ProcName(std::array<Text, 21>& Tmet_name) {
  events_.push_back("ProcName");
  method_slots_ = Tmet_name;
  methods_.clear();
  std::vector<std::string> all;
  for (const Text& name : Tmet_name) {
    all.push_back(Text_to_utf8(name));
    if (!name.empty()) methods_.push_back(all.back());
  }
  if (callbacks_.proc_name == nullptr) return;
  std::vector<const char*> names;
  for (const std::string& name : all) names.push_back(name.c_str());
  Callback_scope scope(in_callback_);
  callbacks_.proc_name(callbacks_.user, names.data(), names.size());
}

void Component_session::MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                                 std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                                 Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool& Y_rev) {
  events_.push_back("MenuData");
  tmet_menus menus{};
  menus_ = Menu_report_of(Main_menu, Main_menu_en, Sub_menu, Sub_menu_en, Xy_ch, Y_rev);
  if (callbacks_.menu_data == nullptr) return;
  for (size_t i = 0; i < 4; ++i) {
    menus.main_menu[i] = menus_->Main_menu[i].c_str();
    menus.main_menu_enabled[i] = menus_->Main_menu_en[i] ? 1 : 0;
  }
  for (size_t i = 0; i < 5; ++i) {
    menus.sub_menu[i] = menus_->Sub_menu[i].c_str();
    menus.sub_menu_enabled[i] = menus_->Sub_menu_en[i] ? 1 : 0;
  }
  menus.x_channel = menus_->x_channel;
  menus.y_channel = menus_->y_channel;
  menus.y_reversed = menus_->Y_rev ? 1 : 0;
  Callback_scope scope(in_callback_);
  callbacks_.menu_data(callbacks_.user, &menus);
}

void Component_session::JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>& Jg,
                                 std::array<int32_t, 5>& S_point_ptr, std::array<uint8_t, 5>& S_point_ch,
                                 Array2<float, 2, 2>& Two_p_lineXY, std::array<uint8_t, 2>& Two_p_lineXY_ch) {
  events_.push_back("JgDataOk");
  std::array<std::string, 21> names;
  recording_.results.clear();
  for (size_t k = 0; k < Jg_name.size(); ++k) {
    names[k] = Text_to_utf8(Jg_name[k]);
    if (!Jg_name[k].empty()) recording_.results.push_back({names[k], Jg[k], {}});
  }
  for (size_t k = 0; k < 5; ++k) recording_.points[k] = {S_point_ptr[k], S_point_ch[k]};
  recording_.line.x = {Two_p_lineXY(0, 0), Two_p_lineXY(1, 0)};
  recording_.line.y = {Two_p_lineXY(0, 1), Two_p_lineXY(1, 1)};
  recording_.line.x_channel = Two_p_lineXY_ch[0];
  recording_.line.y_channel = Two_p_lineXY_ch[1];
  if (callbacks_.results == nullptr) return;
  tmet_results_event event{};
  for (size_t k = 0; k < 21; ++k) {
    event.names[k] = names[k].c_str();
    event.values[k] = Jg[k];
  }
  for (size_t k = 0; k < 5; ++k) {
    event.point_rows[k] = S_point_ptr[k];
    event.point_channels[k] = S_point_ch[k];
  }
  for (int i = 0; i < 2; ++i) {
    event.line_x[i] = Two_p_lineXY(i, 0);
    event.line_y[i] = Two_p_lineXY(i, 1);
    event.line_channels[i] = Two_p_lineXY_ch[static_cast<size_t>(i)];
  }
  Callback_scope scope(in_callback_);
  callbacks_.results(callbacks_.user, &event);
}

}  // namespace tmet::bindings
