#include "jobs/machine_export.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <fast_float/fast_float.h>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/xlsx_sheet.h"

namespace tmet::jobs {

namespace {

// One record of the file: its fields, the line it starts on and its text.
struct Record {
  size_t line = 0;
  std::vector<std::string> fields;
  std::string text;     // as written, without its line end
  bool quoted = false;  // a field of it was quoted
};

// ---------------------------------------------------------------- encodings

// The text of bytes in another encoding as UTF-8, or nothing at the first
// byte that is not of that encoding (its offset in bad_at).
std::optional<std::string> Converted(std::string_view bytes, const char* from, size_t& bad_at) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    bad_at = 0;
    return std::nullopt;
  }
  std::string out(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  size_t done = 0;
  while (in_left > 0) {
    char* to = out.data() + done;
    size_t to_left = out.size() - done;
    size_t result = iconv(cd, &in, &in_left, &to, &to_left);
    done = out.size() - to_left;
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    bad_at = bytes.size() - in_left;
    iconv_close(cd);
    return std::nullopt;
  }
  iconv_close(cd);
  out.resize(done);
  return out;
}

// The offset of the first byte that is not part of valid UTF-8, or npos.
size_t First_bad_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {  // eight ASCII bytes at a time
      uint64_t word = 0;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080u) == 0) {
        i += 8;
        continue;
      }
    }
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return i;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
    i += length;
  }
  return std::string_view::npos;
}

// UTF-16 without a byte order mark: zero bytes in every other place of the
// first characters. Answers the iconv name, or nullptr.
const char* Utf16_without_bom(std::string_view bytes) {
  size_t n = std::min<size_t>(bytes.size() & ~size_t{1}, 512);
  if (n < 4) return nullptr;
  size_t even_zeros = 0, odd_zeros = 0;
  for (size_t i = 0; i < n; i += 2) {
    even_zeros += bytes[i] == '\0';
    odd_zeros += bytes[i + 1] == '\0';
  }
  size_t pairs = n / 2;
  if (odd_zeros * 10 >= pairs * 7 && even_zeros * 10 < pairs) return "UTF-16LE";
  if (even_zeros * 10 >= pairs * 7 && odd_zeros * 10 < pairs) return "UTF-16BE";
  return nullptr;
}

size_t Line_of_offset(std::string_view bytes, size_t offset) {
  return 1 + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::string Hex_byte(char byte) {
  static const char* digits = "0123456789ABCDEF";
  unsigned char b = static_cast<unsigned char>(byte);
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

}  // namespace

std::string Utf8_text(std::string_view bytes, const std::string& path) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  const char* utf16 = nullptr;
  if (bytes.substr(0, 2) == "\xFF\xFE") utf16 = "UTF-16LE";
  else if (bytes.substr(0, 2) == "\xFE\xFF") utf16 = "UTF-16BE";
  if (utf16) bytes.remove_prefix(2);
  else utf16 = Utf16_without_bom(bytes);
  size_t bad = 0;
  if (utf16) {
    if (auto text = Converted(bytes, utf16, bad)) return *text;
    throw Host_error(path, std::string("the curve file reads as ") + utf16 + " text but is not: byte " +
                               std::to_string(bad) + " begins no character of it");
  }
  size_t bad_utf8 = First_bad_utf8(bytes);
  if (bad_utf8 == std::string_view::npos) return std::string(bytes);
  if (bytes.find('\0') == std::string_view::npos)
    if (auto text = Converted(bytes, "GBK", bad)) return *text;
  throw Host_error(path, "line " + std::to_string(Line_of_offset(bytes, bad_utf8)) + ": byte " +
                             Hex_byte(bytes[bad_utf8]) +
                             " is not UTF-8, and the file is not GBK or UTF-16 text either: save the curve as "
                             "UTF-8 (or GBK or UTF-16) text");
}

namespace {

// ---------------------------------------------------------------- records

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Reads the records of a text one by one.
class Record_scanner {
 public:
  Record_scanner(std::string_view text, char separator, const std::string& path)
      : text_(text), separator_(separator), path_(path) {}

