#include "capi/component_session.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "jobs/memory_job.h"
#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/output.h"
#include "jobs/standard_output.h"
#include "jobs/standard_run.h"
#include <tmet/message_box.h>

namespace tmet::bindings {

using namespace tmet::jobs;

namespace {

// The name errors of the C interface give as their "file".
const char* const Call_name = "evaluate";

// Runs a host callback with the component marked busy, so that a call made
// from inside it is refused.
struct Callback_scope {
  bool& flag;
  explicit Callback_scope(bool& in_callback) : flag(in_callback) { flag = true; }
  ~Callback_scope() { flag = false; }
};

}  // namespace

// Specimen value index of a call: its kind is read as the int a C caller
// may have stored there, any value, before it is taken for the enum.
Specimen_value Specimen_value_of(const tmet_value& value, size_t index) {
  int kind = 0;
  static_assert(sizeof kind == sizeof value.kind);
  std::memcpy(&kind, &value.kind, sizeof kind);
  if (kind == TMET_VALUE_NUMBER) return value.number;
  if (kind == TMET_VALUE_TEXT && value.text != nullptr) return std::string(value.text);
  if (kind == TMET_VALUE_EMPTY || kind == TMET_VALUE_TEXT) return std::monostate();
  throw Host_error("specimen", "value " + std::to_string(index) + " has the kind " + std::to_string(kind) +
                                   ", not TMET_VALUE_EMPTY (0), TMET_VALUE_NUMBER (1) or TMET_VALUE_TEXT (2)");
}

Component_session::Component_session(const tmet_callbacks* callbacks) : session_(Call_name, this) {
  if (callbacks != nullptr) callbacks_ = *callbacks;
}

void Component_session::Start() { session_.Start(); }

void Component_session::Select_method(const std::string& method) {
  settings_.reset();
  session_.Select_method(Method_name_of(method), {"负荷", "变形"});
}

void Component_session::Apply_settings_json(const std::string& settings_json) {
  nlohmann::json fields = {{"method", session_.Method()}};
  fields["settings"] = Parse_job_json(settings_json, "settings");
  Job job = Job_of_fields(std::move(fields), "settings");
  Clear_recorded_message_boxes();
  session_.Apply_settings(job);
  settings_ = job.settings;
}

void Component_session::Set_standard_json(const std::string& standard_json) {
  if (standard_json.empty()) {
    standard_.reset();
    return;
  }
  nlohmann::json fields = {{"method", session_.Method()}};
  fields["standard"] = Parse_job_json(standard_json, "standard");
  standard_ = Job_of_fields(std::move(fields), "standard").standard;
}

void Component_session::Evaluate(const double* load, const double* deformation, size_t rows,
                                 const tmet_marks* marks, const tmet_value* specimen) {
  Curve_table curve = Curve_of_arrays(load, deformation, rows, Call_name);
  Job job = Job_of_call(marks, specimen);
  session_.Check_job(job);
  Set_data_arguments arguments(job, curve);
  has_outcome_ = false;
  Job_outcome outcome;
  outcome.job = Call_name;
  outcome.method = session_.Method();
  session_.Evaluate(job, arguments, outcome);
  outcome.channel_names = curve.names;
  outcome.curve = Share_curve(std::move(curve));
  outcome.job_read = job;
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

// The evaluation as a job: the method's configuration and the standard's
// options given before it, the marks and the specimen of the call.
Job Component_session::Job_of_call(const tmet_marks* marks, const tmet_value* specimen) const {
  Job job;
  job.path = Call_name;
  job.method = session_.Method();
  job.settings = settings_;
  job.standard = standard_;
  if (marks != nullptr) {
    for (size_t k = 0; k < 5; ++k) job.points[k] = {marks->point_rows[k], marks->point_channels[k]};
    job.segment = {marks->segment_first_row, marks->segment_last_row, marks->segment_channel};
  }
  if (specimen != nullptr)
    for (size_t k = 0; k < job.specimen.size(); ++k) job.specimen[k] = Specimen_value_of(specimen[k], k);
  return job;
}

void Component_session::Methods_named(const std::array<std::string, 21>& names) {
  if (callbacks_.proc_name == nullptr) return;
  std::vector<const char*> texts;
  for (const std::string& name : names) texts.push_back(name.c_str());
  Callback_scope scope(in_callback_);
  callbacks_.proc_name(callbacks_.user, texts.data(), texts.size());
}

void Component_session::Menus_changed(const Menu_report& report) {
  if (callbacks_.menu_data == nullptr) return;
  tmet_menus menus{};
  for (size_t i = 0; i < 4; ++i) {
    menus.main_menu[i] = report.Main_menu[i].c_str();
    menus.main_menu_enabled[i] = report.Main_menu_en[i] ? 1 : 0;
  }
  for (size_t i = 0; i < 5; ++i) {
    menus.sub_menu[i] = report.Sub_menu[i].c_str();
    menus.sub_menu_enabled[i] = report.Sub_menu_en[i] ? 1 : 0;
  }
  menus.x_channel = report.x_channel;
  menus.y_channel = report.y_channel;
  menus.y_reversed = report.Y_rev ? 1 : 0;
  Callback_scope scope(in_callback_);
  callbacks_.menu_data(callbacks_.user, &menus);
}

void Component_session::Results_given(const Results_event& given) {
  if (callbacks_.results == nullptr) return;
  tmet_results_event event{};
  for (size_t k = 0; k < 21; ++k) {
    event.names[k] = given.names[k].c_str();
    event.values[k] = given.values[k];
  }
  for (size_t k = 0; k < 5; ++k) {
    event.point_rows[k] = given.points[k].row;
    event.point_channels[k] = given.points[k].channel;
  }
  event.line_x[0] = given.line.x[0];
  event.line_x[1] = given.line.x[1];
  event.line_y[0] = given.line.y[0];
  event.line_y[1] = given.line.y[1];
  event.line_channels[0] = given.line.x_channel;
  event.line_channels[1] = given.line.y_channel;
  Callback_scope scope(in_callback_);
  callbacks_.results(callbacks_.user, &event);
}

}  // namespace tmet::bindings
