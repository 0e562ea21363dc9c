// Running one job through the component as a testing-machine application
// would: Init, Set_Proc, Set_Data_Ch, the settings dialog when the job has a
// settings block, then Set_Data; and what the component answered.
//
// Conventions: the component's UTF-16 texts are turned into UTF-8 here;
// values are the component's own 32-bit floats; rows and channels 0-based.
// The component keeps its state per thread: Run_job makes the component's
// calls of a job on a fresh component state, either on a new thread of their
// own or on the calling thread with its state started afresh, so that the
// results depend on the job and the settings file only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jobs/curve_csv.h"
#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include <tmet/variant.h>

namespace tmet::jobs {

// Whether the outcome keeps the curve's samples (for a plot); without them
// the samples are released as soon as the component's argument holds them,
// so that a long curve is not held twice while the component copies it.
enum class Curve_keeping { Kept, Released };

// The thread on which Run_job makes the job's component calls. Either way
// they start from a fresh component state, and the component's copy of the
// curve is gone before the standard evaluation, which takes copies of its own.
enum class Component_thread {
  // A new thread for the job, ended after the component's calls: the
  // calling thread's component state is left as it was.
  Own,
  // The calling thread, for a thread that runs nothing but jobs (a worker of
  // a batch, the main thread of tmet): its component state is started afresh
  // before the component's calls and discarded after them
  // (Reset_thread_state), its search selection kept. This saves starting a
  // thread, its thread-local state and its code-page conversions for every
  // job. A Host_error when a Tmet_Class of the calling thread is alive.
  Calling,
};

// What the program will do with the outcome, checked with the job before
// anything is saved: the plot file it will write (none when empty).
struct Run_checks {
  std::string plot_path;
};

// Reads the job's curve and runs the job (the component's calls on a fresh
// component state on the thread `thread` says, with the calling thread's
// searches; the standard evaluation on the calling thread once they are
// done); a Host_error
// names the file and the problem (bad curve, unknown output symbol, refused
// settings, a failure returned by a component method). With the curve
// released, outcome.curve holds the channel names only (but for tensile and
// compression jobs, whose standard evaluation reads the samples).
//
// Everything that can be checked is checked before the settings block is
// applied, whose OK saves the method's record of the settings file: the
// curve and job files, the channel names, the specimen values, the plot
// file of checks. What only the component can find later (a settings input
// its dialog refuses on OK is found before any save; a failure of Set_Data
// after the save) leaves the record saved.
Job_outcome Run_job(const Job& job, const Run_checks& checks = {}, Curve_keeping keeping = Curve_keeping::Kept,
                    const Curve_reading& reading = {}, Component_thread thread = Component_thread::Own);

// The same with the curve already in memory (job.curve_path is not read):
// for hosts that hold their curves as arrays.
Job_outcome Run_job_on_curve(const Job& job, Curve_table curve, const Run_checks& checks = {},
                             Curve_keeping keeping = Curve_keeping::Kept,
                             Component_thread thread = Component_thread::Own);

}  // namespace tmet::jobs

