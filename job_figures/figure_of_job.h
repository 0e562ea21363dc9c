// The figure of a job's evaluation: its curve in kN over mm, the elastic line
// the method handed over, the marked or found points labelled with their
// symbol and value, the proof and total extension constructions, the maximum
// force, the results box, and the refused part of a failed evaluation with
// the reason; in Chinese with the symbols, or in English.
#pragma once

#include <string>

#include "figure/figure.h"
#include "jobs/job_outcome.h"

namespace tmet::job_figures {

// A Host_error (naming plot_path) when the channels the component plots are
// not in the curve.
figure::Figure Figure_of_job(const jobs::Job_outcome& outcome, figure::Figure_language language, const std::string& plot_path);

// The English name of a method ("Tensile test" for "拉伸试验"), or the name.
std::string Method_english_name(const std::string& method);

// The unit of a result name as printed in reports ("MPa" for "σb(Mpa)").
std::string Result_unit(const std::string& name);

// The symbol of a result name ("σp0.2" for "σp0.2(MPa)").
std::string Result_symbol(const std::string& name);

}  // namespace tmet::job_figures

