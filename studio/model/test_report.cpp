#include "studio/model/test_report.h"

#include <filesystem>

#include "figure/figure_files.h"
#include "job_figures/figure_of_job.h"
#include "jobs/host_error.h"
#include "job_figures/report_pdf.h"
#include "jobs/standard_run.h"
#include "studio/model/job_json.h"
#include <tmet/component_folder.h>
#include <tmet/settings_dialogs.h>

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::job_figures;

Job_outcome Outcome_of(const Studio_test& test, const std::optional<Menu_report>& menus, bool with_standard) {
  // The evaluation's answer as the session gave it or the series file kept it.
  Job_outcome outcome = test.result ? static_cast<const Job_outcome&>(*test.result) : Job_outcome{};
  // The test by its file's name, as the report lists its specimens.
  outcome.job = test.source.empty() ? test.name : std::filesystem::path(test.source).filename().string();
  outcome.method = test.method;
  outcome.job_read = Job_of(test, test.source);
  outcome.job_read.path = outcome.job;
  outcome.channel_names = test.channels;
  outcome.curve = test.curve;  // shared, not copied
  outcome.menus = menus;
  outcome.settings_file = Component_file_path("tmet.ini");
  if (!test.result) return outcome;
  // A test read from the series file has no number stored with it.
  outcome.proc_no = Method_number(test.method);
  if (with_standard) {
    outcome.standard = Standard_report_of(outcome.job_read, outcome);
    Release_standard_buffers();  // the window's thread evaluates now and then
  }
  return outcome;
}

void Write_test_figure(const Studio_test& test, const std::optional<Menu_report>& menus, const std::string& path,
                       Figure_language language) {
  std::optional<Figure_format> format = Figure_format_of(path);
  if (!format) throw Host_error(path, "the figure is written as .svg, .png or .pdf");
  if (!test.result) throw Host_error(path, "the test is not evaluated yet");
  Figure figure = Figure_of_job(Outcome_of(test, menus), language, path);
  Write_file_whole(path, Figure_file_bytes(figure, *format));
}

void Write_test_report(const std::vector<Studio_test>& tests, const std::optional<Menu_report>& menus,
                       const std::string& path, Figure_language language) {
  std::vector<Job_outcome> outcomes;
  for (const Studio_test& test : tests)
    if (test.result) outcomes.push_back(Outcome_of(test, menus));
  if (outcomes.empty()) throw Host_error(path, "no evaluated test to report");
  Write_file_whole(path, Report_pdf(outcomes, language));
}

}  // namespace tmet::studio

