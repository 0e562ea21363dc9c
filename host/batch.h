// Running the job files of one "tmet run": a single job prints its table
// (or JSON) and may write a plot; several jobs run on N threads and print one
// JSON line each, in input order, going on past jobs that cannot be run.
//
// Each job runs on a thread of its own, so it starts from a fresh component
// state (the component keeps its state per thread) and its results depend
// only on the job and on the settings file.
#pragma once

#include <string>
#include <vector>

#include "host/search_option.h"

struct Run_options {
  bool json = false;
  std::string plot_path;  // empty: no plot
  Search_choice search = Search_choice::Fast;
  unsigned jobs = 1;      // threads for a batch
};

// Runs the jobs, prints their results on standard output and the errors on
// standard error ("tmet: FILE: what"); returns the exit status: 0 when every
// job ran, 2 when one could not be run.
int Run_job_files(const std::vector<std::string>& paths, const Run_options& options);
