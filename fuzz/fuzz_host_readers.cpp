#include <cmath>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "jobs/curve_csv.h"
#include "jobs/host_error.h"
#include "jobs/job_file.h"
#include "jobs/machine_export.h"

using namespace tmet;
using namespace tmet::jobs;

namespace {

void Check_curve(const Curve_table& curve) {
  if (curve.names.size() != curve.channels.size()) Fuzz_property_failed("names and columns differ in number");
  for (const std::vector<float>& column : curve.channels) {
    if (column.size() != curve.Row_count()) Fuzz_property_failed("columns of different lengths");
    for (float value : column)
      if (!std::isfinite(value)) Fuzz_property_failed("a curve value that is not finite");
  }
}

// The error line of reading text, or "" when it reads.
std::string Reading_error(const std::string& text, const Curve_reading& reading, Curve_table& table) {
  try {
    table = Parse_curve_text(text, "fuzz.csv", reading);
    return "";
  } catch (const Host_error& error) {
    return error.Line();
  }
}

// A curve read the general way (every line found first), with its usual
// rows read straight from the text, and in pieces of a few bytes on three
// threads gives the same table or the same first error.
void Check_curve_readings(const std::string& text) {
  Curve_table general;
  std::string general_error = Reading_error(text, Curve_reading{.usual_rows_at_once = false}, general);
  for (const Curve_reading& reading : {Curve_reading{}, Curve_reading{3, 7, 0}}) {
    Curve_table table;
    std::string error = Reading_error(text, reading, table);
    if (error != general_error) Fuzz_property_failed("another error than the general reading's");
    if (error.empty() && (table.names != general.names || table.channels != general.channels))
      Fuzz_property_failed("another table than the general reading's");
  }
}

}  // namespace

void Fuzz_host_readers(const uint8_t* data, size_t size) {
  if (size == 0) return;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    if (data[0] & 1) {
      Check_curve_readings(text);
      Check_curve(Parse_curve_text(text, "fuzz.csv"));
    } else if (data[0] & 2) {
      Check_curve(Parse_machine_export(text, "fuzz.csv", {}).table);  // encodings, quotes, preambles, workbooks
    } else
      Parse_job_text(text, "/tmp/fuzz.json");
  } catch (const Host_error& error) {
    if (error.Line().rfind("tmet: ", 0) != 0) Fuzz_property_failed("an error line without the program's name");
  }
}
