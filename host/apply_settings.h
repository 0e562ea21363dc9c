// Applying a job's settings block: open the method's settings dialog through
// Show_Sz_Form and operate it as an operator would (pick the channels, pick
// or type the specified values, tick the output boxes in catalogue order,
// choose the modes, press OK), so the configuration goes through the same
// path, warnings included, as one made at the machine.
#pragma once

#include <optional>

#include "component/tmet_class.h"
#include "host/job_file.h"
#include "host/run_job.h"

// Applies job.settings (which must be present). A method without a dialog
// ignores the block. A Host_error names the job file and why the block could
// not be applied: a symbol outside the method's catalogue, a box the dialog
// shows disabled or hidden, an input the dialog refuses on OK (after its
// warning was shown), or a failure returned by Show_Sz_Form.
void Apply_settings(Tmet_Class& tmet, const Job& job);

// The settings dialog open on the calling thread (caption and tab), if any.
std::optional<Dialog_report> Open_settings_dialog();
