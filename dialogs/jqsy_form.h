// Jqsy_Form, the settings dialog of the shear test (method 5, record 5).
#pragma once

class Jqsy_Form {
 public:
  void Init();
  void Show();
};
