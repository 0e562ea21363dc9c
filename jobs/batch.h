// Running the job files of one "tmet run": a single job prints its table
// (or JSON) and may write a plot; several jobs run on N threads and print one
// JSON line each, in input order, going on past jobs that cannot be run.
//
// Each job starts from a fresh component state (the component keeps its
// state per thread, and a worker starts its thread's state afresh for every
// job), so its results depend only on the job and on the settings file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jobs/job.h"
#include "jobs/job_outcome.h"
#include "jobs/search_option.h"

namespace tmet::jobs {

struct Run_options {
  bool json = false;
  Search_choice search = Search_choice::Fast;
  unsigned jobs = 1;      // threads for a batch
  // Writes the files made from the outcomes (a figure, a report), called
  // once with the outcomes of the jobs that ran, in input order: for a
  // single job before its results are printed, for a batch after its lines.
  // A Host_error from it is reported and makes the exit status 2.
  std::function<void(const std::vector<Job_outcome>&)> write_files;
  // Where the results CSV goes (one line per job that ran, with the
  // specimen's ID): nowhere when empty.
  std::string results_csv;
};

// A job of a run: its name in messages (a job file, or a specimen table's
// name and a row's ID) and how it is read (the job file when empty).
struct Job_entry {
  std::string name;
  std::function<Job()> read;
};

// Runs the jobs, prints their results on standard output and the errors on
// standard error ("tmet: FILE: what"); returns the exit status: 0 when every
// job ran, 2 when one could not be run.
int Run_job_files(const std::vector<std::string>& paths, const Run_options& options);

// The same for jobs read each its own way (the rows of a specimen table).
int Run_jobs(const std::vector<Job_entry>& entries, const Run_options& options);

// A program may serve allocations the heap refuses from memory it keeps in
// reserve, so that no destructor meets std::bad_alloc (tmet does): check
// answers whether the calling thread was given such memory since its last
// call. A job that was is failed with "out of memory" once its work is
// done, and its output is printed from texts made before the batch.
void Set_memory_reserve_check(bool (*check)());

// Runs `work` on `count` new threads, each beginning as soon as it has
// started, while the others are still being started; returns when all have
// ended. A thread that cannot be started (no memory for its stack, a limit
// of threads) leaves the work to those that run, to the calling thread when
// none can: work must take its items from a shared counter. prepare, when
// given, runs on each thread as it starts, before that thread begins its
// work; a thread for which it answers false does no work. When no thread
// works, the calling thread does the work once they have ended.
void Run_on_threads(unsigned count, const std::function<void()>& work, const std::function<bool()>& prepare = {});

// The prepare of Run_on_threads for threads that run jobs: makes the
// thread's component state and buffers and the C++ runtime's thread-local
// storage as it starts, and answers false, leaving the jobs to the others,
// when no memory is free then (or only the reserve of the tmet program).
bool Prepare_job_thread();

}  // namespace tmet::jobs

