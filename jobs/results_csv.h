// The results CSV of a run: one line per job that ran, with the specimen's
// ID, the method's results and the standard evaluation's quantities, for a
// spreadsheet or a lab's records.
#pragma once

#include <string>
#include <vector>

#include "jobs/job_outcome.h"

namespace tmet::jobs {

// The CSV text: a header "id,job,method,status,area(mm²)", the method's
// result names, then "E(GPa) standard" and each standard quantity as
// "Rp0.2(MPa) standard"; a line per outcome, an empty cell for a value not
// computed. Fields holding a comma, a quote or a line end are quoted.
std::string Results_csv(const std::vector<Job_outcome>& outcomes);

// A CSV cell: the text, in double quotes (its quotes doubled) when it holds
// a comma, a quote or a line end.
std::string Csv_field(const std::string& text);

}  // namespace tmet::jobs
