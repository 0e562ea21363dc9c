// The results of a test or of a series as a table: one row per test (name,
// method, status, area, then one column per result name of the series), and
// for a series the mean, sd and CV rows below (sd and CV empty for a result
// calculated once); as CSV, UTF-8 with a byte order mark for Excel. The
// .xlsx workbook (results_xlsx.h) holds the same cells.
#pragma once

#include <string>
#include <vector>

#include "studio/model/studio_test.h"

namespace tmet::studio {

// A cell: its text as the CSV writes it, and whether that text is a number.
struct Results_cell {
  std::string text;
  bool number = false;
};
using Results_rows = std::vector<std::vector<Results_cell>>;

// The header row first.
Results_rows Results_table(const std::vector<Studio_test>& tests, bool with_statistics);

std::string Results_csv(const std::vector<Studio_test>& tests, bool with_statistics);

}  // namespace tmet::studio
