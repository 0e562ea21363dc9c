// The validation of the standard evaluation on reference cases: folders of
// jobs with the values each must give (references.json), run as tmet runs
// them, every quantity compared with its reference and tolerance, and the
// table a laboratory files with its software validation.
//
// A folder's references.json:
//   {"cases": [{"case": "segments", "job": "segments.json", "about": "...",
//               "expect": [{"quantity": "Rp0.2", "value": 208.333, "tolerance": 1e-4, "relative": true}]}]}
// quantity: "E" (GPa), a symbol of the results ("Rp0.2", "Rm", "Ag"), "n",
// "Z", "Wm", "Wt", "Wm/V", "Wt/V", "rate elastic|yield|to Fm" (strain rate,
// 1/s) or "U(symbol)" (its expanded uncertainty); tolerance is absolute in
// the quantity's unit, or a fraction of the reference with "relative": true.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/standard_report.h"

namespace tmet::jobs {

struct Reference_check {
  std::string quantity;
  double reference = 0;
  double tolerance = 0;
  bool relative = false;
  std::optional<double> result;  // empty when the evaluation did not give it
  std::string why;               // why there is no result
  double Deviation() const { return result ? *result - reference : 0; }
  bool Passed() const;
};

struct Reference_case {
  std::string name;
  std::string folder;
  std::string job;     // the job file, as found
  std::string about;
  std::string error;   // the job could not be run: the error line
  std::vector<Reference_check> checks;
  bool Passed() const;
};

struct Validation_run {
  std::string version;  // of tmet
  std::string build;    // build type and compiler
  std::string date;     // UTC, ISO 8601
  std::vector<std::string> folders;
  std::vector<Reference_case> cases;
  bool Passed() const;
};

// The value of a quantity named as in references.json, or nothing.
std::optional<double> Reference_quantity(const Standard_report& report, const std::string& quantity);

// Reads each folder's references.json and runs its cases; a Host_error
// names the file and field of a references.json that cannot be read. A job
// that cannot be run fails its case with the error, the run goes on.
Validation_run Validate_folders(const std::vector<std::string>& folders);

// The table: version, build, date, one line per check (case, quantity,
// reference, result, deviation, tolerance, pass/FAIL), the overall verdict.
std::string Validation_table(const Validation_run& run);

}  // namespace tmet::jobs
