// Reading a curve file: CSV with the channel names on its first line and one
// row of numbers per sample, separated by commas, semicolons or tabs (the one
// the line of names uses most); blank lines and lines starting with "#" are
// skipped anywhere. No quoting: a name cannot hold its separator. Lines end
// with LF, CR LF or a CR alone.
//
// Conventions: values are read as decimal numbers with "." as the decimal
// point (whatever the locale), and with "," as well in a file not separated
// by commas; they are read as doubles and narrowed to 32-bit floats here, the
// precision in which the component keeps its curve; a value beyond the float
// range is refused, and so is a file without rows. Lines are counted from 1,
// as an editor shows them.
//
// The file is read in blocks and parsed in place: its text is never held
// whole beside the samples. A long text can be read on several threads: the
// threads read each block from the file side by side, its complete lines
// are cut into pieces at line ends, read side by side and joined in order,
// with the same table and the same first error as when read on one.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tmet::jobs {

struct Curve_table {
  std::vector<std::string> names;            // one per column, blanks trimmed
  std::vector<std::vector<float>> channels;  // channels[column][row]
  // The test's metadata a machine's export wrote beside the curve (its
  // lines before the names row, its specimen values), as written.
  std::vector<std::string> metadata;

  size_t Row_count() const { return channels.empty() ? 0 : channels.front().size(); }
};

// A curve as read, shared by whoever keeps it (a job's outcome, a test, the
// copies of either): its samples are not changed once read, so a copy of
// what holds it does not copy them. Never null: an empty table for none.
using Shared_curve = std::shared_ptr<const Curve_table>;
Shared_curve Share_curve(Curve_table table);
const Shared_curve& No_curve();

// The most columns a curve may have: the component counts channels in 8 bits.
constexpr size_t Most_curve_columns = 255;

// The longest line a curve file may have, in bytes (a row of 255 values
// needs a few kilobytes).
constexpr size_t Longest_curve_line = 1 << 20;

// How a curve is read: on how many threads, the least text a thread takes
// (below it a piece is not worth a thread of its own), and the least text
// read on more than one thread (below it, waking the other processors costs
// more than they give).
struct Curve_reading {
  unsigned threads = 1;
  size_t smallest_piece = 128 << 10;
  size_t parallel_from = 4 << 20;
  // Usual rows (numbers with a decimal point, a line end after them) are
  // read straight from the text; false finds every line first and then
  // reads it, the general way, which the tests compare.
  bool usual_rows_at_once = true;
};

// The threads worth reading a curve on while workers - 1 other jobs run:
// a share of the processors this process may run on, from 1 to 8.
Curve_reading Curve_reading_sharing(unsigned workers);

// Reads a curve file; a Host_error names the file and the line that is wrong
// (wrong number of columns, a value that is not a number).
Curve_table Read_curve_file(const std::string& path, const Curve_reading& reading = {});

// The same for CSV text in memory; path names it in errors.
Curve_table Parse_curve_text(std::string_view text, const std::string& path, const Curve_reading& reading = {});

}  // namespace tmet::jobs

