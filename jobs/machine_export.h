// Reading the curve file a testing machine exported, as it wrote it: lines of
// the test's metadata before the names row (kept), a units row under it,
// RFC 4180 quoting, text in UTF-8 (with or without BOM), UTF-16 or GBK, or
// the first (or a named) sheet of an .xlsx workbook; and the load and
// deformation channels the job names turned into newtons and millimetres
// from the units the job gives or the file's units row (or a name such as
// "Load (kN)") shows.
//
// Conventions: a file whose first line names the channels and whose rows
// follow it, in UTF-8, unquoted, and whose channels need no conversion is
// read by the plain curve reader (curve_csv.h), with its messages; anything
// else is read whole here. A column that holds a value in its first row
// only (specimen values some machines write beside the first sample) is not
// a channel: its name and value go to the metadata. Converted values are
// computed in doubles and narrowed to floats once, as a file already in N
// and mm is read. Lines are counted from 1 in the file's own encoding.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "jobs/curve_csv.h"

namespace tmet::jobs {

// How the job names one channel and its unit.
struct Channel_request {
  std::string channel;             // a name of the names row, or a column number from 1 ("3")
  std::string unit;                // empty: the file's units row or the name's "(unit)", else N or mm
  std::optional<double> gauge_mm;  // a strain channel: the gauge length it is multiplied by
  std::optional<double> area_mm2;  // a stress channel: the area it is multiplied by
};

// What a job asks of its curve file beyond its path.
struct Curve_request {
  std::optional<std::string> sheet;  // of a workbook: its name; the first sheet when absent
  std::optional<Channel_request> load;
  std::optional<Channel_request> deformation;
  // What a strain or a stress channel is multiplied by when its request
  // states no gauge or area: the specimen's, when the specimen gives them.
  std::optional<double> specimen_gauge_mm;
  std::optional<double> specimen_area_mm2;
};

// The curve with the names of the channels the request resolved.
struct Export_reading {
  Curve_table table;
  std::optional<std::string> load_name;
  std::optional<std::string> deformation_name;
};

// Reads the file at path; a Host_error names the file, the line and the
// problem (an encoding that is none of those read, a value that is not a
// number, a channel that is not in the file, a unit of the wrong kind).
Export_reading Read_machine_export(const std::string& path, const Curve_request& request,
                                   const Curve_reading& reading = {});

// The same for the file's bytes in memory; path names it in errors.
Export_reading Parse_machine_export(const std::string& bytes, const std::string& path, const Curve_request& request);

// What one unit of a channel multiplies its values by to give N (force,
// and stress times an area) or mm (extension, and strain times a gauge).
struct Unit_scale {
  enum class Kind { Force, Extension, Strain, Stress, Other };
  Kind kind = Kind::Other;
  double factor = 1;  // to N, mm, a fraction or MPa
};

// The records of a CSV text (UTF-8, quoted as RFC 4180 has it), fields
// split at the one of comma, semicolon and tab its first line holds most;
// blank lines and lines starting with "#" skipped. Each record with the
// line it starts on.
struct Csv_record {
  size_t line = 0;
  std::vector<std::string> fields;
};
std::vector<Csv_record> Csv_records_of(const std::string& text, const std::string& path);

// The file's text as UTF-8: UTF-8 (a BOM dropped), UTF-16 (by its BOM or its
// zero bytes) or GBK; a Host_error naming the byte and line for anything else.
std::string Utf8_text(std::string_view bytes, const std::string& path);

// The unit a text names ("kN", "(mm/mm)", "[%]", "µm"); Other for any other.
Unit_scale Unit_scale_of(const std::string& unit);

}  // namespace tmet::jobs
