// The component behind one handle of the C interface: a Tmet_Class driven
// as `tmet run` drives it (Init, Set_Proc, Set_Data_Ch, the settings dialog,
// Set_Data), its events handed to the host's C callbacks, and what the last
// evaluation answered kept as a job outcome, in UTF-8, for the read calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "capi/result_details.h"
#include <tmet/tmet_class.h>
#include "jobs/run_job.h"
#include <tmet/tmet.h>

namespace tmet::bindings {

class Component_session : Tmet_Listener {
 public:
  explicit Component_session(const tmet_callbacks* callbacks);

  // Init; a Host_error when the component fails.
  void Start();
  const std::vector<std::string>& Methods() const { return methods_; }
  void Select_method(const std::string& method);
  void Apply_settings_json(const std::string& settings_json);
  // The "standard" block of a job for the following evaluations; "" for none.
  void Set_standard_json(const std::string& standard_json);
  void Evaluate(const double* load, const double* deformation, size_t rows, const tmet_marks* marks,
                const tmet_value* specimen);

  bool Has_outcome() const { return has_outcome_; }
  const jobs::Job_outcome& Outcome() const { return outcome_; }
  const std::vector<Result_detail>& Details() const { return details_; }
  // The output object of the last evaluation, made when first asked for.
  const std::string& Outcome_json_text();
  // The "standard" object of the output, "" when the method has none.
  const std::string& Standard_json_text();
  bool Method_selected() const { return !selected_.empty(); }
  bool In_callback() const { return in_callback_; }

 private:
  void ProcName(std::array<Text, 21>& Tmet_name) override;
  void MenuData(std::array<Text, 4>& Main_menu, std::array<Vb_bool, 4>& Main_menu_en,
                std::array<Text, 5>& Sub_menu, std::array<Vb_bool, 5>& Sub_menu_en,
                Array2<uint8_t, 2, 2>& Xy_ch, Vb_bool& Y_rev) override;
  void JgDataOk(std::array<Text, 21>& Jg_name, std::array<float, 21>& Jg, std::array<int32_t, 5>& S_point_ptr,
                std::array<uint8_t, 5>& S_point_ch, Array2<float, 2, 2>& Two_p_lineXY,
                std::array<uint8_t, 2>& Two_p_lineXY_ch) override;
  int16_t Proc_no() const;
  jobs::Job Job_of_call(const tmet_marks* marks, const tmet_value* specimen) const;

  tmet_callbacks callbacks_{};
  Tmet_Class tmet_;
  std::array<Text, 21> method_slots_{};
  std::vector<std::string> methods_;
  std::string selected_;
  std::optional<jobs::Job_settings> settings_;  // the block applied since the method was selected
  std::optional<jobs::Standard_job> standard_;
  std::vector<std::string> events_;
  std::optional<jobs::Menu_report> menus_;
  jobs::Job_outcome outcome_;     // the last evaluation's answer
  jobs::Job_outcome recording_;   // filled by JgDataOk during an evaluation
  std::vector<Result_detail> details_;
  std::optional<std::string> outcome_json_;
  std::optional<std::string> standard_json_;
  bool has_outcome_ = false;
  bool in_callback_ = false;
};

}  // namespace tmet::bindings
