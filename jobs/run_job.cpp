#include "jobs/run_job.h"

#include <cmath>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>

#include <tmet/evaluation_report.h>
#include <tmet/tmet_class.h>
#include "jobs/apply_settings.h"
#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/output_file.h"
#include "jobs/result_reasons.h"
#include "jobs/specimen_check.h"
#include "jobs/standard_run.h"
#include <tmet/search_kind.h>
#include <tmet/thread_state.h>
#include <tmet/component_folder.h>
#include <tmet/message_box.h>

namespace tmet::jobs {

namespace {

// Records every event in order, with the last menus and results.
struct Job_listener : Tmet_Listener {
  std::vector<std::string> events;
  std::array<Text, 21> method_names{};
  std::optional<Menu_report> menus;
  std::vector<Named_result> results;
  std::array<Mark_point, 5> points{};
  Line_report line;

  void ProcName(std::array<Text, 21>& Tmet_name) override {
    events.push_back("ProcName");
    method_names = Tmet_name;
  }

  void MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool& Y_rev) override {
    events.push_back("MenuData");
    menus = Menu_report_of(Main_menu, Main_menu_en, Sub_menu, Sub_menu_en, Xy_ch, Y_rev);
  }

  void JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>& Jg, std::array<int32_t, 5>& S_point_ptr,
                std::array<uint8_t, 5>& S_point_ch, Array2<float, 2, 2>& Two_p_lineXY,
                std::array<uint8_t, 2>& Two_p_lineXY_ch) override {
    events.push_back("JgDataOk");
    results.clear();
    for (size_t k = 0; k < Jg_name.size(); ++k)
      if (!Jg_name[k].empty()) results.push_back({Text_to_utf8(Jg_name[k]), Jg[k], {}});
    for (size_t k = 0; k < points.size(); ++k) points[k] = {S_point_ptr[k], S_point_ch[k]};
    line.x = {Two_p_lineXY(0, 0), Two_p_lineXY(1, 0)};
    line.y = {Two_p_lineXY(0, 1), Two_p_lineXY(1, 1)};
    line.x_channel = Two_p_lineXY_ch[0];
    line.y_channel = Two_p_lineXY_ch[1];
  }

  // The method number that Set_Proc gives a name: its first equal slot + 1.
  int16_t Proc_no_of(const std::string& method) const {
    Text name = Utf8_to_text(method);
    if (name.empty()) return 0;  // the slots past the methods are empty names
    for (size_t i = 0; i < method_names.size(); ++i)
      if (method_names[i] == name) return static_cast<int16_t>(i + 1);
    return 0;
  }

  // "拉伸试验, 压缩试验, …": the names ProcName gave.
  std::string Method_list() const {
    std::string list;
    for (const Text& name : method_names)
      if (!name.empty()) list += (list.empty() ? "" : ", ") + Text_to_utf8(name);
    return list;
  }
};

}  // namespace

Menu_report Menu_report_of(const std::array<Text, 4>& Main_menu, const std::array<Vb_bool, 4>& Main_menu_en,
                           const std::array<Text, 5>& Sub_menu, const std::array<Vb_bool, 5>& Sub_menu_en,
                           const Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool Y_rev) {
  Menu_report report;
  for (size_t i = 0; i < Main_menu.size(); ++i) {
    report.Main_menu[i] = Text_to_utf8(Main_menu[i]);
    report.Main_menu_en[i] = Is_true(Main_menu_en[i]);
  }
  for (size_t i = 0; i < Sub_menu.size(); ++i) {
    report.Sub_menu[i] = Text_to_utf8(Sub_menu[i]);
    report.Sub_menu_en[i] = Is_true(Sub_menu_en[i]);
  }
  report.x_channel = Xy_ch(0, 0);
  report.y_channel = Xy_ch(0, 1);
  report.Y_rev = Is_true(Y_rev);
  return report;
}

namespace {

void Check(const Tmet_status& status, const Job& job) {
  if (!status.Ok()) throw Host_error(job.path, Excerpt(status.message, 400), status.error);
}

std::vector<std::string> Channel_names(const Job& job, const Curve_table& curve) {
  std::vector<std::string> names = job.channels ? *job.channels : curve.names;
  if (names.size() > curve.names.size())
    throw Host_error(job.path, "\"channels\" names " + std::to_string(names.size()) + " channels, but the curve " +
                                   job.curve_path + " has " + std::to_string(curve.names.size()) + " columns");
  return names;
}

Host_curve Curve_matrix_of(const Job& job, const Curve_table& curve) {
  size_t rows = curve.Row_count();
  if (rows > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 11))
    throw Host_error(job.curve_path, "too many rows for the component");
  // Column by column into the matrix's rows, through plain pointers.
  size_t channels = curve.channels.size();
  Host_curve matrix;
  matrix.channels = static_cast<int32_t>(channels);
  matrix.rows = static_cast<int32_t>(rows);
  matrix.values.resize(channels * rows);
  float* values = matrix.values.data();
  for (size_t c = 0; c < channels; ++c) {
    const float* column = curve.channels[c].data();
    for (size_t r = 0; r < rows; ++r) values[r * channels + c] = column[r];
  }
  return matrix;
}

}  // namespace

