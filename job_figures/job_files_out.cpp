/*
 * Checks the paths of a run's plot and report before the jobs run, and writes both files from the
 * outcomes afterwards. Check_output_files has to come first: it throws for a path or template that
 * will not do. The plot shows the first outcome, the report all of them; with no outcomes neither
 * is written.
 */
#include "job_figures/job_files_out.h"

#include "figure/figure_files.h"
#include "jobs/atomic_file.h"
#include "job_figures/figure_of_job.h"
#include "jobs/host_error.h"
#include "jobs/output_file.h"
#include "job_figures/report_pdf.h"
#include "job_figures/report_template.h"

namespace tmet::job_figures {

using namespace tmet::jobs;
using namespace tmet::figure;

void Check_output_files(const Output_files& files) {
  if (!files.plot_path.empty() && !Figure_format_of(files.plot_path))
    throw Host_error("--plot", "writes .svg, .png or .pdf, not \"" + files.plot_path + "\"");
  // A path with an unknown extension yields no format, which also differs from Pdf, so this one
  // test refuses it along with .svg and .png.
  if (!files.report_path.empty() && Figure_format_of(files.report_path) != Figure_format::Pdf)
    throw Host_error("--report", "writes a .pdf file, not \"" + files.report_path + "\"");
  // Before any job runs (and saves its settings): a path that cannot be
  // written, or holds what isn't a regular file, fails now.
  if (!files.plot_path.empty()) (void)Output_target_of(files.plot_path, "plot");
  if (!files.report_path.empty()) (void)Output_target_of(files.report_path, "report");
  if (!files.template_path.empty()) {
    if (files.report_path.empty()) throw Host_error("--template", "shapes a report: give --report OUT.pdf too");
    (void)Read_report_template(files.template_path);
  }
}

void Write_output_files(const Output_files& files, const std::vector<Job_outcome>& outcomes) {
  if (!files.plot_path.empty() && !outcomes.empty()) {
    Figure figure = Figure_of_job(outcomes.front(), files.language, files.plot_path);
    // The format is present here because Check_output_files has refused a path without one.
    Write_file_atomically(files.plot_path, Figure_file_bytes(figure, *Figure_format_of(files.plot_path)), "plot");
  }
  if (!files.report_path.empty() && !outcomes.empty()) {
    Report_template report_template;
    if (!files.template_path.empty()) report_template = Read_report_template(files.template_path);
    if (files.language_given) report_template.language = files.language;
    Write_file_atomically(files.report_path, Report_pdf(outcomes, files.language, report_template), "report");
  }
}

}  // namespace tmet::job_figures

