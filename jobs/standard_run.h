// Running the standards-based evaluation on a job's curve after the method:
// the load and deformation channels as the method's menus name them, the
// specimen values of the job, the options of its settings and "standard"
// blocks, and the comparison with what the method answered.
#pragma once

#include <optional>

#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include "jobs/standard_report.h"

namespace tmet::jobs {

// The report for a tensile or compression job; nothing for the other
// methods, or when the method named no load and deformation channels.
std::optional<Standard_report> Standard_report_of(const Job& job, const Job_outcome& outcome);

// Makes the calling thread's buffers of the standards evaluation (empty);
// a thread that runs jobs calls it as it starts (see Run_on_threads).
void Prepare_standard_buffers();

// Gives the calling thread's buffers back: for a host that evaluates a long
// curve now and then on a thread that lives on (the workstation's window),
// where they would hold the last curve twice over as doubles.
void Release_standard_buffers();

}  // namespace tmet::jobs

