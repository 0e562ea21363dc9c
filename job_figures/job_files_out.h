// The files tmet run writes besides its output: the figure of a job
// (--plot OUT.svg|OUT.png|OUT.pdf, by extension) and the PDF report of the
// run (--report OUT.pdf, shaped by --template FILE.json), each in one
// language (--lang zh|en, else the template's, else Chinese).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "jobs/job_outcome.h"

namespace tmet::job_figures {

struct Output_files {
  std::string plot_path;    // empty: none
  std::string report_path;  // empty: none
  figure::Figure_language language = figure::Figure_language::Chinese;
  bool language_given = false;  // --lang given: it wins over the template's
  std::string template_path;    // the report template (--template); empty: none
};

// A Host_error naming the option when a path has an extension tmet cannot
// write, or the template file when it is wrong.
void Check_output_files(const Output_files& files);

// Writes the files for the outcomes; each file is written whole or not at all.
void Write_output_files(const Output_files& files, const std::vector<jobs::Job_outcome>& outcomes);

}  // namespace tmet::job_figures

