#include "jobs/test_session.h"

#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include <tmet/component_folder.h>
#include <tmet/evaluation_report.h>
#include <tmet/message_box.h>
#include "jobs/apply_settings.h"
#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/result_reasons.h"
#include "jobs/specimen_check.h"
#include "platform/huge_pages.h"

namespace tmet::jobs {

namespace {

Host_curve Curve_matrix_of(const Job& job, const Curve_table& curve) {
  size_t rows = curve.Row_count();
  // As the curve reader refuses a file without rows: nothing to evaluate.
  if (rows == 0) throw Host_error(job.curve_path.empty() ? job.path : job.curve_path, "no samples: the curve has no rows");
  if (rows > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 11))
    throw Host_error(job.curve_path.empty() ? job.path : job.curve_path, "too many rows for the component");
  // Column by column into the matrix's rows, through plain pointers.
  size_t channels = curve.channels.size();
  Host_curve matrix;
  matrix.channels = static_cast<int32_t>(channels);
  matrix.rows = static_cast<int32_t>(rows);
  Reserve_on_huge_pages(matrix.values, channels * rows);
  matrix.values.resize(channels * rows);
  float* values = matrix.values.data();
  for (size_t c = 0; c < channels; ++c) {
    const float* column = curve.channels[c].data();
    for (size_t r = 0; r < rows; ++r) values[r * channels + c] = column[r];
  }
  return matrix;
}

std::vector<std::string> Recorded_message_texts() {
  std::vector<std::string> texts;
  for (const Message_box_record& box : Recorded_message_boxes()) texts.push_back(Text_to_utf8(box.text));
  return texts;
}

// The specimen values that Set_Data converts to numbers, each as the
// component converts it, so that a value it would refuse is found first.
void Check_specimen_conversions(const Job& job, int16_t Proc_no) {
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

// The specimen values with a stand-in for each size that the method divides
// by and the specimen does not give (missing, or a value the component could
// not take): a cross-section of 1 mm² in the area form when the sizes make
// the area 0, a gauge length of 1 mm. Only the results that need these sizes
// read them, and every one of those has the size's reason, so that no
// reported result carries a stand-in. None when there is no such size.
std::optional<std::vector<Variant>> Stand_in_sizes(const Job& job, const Specimen_review& review, float area) {
  constexpr size_t Slot_shape = 0, Slot_a = 1, Slot_b = 2, Slot_gauge = 3;
  bool no_area = area == 0.0f && !(review.problems[Slot_a].empty() && review.problems[Slot_b].empty());
  bool no_gauge =
      !review.problems[Slot_gauge].empty() && std::holds_alternative<std::monostate>(job.specimen[Slot_gauge]);
  if (!no_area && !no_gauge) return std::nullopt;
  std::vector<Variant> Val1 = Specimen_values(job);
  if (no_area) {
    Val1[Slot_shape] = Variant(Utf8_to_text("area"));
    Val1[Slot_a] = Variant(1.0);
  }
  if (no_gauge) Val1[Slot_gauge] = Variant(1.0);
  return Val1;
}

bool Stopped_early(const std::string& why) { return why.rfind("not calculated: the calculation stopped", 0) == 0; }

// Gives every result of the outcome that is not one of this specimen its
// reason, so that it is written as null with "why": the method's (from
// outcome.proc_no and outcome.status) when its calculation stopped before
// the result, else a size the result needs that the specimen does not give
// or gives wrong. A result calculated from a size given as 0 keeps the
// method's value, with a warning.
void Explain_uncomputed_results(Job_outcome& outcome, const Job& job, const Specimen_review& review) {
  for (Named_result& result : outcome.results) {
    result.why = Why_not_computed(outcome.proc_no, outcome.status, result.name, result.value);
    if (Stopped_early(result.why)) continue;
    if (std::string size = Size_reason(job, review, result.name); !size.empty()) {
      result.why = size;
      continue;
    }
    if (std::string zero = Zero_size_warning(job, review, result.name); !zero.empty()) {
      result.why.clear();
      outcome.warnings.push_back(zero);
    }
  }
}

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

Set_data_arguments::Set_data_arguments(const Job& job, const Curve_table& curve)
    : Data_ptr(static_cast<int32_t>(std::min<size_t>(curve.Row_count(), std::numeric_limits<int32_t>::max()))),
      Data(Curve_matrix_of(job, curve)),
      Two_point_ch(job.segment.channel),
      Val1(Specimen_values(job)) {
  for (size_t k = 0; k < 5; ++k) {
    S_point_ptr[k] = job.points[k].row;
    S_point_ch[k] = job.points[k].channel;
  }
  Two_point_ptr = {job.segment.first_row, job.segment.last_row};
}

std::vector<Variant> Specimen_values(const Job& job) {
  std::vector<Variant> Val1(job.specimen.size());
  for (size_t k = 0; k < job.specimen.size(); ++k) {
    const Specimen_value& value = job.specimen[k];
    if (const double* number = std::get_if<double>(&value)) Val1[k] = Variant(*number);
    else if (const std::string* text = std::get_if<std::string>(&value)) Val1[k] = Variant(Utf8_to_text(*text));
  }
  return Val1;
}

std::vector<std::string> Channel_names(const Job& job, const Curve_table& curve) {
  std::vector<std::string> names = job.channels ? *job.channels : curve.names;
  if (names.size() > curve.names.size())
    throw Host_error(job.path, "\"channels\" names " + std::to_string(names.size()) + " channels, but the curve " +
                                   job.curve_path + " has " + std::to_string(curve.names.size()) + " columns");
  return names;
}

Test_session::Test_session(std::string name, Session_events* events)
    : name_(std::move(name)), events_(events), tmet_(this) {}

void Test_session::Check(const Tmet_status& status) const {
  if (!status.Ok()) throw Host_error(name_, Excerpt(status.message, 400), status.error);
}

void Test_session::Start() { Check(tmet_.Init()); }

void Test_session::Select_method(const std::string& method, const std::vector<std::string>& channels) {
  Text name = Utf8_to_text(method);
  int16_t proc_no = 0;
  // The slots past the component's methods have empty names.
  for (size_t i = 0; i < method_slots_.size() && proc_no == 0 && !name.empty(); ++i)
    if (method_slots_[i] == name) proc_no = static_cast<int16_t>(i + 1);
  // A name the component does not list would select no method and run a job
  // that calculates nothing, which would look like a result.
  if (proc_no == 0) {
    std::string list;
    for (const std::string& known : methods_) list += (list.empty() ? "" : ", ") + known;
    throw Host_error(name_, "\"method\" \"" + Excerpt(method, 40) + "\" is not a method of the component: use " + list);
  }
  Check(tmet_.Set_Proc(name));
  method_ = method;
  proc_no_ = proc_no;
  uint8_t Max_chennel = static_cast<uint8_t>(channels.size());
  std::vector<Text> ch_name;
  for (const std::string& channel : channels) ch_name.push_back(Utf8_to_text(channel));
  Check(tmet_.Set_Data_Ch(Max_chennel, ch_name));
}

void Test_session::Check_job(Job& job) {
  review_ = Review_specimen(job);
  job.specimen = review_.values;
  Check_specimen_conversions(job, proc_no_);
}

void Test_session::Apply_settings(const Job& job) {
  if (job.settings) jobs::Apply_settings(tmet_, job, proc_no_);
}

void Test_session::Evaluate(const Job& job, Set_data_arguments& arguments, Job_outcome& outcome) {
  arguments.Val1 = Specimen_values(job);
  Tmet_status evaluated = Set_data(arguments);
  // The area the sizes give, before any stand-in.
  float area = Last_area();
  if (evaluated.error == Tmet_error_kind::Division_by_zero)
    if (auto stand_in = Stand_in_sizes(job, review_, area)) {
      // The failed calculation raised no event and left nothing that the
      // next one reads.
      arguments.Val1 = std::move(*stand_in);
      evaluated = Set_data(arguments);
    }
  if (evaluated.error == Tmet_error_kind::Division_by_zero) {
    std::vector<std::string> wanted;
    if (job.settings && job.settings->outputs) wanted = *job.settings->outputs;
    Explain_division_by_zero(job, review_, wanted);
  }
  Check(evaluated);

  outcome.status = Last_status_code();
  // Codes 1 to 9 open the method's settings dialog for the operator.
  if (outcome.status >= 1 && outcome.status <= 9) outcome.dialog = Open_settings_dialog(proc_no_);
  outcome.area = area;
  outcome.proc_no = proc_no_;
  outcome.results.clear();
  if (results_given_)
    for (size_t k = 0; k < last_results_.names.size(); ++k)
      if (!last_results_.names[k].empty()) outcome.results.push_back({last_results_.names[k], last_results_.values[k], {}});
  outcome.information = review_.information;
  outcome.warnings.clear();
  Explain_uncomputed_results(outcome, job, review_);
  outcome.points = last_results_.points;
  outcome.line = last_results_.line;
  outcome.messages = Recorded_message_texts();
  outcome.events = std::exchange(event_names_, {});
  outcome.settings_file = Component_file_path("tmet.ini");
  outcome.menus = menus_;
}

Tmet_status Test_session::Set_data(Set_data_arguments& arguments) {
  Clear_recorded_message_boxes();
  last_results_ = Results_event{};
  results_given_ = false;
  return tmet_.Set_Data(arguments.Data_ptr, arguments.Data, arguments.S_point_ptr, arguments.S_point_ch,
                        arguments.Two_point_ptr, arguments.Two_point_ch, arguments.Val1);
}

void Test_session::ProcName(std::array<Text, 21>& Tmet_name) {
  event_names_.push_back("ProcName");
  method_slots_ = Tmet_name;
  methods_.clear();
  std::array<std::string, 21> slots;
  for (size_t k = 0; k < Tmet_name.size(); ++k) {
    slots[k] = Text_to_utf8(Tmet_name[k]);
    if (!slots[k].empty()) methods_.push_back(slots[k]);
  }
  if (events_ != nullptr) events_->Methods_named(slots);
}

void Test_session::MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                            std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                            Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool& Y_rev) {
  event_names_.push_back("MenuData");
  menus_ = Menu_report_of(Main_menu, Main_menu_en, Sub_menu, Sub_menu_en, Xy_ch, Y_rev);
  if (events_ != nullptr) events_->Menus_changed(*menus_);
}

void Test_session::JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>& Jg,
                            std::array<int32_t, 5>& S_point_ptr, std::array<uint8_t, 5>& S_point_ch,
                            Array2<float, 2, 2>& Two_p_lineXY, std::array<uint8_t, 2>& Two_p_lineXY_ch) {
  event_names_.push_back("JgDataOk");
  for (size_t k = 0; k < Jg_name.size(); ++k) last_results_.names[k] = Text_to_utf8(Jg_name[k]);
  last_results_.values = Jg;
  for (size_t k = 0; k < 5; ++k) last_results_.points[k] = {S_point_ptr[k], S_point_ch[k]};
  last_results_.line.x = {Two_p_lineXY(0, 0), Two_p_lineXY(1, 0)};
  last_results_.line.y = {Two_p_lineXY(0, 1), Two_p_lineXY(1, 1)};
  last_results_.line.x_channel = Two_p_lineXY_ch[0];
  last_results_.line.y_channel = Two_p_lineXY_ch[1];
  results_given_ = true;
  if (events_ != nullptr) events_->Results_given(last_results_);
}

}  // namespace tmet::jobs
