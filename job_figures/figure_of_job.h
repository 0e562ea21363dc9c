// The figure of a job's evaluation: its curve in kN over mm, the elastic line
// the method handed over, the marked or found points labelled with their
// symbol and value, the proof and total extension constructions, the maximum
// force, the results box, and the refused part of a failed evaluation with
// the reason; in Chinese with the symbols, or in English.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "figure/figure.h"
#include "jobs/job_outcome.h"

namespace tmet::job_figures {

// What a screen draws of the curve: its first rows (a live test so far),
// reduced to the rows worth drawing on a raster of so many columns, finer
// across a zoomed window (mm) and the enlarged start. A file's figure draws
// every row.
struct Screen_curve {
  size_t rows = 0;
  size_t columns = 0;
  std::optional<std::pair<double, double>> window;
};

// A Host_error (naming plot_path) when the channels the component plots are
// not in the curve.
figure::Figure Figure_of_job(const jobs::Job_outcome& outcome, figure::Figure_language language, const std::string& plot_path,
                             const Screen_curve* screen = nullptr);

// The curves of a series, one over the other, each in a colour of its own
// and named by its specimen ID (or its job file): no points, no results;
// the notes name the specimens whose curve could not be drawn.
figure::Figure Figure_of_series(const std::vector<jobs::Job_outcome>& outcomes, figure::Figure_language language);

// A warning of the standard evaluation in a few words, in the language
// ("method's E differs from the standard's"); one it does not know, up to
// its first colon or parenthesis.
std::string Warning_short_form(const std::string& warning, figure::Figure_language language);

// How a report and a figure name a job's specimen: its ID, or its job file's
// name without the folder.
std::string Specimen_name(const jobs::Job_outcome& outcome);

// The English name of a method ("Tensile test" for "拉伸试验"), or the name.
std::string Method_english_name(const std::string& method);

// The unit of a result name as printed in reports ("MPa" for "σb(Mpa)").
std::string Result_unit(const std::string& name);

// The symbol of a result name ("σp0.2" for "σp0.2(MPa)").
std::string Result_symbol(const std::string& name);

}  // namespace tmet::job_figures

