// Wqsy_Form, the settings dialog of the three-point (record 3) and
// four-point (record 4) bend tests; its caption decides the record saved.
#pragma once

#include <array>
#include <cstdint>

#include "platform/text.h"

class Wqsy_Form {
 public:
  void Init(int16_t record);
  void Set_caption(const Text& caption);
  void Show();
  void Get_Fp_t_sub();

  std::array<Text, 6> Fp_t_value{};
};
