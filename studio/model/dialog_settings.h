// Reading the configuration an operator has set in a method's settings
// dialog back as a settings block, so that a stored test carries it and can
// be evaluated again exactly as it was (through the same dialog path).
#pragma once

#include <cstdint>
#include <optional>

#include "jobs/job_file.h"

namespace tmet::studio {

// The settings block the shown settings dialog of method Proc_no holds now;
// nothing when that dialog is not shown.
std::optional<jobs::Job_settings> Read_shown_dialog_settings(int16_t Proc_no);

}  // namespace tmet::studio

