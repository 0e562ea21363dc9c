#include "jobs/curve_csv.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fast_float/fast_float.h>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "platform/huge_pages.h"
#include "platform/runtime_thread_storage.h"

namespace tmet::jobs {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool Is_skipped(std::string_view line) {
  std::string_view trimmed = Trim(line);
  return trimmed.empty() || trimmed.front() == '#';
}

std::vector<std::string_view> Split_fields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t end = line.find(separator, start);
    fields.push_back(Trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

// The separators a curve file may use, in the order that breaks a tie.
constexpr std::string_view Separators = ",;\t";

// The separator of a file: the one of comma, semicolon and tab that its line
// of channel names holds most often; a comma when it holds none.
char Separator_of(std::string_view header) {
  char best = ',';
  size_t best_count = 0;
  for (char separator : Separators) {
    size_t count = static_cast<size_t>(std::count(header.begin(), header.end(), separator));
    if (count > best_count) {
      best = separator;
      best_count = count;
    }
  }
  return best;
}

// How a separator is named in messages.
std::string Separator_name(char separator) { return separator == '\t' ? "a tab" : std::string("\"") + separator + "\""; }

// A whole number with an optional sign and exponent: what the two halves of
// a number written with a decimal comma look like once the comma splits them.
bool Is_whole_number(std::string_view field) {
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) field.remove_prefix(1);
  size_t exponent = field.find_first_of("eE");
  std::string_view digits = field.substr(0, exponent);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (exponent == std::string_view::npos) return true;
  std::string_view power = field.substr(exponent + 1);
  if (!power.empty() && (power.front() == '+' || power.front() == '-')) power.remove_prefix(1);
  return !power.empty() && power.find_first_not_of("0123456789") == std::string_view::npos;
}

enum class Field_reading { Number, Not_a_number, Beyond_float_range };

// Whether a double that fast_float read from [first, end) lies outside the
// double range: an infinity from digits (not a spelled "inf"), or a zero
// from digits that are not all zeros. These are the numbers that
// std::from_chars refuses as out of range.
bool Beyond_double_range(const char* first, const char* end, double number) {
  const char* digits = first + (first < end && *first == '-');
  if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) return false;
  if (std::isinf(number)) return true;
  if (number != 0) return false;
  for (const char* c = digits; c < end && *c != 'e' && *c != 'E'; ++c)
    if (*c >= '1' && *c <= '9') return true;
  return false;
}

// A decimal number with "." as the decimal point, read as a double and
// narrowed to a float; infinities and NaN are not numbers of a curve.
// fast_float reads every double as std::from_chars does, faster.
Field_reading Parse_float(std::string_view field, float& value) {
  bool plus = !field.empty() && field.front() == '+';
  if (plus) field.remove_prefix(1);
  if (plus && !field.empty() && field.front() == '-') return Field_reading::Not_a_number;  // one sign only
  if (field.empty() || !(std::isdigit(static_cast<unsigned char>(field.front())) || field.front() == '-' ||
                         field.front() == '.'))
    return Field_reading::Not_a_number;
  double number = 0;
  const char* first = field.data();
  auto [end, error] = fast_float::from_chars(first, first + field.size(), number);
  if (error == std::errc() && Beyond_double_range(first, end, number)) return Field_reading::Beyond_float_range;
  if (error != std::errc() || end != first + field.size() || !std::isfinite(number))
    return Field_reading::Not_a_number;
  if (std::fabs(number) > std::numeric_limits<float>::max()) return Field_reading::Beyond_float_range;
  value = static_cast<float>(number);  // the curve's own precision
  return Field_reading::Number;
}

// The same where a comma does not separate values: a field with one comma
// and no "." reads it as its decimal comma ("12,5" is 12.5).
Field_reading Parse_float_decimal_comma(std::string_view field, float& value) {
  size_t comma = field.find(',');
  if (comma == std::string_view::npos || field.find(',', comma + 1) != std::string_view::npos ||
      field.find('.') != std::string_view::npos)
    return Parse_float(field, value);
  std::string pointed(field);
  pointed[comma] = '.';
  return Parse_float(pointed, value);
}

