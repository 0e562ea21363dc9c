#include "host/apply_settings.h"

#include "host/host_error.h"
#include "host/method_catalogue.h"

namespace {

void Check_outputs(const Job& job, const Method_dialog& dialog) {
  if (!job.settings->outputs) return;
  for (const std::string& symbol : *job.settings->outputs)
    if (Output_box_of(dialog, symbol) < 0)
      throw Host_error(job.path, "\"" + symbol + "\" is not an output of " + dialog.method + " (its outputs: " +
                                     Symbol_list(dialog) + ")");
}

}  // namespace

void Apply_settings(Tmet_Class& tmet, const Job& job) {
  const Method_dialog* dialog = Dialog_of_method(job.method);
  if (dialog != nullptr) Check_outputs(job, *dialog);
  Tmet_status shown = tmet.Show_Sz_Form();
  if (!shown.Ok()) throw Host_error(job.path, shown.message);
  if (dialog == nullptr) return;
  throw Host_error(job.path, "a settings block needs the component's settings dialogs, which this build lacks");
}

std::optional<Dialog_report> Open_settings_dialog() { return std::nullopt; }