  // The next record, or nothing at the end of the text.
  std::optional<Record> Next() {
    while (at_ < text_.size()) {
      if (Skipped_line()) continue;
      Record record = Read_record();
      // A record of empty fields only (",,,,") is a blank line too.
      if (std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return !f.empty(); }))
        return record;
    }
    return std::nullopt;
  }

 private:
  // Passes a blank line or a comment line; false at any other.
  bool Skipped_line() {
    size_t end = text_.find_first_of("\r\n", at_);
    std::string_view trimmed = Trim(text_.substr(at_, end == std::string_view::npos ? std::string_view::npos : end - at_));
    if (!trimmed.empty() && trimmed.front() != '#') return false;
    at_ = end == std::string_view::npos ? text_.size() : Past_line_end(end);
    ++line_;
    return true;
  }

  size_t Past_line_end(size_t at) const {
    if (at < text_.size() && text_[at] == '\r') ++at;
    if (at < text_.size() && text_[at] == '\n') ++at;
    return at;
  }

  Record Read_record() {
    Record record;
    record.line = line_;
    size_t start = at_;
    std::string field;
    bool field_quoted = false;
    while (at_ < text_.size() && text_[at_] != '\r' && text_[at_] != '\n') {
      char c = text_[at_];
      if (c == '"' && Trim(field).empty() && !field_quoted) {
        field = Quoted_part(record.line);
        field_quoted = record.quoted = true;
      } else if (c == separator_) {
        record.fields.push_back(field_quoted ? field : std::string(Trim(field)));
        field.clear();
        field_quoted = false;
        ++at_;
      } else {
        if (!field_quoted) field += c;  // after the closing quote nothing more belongs to the field
        ++at_;
      }
    }
    record.fields.push_back(field_quoted ? field : std::string(Trim(field)));
    record.text = std::string(Trim(text_.substr(start, at_ - start)));
    at_ = Past_line_end(at_);
    ++line_;
    return record;
  }

  // The text of a field in quotes, from its opening quote past its closing
  // one: doubled quotes are one, line ends are kept.
  std::string Quoted_part(size_t first_line) {
    std::string field;
    for (++at_; at_ < text_.size(); ++at_) {
      char c = text_[at_];
      if (c == '"' && at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
        field += '"';
        ++at_;
      } else if (c == '"') {
        ++at_;
        return field;
      } else {
        if (c == '\n') ++line_;
        field += c;
      }
    }
    throw Host_error(path_, "line " + std::to_string(first_line) + ": a quote opened here is never closed");
  }

  std::string_view text_;
  char separator_;
  const std::string& path_;
  size_t at_ = 0;
  size_t line_ = 1;
};

// The records of a text, fields split at separator and quoted as RFC 4180
// has it (a field in double quotes may hold the separator, line ends and
// doubled quotes). Blank lines and lines starting with "#" are skipped; at
// most `most` records are taken.
std::vector<Record> Records_of(std::string_view text, char separator, const std::string& path,
                               size_t most = std::numeric_limits<size_t>::max()) {
  std::vector<Record> records;
  Record_scanner scanner(text, separator, path);
  while (records.size() < most) {
    std::optional<Record> record = scanner.Next();
    if (!record) break;
    records.push_back(std::move(*record));
  }
  return records;
}

// ---------------------------------------------------------------- numbers

// A decimal number, "." the decimal point, and "," too where commas do not
// separate the values.
std::optional<double> Number_of(std::string_view field, bool decimal_comma) {
  std::string pointed;
  if (decimal_comma && field.find(',') != std::string_view::npos && field.find('.') == std::string_view::npos &&
      std::count(field.begin(), field.end(), ',') == 1) {
    pointed = std::string(field);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    field = pointed;
  }
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty() || !(std::isdigit(static_cast<unsigned char>(field.front())) || field.front() == '-' ||
                         field.front() == '.'))
    return std::nullopt;
  double number = 0;
  auto [end, error] = fast_float::from_chars(field.data(), field.data() + field.size(), number);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

bool Is_data_row(const Record& record, bool decimal_comma) {
  bool any = false;
  for (const std::string& field : record.fields) {
    if (field.empty()) continue;
    if (!Number_of(field, decimal_comma)) return false;
    any = true;
  }
  return any;
}

// ---------------------------------------------------------------- units

std::string Unbracketed(std::string text) {
  std::string_view view = Trim(text);
  if (view.size() >= 2 && ((view.front() == '(' && view.back() == ')') || (view.front() == '[' && view.back() == ']')))
    view = Trim(view.substr(1, view.size() - 2));
  return std::string(view);
}

