// Temporary definitions of the dialog operations until the dialogs land.
#include "dialogs/jqsy_form.h"
#include "dialogs/lssy_form.h"
#include "dialogs/method_configuration.h"
#include "dialogs/result_naming.h"
#include "tensile/tensile_calculation.h"
#include "compression/compression_calculation.h"
#include "dialogs/wqsy_form.h"
#include "dialogs/yssy_form.h"

void Lssy_Form::Init() { Load_method_configuration(1, Tensile_sub_menu); }
void Lssy_Form::Show() {}
void Lssy_Form::Show_on_tab(int) {}
void Lssy_Form::Get_Fp_t_sub() { ::Get_Fp_t_sub(Tensile_symbols, Fp_t_value); }
int16_t Lssy_Form::Cal_Jg() {
  Get_Fp_t_sub();
  return Tensile_calculation(Fp_t_value);
}

void Yssy_Form::Init() { Load_method_configuration(2, Compression_sub_menu); }
void Yssy_Form::Show() {}
void Yssy_Form::Show_on_tab(int) {}
void Yssy_Form::Get_Fp_t_sub() { ::Get_Fp_t_sub(Compression_symbols, Fp_t_value); }
int16_t Yssy_Form::Cal_Jg() {
  Get_Fp_t_sub();
  return Compression_calculation(Fp_t_value);
}

void Wqsy_Form::Init(int16_t record) { Load_method_configuration(record, Empty_sub_menu); }
void Wqsy_Form::Set_caption(const Text&) {}
void Wqsy_Form::Show() {}
void Wqsy_Form::Get_Fp_t_sub() { ::Get_Fp_t_sub(Bend_symbols, Fp_t_value); }

void Jqsy_Form::Init() { Load_method_configuration(5, Empty_sub_menu); }
void Jqsy_Form::Show() {}
