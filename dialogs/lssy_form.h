// Lssy_Form, the settings dialog of the tensile test (method 1, record 1),
// which also carries the tensile calculation Cal_Jg.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

class Lssy_Form {
 public:
  // Loads record 1 and the tensile menus; touches no control.
  void Init();
  // Opens the dialog modeless (Form_Load when it was closed).
  void Show();
  // Opens the dialog modeless with its tab control on the given tab.
  void Show_on_tab(int tab);
  // Rebuilds Fp_t_value from Jg_name.
  void Get_Fp_t_sub();
  // The tensile calculation on the component state; returns the status code.
  int16_t Cal_Jg();

  // Specified values read back from the result names: 0..4 non-proportional,
  // 5 the total extension.
  std::array<Text, 6> Fp_t_value{};
};