// The helper threads of one text's reading, started at its first share of
// work and kept until it is read, so that the slices and pieces of each
// block do not start threads anew (a round of seven costs 0.3 to 1.5 ms
// here). A helper that cannot be started leaves its share to the others.
class Crew {
 public:
  explicit Crew(size_t threads) : wanted_(threads) {}
  ~Crew() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
  }
  Crew(const Crew&) = delete;
  Crew& operator=(const Crew&) = delete;

  // Runs work(k) for every k below count, on the caller's thread and on up
  // to threads - 1 helpers, each taking the next k as it becomes free.
  // work must not throw.
  void Share_out(size_t count, size_t threads, const std::function<void(size_t)>& work) {
    if (std::min(threads, count) <= 1) {
      for (size_t k = 0; k < count; ++k) work(k);
      return;
    }
    Start_helpers();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work_ = &work;
      count_ = count;
      next_ = 0;
      joined_ = std::min(helpers_.size(), std::min(threads, count) - 1);
      busy_ = joined_;
      ++round_;
    }
    wake_.notify_all();
    Take(work, count);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    work_ = nullptr;
  }

 private:
  void Start_helpers() {
    if (started_) return;
    started_ = true;
    try {
      for (size_t t = 1; t < wanted_; ++t) helpers_.emplace_back([this, index = t - 1] { Help(index); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }

  void Take(const std::function<void(size_t)>& work, size_t count) {
    for (size_t k = next_++; k < count; k = next_++) work(k);
  }

  void Help(size_t index) {
    // A helper that cannot have the runtime's thread storage takes no work:
    // an exception there would end the program.
    bool ready = Prepare_runtime_thread_storage();
    size_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stop_ || round_ != seen; });
      if (stop_) return;
      seen = round_;
      if (index >= joined_) continue;  // not wanted this round
      const std::function<void(size_t)>& work = *work_;
      size_t count = count_;
      lock.unlock();
      if (ready) Take(work, count);
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  size_t wanted_;
  bool started_ = false;
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool stop_ = false;
  size_t round_ = 0, joined_ = 0, busy_ = 0, count_ = 0;
  const std::function<void(size_t)>* work_ = nullptr;
  std::atomic<size_t> next_{0};
};

// Has the kernel map the pages that rows more values will take in each
// column (within its storage: a column that must grow is left to grow), on
// up to threads threads side by side, before the rows are copied in one
// after the other: the first write to a fresh page costs a page fault, and
// faults on several processors cost the time of one. A column on huge
// pages is cut at 2 MiB, so that no huge page is shared by two threads; a
// kernel without MADV_POPULATE_WRITE changes nothing.
void Map_room_for_rows(std::vector<std::vector<float>>& columns, size_t rows, Crew& crew, size_t threads) {
  constexpr uintptr_t page = 4096;
  std::vector<std::pair<uintptr_t, uintptr_t>> slices;
  for (std::vector<float>& column : columns) {
    if (column.capacity() - column.size() < rows) continue;
    bool huge = column.capacity() * sizeof(float) >= Huge_page_threshold && Huge_pages_left_to_us();
    uintptr_t slice = huge ? Huge_page_size : uintptr_t{256} << 10;
    uintptr_t from = (reinterpret_cast<uintptr_t>(column.data() + column.size()) + page - 1) & ~(page - 1);
    uintptr_t to = reinterpret_cast<uintptr_t>(column.data() + column.size() + rows) & ~(page - 1);
    while (from < to) {
      uintptr_t end = std::min(to, (from & ~(slice - 1)) + slice);
      slices.emplace_back(from, end);
      from = end;
    }
  }
  crew.Share_out(slices.size(), threads, [&](size_t k) {
    (void)::madvise(reinterpret_cast<void*>(slices[k].first), slices[k].second - slices[k].first, MADV_POPULATE_WRITE);
  });
}

// A line of the text that is wrong, counted from the first line the reader
// was given; the file's name and the line's number in the file are added
// where the whole file is known.
struct Line_failure {
  size_t line;
  std::string what;
};

// Takes the lines of a curve one by one; the table grows row by row.
class Curve_reader {
 public:
  // expected_bytes: the size of the whole text, to reserve the rows; crew:
  // the threads that read it in pieces.
  Curve_reader(const std::string& path, size_t expected_bytes, const Curve_reading& reading, Crew& crew)
      : path_(path), expected_bytes_(expected_bytes), usual_rows_at_once_(reading.usual_rows_at_once), crew_(&crew) {}

  // A reader of rows only, for a piece of the text after the channel names
  // that reader read; its lines are counted from the first of the piece.
  // columns: the storage of an earlier piece's reader, taken over so that
  // the pieces of the next block do not map fresh memory.
  Curve_reader(const Curve_reader& reader, std::vector<std::vector<float>> columns)
      : path_(reader.path_), expected_bytes_(0), usual_rows_at_once_(reader.usual_rows_at_once_), header_read_(true),
        bom_checked_(true), separator_(reader.separator_) {
    table_.names = reader.table_.names;
    table_.channels = std::move(columns);
    table_.channels.resize(table_.names.size());
    for (std::vector<float>& column : table_.channels) column.clear();
  }

  // Reads a whole piece, with room for a row a line made first.
  void Feed_piece(std::string_view piece) {
    size_t lines = 1 + static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
    for (std::vector<float>& column : table_.channels) column.reserve(lines);
    Feed(piece, true);
  }

  // Reads the complete lines of chunk, which continues the text read so
  // far; returns how many bytes it used. At the end of the text (at_end)
  // the last line needs no line end. until_header stops it after the
  // line of channel names.
  size_t Feed(std::string_view chunk, bool at_end, bool until_header = false);

  // The same on up to reading.threads threads: once the channel names are
  // read, the complete lines are cut into pieces at line ends, each read by
  // a reader of its own, and joined in order; the first wrong line of the
  // first piece that has one is the error, as when read line by line.
  size_t Feed_in_pieces(std::string_view chunk, bool at_end, const Curve_reading& reading);

  Curve_table Finish() {
    if (!header_read_) throw Host_error(path_, "no channel names: the curve file is empty");
    if (table_.Row_count() == 0)
      throw Host_error(path_, "no samples: the curve file has channel names but no rows of values");
    return std::move(table_);
  }

  size_t Line_number() const { return line_number_; }

 private:
  [[noreturn]] void Fail(size_t line, const std::string& what) const { throw Line_failure{line, what}; }
  [[noreturn]] void Fail_too_long(size_t line) const {
    Fail(line, "longer than " + std::to_string(Longest_curve_line) + " bytes, not a line of a curve");
  }
  // The bytes after the last line end of a chunk, the start of the next
  // line, must still be able to become a line.
  void Check_unfinished_line(size_t bytes) const {
    if (bytes > Longest_curve_line) Fail_too_long(line_number_ + 1);
  }

  // Appends the rows a piece's reader read and counts its lines.
  void Join(Curve_reader& piece, size_t piece_bytes);

  void Take_line(std::string_view line);
  void Read_header(std::string_view line);
  void Read_row(std::string_view line);
  bool Read_plain_row(std::string_view line);
  const char* Plain_values(const char* at, const char* end, float* values) const;
  const char* Read_plain_lines(const char* line, const char* text_end);
  void Read_row_checked(std::string_view line);
  [[noreturn]] void Fail_field_count(std::string_view line, size_t fields) const;
  [[noreturn]] void Fail_value(std::string_view field, size_t column, Field_reading reading) const;
  std::string Count_hint(std::string_view line, const std::vector<std::string_view>& fields) const;
  std::string Number_hint(std::string_view field) const;
  void Reserve_rows();

  const std::string& path_;
  size_t expected_bytes_;
  bool usual_rows_at_once_;
  Curve_table table_;
  bool header_read_ = false;
  bool bom_checked_ = false;
  char separator_ = ',';
  size_t line_number_ = 0;  // of the line being read
  size_t bytes_read_ = 0;   // of the text, up to the line being read
  size_t first_row_byte_ = 0;
  size_t rows_seen_ = 0;
  std::vector<std::vector<std::vector<float>>> spare_columns_;  // of joined pieces
  Crew* crew_ = nullptr;  // none for a piece's reader
};

size_t Curve_reader::Feed(std::string_view chunk, bool at_end, bool until_header) {
  size_t start = 0;
  if (!bom_checked_) {
    if (chunk.size() < 3 && !at_end) return 0;
    if (chunk.substr(0, 3) == "\xEF\xBB\xBF") start = 3;
    bom_checked_ = true;
  }
  const char* data = chunk.data();
  size_t newline = 0;  // the next LF at or after start, or chunk.size()
  bool newline_known = false;
  while (start < chunk.size()) {
    if (header_read_ && usual_rows_at_once_) {
      start = static_cast<size_t>(Read_plain_lines(data + start, data + chunk.size()) - data);
      if (start == chunk.size()) break;
    }
    if (!newline_known || newline < start) {
      const void* found = std::memchr(data + start, '\n', chunk.size() - start);
      newline = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : chunk.size();
      newline_known = true;
    }
    // A CR that is not the one of a CR LF ends its line on its own.
    const void* found_cr = std::memchr(data + start, '\r', newline - start);
    size_t cr = found_cr ? static_cast<size_t>(static_cast<const char*>(found_cr) - data) : newline;
    size_t end = newline, next = newline + 1;
    if (cr + 1 < newline) {
      end = cr;
      next = cr + 1;
    } else if (newline == chunk.size()) {
      // No line end in the chunk, or a CR at its very end that may be the
      // first half of a CR LF: the line is complete only at the end.
      if (!at_end) break;
      end = cr < newline ? cr : newline;
      next = chunk.size();
    }
    ++line_number_;
    if (end - start > Longest_curve_line) Fail_too_long(line_number_);
    Take_line(chunk.substr(start, end - start));
    bytes_read_ += next - start;
    start = next;
    if (until_header && header_read_) return start;
  }
  if (!at_end) Check_unfinished_line(chunk.size() - start);
  return start;
}

// Whether a text of text_bytes is read in pieces on several threads.
bool Read_in_pieces(const Curve_reading& reading, uint64_t text_bytes) {
  return reading.threads > 1 && text_bytes >= reading.parallel_from;
}

// Where the piece that starts at from and should hold about want bytes
// ends: after the first LF at or past from + want, else at the end.
size_t Piece_end(std::string_view lines, size_t from, size_t want) {
  if (lines.size() - from <= want) return lines.size();
  const void* found = std::memchr(lines.data() + from + want, '\n', lines.size() - from - want);
  return found ? static_cast<size_t>(static_cast<const char*>(found) - lines.data()) + 1 : lines.size();
}

size_t Curve_reader::Feed_in_pieces(std::string_view chunk, bool at_end, const Curve_reading& reading) {
  size_t used = header_read_ ? 0 : Feed(chunk, at_end, true);
  if (!header_read_) return used;
  // The complete lines: up to the last LF, or all at the end of the text.
  std::string_view rest = chunk.substr(used);
  size_t complete = rest.size();
  if (!at_end) {
    size_t last_lf = rest.rfind('\n');
    complete = last_lf == std::string_view::npos ? 0 : last_lf + 1;
  }
  std::string_view lines = rest.substr(0, complete);
  size_t most = std::max<size_t>(1, lines.size() / std::max<size_t>(1, reading.smallest_piece));
  size_t threads = std::min<size_t>(std::max(1u, reading.threads), most);
  if (threads == 1 || !Read_in_pieces(reading, expected_bytes_)) return used + Feed(rest, at_end);
  // Four pieces a thread, taken as threads become free: one processor
  // slower than the others (shared with other work) then holds up the end
  // by a small piece only.
  size_t count = std::min(most, 4 * threads);

  std::vector<std::string_view> pieces;
  for (size_t from = 0; from < lines.size();) {
    size_t to = Piece_end(lines, from, (lines.size() + count - 1) / count);
    pieces.push_back(lines.substr(from, to - from));
    from = to;
  }
  // Each piece's reader on cache lines of its own: they count every line.
  struct alignas(64) Piece_reading {
    Curve_reader reader;
    std::exception_ptr failure;
  };
  std::vector<Piece_reading> readings;
  readings.reserve(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    std::vector<std::vector<float>> columns;
    if (!spare_columns_.empty()) {
      columns = std::move(spare_columns_.back());
      spare_columns_.pop_back();
    }
    readings.push_back({Curve_reader(*this, std::move(columns)), nullptr});
  }
  crew_->Share_out(pieces.size(), threads, [&](size_t k) {
    try {
      readings[k].reader.Feed_piece(pieces[k]);
    } catch (...) {
      readings[k].failure = std::current_exception();
    }
  });
  // Once the table has room for the rows (after its first 1,024), the
  // pages the rest of the block's rows take are mapped first.
  bool mapped = false;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (readings[k].failure) {
      try {
        std::rethrow_exception(readings[k].failure);
      } catch (const Line_failure& failure) {
        Fail(line_number_ + failure.line, failure.what);
      }
    }
    if (!mapped && rows_seen_ >= 1024) {
      size_t rows = 0;
      for (size_t later = k; later < pieces.size(); ++later) rows += readings[later].reader.table_.Row_count();
      Map_room_for_rows(table_.channels, rows, *crew_, threads);
      mapped = true;
    }
    Join(readings[k].reader, pieces[k].size());
  }
  if (!at_end) Check_unfinished_line(rest.size() - complete);
  return used + complete;
}

