// The workstation's tests in the form of the tmet program's evaluations, so
// that the shared figure code and the PDF test report draw them: the figure
// of one test (SVG, PNG or PDF by the file's extension) and the report of a
// test or a series.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "jobs/run_job.h"
#include "studio/model/studio_test.h"

namespace tmet::studio {

// The evaluation of an evaluated test as tmet reports one, with the
// standards evaluation of its curve beside the method's answer unless
// with_standard is false; menus are the last MenuData (the channels
// plotted). The settings file named is the one the component uses now.
jobs::Job_outcome Outcome_of(const Studio_test& test, const std::optional<jobs::Menu_report>& menus, bool with_standard = true);

// Writes the figure of an evaluated test; a Host_error names the file when
// its extension is not .svg, .png or .pdf or it cannot be written.
void Write_test_figure(const Studio_test& test, const std::optional<jobs::Menu_report>& menus, const std::string& path,
                       figure::Figure_language language);

// Writes the PDF test report of the evaluated tests (a series: first the
// statistics page); a Host_error names the file when no test is evaluated
// or it cannot be written.
void Write_test_report(const std::vector<Studio_test>& tests, const std::optional<jobs::Menu_report>& menus,
                       const std::string& path, figure::Figure_language language);

}  // namespace tmet::studio

