// The files tmet run writes besides its output: the figure of a job
// (--plot OUT.svg|OUT.png|OUT.pdf, by extension) and the PDF report of the
// run (--report OUT.pdf), each in one language (--lang zh|en).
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
};

// A Host_error naming the option when a path has an extension tmet cannot write.
void Check_output_files(const Output_files& files);

// Writes the files for the outcomes; each file is written whole or not at all.
void Write_output_files(const Output_files& files, const std::vector<jobs::Job_outcome>& outcomes);

}  // namespace tmet::job_figures