// The unit a name carries at its end: "Load (kN)" gives "kN".
std::string Unit_in_name(const std::string& name) {
  std::string_view view = Trim(name);
  if (view.empty() || (view.back() != ')' && view.back() != ']')) return "";
  size_t open = view.find_last_of(view.back() == ')' ? '(' : '[');
  if (open == std::string_view::npos || open == 0) return "";
  return Unbracketed(std::string(view.substr(open)));
}

bool Is_units_row(const Record& record) {
  bool any = false;
  for (const std::string& field : record.fields) {
    if (field.empty()) continue;
    std::string_view view = Trim(field);
    bool bracketed = view.size() >= 2 && ((view.front() == '(' && view.back() == ')') ||
                                          (view.front() == '[' && view.back() == ']'));
    if (!bracketed && Unit_scale_of(field).kind == Unit_scale::Kind::Other && field != "s") return false;
    any = true;
  }
  return any;
}

// ---------------------------------------------------------------- layout

// Where the names row, the units row and the rows of a file are.
struct Layout {
  char separator = ',';
  size_t names = 0;                  // index of the names record
  std::optional<size_t> units;       // index of the units record
  size_t first_row = 0;              // index of the first data record
  size_t columns = 0;                // of the first data record
};

// The layout of the records read with a separator: the first data row
// (one followed by another, or the last: a lone number in the metadata is
// none), the names row before it (and a units row between), or nothing.
std::optional<Layout> Layout_of(const std::vector<Record>& records, char separator) {
  bool decimal_comma = separator != ',';
  for (size_t k = 0; k < records.size(); ++k) {
    if (!Is_data_row(records[k], decimal_comma)) continue;
    if (k + 1 < records.size() && !Is_data_row(records[k + 1], decimal_comma)) continue;
    if (k == 0) return std::nullopt;
    Layout layout{separator, k - 1, std::nullopt, k, records[k].fields.size()};
    if (k >= 2 && Is_units_row(records[k - 1])) {
      layout.units = k - 1;
      layout.names = k - 2;
    }
    for (const std::string& name : records[layout.names].fields)
      if (!name.empty() && Number_of(name, decimal_comma)) return std::nullopt;
    return layout;
  }
  return std::nullopt;
}

// The layout under the separator that gives the first data row the most
// values (commas before semicolons before tabs on a tie).
std::optional<Layout> Best_layout(std::string_view head, const std::string& path) {
  std::optional<Layout> best;
  std::optional<Host_error> unclosed;
  for (char separator : std::string_view(",;\t")) {
    std::optional<Layout> layout;
    try {
      layout = Layout_of(Records_of(head, separator, path, 400), separator);
    } catch (const Host_error& error) {
      if (!unclosed) unclosed = error;  // a quote never closed under this separator
      continue;
    }
    if (layout && (!best || layout->columns > best->columns)) best = layout;
  }
  if (!best && unclosed) throw *unclosed;
  return best;
}

// ---------------------------------------------------------------- channels

std::string Unit_kinds(bool load) {
  return load ? "force (N, kN, lbf, kgf) or stress (MPa, ksi, psi)"
              : "extension (mm, µm, in) or strain (mm/mm as a fraction, %)";
}

// The column a request names: a name of the names row or a number from 1.
size_t Column_of(const Channel_request& request, const std::vector<std::string>& names, const std::string& path,
                 const char* what) {
  auto found = std::find(names.begin(), names.end(), request.channel);
  if (found != names.end()) return static_cast<size_t>(found - names.begin());
  size_t number = 0;
  auto [end, error] = std::from_chars(request.channel.data(), request.channel.data() + request.channel.size(), number);
  if (error == std::errc() && end == request.channel.data() + request.channel.size() && number >= 1 &&
      number <= names.size())
    return number - 1;
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "\"" : ", \"") + name + "\"";
  throw Host_error(path, std::string("the ") + what + " channel \"" + Excerpt(request.channel) +
                             "\" is neither a channel of the curve (" + Excerpt(list, 200) +
                             ") nor a column number from 1 to " + std::to_string(names.size()));
}

// What a column's values are multiplied by to give N (load) or mm
// (deformation): the unit's factor, then a gauge or an area (in this order,
// as a conversion by hand would do it).
struct Conversion {
  size_t column = 0;
  double factor = 1;
  double size = 1;
};

