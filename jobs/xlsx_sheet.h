// Reading one sheet of an .xlsx workbook (a zip of XML parts) as rows of
// cell texts, with libzip and expat: the first sheet or the one named,
// shared and inline strings as their text, numbers as the workbook writes
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tmet::jobs {

struct Sheet_row {
  size_t number = 0;               // the row's number in the sheet, from 1
  std::vector<std::string> cells;  // from column A; an absent cell is empty
};

// The rows of the sheet; a Host_error names the file and what is wrong (not
// a workbook, no such sheet, a part that is not well-formed XML).
std::vector<Sheet_row> Read_xlsx_sheet(const std::string& bytes, const std::string& path,
                                       const std::optional<std::string>& sheet);

}  // namespace tmet::jobs
