#include "component/method_table.h"

#include <array>

#include <tmet/settings_dialogs.h>
#include <tmet/text.h>

#include "compression/compression_calculation.h"
#include "dialogs/dialog_objects.h"
#include "dialogs/jqsy_form.h"
#include "dialogs/lssy_form.h"
#include "dialogs/wqsy_form.h"
#include "dialogs/yssy_form.h"
#include "tensile/tensile_calculation.h"

namespace tmet {

namespace {

const Method_dialog Tensile_dialog = {
    .Init = [](int16_t) { Lssy_form().Init(); },
    .Show = [] { Lssy_form().Show(); },
    .Window = []() -> Control_window& { return Lssy_form().Window(); },
    .Show_on_tab = [](int tab) { Lssy_form().Show_on_tab(tab); },
};

const Method_dialog Compression_dialog = {
    .Init = [](int16_t) { Yssy_form().Init(); },
    .Show = [] { Yssy_form().Show(); },
    .Window = []() -> Control_window& { return Yssy_form().Window(); },
    .Show_on_tab = [](int tab) { Yssy_form().Show_on_tab(tab); },
};

// One dialog for both bend tests: its caption tells them apart, and decides
// the record that OK saves.
const Method_dialog Three_point_bend_dialog = {
    .Init = [](int16_t record) { Wqsy_form().Init(record); },
    .Show =
        [] {
          Wqsy_form().Set_caption(u"三点弯曲试验设置");
          Wqsy_form().Show();
        },
    .Window = []() -> Control_window& { return Wqsy_form().Window(); },
    .Show_on_tab = nullptr,
};

const Method_dialog Four_point_bend_dialog = {
    .Init = [](int16_t record) { Wqsy_form().Init(record); },
    .Show =
        [] {
          Wqsy_form().Set_caption(u"四点弯曲试验设置");
          Wqsy_form().Show();
        },
    .Window = []() -> Control_window& { return Wqsy_form().Window(); },
    .Show_on_tab = nullptr,
};

const Method_dialog Shear_dialog = {
    .Init = [](int16_t) { Jqsy_form().Init(); },
    .Show = [] { Jqsy_form().Show(); },
    .Window = []() -> Control_window& { return Jqsy_form().Window(); },
    .Show_on_tab = nullptr,
};

using enum Message_set;
using enum Method_values;

const std::array<Method, 6> Method_list = {{
    {1, u"拉伸试验", Tensile_items, 1, &Tensile_dialog, Tensile_Cal_Jg, Tensile, Fracture, false},
    {2, u"压缩试验", Compression_items, 2, &Compression_dialog, Compression_Cal_Jg, Compression, Fracture, true},
    {3, u"三点弯曲试验", Bend_items, 3, &Three_point_bend_dialog, nullptr, None, Fracture, true},
    {4, u"四点弯曲试验", Bend_items, 4, &Four_point_bend_dialog, nullptr, None, Fracture, true},
    {5, u"剪切试验", Shear_items, 5, &Shear_dialog, nullptr, None, Fracture, true},
    {6, u"低周疲劳试验", {}, 6, nullptr, nullptr, None, Fatigue, false},
}};

}  // namespace

std::span<const Method> Methods() { return Method_list; }

const Method* Method_of(int16_t proc_no) {
  for (const Method& method : Method_list)
    if (method.Number == proc_no) return &method;
  return nullptr;
}

std::span<const Output_item> Method_catalogue(int16_t proc_no) {
  const Method* method = Method_of(proc_no);
  return method == nullptr ? std::span<const Output_item>() : method->Catalogue;
}

int16_t Method_number(const std::string& name) {
  Text wanted = Utf8_to_text(name);
  for (const Method& method : Method_list)
    if (wanted == method.Name) return method.Number;
  return 0;
}

}  // namespace tmet