std::vector<Variant> Specimen_values(const Job& job) {
  std::vector<Variant> Val1(job.specimen.size());
  for (size_t k = 0; k < job.specimen.size(); ++k) {
    const Specimen_value& value = job.specimen[k];
    if (const double* number = std::get_if<double>(&value)) Val1[k] = Variant(*number);
    else if (const std::string* text = std::get_if<std::string>(&value)) Val1[k] = Variant(Utf8_to_text(*text));
  }
  return Val1;
}

namespace {

std::vector<std::string> Recorded_message_texts() {
  std::vector<std::string> texts;
  for (const Message_box_record& box : Recorded_message_boxes()) texts.push_back(Text_to_utf8(box.text));
  return texts;
}

struct Set_data_call {
  int32_t Data_ptr = 0;
  Host_curve Data;
  std::vector<int32_t> S_point_ptr = std::vector<int32_t>(5, 0);
  std::vector<uint8_t> S_point_ch = std::vector<uint8_t>(5, 0);
  std::vector<int32_t> Two_point_ptr = std::vector<int32_t>(2, 0);
  uint8_t Two_point_ch = 0;
  std::vector<Variant> Val1;

  Set_data_call(const Job& job, const Curve_table& curve)
      : Data_ptr(static_cast<int32_t>(curve.Row_count())), Data(Curve_matrix_of(job, curve)),
        Two_point_ch(job.segment.channel), Val1(Specimen_values(job)) {
    for (size_t k = 0; k < 5; ++k) {
      S_point_ptr[k] = job.points[k].row;
      S_point_ch[k] = job.points[k].channel;
    }
    Two_point_ptr = {job.segment.first_row, job.segment.last_row};
  }

  Tmet_status Call(Tmet_Class& tmet) {
    return tmet.Set_Data(Data_ptr, Data, S_point_ptr, S_point_ch, Two_point_ptr, Two_point_ch, Val1);
  }
};

// The specimen values that Set_Data converts to numbers, each as the
// component converts it, so that a value it would refuse is found first.
void Check_specimen_values(const Job& job, int16_t Proc_no) {
  static const std::array<const char*, 9> fields = {"shape", "a", "b", "gauge", "val4", "l0", "lu", "spare1", "spare2"};
  std::vector<Variant> Val1 = Specimen_values(job);
  for (size_t k = 1; k < Val1.size(); ++k) {
    if (k == 4 || (Proc_no == 6 && k > 6)) continue;  // not read
    try {
      if (Proc_no == 6 && k >= 5) (void)Val1[k].To_int32();
      else (void)Val1[k].To_float();
    } catch (const Tmet_error& error) {
      // The component quotes the value escaped and cut already.
      throw Host_error(job.path, "\"specimen." + std::string(fields[k]) + "\": " + error.what());
    }
  }
}

// Everything about a job that can be found wrong before the settings
// dialog's OK saves the method's configuration: a job that fails here has
// written nothing. The curve and the channel names are read and checked
// before the component is started; further checks of a job belong here.
void Check_before_saving(const Job& job, int16_t Proc_no, const Run_checks& checks) {
  Check_specimen_values(job, Proc_no);
  if (job.settings && job.settings->outputs) Check_specimen_needs(job, *job.settings->outputs);
  if (!checks.plot_path.empty()) (void)Output_target_of(checks.plot_path, "plot");
}

}  // namespace

void Explain_uncomputed_results(Job_outcome& outcome, const Job& job) {
  for (Named_result& result : outcome.results) {
    result.why = Why_not_computed(outcome.proc_no, outcome.status, result.name, result.value);
    if (result.Computed() && Is_fracture_elongation_name(result.name) && !Gives_fracture_lengths(job))
      result.why = "not calculated: the specimen gives no l0 and lu";
  }
}

namespace {
// The component's part of a job: the calls of Tmet_Class and what they answer.
void Run_component(const Job& job, Curve_table& curve, Set_data_call& set_data, const Run_checks& checks,
                   Curve_keeping keeping, Job_outcome& outcome);
}  // namespace

Job_outcome Run_job(const Job& job, const Run_checks& checks, Curve_keeping keeping, const Curve_reading& reading,
                    Component_thread thread) {
  return Run_job_on_curve(job, Read_curve_file(job.curve_path, reading), checks, keeping, thread);
}

