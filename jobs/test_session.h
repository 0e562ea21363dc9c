// One test through Tmet_Class as a testing-machine application drives it:
// Init, Set_Proc, Set_Data_Ch, the job's settings block applied through the
// method's dialog, then Set_Data with the curve matrix, the marks and the
// specimen; the listener that keeps what the three events carried, every
// check of the specimen, the reasons of the results not calculated and the
// outcome. The tmet program, the C interface, the Python package and the
// workstation all drive the component through this one session.
//
// Conventions: texts are UTF-8; a failure of a component method, and a job
// it refuses, is a Host_error naming the session's name (the job file, or
// the call of a binding) and the problem.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jobs/curve_csv.h"
#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include "jobs/specimen_check.h"
#include <tmet/tmet_class.h>
#include <tmet/variant.h>

namespace tmet::jobs {

// What one JgDataOk carried, every slot of it.
struct Results_event {
  std::array<std::string, 21> names;
  std::array<float, 21> values{};
  std::array<Mark_point, 5> points{};
  Line_report line;
};

// What a host hears of the component's events as they come, in UTF-8 (the
// C interface hands them on to its callbacks, the workstation updates its
// views). The session has kept what they carried before it calls these.
class Session_events {
 public:
  virtual ~Session_events() = default;
  virtual void Methods_named(const std::array<std::string, 21>& names) { (void)names; }
  virtual void Menus_changed(const Menu_report& menus) { (void)menus; }
  virtual void Results_given(const Results_event& event) { (void)event; }
};

// The arguments of Set_Data made from a job and its curve: the curve
// matrix (channel by row), the marks and the specimen values Val1(0..8).
struct Set_data_arguments {
  int32_t Data_ptr = 0;
  Host_curve Data;
  std::vector<int32_t> S_point_ptr = std::vector<int32_t>(5, 0);
  std::vector<uint8_t> S_point_ch = std::vector<uint8_t>(5, 0);
  std::vector<int32_t> Two_point_ptr = std::vector<int32_t>(2, 0);
  uint8_t Two_point_ch = 0;
  std::vector<Variant> Val1;

  // A Host_error naming the job's curve when it has too many rows.
  Set_data_arguments(const Job& job, const Curve_table& curve);
};

// The specimen values of a job as Set_Data takes them (Val1(0..8)).
std::vector<Variant> Specimen_values(const Job& job);

// The channel names a job passes to Set_Data_Ch: its "channels", else the
// curve's header; a Host_error when it names more than the curve has.
std::vector<std::string> Channel_names(const Job& job, const Curve_table& curve);

class Test_session : Tmet_Listener {
 public:
  // name: what errors name as their file (the job file, "evaluate").
  explicit Test_session(std::string name, Session_events* events = nullptr);
  Test_session(const Test_session&) = delete;
  Test_session& operator=(const Test_session&) = delete;

  // What the errors that follow name as their file (a host with one
  // session for many tests names each test's).
  void Set_name(std::string name) { name_ = std::move(name); }

  // Init: the component names its methods.
  void Start();
  // The method names ProcName gave (the non-empty slots, in order).
  const std::vector<std::string>& Methods() const { return methods_; }
  // Set_Proc for a method the component names (a Host_error listing them for
  // any other text: it would select no method and calculate nothing), then
  // Set_Data_Ch with the channel names.
  void Select_method(const std::string& method, const std::vector<std::string>& channels);
  const std::string& Method() const { return method_; }
  // The selected method's number (1 tensile ...), 0 before one is selected.
  int16_t Proc_no() const { return proc_no_; }

  // The checks of the job that need no component call, made before the
  // settings block is applied, whose OK saves the configuration: the
  // specimen is reviewed (an English shape name becomes the component's, a
  // size the component could not take is left empty; jobs/specimen_check.h),
  // and each value Set_Data converts is checked as it converts it.
  void Check_job(Job& job);
  // Applies job.settings through the selected method's dialog; nothing
  // without a block.
  void Apply_settings(const Job& job);
  // Set_Data with the arguments made from the job; fills the method's part
  // of the outcome (status, area, results with the reasons of those not
  // calculated, points, line, messages, events, the dialog a failed
  // calculation opened, menus, the settings file, the information and
  // warnings about the specimen). When the method divides by a size the
  // specimen does not give (a missing a, b or gauge), it calculates once
  // more with a stand-in for that size, read only by the results that need
  // it, which are null with the size's reason; the area is the one the
  // sizes give. The job must have been checked (Check_job).
  void Evaluate(const Job& job, Set_data_arguments& arguments, Job_outcome& outcome);

  // The last MenuData, if any.
  const std::optional<Menu_report>& Menus() const { return menus_; }
  // The component, for what a host does with it beside a test (the
  // workstation shows the settings dialog).
  Tmet_Class& Component() { return tmet_; }

 private:
  void ProcName(std::array<Text, 21>& Tmet_name) override;
  void MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool& Y_rev) override;
  void JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>& Jg, std::array<int32_t, 5>& S_point_ptr,
                std::array<uint8_t, 5>& S_point_ch, Array2<float, 2, 2>& Two_p_lineXY,
                std::array<uint8_t, 2>& Two_p_lineXY_ch) override;
  void Check(const Tmet_status& status) const;
  // Set_Data with the arguments, the last results and message boxes cleared.
  Tmet_status Set_data(Set_data_arguments& arguments);

  std::string name_;
  Session_events* events_ = nullptr;
  Tmet_Class tmet_;
  std::array<Text, 21> method_slots_{};
  std::vector<std::string> methods_;
  std::string method_;
  int16_t proc_no_ = 0;
  std::optional<Menu_report> menus_;
  std::vector<std::string> event_names_;
  Results_event last_results_;
  bool results_given_ = false;
  Specimen_review review_;  // of the job checked last
};

}  // namespace tmet::jobs
