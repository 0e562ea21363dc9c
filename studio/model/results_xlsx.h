// The results of a test or of a series as an Excel workbook: one sheet
// "results" with the cells of the results table (results_csv.h), numbers
// as numbers, the header row bold.
#pragma once

#include <string>
#include <vector>

#include "studio/model/studio_test.h"

namespace tmet::studio {

// Writes the workbook to path; a Host_error names the file and the problem.
void Write_results_xlsx(const std::string& path, const std::vector<Studio_test>& tests, bool with_statistics);

}  // namespace tmet::studio
