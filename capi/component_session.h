// The component behind one handle of the C interface: the job session
// (jobs/test_session.h) on the handle's thread, its events handed to the
// host's C callbacks, and what the last evaluation answered kept as a job
// outcome, in UTF-8, for the read calls.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/result_details.h"
#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include "jobs/test_session.h"
#include <tmet/tmet.h>

namespace tmet::bindings {

// Specimen value index of a call as a job holds it; a kind other than
// those of tmet_value_kind is refused naming the value.
jobs::Specimen_value Specimen_value_of(const tmet_value& value, size_t index);

class Component_session : jobs::Session_events {
 public:
  explicit Component_session(const tmet_callbacks* callbacks);

  // Init; a Host_error when the component fails.
  void Start();
  const std::vector<std::string>& Methods() const { return session_.Methods(); }
  void Select_method(const std::string& method);
  void Apply_settings_json(const std::string& settings_json);
  // The "standard" block of a job for the following evaluations; "" for none.
  void Set_standard_json(const std::string& standard_json);
  void Evaluate(const double* load, const double* deformation, size_t rows, const tmet_marks* marks,
                const tmet_value* specimen);

  bool Has_outcome() const { return has_outcome_; }
  const jobs::Job_outcome& Outcome() const { return outcome_; }
  const std::vector<jobs::Result_detail>& Details() const { return details_; }
  // The output object of the last evaluation, made when first asked for.
  const std::string& Outcome_json_text();
  // The "standard" object of the output, "" when the method has none.
  const std::string& Standard_json_text();
  bool Method_selected() const { return session_.Proc_no() != 0; }
  bool In_callback() const { return in_callback_; }

 private:
  void Methods_named(const std::array<std::string, 21>& names) override;
  void Menus_changed(const jobs::Menu_report& menus) override;
  void Results_given(const jobs::Results_event& event) override;
  jobs::Job Job_of_call(const tmet_marks* marks, const tmet_value* specimen) const;

  tmet_callbacks callbacks_{};
  jobs::Test_session session_;
  std::optional<jobs::Job_settings> settings_;  // the block applied since the method was selected
  std::optional<jobs::Standard_job> standard_;
  jobs::Job_outcome outcome_;     // the last evaluation's answer
  std::vector<jobs::Result_detail> details_;
  std::optional<std::string> outcome_json_;
  std::optional<std::string> standard_json_;
  bool has_outcome_ = false;
  bool in_callback_ = false;
};

}  // namespace tmet::bindings
