#include "studio/model/test_report.h"

#include <filesystem>

#include "figure/figure_files.h"
#include "job_figures/figure_of_job.h"
#include "jobs/host_error.h"
#include "job_figures/report_pdf.h"
#include "jobs/standard_run.h"
#include "studio/model/job_json.h"
#include <tmet/component_folder.h>

namespace tmet::studio {

using namespace tmet::jobs;
using namespace tmet::figure;
using namespace tmet::job_figures;

Job_outcome Outcome_of(const Studio_test& test, const std::optional<Menu_report>& menus, bool with_standard) {
  Job_outcome outcome;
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
  const Test_result& result = *test.result;
  if (test.method == "拉伸试验") outcome.proc_no = 1;
  if (test.method == "压缩试验") outcome.proc_no = 2;
  outcome.status = result.status;
  outcome.area = result.area;
  outcome.results = result.results;
  outcome.points = result.points;
  outcome.line = result.line;
  outcome.messages = result.messages;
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

