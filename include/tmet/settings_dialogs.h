// How a host or a user interface backend reaches the settings dialogs of the
// calling thread's component state: the window of a method's dialog and,
// through it, each control by name and index ("Out_sz", 3).
//
//   Control_window* window = Settings_dialog_window(1);  // tensile
//   auto* box = Find_control<Control_check>(*window, "Out_sz", 10);
//   box->Operator_click();
//
// Looking a control up loads the window when it is closed (its Form_Load
// runs); getting the window does not.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <tmet/controls.h>
#include <tmet/export.h>
#include <tmet/output_item.h>

namespace tmet {

// The window of the dialog of method proc_no (1 tensile, 2 compression,
// 3 and 4 bend, 5 shear), the dialog object created when it does not exist
// yet; null for any other number.
TMET_API Control_window* Settings_dialog_window(int16_t proc_no);

// The output items of method proc_no's dialog, in box order (the Out_sz
// boxes); empty for a method without a dialog and for any other number.
TMET_API std::span<const Output_item> Method_catalogue(int16_t proc_no);

// The number (Proc_no) of the method that ProcName lists as `name` (UTF-8,
// "拉伸试验" 1); 0 for a name the component does not list.
TMET_API int16_t Method_number(const std::string& name);

// The control of that name and index, when it is of type T; null otherwise.
template <typename T>
T* Find_control(Control_window& window, const std::string& name, int index = -1) {
  return dynamic_cast<T*>(window.Find(name, index));
}

}  // namespace tmet