namespace {

// The component's calls on the calling thread, each side of them a fresh
// component state with the thread's search selection kept: the second one
// frees the component's copy of the curve (and its dialogs) before the
// standard evaluation, as the end of a thread of their own would. The first
// is refused while a Tmet_Class of the thread is alive; the second cannot
// be, the job's instance being gone.
void Run_component_here(const Job& job, Curve_table& curve, Set_data_call& set_data, const Run_checks& checks,
                        Curve_keeping keeping, Job_outcome& outcome) {
  auto start_afresh = [kind = Current_search_kind()] {
    Tmet_status reset = Reset_thread_state();
    Set_search_kind(kind);
    return reset;
  };
  Tmet_status started = start_afresh();
  if (!started.Ok()) throw Host_error(job.path, started.message, started.error);
  try {
    Run_component(job, curve, set_data, checks, keeping, outcome);
  } catch (...) {
    start_afresh();
    throw;
  }
  start_afresh();
}

// The same on a thread of their own, which selects the caller's searches;
// the component state ends with the thread.
void Run_component_on_own_thread(const Job& job, Curve_table& curve, Set_data_call& set_data,
                                 const Run_checks& checks, Curve_keeping keeping, Job_outcome& outcome) {
  std::exception_ptr failure;
  std::thread component;
  try {
    component = std::thread([&, kind = Current_search_kind()] {
      try {
        Set_search_kind(kind);
        Run_component(job, curve, set_data, checks, keeping, outcome);
      } catch (...) {
        failure = std::current_exception();
      }
    });
  } catch (const std::system_error& error) {
    throw Host_error(job.path, std::string("cannot start a thread: ") + error.code().message());
  }
  component.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

Job_outcome Run_job_on_curve(const Job& job, Curve_table curve, const Run_checks& checks, Curve_keeping keeping,
                             Component_thread thread) {
  Job_outcome outcome;
  outcome.job = job.path;
  outcome.job_read = job;
  outcome.method = job.method;
  outcome.channel_names = Channel_names(job, curve);
  // The component's copy of the curve (among its state) is gone when the
  // standard evaluation takes its copies, so that a long curve is not held
  // four times over. The component's argument is made on this thread, so
  // that the memory it frees when the component is done is at hand for
  // those copies.
  {
    Set_data_call set_data(job, curve);
    if (thread == Component_thread::Calling) Run_component_here(job, curve, set_data, checks, keeping, outcome);
    else Run_component_on_own_thread(job, curve, set_data, checks, keeping, outcome);
  }
  outcome.standard = Standard_report_of(job, outcome);
  return outcome;
}

namespace {

void Run_component(const Job& job, Curve_table& curve, Set_data_call& set_data, const Run_checks& checks,
                   Curve_keeping keeping, Job_outcome& outcome) {
  // The standard evaluation after the method reads the samples of tensile
  // and compression curves.
  bool standard_reads_samples = job.method == "拉伸试验" || job.method == "压缩试验";
  if (keeping == Curve_keeping::Kept || standard_reads_samples) outcome.curve = std::move(curve);
  else outcome.curve.names = std::move(curve.names);
  curve = Curve_table();

  Clear_recorded_message_boxes();
  Job_listener listener;
  Tmet_Class tmet(&listener);
  Check(tmet.Init(), job);
  // A name the component does not list would select no method and run a job
  // that calculates nothing, which would look like a result.
  if (listener.Proc_no_of(job.method) == 0)
    throw Host_error(job.path, "\"method\" \"" + Excerpt(job.method, 40) + "\" is not a method of the component: use " +
                                   listener.Method_list());
  Text method = Utf8_to_text(job.method);
  Check(tmet.Set_Proc(method), job);
  uint8_t Max_chennel = static_cast<uint8_t>(outcome.channel_names.size());
  std::vector<Text> ch_name;
  for (const std::string& name : outcome.channel_names) ch_name.push_back(Utf8_to_text(name));
  Check(tmet.Set_Data_Ch(Max_chennel, ch_name), job);
  int16_t Proc_no = listener.Proc_no_of(job.method);
  Check_before_saving(job, Proc_no, checks);
  if (job.settings) Apply_settings(tmet, job, Proc_no);

  Tmet_status evaluated = set_data.Call(tmet);
  if (evaluated.error == Tmet_error_kind::Division_by_zero && !job.settings)
    Check_sizes_for_stored_outputs(job);
  Check(evaluated, job);

  outcome.status = Last_status_code();
  // Codes 1 to 9 open the method's settings dialog for the operator.
  if (outcome.status >= 1 && outcome.status <= 9) outcome.dialog = Open_settings_dialog(Proc_no);
  outcome.area = Last_area();
  outcome.proc_no = Proc_no;
  outcome.results = listener.results;
  std::vector<std::string> names;
  for (const Named_result& result : outcome.results) names.push_back(result.name);
  Check_specimen_needs(job, names);
  Explain_uncomputed_results(outcome, job);
  outcome.points = listener.points;
  outcome.line = listener.line;
  outcome.messages = Recorded_message_texts();
  outcome.events = listener.events;
  outcome.settings_file = Component_file_path("tmet.ini");
  outcome.menus = listener.menus;
}

}  // namespace

}  // namespace tmet::jobs

