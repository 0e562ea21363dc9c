// The report template: a JSON file a lab keeps beside its jobs that says
// what its reports show and how they are headed: which metadata fields and
// in which order, which quantities, a logo, the language, the title and the
// signature lines (tmet run ... --report OUT.pdf --template FILE).
//
//   {"language": "en", "title": "Tensile test report",
//    "fields": ["lab", "specimen_id", "material", "date", "operator"],
//    "quantities": ["E", "Rp0.2", "Rm", "σb", "δ5"],
//    "logo": "lab.png", "signatures": ["Tested by", "Approved by"]}
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figure/figure.h"

namespace tmet::job_figures {

struct Report_template {
  std::optional<figure::Figure_language> language;  // none: the command line's
  // Metadata keys ("lab", "specimen_id", ...) in the order shown; none: every
  // field a job gives, in the order of the job format.
  std::optional<std::vector<std::string>> fields;
  // The quantities shown, by symbol ("E", "Rp0.2", "σb") or full result name
  // ("σb(Mpa)"): the method's results and the standard evaluation's
  // quantities both; none: all.
  std::optional<std::vector<std::string>> quantities;
  std::string logo_path;  // resolved against the template's folder; empty: none
  std::string title;      // empty: "Test report" / "试验报告"
  // The captions of the signature lines; none: the tester and the approver.
  std::optional<std::vector<std::string>> signatures;

  // Whether a result name or symbol is one the template shows.
  bool Shows(const std::string& name) const;
};

// Reads and checks a template file; a Host_error names the file, the field
// and the problem (an unknown field or metadata key, a logo that is not a
// PNG or JPEG file that can be read).
Report_template Read_report_template(const std::string& path);

}  // namespace tmet::job_figures
