// Reading a specimen table: the list of a test series a lab keeps, one row
// per specimen (its ID, shape, sizes, L0, Lu and curve file, and optionally
// the method, the channels with their units and the settings), each row a
// job as a job file would give it.
//
// Conventions: a CSV (UTF-8, GBK or UTF-16; quoted as RFC 4180 has it) whose
// first row names the columns; an empty cell is a value not given; a
// relative curve path is taken from the table's folder; lists (outputs,
// specified values) are separated by blanks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "jobs/job.h"

namespace tmet::jobs {

// One row: its ID, and the reading of its job, which throws a Host_error
// naming the table, the row and the problem.
struct Table_row {
  std::string id;
  size_t line = 0;
  std::function<Job()> job;
};

// The rows of the table at path; a Host_error names the table and the
// problem (no ID or curve column, an unknown column, a row without an ID,
// an ID given twice).
std::vector<Table_row> Read_specimen_table(const std::string& path);

}  // namespace tmet::jobs
