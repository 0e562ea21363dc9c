#include "host/method_catalogue.h"

#include <array>

namespace {

const std::vector<std::string> Tensile_symbols = {"Fp",  "σp",  "Ft", "σt", "Fs",  "σs", "Fsu", "σsu", "FsL",
                                                  "σsL", "Fb",  "σb", "δs", "δgt", "δg", "E",   "δ5",  "Fj"};
const std::vector<std::string> Compression_symbols = {"Fpc", "σpc", "Ftc", "σtc", "Fsc",
                                                      "σsc", "Fbc", "σbc", "Ec"};
const std::vector<std::string> Bend_symbols = {"Fpb", "σpb", "Fbb", "σbb", "Eb", "Frb", "σrb"};
const std::vector<std::string> Shear_symbols = {"E"};

const std::array<Method_dialog, 5>& Dialogs() {
  static const std::array<Method_dialog, 5> dialogs = {{
      {"拉伸试验", "拉伸试验设置", Tensile_symbols},
      {"压缩试验", "压缩试验设置", Compression_symbols},
      {"三点弯曲试验", "三点弯曲试验设置", Bend_symbols},
      {"四点弯曲试验", "四点弯曲试验设置", Bend_symbols},
      {"剪切试验", "剪切试验设置", Shear_symbols},
  }};
  return dialogs;
}

}  // namespace

const Method_dialog* Dialog_of_method(std::string_view method) {
  for (const Method_dialog& dialog : Dialogs())
    if (dialog.method == method) return &dialog;
  return nullptr;
}

int Output_box_of(const Method_dialog& dialog, std::string_view symbol) {
  for (size_t k = 0; k < dialog.symbols.size(); ++k)
    if (dialog.symbols[k] == symbol) return static_cast<int>(k);
  return -1;
}

std::string Symbol_list(const Method_dialog& dialog) {
  std::string list;
  for (const std::string& symbol : dialog.symbols) list += (list.empty() ? "" : ", ") + symbol;
  return list;
}