Conversion Conversion_of(const Channel_request& request, bool load, const std::vector<std::string>& names,
                         const std::vector<std::string>& units, const Curve_request& curve, const std::string& path) {
  const char* what = load ? "load" : "deformation";
  Conversion conversion{Column_of(request, names, path, what), 1, 1};
  bool given = !request.unit.empty();
  std::string unit = given ? request.unit : units[conversion.column];
  if (unit.empty()) unit = Unit_in_name(names[conversion.column]);
  Unit_scale scale = Unit_scale_of(unit);
  using Kind = Unit_scale::Kind;
  bool fits = load ? (scale.kind == Kind::Force || scale.kind == Kind::Stress)
                   : (scale.kind == Kind::Extension || scale.kind == Kind::Strain);
  std::string whose = "the " + std::string(what) + " channel \"" + Excerpt(names[conversion.column]) + "\"";
  if (!fits) {
    if (given || (unit != "" && scale.kind != Kind::Other))
      throw Host_error(path, whose + ": \"" + Excerpt(unit) + "\" is not a unit of " + Unit_kinds(load) +
                                 (given ? "" : " (from the file; give the channel's \"unit\" in the job)"));
    return conversion;  // a unit tmet does not know: the values are taken as they are
  }
  conversion.factor = scale.factor;
  if (scale.kind == Kind::Strain) {
    std::optional<double> gauge = request.gauge_mm ? request.gauge_mm : curve.specimen_gauge_mm;
    if (!gauge)
      throw Host_error(path, whose + " holds strain (" + unit +
                                 "): give its \"gauge\" in mm, or the specimen's \"gauge\", to make extensions");
    conversion.size = *gauge;
  } else if (scale.kind == Kind::Stress) {
    std::optional<double> area = request.area_mm2 ? request.area_mm2 : curve.specimen_area_mm2;
    if (!area)
      throw Host_error(path, whose + " holds stress (" + unit +
                                 "): give its \"area\" in mm², or the specimen's sizes, to make forces");
    conversion.size = *area;
  }
  return conversion;
}

// ---------------------------------------------------------------- table

