// The workstation's side of the component: the job session
// (jobs/test_session.h) on the GUI thread, driven as the machine's program
// drives it (Init, Set_Proc, Set_Data_Ch, the settings dialog, Set_Data),
// with what its three events carried kept for the views.
//
// Conventions: texts UTF-8; every component failure becomes a Host_error
// naming the test's file and the component's message; nothing escapes as
// anything else.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jobs/test_session.h"
#include "studio/model/studio_test.h"

namespace tmet::studio {

class Component_session {
 public:
  Component_session();
  ~Component_session();
  Component_session(const Component_session&) = delete;
  Component_session& operator=(const Component_session&) = delete;

  // The method names ProcName gave (the non-empty slots, in order).
  const std::vector<std::string>& Method_names() const { return session_.Methods(); }
  // Set_Proc for that name, then Set_Data_Ch with the test's channel names.
  void Select_method(const Studio_test& test);
  // Applies the test's settings block through the method's dialog, headless
  // as the tmet program does; nothing without a block.
  void Apply_configuration(const Studio_test& test);
  // A test without a settings block takes the configuration the method
  // has now (tensile and compression): its dialog is opened, read back and
  // confirmed with OK, as an operator checking the settings would.
  void Capture_configuration(Studio_test& test);
  // Shows the selected method's settings dialog (Show_Sz_Form).
  void Show_settings();
  // Closes a settings dialog left open, as the follow-up of a failed
  // calculation leaves it, when the workstation turns to another test: that
  // test's configuration is then applied to the dialog as it loads, not to
  // what the other test left in it.
  void Close_settings_dialogs();
  // Select_method, Apply_configuration (Capture_configuration without a
  // block) and Set_Data on the test's curve,
  // marks and specimen; the answer is stored in test.result.
  void Evaluate(Studio_test& test);

  // The last MenuData, if any.
  const std::optional<jobs::Menu_report>& Menus() const { return session_.Menus(); }
  // The method number of the selected method (1 tensile ...), 0 when none.
  int16_t Proc_no() const { return session_.Proc_no(); }

  // Called after every MenuData; the settings block is the shown dialog's
  // configuration when the operator confirmed it there (OK), else empty.
  std::function<void(const std::optional<jobs::Job_settings>&)> on_menus;
  // Called after every JgDataOk.
  std::function<void()> on_results;

 private:
  struct Events : jobs::Session_events {
    Component_session* session = nullptr;
    void Menus_changed(const jobs::Menu_report& menus) override;
    void Results_given(const jobs::Results_event& event) override;
  };

  Events events_;
  jobs::Test_session session_;
};

}  // namespace tmet::studio

