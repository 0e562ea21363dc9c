#include "platform/window_mode.h"

#include "platform/controls.h"
#include "platform/ui_backend.h"

void Set_window_mode(Control_window& window, uint8_t mode) {
  if (mode == 0)
    window.Set_minimised(true);
  else
    window.Set_topmost(mode != 1);
  if (Ui_backend* backend = Current_ui_backend()) backend->Window_mode_set(window, mode);
}
