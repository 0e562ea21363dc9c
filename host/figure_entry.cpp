// The entry points of the figures and reports for tmet, which loads this
// module (dlopen) only when a job writes a figure or a report: linking the
// figure library's Qt into the program would cost every other job its start.
#include "job_figures/job_files_out.h"
#include "job_figures/report_pdf.h"
#include "jobs/atomic_file.h"

using tmet::job_figures::Output_files;
using tmet::jobs::Job_outcome;

#define TMET_FIGURE_ENTRY extern "C" __attribute__((visibility("default")))

TMET_FIGURE_ENTRY void Tmet_check_output_files(const Output_files* files) { tmet::job_figures::Check_output_files(*files); }

TMET_FIGURE_ENTRY void Tmet_write_validation_pdf(const std::string* path, const tmet::jobs::Validation_run* run) {
  tmet::jobs::Write_file_atomically(*path, tmet::job_figures::Validation_pdf(*run), "report");
}

TMET_FIGURE_ENTRY void Tmet_write_output_files(const Output_files* files, const std::vector<Job_outcome>* outcomes) {
  tmet::job_figures::Write_output_files(*files, *outcomes);
}
