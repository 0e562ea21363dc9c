// The test methods as an operator sees them in the settings dialogs: which
// method has a dialog, and the result symbols of its output boxes in box
// order (the symbol is what a job's "outputs" lists).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Method_dialog {
  std::string method;                // the method name passed to Set_Proc
  std::string caption;               // the dialog's caption when shown for it
  std::vector<std::string> symbols;  // output box k ticks the result symbols[k]
};

// The dialog of a method, or nullptr for a method without one (low-cycle
// fatigue, or a name that selects no method).
const Method_dialog* Dialog_of_method(std::string_view method);

// The box of a result symbol in a dialog's catalogue, or -1 when absent.
int Output_box_of(const Method_dialog& dialog, std::string_view symbol);

// "Fp, σp, Ft, ..." for messages.
std::string Symbol_list(const Method_dialog& dialog);
