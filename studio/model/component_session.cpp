#include "studio/model/component_session.h"

#include <tmet/evaluation_report.h>
#include "jobs/host_error.h"
#include <tmet/settings_dialogs.h>
#include "studio/model/dialog_settings.h"
#include <tmet/message_box.h>

namespace tmet::studio {

using namespace tmet::jobs;

void Component_session::Events::Menus_changed(const Menu_report& menus) {
  (void)menus;
  // OK in the dialog raises MenuData while the dialog is still shown.
  std::optional<Job_settings> confirmed = Read_shown_dialog_settings(session->Proc_no());
  if (session->on_menus) session->on_menus(confirmed);
}

void Component_session::Events::Results_given(const Results_event& event) {
  (void)event;
  if (session->on_results) session->on_results();
}

namespace {

void Check(const Tmet_status& status, const Studio_test& test) {
  if (!status.Ok()) throw Host_error(test.source, status.message);
}

}  // namespace

Component_session::Component_session() : session_("tmet", &events_) {
  events_.session = this;
  session_.Start();
}

Component_session::~Component_session() = default;

void Component_session::Select_method(const Studio_test& test) {
  if (test.channels.size() > test.curve->names.size())
    throw Host_error(test.source, "the test names " + std::to_string(test.channels.size()) +
                                      " channels, but its curve has " + std::to_string(test.curve->names.size()) +
                                      " columns");
  session_.Set_name(test.source);
  session_.Select_method(test.method, test.channels);
}

void Component_session::Apply_configuration(const Studio_test& test) {
  if (!test.settings) return;
  session_.Apply_settings(Job_of(test, test.source));
}

void Component_session::Capture_configuration(Studio_test& test) {
  int16_t proc_no = Proc_no();
  if (test.settings || (proc_no != 1 && proc_no != 2)) return;
  Check(session_.Component().Show_Sz_Form(), test);
  Control_window* window = Settings_dialog_window(proc_no);
  if (window == nullptr || !window->Shown()) return;
  std::optional<Job_settings> settings = Read_shown_dialog_settings(proc_no);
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
  Tmet_status status = session_.Component().Show_Sz_Form();
  if (!status.Ok()) throw Host_error("settings dialog", status.message);
}

void Component_session::Evaluate(Studio_test& test) {
  // The specimen is checked as tmet checks a job's: before anything runs,
  // against what the configuration wants, and against the names calculated.
  Job job = Job_of(test, test.source);
  Select_method(test);
  session_.Check_job(job);
  if (test.settings)
    Apply_configuration(test);
  else
    Capture_configuration(test);
  job.settings = test.settings;
  Set_data_arguments arguments(job, *test.curve);
  Test_result result;
  try {
    session_.Evaluate(job, arguments, result);
  } catch (const Host_error& error) {
    // A failure the component returned is shown with the test; a job the
    // session refuses is the caller's.
    if (error.Kind() == Tmet_error_kind::None) throw;
    result.error = error.what();
    for (const Message_box_record& box : Recorded_message_boxes()) result.messages.push_back(Text_to_utf8(box.text));
    result.status = Last_status_code();
    result.area = Last_area();
  }
  test.result = std::move(result);
}

}  // namespace tmet::studio
