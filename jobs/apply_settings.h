// Applying a job's settings block: open the method's settings dialog through
// Show_Sz_Form and operate it as an operator would, through the controls'
// operator entry points (pick the channels, pick or type the specified
// values, tick the output boxes in catalogue order, choose the modes, press
// OK), so the configuration goes through the same path, warnings included,
// as one made at the machine.
#pragma once

#include <cstdint>
#include <optional>

#include <tmet/tmet_class.h>
#include "jobs/job.h"
#include "jobs/job_outcome.h"

namespace tmet::jobs {

// Applies job.settings (which must be present) for the selected method
// Proc_no. When Show_Sz_Form opens no dialog the block is ignored. A
// Host_error names the job file and why the block could not be applied: a
// symbol outside the method's catalogue, a control the dialog shows hidden
// or disabled (an operator could not set it), ticked boxes that end up
// differing from "outputs", an input the dialog refuses on OK (after its
// warning was shown), or a failure returned by Show_Sz_Form.
void Apply_settings(Tmet_Class& tmet, const Job& job, int16_t Proc_no);

// The settings dialog of the method open on the calling thread (its caption
// and current tab), if it is open.
std::optional<Dialog_report> Open_settings_dialog(int16_t Proc_no);

}  // namespace tmet::jobs