std::string Metadata_line(const Record& record, char separator) {
  std::string text = record.text;
  while (!text.empty() && (text.back() == separator || text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// The channels of the records from the first row on, each value times its
// column's factor; a column with a value in its first row only goes to the
// metadata.
Curve_table Table_of(const std::vector<Record>& records, const Layout& layout, std::vector<std::string> names,
                     const std::vector<Conversion>& conversions, const std::string& path) {
  bool decimal_comma = layout.separator != ',';
  size_t columns = names.size();
  std::vector<std::vector<double>> values(columns);
  std::vector<std::vector<size_t>> empty_lines(columns);
  size_t rows = 0;
  for (size_t k = layout.first_row; k < records.size(); ++k) {
    const Record& record = records[k];
    size_t last = record.fields.size();
    while (last > columns && record.fields[last - 1].empty()) --last;
    if (last > columns)
      throw Host_error(path, "line " + std::to_string(record.line) + ": " + std::to_string(last) +
                                 " values, but the names row names " + std::to_string(columns) + " channels");
    for (size_t c = 0; c < columns; ++c) {
      const std::string field = c < record.fields.size() ? record.fields[c] : std::string();
      if (field.empty()) {
        empty_lines[c].push_back(record.line);
        values[c].push_back(0);
        continue;
      }
      std::optional<double> number = Number_of(field, decimal_comma);
      if (!number)
        throw Host_error(path, "line " + std::to_string(record.line) + ": \"" + Excerpt(field) + "\" (column " +
                                   std::to_string(c + 1) + ") is not a number");
      values[c].push_back(*number);
    }
    ++rows;
  }
  if (rows == 0) throw Host_error(path, "no samples: the curve file has channel names but no rows of values");
  Curve_table table;
  for (size_t c = 0; c < columns; ++c) {
    bool specimen_value = rows > 2 && empty_lines[c].size() == rows - 1 &&
                          empty_lines[c].front() != records[layout.first_row].line;
    if (specimen_value) {
      table.metadata.push_back(names[c] + ": " + records[layout.first_row].fields[c]);
      continue;
    }
    if (!empty_lines[c].empty())
      throw Host_error(path, "line " + std::to_string(empty_lines[c].front()) + ": \"\" (column " +
                                 std::to_string(c + 1) + ") is not a number");
    std::vector<float> channel(rows);
    for (size_t r = 0; r < rows; ++r) {
      double value = values[c][r] * conversions[c].factor * conversions[c].size;
      if (std::fabs(value) > std::numeric_limits<float>::max())
        throw Host_error(path, "column " + std::to_string(c + 1) + ": a value beyond the 32-bit float range");
      channel[r] = static_cast<float>(value);  // the curve's own precision
    }
    table.names.push_back(names[c]);
    table.channels.push_back(std::move(channel));
  }
  return table;
}

std::vector<std::string> Names_of(const Record& record, size_t columns) {
  std::vector<std::string> names = record.fields;
  names.resize(std::max(names.size(), columns));
  if (names.size() > Most_curve_columns) names.resize(Most_curve_columns);
  return names;
}

// The units of each column from the units row, or empty ones.
std::vector<std::string> Units_of(const std::vector<Record>& records, const Layout& layout, size_t columns) {
  std::vector<std::string> units(columns);
  if (!layout.units) return units;
  const std::vector<std::string>& fields = records[*layout.units].fields;
  for (size_t c = 0; c < columns && c < fields.size(); ++c) units[c] = Unbracketed(fields[c]);
  return units;
}

// The conversion of each column: those of the channels the request names,
// none for the others.
std::vector<Conversion> Conversions_of(const std::vector<std::string>& names, const std::vector<std::string>& units,
                                       const Curve_request& request, const std::string& path,
                                       Export_reading& reading) {
  std::vector<Conversion> conversions(names.size());
  if (request.load) {
    Conversion c = Conversion_of(*request.load, true, names, units, request, path);
    conversions[c.column] = c;
    reading.load_name = names[c.column];
  }
  if (request.deformation) {
    Conversion c = Conversion_of(*request.deformation, false, names, units, request, path);
    if (reading.load_name && *reading.load_name == names[c.column])
      throw Host_error(path, "the load and the deformation are the same channel \"" + Excerpt(names[c.column]) + "\"");
    conversions[c.column] = c;
    reading.deformation_name = names[c.column];
  }
  return conversions;
}

Export_reading Read_records(const std::vector<Record>& records, const Layout& layout, const Curve_request& request,
                            const std::string& path) {
  Export_reading reading;
  std::vector<std::string> names = Names_of(records[layout.names], layout.columns);
  std::vector<std::string> units = Units_of(records, layout, names.size());
  reading.table = Table_of(records, layout, names, Conversions_of(names, units, request, path, reading), path);
  std::vector<std::string> metadata;
  for (size_t k = 0; k < layout.names; ++k) metadata.push_back(Metadata_line(records[k], layout.separator));
  metadata.insert(metadata.end(), reading.table.metadata.begin(), reading.table.metadata.end());
  reading.table.metadata = std::move(metadata);
  return reading;
}

Export_reading Read_text(const std::string& text, const std::string& path, const Curve_request& request) {
  std::optional<Layout> layout = Best_layout(std::string_view(text).substr(0, 1 << 16), path);
  if (!layout) {
    // No names row over rows of numbers: the plain reader says what is wrong.
    Export_reading reading;
    reading.table = Parse_curve_text(text, path);
    return reading;
  }
  return Read_records(Records_of(text, layout->separator, path), *layout, request, path);
}

Export_reading Read_workbook(const std::string& bytes, const std::string& path, const Curve_request& request) {
  std::vector<Record> records;
  for (Sheet_row& row : Read_xlsx_sheet(bytes, path, request.sheet)) {
    Record record;
    record.line = row.number;
    record.text = "";
    for (const std::string& cell : row.cells) record.text += (record.text.empty() ? "" : ",") + cell;
    record.fields = std::move(row.cells);
    bool blank = std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
    if (!blank) records.push_back(std::move(record));
  }
  std::optional<Layout> layout = Layout_of(records, ',');
  if (!layout) throw Host_error(path, "the sheet has no names row over rows of numbers");
  return Read_records(records, *layout, request, path);
}

bool Is_workbook(std::string_view bytes) { return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

// The lines of a text one by one, each without its line end ("\n", "\r\n"
// or "\r", as the record scanner ends them).
class Line_scanner {
 public:
  explicit Line_scanner(std::string_view text) : text_(text) {}
  std::optional<std::string_view> Next() {
    if (at_ >= text_.size()) return std::nullopt;
    size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end;
    if (at_ < text_.size() && text_[at_] == '\r') ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    return line;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// The fields of an unquoted line, each trimmed as the record scanner trims them.
Record Unquoted_record(std::string_view line, char separator) {
  Record record;
  size_t start = 0;
  while (true) {
    size_t end = std::min(line.find(separator, start), line.size());
    record.fields.emplace_back(Trim(line.substr(start, end - start)));
    if (end == line.size()) break;
    start = end + 1;
  }
  return record;
}

bool Has_empty_field(std::string_view line, char separator) {
  size_t start = 0;
  while (true) {
    size_t end = std::min(line.find(separator, start), line.size());
    if (Trim(line.substr(start, end - start)).empty()) return true;
    if (end == line.size()) return false;
    start = end + 1;
  }
}

// The names and the layout of a head seen at once, when it is plain: no
// quote, one separator only, no blank or comment line among its first 400
// lines, a first line that names the channels over two lines of numbers,
// and no empty value in the lines the full judgement looks at (all of them
// but the last, which the head's end may cut). The layouts under the other
// separators then have one column, and this one is the layout Best_layout
// finds; nothing when the head is not so plain.
struct Plain_head {
  Record names;
  Layout layout;
};

std::optional<Plain_head> Plain_head_of(std::string_view head) {
  if (head.find('"') != std::string_view::npos) return std::nullopt;
  size_t present = 0;
  char separator = ',';
  for (char candidate : std::string_view(",;\t"))
    if (head.find(candidate) != std::string_view::npos) {
      ++present;
      separator = candidate;
    }
  if (present != 1) return std::nullopt;
  Line_scanner lines(head);
  std::vector<std::string_view> first;  // the first three lines
  std::string_view previous;
  for (size_t count = 0; count < 400; ++count) {
    std::optional<std::string_view> line = lines.Next();
    if (!line) break;
    std::string_view trimmed = Trim(*line);
    if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
    if (count >= 2 && Has_empty_field(previous, separator)) return std::nullopt;
    if (first.size() < 3) first.push_back(*line);
    previous = *line;
  }
  if (first.size() < 3) return std::nullopt;
  bool decimal_comma = separator != ',';
  Record names = Unquoted_record(first[0], separator), row = Unquoted_record(first[1], separator);
  bool all_empty = std::all_of(names.fields.begin(), names.fields.end(), [](const std::string& f) { return f.empty(); });
  if (all_empty || Is_data_row(names, decimal_comma) || row.fields.size() < 2 || !Is_data_row(row, decimal_comma) ||
      !Is_data_row(Unquoted_record(first[2], separator), decimal_comma))
    return std::nullopt;
  for (const std::string& name : names.fields)
    if (!name.empty() && Number_of(name, decimal_comma)) return std::nullopt;
  size_t columns = row.fields.size();
  return Plain_head{std::move(names), Layout{separator, 0, std::nullopt, 1, columns}};
}

// Whether the channels the request names need no conversion, on the names
// of a file without a units row.
bool Unconverted(const Record& names_record, const Layout& layout, const Curve_request& request,
                 const std::string& path) {
  Export_reading unused;
  std::vector<std::string> names = Names_of(names_record, layout.columns);
  std::vector<Conversion> conversions =
      Conversions_of(names, std::vector<std::string>(names.size()), request, path, unused);
  return std::all_of(conversions.begin(), conversions.end(),
                     [](const Conversion& c) { return c.factor == 1 && c.size == 1; });
}

// Whether the plain curve reader reads the file as the request wants it:
// UTF-8, names on the first line, rows after it, no quotes, no empty
// values in the first rows and no channel to convert.
bool Plainly_read(std::string_view head, const Curve_request& request, const std::string& path) {
  if (Is_workbook(head) || head.substr(0, 2) == "\xFF\xFE" || head.substr(0, 2) == "\xFE\xFF") return false;
  std::string_view body = head.substr(0, 3) == "\xEF\xBB\xBF" ? head.substr(3) : head;
  size_t bad = First_bad_utf8(body);
  if (bad != std::string_view::npos && body.size() - bad >= 4) return false;  // not a character cut by the head's end
  if (Utf16_without_bom(body)) return false;
  if (std::optional<Plain_head> plain = Plain_head_of(body)) return Unconverted(plain->names, plain->layout, request, path);
  std::optional<Layout> layout = Best_layout(body, path);
  if (!layout) return true;
  std::vector<Record> records = Records_of(body, layout->separator, path, 400);
  if (layout->names != 0 || layout->first_row != 1 || records[0].quoted) return false;
  for (size_t k = 1; k + 1 < records.size(); ++k)  // the last may be cut by the head's end
    for (const std::string& field : records[k].fields)
      if (field.empty() || records[k].quoted) return false;
  return Unconverted(records[0], *layout, request, path);  // a units row is under the names only past a preamble
}

// The first bytes of a file, to judge how it is read.
std::string Head_of(const std::string& path) {
  Input_file file = Open_input_file(path, "curve file", Most_curve_file_bytes);
  std::string head(1 << 16, '\0');
  size_t filled = 0;
  while (filled < head.size()) {
    ssize_t got = ::read(file.Descriptor(), head.data() + filled, head.size() - filled);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) throw Host_error(path, std::string("cannot read the curve file: ") + std::strerror(errno));
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  head.resize(filled);
  return head;
}

// The channels the request names, resolved on the names the plain reader read.
void Resolve_names(Export_reading& reading, const Curve_request& request, const std::string& path) {
  std::vector<std::string> units(reading.table.names.size());
  (void)Conversions_of(reading.table.names, units, request, path, reading);
}

}  // namespace

std::vector<Csv_record> Csv_records_of(const std::string& text, const std::string& path) {
  std::string_view first_line = std::string_view(text).substr(0, text.find_first_of("\r\n"));
  char separator = ',';
  size_t most = 0;
  for (char candidate : std::string_view(",;\t")) {
    size_t count = static_cast<size_t>(std::count(first_line.begin(), first_line.end(), candidate));
    if (count > most) {
      most = count;
      separator = candidate;
    }
  }
  std::vector<Csv_record> records;
  for (Record& record : Records_of(text, separator, path)) records.push_back({record.line, std::move(record.fields)});
  return records;
}

Unit_scale Unit_scale_of(const std::string& text) {
  std::string unit = Unbracketed(text);
  using Kind = Unit_scale::Kind;
  struct Known {
    const char* name;
    Kind kind;
    double factor;
  };
  static const Known known[] = {
      {"N", Kind::Force, 1},           {"kN", Kind::Force, 1000},
      {"lbf", Kind::Force, 4.4482216152605},  {"kgf", Kind::Force, 9.80665},
      {"mm", Kind::Extension, 1},      {"µm", Kind::Extension, 0.001},
      {"um", Kind::Extension, 0.001},  {"in", Kind::Extension, 25.4},
      {"mm/mm", Kind::Strain, 1},      {"in/in", Kind::Strain, 1},
      {"m/m", Kind::Strain, 1},        {"-", Kind::Strain, 1},
      {"fraction", Kind::Strain, 1},   {"%", Kind::Strain, 0.01},
      {"MPa", Kind::Stress, 1},        {"N/mm²", Kind::Stress, 1},
      {"N/mm^2", Kind::Stress, 1},     {"ksi", Kind::Stress, 6.894757293168361},
      {"psi", Kind::Stress, 0.006894757293168361}};
  for (const Known& k : known)
    if (unit == k.name) return {k.kind, k.factor};
  return {};
}

Export_reading Parse_machine_export(const std::string& bytes, const std::string& path, const Curve_request& request) {
  if (Is_workbook(bytes)) return Read_workbook(bytes, path, request);
  return Read_text(Utf8_text(bytes, path), path, request);
}

Export_reading Read_machine_export(const std::string& path, const Curve_request& request,
                                   const Curve_reading& reading) {
  if (Plainly_read(Head_of(path), request, path)) {
    Export_reading plain;
    plain.table = Read_curve_file(path, reading);
    Resolve_names(plain, request, path);
    return plain;
  }
  return Parse_machine_export(Read_input_file(path, "curve file", Most_curve_file_bytes), path, request);
}

}  // namespace tmet::jobs
