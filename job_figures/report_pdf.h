// The test report of a run as a PDF, in one language: for a batch first the
// series (the metadata its specimens share, the statistics of each result
// over the specimens of each method: mean, standard deviation and
// coefficient of variation, the list of specimens and a figure of all their
// curves), then for each specimen its header from the job's metadata, the
// specimen, the method and its settings, the results of the method and of
// the standard evaluation, the notes on the specimen and the results, the
// warnings of the standard evaluation, the messages with their meanings,
// the figure and the signature lines. The text flows from page to page; the
// figure follows the text, or takes a landscape page of its own. A report
// template chooses the fields, the quantities, a logo, the title, the
// signature lines and the language.
#pragma once

#include <string>
#include <vector>

#include "figure/figure.h"
#include "job_figures/report_template.h"
#include "jobs/job_outcome.h"
#include "jobs/validation.h"

namespace tmet::job_figures {

// The statistics of one result over the specimens of one method that have it
// calculated: a series is the specimens tested with one method.
struct Series_statistic {
  std::string method;  // the method as the job names it ("拉伸试验")
  std::string name;    // the result name ("σb(Mpa)"; of the standard evaluation "Rm(MPa)", "E(GPa)")
  bool standard = false;  // a quantity of the standard evaluation
  size_t count = 0;   // specimens with a calculated value
  size_t missing = 0; // specimens where it was not calculated
  double mean = 0;
  double deviation = 0;  // sample standard deviation (n - 1); 0 for one value
  double variation = 0;  // coefficient of variation, percent; 0 when the mean is 0
};

// The count, mean, sample standard deviation (n - 1; 0 for one value) and
// coefficient of variation (percent; 0 when the mean is 0) of a list of
// values; all 0 for none.
struct Value_spread {
  size_t count = 0;
  double mean = 0;
  double deviation = 0;
  double variation = 0;
};
Value_spread Spread_of(const std::vector<double>& values);

// By method, in the order the methods first appear, and within a method in
// the order its results first appear, then the standard evaluation's
// quantities (the modulus first) where it ran.
std::vector<Series_statistic> Series_statistics(const std::vector<jobs::Job_outcome>& outcomes);

// The PDF file's bytes; creates the Qt application it needs. The template's
// language, when it names one, is the report's.
std::string Report_pdf(const std::vector<jobs::Job_outcome>& outcomes, figure::Figure_language language,
                       const Report_template& report_template = {});

// The validation table of `tmet validate --report` as a PDF file's bytes (in
// English): version, build, date, the folders, one line per check and the verdict.
std::string Validation_pdf(const jobs::Validation_run& run);

}  // namespace tmet::job_figures