void Curve_reader::Join(Curve_reader& piece, size_t piece_bytes) {
  size_t rows = piece.table_.Row_count();
  bool reserve = rows_seen_ < 1024 && rows_seen_ + rows >= 1024;
  for (size_t k = 0; k < table_.channels.size(); ++k) {
    const std::vector<float>& from = piece.table_.channels[k];
    table_.channels[k].insert(table_.channels[k].end(), from.begin(), from.end());
  }
  rows_seen_ += rows;
  line_number_ += piece.line_number_;
  bytes_read_ += piece_bytes;
  spare_columns_.push_back(std::move(piece.table_.channels));
  if (reserve) Reserve_rows();
}

void Curve_reader::Take_line(std::string_view line) {
  if (Is_skipped(line)) return;
  if (!header_read_) {
    Read_header(line);
    header_read_ = true;
    first_row_byte_ = bytes_read_ + line.size();
  } else {
    Read_row(line);
  }
}

void Curve_reader::Read_header(std::string_view line) {
  separator_ = Separator_of(line);
  size_t start = 0;
  while (true) {
    size_t end = line.find(separator_, start);
    table_.names.emplace_back(Trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (table_.names.size() > Most_curve_columns)
    Fail(line_number_, std::to_string(table_.names.size()) + " channel names, more than " +
                           std::to_string(Most_curve_columns));
  table_.channels.resize(table_.names.size());
}

// After the first rows, room for as many rows as the rest of the text
// holds at their length, so that the columns grow without copies.
void Curve_reader::Reserve_rows() {
  size_t row_bytes = bytes_read_ - first_row_byte_;
  if (row_bytes == 0 || expected_bytes_ <= bytes_read_) return;
  double per_row = static_cast<double>(row_bytes) / static_cast<double>(std::max<size_t>(1, rows_seen_ - 1));
  size_t rows = rows_seen_ + static_cast<size_t>(static_cast<double>(expected_bytes_ - bytes_read_) / per_row * 1.02) + 16;
  for (std::vector<float>& column : table_.channels) {
    column.reserve(rows);
    Advise_huge_pages(column.data(), rows * sizeof(float));
  }
}

void Curve_reader::Read_row(std::string_view line) {
  if (++rows_seen_ == 1024) Reserve_rows();
  if (!Read_plain_row(line)) Read_row_checked(line);
}

// The usual row, read in one pass: each value a number with a decimal
// point that Parse_float reads, between blanks, separators where they
// belong. Answers false, having stored nothing, for anything else (a
// decimal comma, a "+", a wrong count, a refused value), which
// Read_row_checked then reads or refuses with its error.
bool Curve_reader::Read_plain_row(std::string_view line) {
  float values[Most_curve_columns];
  const char* end = line.data() + line.size();
  const char* at = Plain_values(line.data(), end, values);
  if (at && at < end && *at == '\r') ++at;  // the CR of a CR LF
  if (at != end) return false;
  for (size_t k = 0; k < table_.names.size(); ++k) table_.channels[k].push_back(values[k]);
  return true;
}

// fast_float::from_chars of a double with its usual case inlined into the
// row loop: at most 19 digits making a mantissa of at most 2^53 and a power
// of ten of at most 22, whose exact quotient or product (Clinger's fast
// path, as fast_float takes it where the rounding is to nearest) is the
// correctly rounded double. Any other number is read by fast_float itself.
[[gnu::always_inline]] inline fast_float::from_chars_result Read_double(const char* at, const char* end, double& number) {
  using Double = fast_float::binary_format<double>;
  fast_float::parsed_number_string digits = fast_float::parse_number_string(at, end, fast_float::parse_options{});
  if (digits.valid && !digits.too_many_digits && Double::min_exponent_fast_path() <= digits.exponent &&
      digits.exponent <= Double::max_exponent_fast_path() && digits.mantissa <= Double::max_mantissa_fast_path() &&
      fast_float::detail::rounds_to_nearest()) {
    number = static_cast<double>(digits.mantissa);
    number = digits.exponent < 0 ? number / Double::exact_power_of_ten(-digits.exponent)
                                 : number * Double::exact_power_of_ten(digits.exponent);
    if (digits.negative) number = -number;
    return {digits.lastmatch, std::errc()};
  }
  return fast_float::from_chars(at, end, number);
}

// One value of a usual row at its first byte: the byte after it, or nullptr
// where it is not a number Parse_float reads. Only a zero can come from
// digits beyond the double range once the infinities (and NaN) are out.
[[gnu::always_inline]] inline const char* Plain_value(const char* at, const char* end, float& value) {
  if (at == end || !(std::isdigit(static_cast<unsigned char>(*at)) || *at == '-' || *at == '.')) return nullptr;
  double number = 0;
  auto [stop, error] = Read_double(at, end, number);
  if (error != std::errc() || !(std::fabs(number) <= std::numeric_limits<float>::max()) ||
      (number == 0 && Beyond_double_range(at, stop, number)))
    return nullptr;
  value = static_cast<float>(number);  // the curve's own precision
  return stop;
}

// The values of a usual row as Read_plain_row takes them, with the blanks
// after the last; nullptr where the row is not usual. A line holds a CR
// only as its last byte (Feed ends a line at any other), so none is met
// between values.
const char* Curve_reader::Plain_values(const char* at, const char* end, float* values) const {
  size_t columns = table_.names.size();
  bool tab_separated = separator_ == '\t';
  auto blank = [tab_separated](char c) { return c == ' ' || (c == '\t' && !tab_separated); };
  for (size_t k = 0; k < columns; ++k) {
    while (at < end && blank(*at)) ++at;
    at = Plain_value(at, end, values[k]);
    if (!at) return nullptr;
    while (at < end && blank(*at)) ++at;
    if (k + 1 < columns) {
      if (at == end || *at != separator_) return nullptr;
      ++at;
    }
  }
  return at;
}

// The usual rows and their line ends (LF or CR LF) read straight from the
// text at line, one after the other, without finding the lines first: the
// start of the first line that is not one (nothing stored for it), which
// Feed then takes apart line by line.
const char* Curve_reader::Read_plain_lines(const char* line, const char* text_end) {
  float values[Most_curve_columns];
  size_t columns = table_.names.size();
  while (true) {
    const char* at = Plain_values(line, text_end, values);
    if (at && at < text_end && *at == '\r') ++at;
    if (!at || at == text_end || *at != '\n' || static_cast<size_t>(at - line) > Longest_curve_line) return line;
    ++line_number_;
    if (++rows_seen_ == 1024) Reserve_rows();
    for (size_t k = 0; k < columns; ++k) table_.channels[k].push_back(values[k]);
    bytes_read_ += static_cast<size_t>(at + 1 - line);
    line = at + 1;
  }
}

void Curve_reader::Read_row_checked(std::string_view line) {
  size_t columns = table_.names.size();
  size_t fields = 1 + static_cast<size_t>(std::count(line.begin(), line.end(), separator_));
  if (fields != columns) Fail_field_count(line, fields);
  const char* at = line.data();
  const char* line_end = at + line.size();
  bool decimal_comma = separator_ != ',';
  for (size_t k = 0; k < columns; ++k) {
    const char* stop = line_end;
    if (k + 1 < columns) stop = static_cast<const char*>(std::memchr(at, separator_, static_cast<size_t>(line_end - at)));
    std::string_view field = Trim(std::string_view(at, static_cast<size_t>(stop - at)));
    float value = 0;
    Field_reading reading = decimal_comma ? Parse_float_decimal_comma(field, value) : Parse_float(field, value);
    if (reading != Field_reading::Number) Fail_value(field, k, reading);
    table_.channels[k].push_back(value);
    at = stop + 1;
  }
}

void Curve_reader::Fail_field_count(std::string_view line, size_t fields) const {
  std::string what = std::to_string(fields) + (fields == 1 ? " value" : " values") + ", but the first line names " +
                     std::to_string(table_.names.size()) + " channels";
  Fail(line_number_, what + Count_hint(line, Split_fields(line, separator_)));
}

void Curve_reader::Fail_value(std::string_view field, size_t column, Field_reading reading) const {
  std::string quoted = "\"" + Excerpt(field) + "\" (column " + std::to_string(column + 1) + ")";
  if (reading == Field_reading::Beyond_float_range) Fail(line_number_, quoted + " is beyond the 32-bit float range");
  Fail(line_number_, quoted + " is not a number" + Number_hint(field));
}

// Why a row has the wrong number of values, when the row shows it: its
// values separated otherwise than the names, or numbers with a decimal
// comma in a comma-separated file.
std::string Curve_reader::Count_hint(std::string_view line, const std::vector<std::string_view>& fields) const {
  size_t names = table_.names.size();
  for (char other : Separators)
    if (other != separator_ && Split_fields(line, other).size() == names && names > 1)
      return ": the values are separated by " + Separator_name(other) + ", the channel names by " +
             Separator_name(separator_);
  // Each value written with a decimal comma is two whole numbers; a
  // fraction such as "05" is one only a decimal comma explains.
  bool fraction_seen = std::any_of(fields.begin() + 1, fields.end(), [](std::string_view field) {
    return field.size() > 1 && field[0] == '0' && std::isdigit(static_cast<unsigned char>(field[1]));
  });
  if (separator_ == ',' && fields.size() > names && (fields.size() == 2 * names || fraction_seen) &&
      std::all_of(fields.begin(), fields.end(), [](std::string_view field) { return Is_whole_number(field); }))
    return ": numbers with a decimal comma cannot be told from values separated by commas; write the decimal "
           "point as \".\" or separate the names and the values with \";\" or a tab";
  return "";
}

// Why a field is not a number, when the field shows it: it is numbers
// joined by a separator that does not separate this file's values.
std::string Curve_reader::Number_hint(std::string_view field) const {
  size_t names = table_.names.size();
  for (char other : Separators) {
    if (other == separator_) continue;
    std::vector<std::string_view> pieces = Split_fields(field, other);
    float value = 0;
    if (pieces.size() > 1 && std::all_of(pieces.begin(), pieces.end(), [&](std::string_view piece) {
          return Parse_float(piece, value) == Field_reading::Number;
        }))
      return ": it holds " + Separator_name(other) + ", but " +
             (names == 1 ? std::string("the first line names only one channel")
                         : "the first line separates the channel names by " + Separator_name(separator_)) +
             "; separate the names as the values are";
  }
  return "";
}

[[noreturn]] void Fail_reading(const std::string& path, int error) {
  throw Host_error(path, std::string("cannot read the curve file: ") + std::strerror(error));
}

constexpr size_t Block_bytes = 1 << 18;

}  // namespace

namespace {

// Runs read, turning a wrong line into the Host_error that names the file.
template <class Read>
Curve_table Reading_of(const std::string& path, Read read) {
  try {
    return read();
  } catch (const Line_failure& failure) {
    throw Host_error(path, "line " + std::to_string(failure.line) + ": " + failure.what);
  }
}

// What reading a slice of a file gave: the bytes read, and the error that
// stopped it short of the slice's end (0 at the end of the file).
struct Slice_read {
  size_t bytes = 0;
  int error = 0;
};

// Reads want bytes of the file from offset into into, or up to its end.
Slice_read Read_slice(int descriptor, char* into, size_t want, uint64_t offset) {
  Slice_read read;
  while (read.bytes < want) {
    ssize_t got = ::pread(descriptor, into + read.bytes, want - read.bytes, static_cast<off_t>(offset + read.bytes));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) read.error = errno;
    if (got <= 0) break;
    read.bytes += static_cast<size_t>(got);
  }
  return read;
}

// The least a thread reads of a block read on several.
constexpr size_t Smallest_read_slice = 256 << 10;

// Fills into with up to want bytes of the file from offset, on up to
// threads threads, each a slice of its own, so that the fresh pages of a
// first block are mapped and filled side by side: the bytes up to the end
// of the file, want unless it ends first.
size_t Read_block(const Input_file& file, const std::string& path, char* into, size_t want, uint64_t offset,
                  Crew& crew, size_t threads) {
  size_t slices = std::clamp<size_t>(want / Smallest_read_slice, 1, threads);
  size_t slice = (want / slices + 4095) & ~size_t{4095};
  slices = (want + slice - 1) / slice;
  std::vector<Slice_read> reads(slices);
  crew.Share_out(slices, threads, [&](size_t k) {
    size_t from = k * slice;
    reads[k] = Read_slice(file.Descriptor(), into + from, std::min(slice, want - from), offset + from);
  });
  size_t read = 0;
  for (size_t k = 0; k < slices; ++k) {
    if (reads[k].error != 0) Fail_reading(path, reads[k].error);
    read += reads[k].bytes;
    if (reads[k].bytes < std::min(slice, want - k * slice)) break;  // the end of the file
  }
  return read;
}

Curve_table Read_blocks(const std::string& path, const Curve_reading& reading) {
  Input_file file = Open_input_file(path, "curve file", Most_curve_file_bytes);
  Crew crew(reading.threads);
  Curve_reader reader(path, static_cast<size_t>(file.Size()), reading, crew);
  // The unread rest of a line stays at the front of the buffer; the buffer
  // grows only for a line longer than it, up to the longest line. Read on
  // several threads, a block holds a few pieces for each: fewer, larger
  // blocks wait less often for their slowest piece. The buffer's bytes are
  // not set before they are read into.
  bool in_pieces = Read_in_pieces(reading, file.Size());
  size_t threads = in_pieces ? reading.threads : 1;
  size_t block = in_pieces ? size_t{reading.threads} * 8 * reading.smallest_piece : Block_bytes;
  size_t whole_file = static_cast<size_t>(file.Size()) + 1;
  size_t size = std::max(Block_bytes, std::min(block, whole_file));
  std::unique_ptr<char[]> buffer(new char[size]);
  size_t kept = 0;
  uint64_t total = 0;
  while (true) {
    if (kept == size) {
      size_t larger = std::max(size, std::min(2 * size, Longest_curve_line + Block_bytes));
      std::unique_ptr<char[]> grown(new char[larger]);
      std::memcpy(grown.get(), buffer.get(), kept);
      buffer = std::move(grown);
      size = larger;
    }
    size_t got = Read_block(file, path, buffer.get() + kept, size - kept, total, crew, threads);
    total += got;
    if (total > Most_curve_file_bytes) Fail_too_large(path, "curve file", Most_curve_file_bytes);  // it grew while read
    size_t filled = kept + got;
    bool at_end = got < size - kept;
    size_t used = reader.Feed_in_pieces(std::string_view(buffer.get(), filled), at_end, reading);
    if (at_end) break;
    kept = filled - used;
    std::memmove(buffer.get(), buffer.get() + used, kept);
  }
  return reader.Finish();
}

}  // namespace

Curve_reading Curve_reading_sharing(unsigned workers) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  int share = processors / static_cast<int>(std::max(1u, workers));
  return Curve_reading{static_cast<unsigned>(std::clamp(share, 1, 8))};
}

Curve_table Parse_curve_text(std::string_view text, const std::string& path, const Curve_reading& reading) {
  return Reading_of(path, [&] {
    Crew crew(reading.threads);
    Curve_reader reader(path, text.size(), reading, crew);
    reader.Feed_in_pieces(text, true, reading);
    return reader.Finish();
  });
}

Curve_table Read_curve_file(const std::string& path, const Curve_reading& reading) {
  return Reading_of(path, [&] { return Read_blocks(path, reading); });
}

Shared_curve Share_curve(Curve_table table) { return std::make_shared<const Curve_table>(std::move(table)); }

const Shared_curve& No_curve() {
  static const Shared_curve none = std::make_shared<const Curve_table>();
  return none;
}

}  // namespace tmet::jobs

