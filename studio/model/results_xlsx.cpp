/*
 * Writes the cells of Results_table into a workbook with libxlsxwriter. Errors from writing a cell
 * or from the final close go through Check, which throws them as a Host_error. A unique_ptr holds
 * the workbook until then.
 */
#include "studio/model/results_xlsx.h"

#include <xlsxwriter.h>

#include <memory>

#include "jobs/host_error.h"
#include "studio/model/results_csv.h"

namespace tmet::studio {

namespace {

// Runs when an exception leaves the function before the end, and drops the result of closing
// because the first error is already on its way. On the normal path release() takes the pointer
// away, so the workbook is not closed twice.
struct Workbook_closer {
  void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

void Check(lxw_error error, const std::string& path) {
  if (error != LXW_NO_ERROR) throw jobs::Host_error(path, std::string("cannot write the workbook: ") + lxw_strerror(error));
}

}  // namespace

void Write_results_xlsx(const std::string& path, const std::vector<Studio_test>& tests, bool with_statistics) {
  Results_rows rows = Results_table(tests, with_statistics);
  std::unique_ptr<lxw_workbook, Workbook_closer> workbook(workbook_new(path.c_str()));
  if (!workbook) throw jobs::Host_error(path, "cannot create the workbook");
  lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "results");
  lxw_format* bold = workbook_add_format(workbook.get());
  format_set_bold(bold);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const Results_cell& cell = rows[r][c];
      // Row and column are given explicitly, so a skipped blank does not move the cells after it.
      if (cell.text.empty()) continue;
      auto row = static_cast<lxw_row_t>(r);
      auto column = static_cast<lxw_col_t>(c);
      lxw_format* format = r == 0 ? bold : nullptr;
      Check(cell.number ? worksheet_write_number(sheet, row, column, std::stod(cell.text), format)
                        : worksheet_write_string(sheet, row, column, cell.text.c_str(), format),
            path);
    }
  }
  // Closing writes the file: its failure is the file's.
  Check(workbook_close(workbook.release()), path);
}

}  // namespace tmet::studio
