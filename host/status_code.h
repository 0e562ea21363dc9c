// The calculation status as a host sees it. The component reports a failed
// calculation only through what it does: the operator message of the code,
// then MenuData (codes 10 and above) or the settings dialog (codes 1 to 9);
// a successful one raises JgDataOk twice. This unit reads the code back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What Set_Data did, seen from the host.
struct Set_data_observation {
  int16_t Proc_no = 0;                // the selected method, 0 none
  std::vector<std::string> events;    // raised during Set_Data, in order
  std::vector<std::string> messages;  // message boxes shown during Set_Data
};

// The status code of the calculation: 0 when none ran or it succeeded; the
// code whose message was shown; for a failure without a message, the lowest
// code of its follow-up (7 for the dialog, 15 for the menus).
int Observed_status_code(const Set_data_observation& observation);

// True when the calculation failed with a code of 1 to 9, whose follow-up
// opens the method's settings dialog.
bool Opens_dialog(int status);
