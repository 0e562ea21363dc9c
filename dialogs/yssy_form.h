// Yssy_Form, the settings dialog of the compression test (method 2,
// record 2), which also carries the compression calculation Cal_Jg.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

class Yssy_Form {
 public:
  void Init();
  void Show();
  void Show_on_tab(int tab);
  void Get_Fp_t_sub();
  int16_t Cal_Jg();

  std::array<Text, 6> Fp_t_value{};
};
