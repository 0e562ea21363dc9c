// Evaluating the further quantities of a tensile job's curve after its
// standard evaluation: the n-value's range, the final cross-section, the
// time column and the uncertainty's classes from the job's "standard" block.
#pragma once

#include <span>

#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include "jobs/standard_further.h"

namespace tmet::jobs {

// The time column of a curve: the one the job names, else one named "time",
// "t" or "时间" (any case, a unit in brackets after it allowed); -1 when none.
int Time_channel_of(const Job& job, const std::vector<std::string>& names);

// The true curve of a tensile job's outcome, from its curve and its standard
// evaluation; empty (with the curve's refusal) without them.
tmet::standard::True_curve True_curve_of(const Job_outcome& outcome);

// The further quantities of the curve F, x (N, mm) that report's evaluation
// was made on; the true curve only when the job asks for it.
Standard_further Standard_further_of(const Job& job, const Job_outcome& outcome, std::span<const double> F,
                                     std::span<const double> x, const Standard_report& report);

}  // namespace tmet::jobs
