/*
 * Turns the JSON text of a job file into a Job and stops at the first problem with a Host_error
 * that carries the job's path. Read_job_file loads the text, Parse_job_json makes JSON of it, and
 * Job_reader::Read checks the field names and fills the Job block by block. Repeated keys and deep
 * nesting are refused during parsing, because a finished JSON object no longer shows that a key
 * came twice. Read_job_value joins at the last step, with JSON that is already parsed.
 */
#include "jobs/job_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "jobs/host_error.h"
#include "jobs/input_file.h"

namespace tmet::jobs {

namespace {

using nlohmann::json;

// Reports problems of one job file with its name.
constexpr const char* No_output = "不输出";

// A decimal number and nothing else: an optional sign, digits with an
// optional point, an optional exponent ("0.2", "-1.5e3"); no blanks, no
// words ("inf", "nan"), no hexadecimal.
bool Is_decimal_number(std::string_view text) {
  // Digits before and after the point share one count, so "5." and ".5" pass while "." and "+"
  // fail.
  size_t i = 0, digits = 0;
  auto digit = [&] { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; digit(); ++i) ++digits;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(); ++i) ++digits;
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent_digits = 0;
    for (; digit(); ++i) ++exponent_digits;
    // An exponent letter needs digits of its own: "1e" and "1e+" are refused.
    if (exponent_digits == 0) return false;
  }
  // Whatever is left over makes the text no number: "2O" stops at index 1 of 2.
  return i == text.size();
}

// Checks JSON values and converts them; a method either returns a checked value or throws through
// Fail. The name arguments are full field names as messages show them, such as "marks.points[0]".
// The reader holds only a reference to the path, so that string must outlive it.
struct Job_reader {
  const std::string& path;

  // Being noreturn, it lets a function that returns a value end a branch with this call.
  [[noreturn]] void Fail(const std::string& what) const { throw Host_error(path, what); }

  // The value must already be known to be an object. The prefix where carries its own dot and is
  // used for the message only: "settings." and the key "lod" are reported as "settings.lod"; for
  // the root it is empty.
  void Only_fields(const json& object, const std::string& where, const std::set<std::string>& known) const {
    for (const auto& item : object.items())
      if (known.count(item.key()) == 0) Fail("unknown field \"" + Excerpt(where + item.key()) + "\"");
  }

  const json& Object(const json& value, const std::string& name) const {
    if (!value.is_object()) Fail("\"" + name + "\" must be an object");
    return value;
  }

  std::string Text(const json& value, const std::string& name) const {
    if (!value.is_string()) Fail("\"" + name + "\" must be a text");
    return value.get<std::string>();
  }

  // The length is checked before any entry is copied. An empty list is accepted and gives an empty
  // vector, which in an optional field still differs from a field not given.
  std::vector<std::string> Texts(const json& value, const std::string& name, size_t most) const {
    if (!value.is_array()) Fail("\"" + name + "\" must be a list of texts");
    if (value.size() > most) Fail("\"" + name + "\" holds more than " + std::to_string(most) + " entries");
    std::vector<std::string> texts;
    for (const json& entry : value) {
      if (!entry.is_string()) Fail("\"" + name + "\" must be a list of texts");
      texts.push_back(entry.get<std::string>());
    }
    return texts;
  }

  // Accepts JSON integers only; 2.0 is a floating-point value and is refused. The limit most must
  // not be negative, because it is also compared as an unsigned number.
  long long Whole_number(const json& value, const std::string& name, long long least, long long most) const {
    bool whole = value.is_number_integer();
    long long number = 0;
    // The parser stores non-negative integers as unsigned, and these may exceed long long, so the
    // upper limit is tested before the cast. With most 255, the value 300 clears whole here and
    // fails below.
    if (whole && value.is_number_unsigned()) {
      auto unsigned_number = value.get<unsigned long long>();
      whole = unsigned_number <= static_cast<unsigned long long>(most);
      number = whole ? static_cast<long long>(unsigned_number) : 0;
    } else if (whole) {
      number = value.get<long long>();
    }
    if (!whole || number < least || number > most)
      Fail("\"" + name + "\" must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
    return number;
  }

  // Any int32 value passes, negative ones too; the number of rows in the curve is not known at
  // this point.
  int32_t Row(const json& value, const std::string& name) const {
    return static_cast<int32_t>(Whole_number(value, name, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
  }
  uint8_t Channel(const json& value, const std::string& name) const {
    return static_cast<uint8_t>(Whole_number(value, name, 0, 255));
  }

  // A range bound as typed into its box: a text as it is when it is a
  // number wholly (the dialog itself would read "2O" as 2 and "abc" as 0), a
  // number in its shortest form ("10", "0.5").
  std::string Typed_number(const json& value, const std::string& name) const {
    // A text is returned exactly as given, so "0.50" stays "0.50" and is not rewritten as "0.5".
    if (value.is_string()) {
      std::string text = value.get<std::string>();
      if (!Is_decimal_number(text)) Fail("\"" + name + "\" must be a number, not \"" + Excerpt(text) + "\"");
      return text;
    }
    if (!value.is_number()) Fail("\"" + name + "\" must be a number or a text");
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
    if (error != std::errc()) Fail("\"" + name + "\" cannot be written as text");
    // to_chars writes no terminating zero, so the text is bounded by end.
    return std::string(buffer, end);
  }

  // A value box's text: a number wholly, or "不输出" (no output).
  void Number_or_none(const std::string& text, const std::string& name) const {
    // An empty text has no digits and is refused like any other text that is not a number.
    if (text != No_output && !Is_decimal_number(text))
      Fail("\"" + name + "\" must be a number or \"不输出\", not \"" + Excerpt(text) + "\"");
  }

  Elastic_setting Elastic(const json& value) const {
    Elastic_setting elastic;
    // Comparing a JSON value of another type with a text is simply false, so a list passes the
    // first two tests and reaches the third.
    if (value == "manual") {
      elastic.mode = Elastic_setting::Mode::Manual;
    } else if (value == "slope") {
      elastic.mode = Elastic_setting::Mode::Slope;
    } else if (value.is_array() && value.size() == 2) {
      elastic.mode = Elastic_setting::Mode::Range;
      elastic.lower = Typed_number(value[0], "settings.elastic[0]");
      elastic.upper = Typed_number(value[1], "settings.elastic[1]");
    } else {
      Fail("\"settings.elastic\" must be \"manual\", \"slope\" or [lower, upper]");
    }
    return elastic;
  }

  // A field is set only when its key is present, so the Job can tell "not given" from an empty
  // text or list. A null does not count as absent here: contains() finds the key and the type
  // check then refuses the value.
  Job_settings Settings(const json& value) const {
    Object(value, "settings");
    Only_fields(value, "settings.",
                {"load", "deformation", "outputs", "specified", "total", "elastic", "yield"});
    Job_settings settings;
    if (value.contains("load")) settings.load = Text(value["load"], "settings.load");
    if (value.contains("deformation")) settings.deformation = Text(value["deformation"], "settings.deformation");
    if (value.contains("outputs")) settings.outputs = Texts(value["outputs"], "settings.outputs", 1000);
    if (value.contains("specified")) {
      // The limit of 5 matches the five value boxes; fewer entries are allowed.
      settings.specified = Texts(value["specified"], "settings.specified", 5);
      for (size_t k = 0; k < settings.specified->size(); ++k)
        Number_or_none((*settings.specified)[k], "settings.specified[" + std::to_string(k) + "]");
    }
    if (value.contains("total")) {
      settings.total = Text(value["total"], "settings.total");
      Number_or_none(*settings.total, "settings.total");
    }
    if (value.contains("elastic")) settings.elastic = Elastic(value["elastic"]);
    if (value.contains("yield")) {
      const json& yield = value["yield"];
      if (yield != "manual" && yield != "auto") Fail("\"settings.yield\" must be \"manual\" or \"auto\"");
      settings.yield_by_hand = yield == "manual";
    }
    return settings;
  }

  // Writes into the job directly, and marks not given keep their zeros. With "points": [[120, 1]],
  // points[0] becomes row 120, channel 1, and points[1] to points[4] stay at row 0, channel 0.
  void Marks(const json& value, Job& job) const {
    Object(value, "marks");
    Only_fields(value, "marks.", {"points", "segment"});
    if (value.contains("points")) {
      const json& points = value["points"];
      // The limit is the size of job.points; a sixth entry would be written past its end.
      if (!points.is_array() || points.size() > 5) Fail("\"marks.points\" must be a list of up to 5 [row, channel]");
      for (size_t k = 0; k < points.size(); ++k) {
        std::string name = "marks.points[" + std::to_string(k) + "]";
        if (!points[k].is_array() || points[k].size() != 2) Fail("\"" + name + "\" must be [row, channel]");
        job.points[k].row = Row(points[k][0], name + "[0]");
        job.points[k].channel = Channel(points[k][1], name + "[1]");
      }
    }
    if (value.contains("segment")) {
      const json& segment = value["segment"];
      if (!segment.is_array() || segment.size() != 3)
        Fail("\"marks.segment\" must be [first row, last row, channel]");
      job.segment.first_row = Row(segment[0], "marks.segment[0]");
      job.segment.last_row = Row(segment[1], "marks.segment[1]");
      job.segment.channel = Channel(segment[2], "marks.segment[2]");
    }
  }

  void Specimen(const json& value, Job& job) const {
    // The position in this list is the index in job.specimen, which other code reads by number:
    // "gauge" is 3 and "l0" is 5. Reordering the names would put values into the wrong places.
    static const std::array<const char*, 9> fields = {"shape", "a",  "b",      "gauge", "val4",
                                                      "l0",    "lu", "spare1", "spare2"};
    Object(value, "specimen");
    Only_fields(value, "specimen.", std::set<std::string>(fields.begin(), fields.end()));
    for (size_t k = 0; k < fields.size(); ++k) {
      if (!value.contains(fields[k])) continue;
      const json& element = value[fields[k]];
      // Whole numbers are stored as double too. A null leaves the entry empty, just as if the
      // field were absent.
      if (element.is_number()) job.specimen[k] = element.get<double>();
      else if (element.is_string()) job.specimen[k] = element.get<std::string>();
      else if (!element.is_null()) Fail("\"specimen." + std::string(fields[k]) + "\" must be a number or a text");
    }
  }

  // The "metadata" object: texts, and for a field with a unit a number in
  // that unit ("speed": 2 reads "2 mm/min").
  void Metadata(const json& value, Job& job) const {
    Object(value, "metadata");
    // The accepted keys come from Metadata_fields(), so a field added to that table is accepted
    // and stored here without further change.
    std::set<std::string> keys;
    for (const Metadata_field& field : Metadata_fields()) keys.insert(field.key);
    Only_fields(value, "metadata.", keys);
    for (const Metadata_field& field : Metadata_fields()) {
      if (!value.contains(field.key)) continue;
      const json& element = value[field.key];
      std::string name = std::string("metadata.") + field.key;
      if (element.is_string()) {
        // The table holds pointers to members; this assigns to the member of job.metadata that the
        // field names.
        job.metadata.*field.value = element.get<std::string>();
      } else if (element.is_number() && *field.unit != '\0') {
        char text[64];
        // Ten significant digits without trailing zeros: 23.50 for "temperature" becomes "23.5
        // °C". A number for a field without a unit, such as "lot": 42, does not get here and is
        // refused below.
        std::snprintf(text, sizeof text, "%.10g %s", element.get<double>(), field.unit);
        job.metadata.*field.value = text;
      } else if (!element.is_null()) {
        Fail("\"" + name + "\" must be a text" +
             (*field.unit != '\0' ? std::string(" or a number (") + field.unit + ")" : ""));
      }
    }
  }

  double Positive_number(const json& value, const std::string& name) const {
    // Written as "not greater than zero" so that a NaN is refused as well.
    if (!value.is_number() || !(value.get<double>() > 0)) Fail("\"" + name + "\" must be a positive number");
    return value.get<double>();
  }

  // A channel of the curve block: its name, its column number from 1, or an
  // object with the channel, its unit and the gauge or area it needs.
  Channel_request Channel_block(const json& value, const std::string& name) const {
    Channel_request request;
    // A column number is kept as its decimal text, so 3 and "3" give the same request.
    if (value.is_string()) request.channel = value.get<std::string>();
    else if (value.is_number_integer()) request.channel = std::to_string(Whole_number(value, name, 1, 255));
    else if (value.is_object()) {
      Only_fields(value, name + ".", {"channel", "unit", "gauge", "area"});
      if (!value.contains("channel")) Fail("\"" + name + ".channel\" is not given");
      // The inner value goes through this same method and replaces the whole request, so the unit,
      // gauge and area must be set after it.
      request = Channel_block(value["channel"], name + ".channel");
      if (value.contains("unit")) request.unit = Text(value["unit"], name + ".unit");
      if (value.contains("gauge")) request.gauge_mm = Positive_number(value["gauge"], name + ".gauge");
      if (value.contains("area")) request.area_mm2 = Positive_number(value["area"], name + ".area");
    } else {
      Fail("\"" + name + "\" must be a channel name, a column number or an object");
    }
    // An empty unit, whether left out or given as "", skips this check.
    if (!request.unit.empty() && Unit_scale_of(request.unit).kind == Unit_scale::Kind::Other)
      Fail("\"" + name + ".unit\": \"" + Excerpt(request.unit) +
           "\" is not a unit tmet knows (N, kN, lbf, kgf, MPa, ksi, psi, mm, µm, in, mm/mm, %)");
    return request;
  }

  // "curve": the file's name, or an object with it, the sheet of a
  // workbook and the load and deformation channels.
  void Curve(const json& value, Job& job) const {
    // The short form gives only the file; the sheet and the channels of the request stay unset.
    if (value.is_string()) {
      job.curve_path = Resolve_curve(value.get<std::string>());
      return;
    }
    if (!value.is_object()) Fail("\"curve\" must be a text or an object");
    Only_fields(value, "curve.", {"file", "sheet", "load", "deformation"});
    if (!value.contains("file")) Fail("no \"curve.file\" given");
    job.curve_path = Resolve_curve(Text(value["file"], "curve.file"));
    if (value.contains("sheet")) job.curve_request.sheet = Text(value["sheet"], "curve.sheet");
    if (value.contains("load")) job.curve_request.load = Channel_block(value["load"], "curve.load");
    if (value.contains("deformation"))
      job.curve_request.deformation = Channel_block(value["deformation"], "curve.deformation");
  }

  // A relative name is taken from the job file's folder, not from the working directory: the job
  // "jobs/a.json" with the curve "b.csv" gives "jobs/b.csv". A job named without a folder has an
  // empty parent path, and its curve name is returned unchanged, as an absolute one is.
  std::string Resolve_curve(const std::string& curve) const {
    std::filesystem::path curve_path(curve);
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (curve_path.is_absolute() || folder.empty()) return curve;
    return (folder / curve_path).string();
  }

  Job Read(const json& root) const {
    if (!root.is_object()) Fail("the job must be a JSON object");
    // Unknown names are looked for before missing ones, so a misspelt "metod" is reported itself
    // rather than as a missing "method". Of these fields only "method" and "curve" are required.
    Only_fields(root, "", {"method", "curve", "channels", "settings", "marks", "specimen", "standard", "metadata"});
    Job job;
    job.path = path;
    if (!root.contains("method")) Fail("no \"method\" given");
    job.method = Text(root["method"], "method");
    if (!root.contains("curve")) Fail("no \"curve\" given");
    Curve(root["curve"], job);
    if (root.contains("channels")) job.channels = Texts(root["channels"], "channels", 255);
    if (root.contains("settings")) job.settings = Settings(root["settings"]);
    if (root.contains("marks")) Marks(root["marks"], job);
    if (root.contains("specimen")) Specimen(root["specimen"], job);
    if (root.contains("standard")) job.standard = Read_standard_block(root["standard"], path);
    if (root.contains("metadata")) Metadata(root["metadata"], job);
    return job;
  }
};

// The reason of a parser message, without its "[json.exception...] parse
// error at line L, column C: " lead (the position is reported separately).
std::string Parse_error_reason(const std::string& what) {
  // Cuts after the first ": ", which ends the position lead; a message without one is kept whole.
  // Either way at most 160 characters are quoted.
  size_t colon = what.find(": ");
  return Excerpt(colon == std::string::npos ? what : what.substr(colon + 2), 160);
}

// A key that appears twice in one object: JSON leaves its meaning open, so
// the job is refused rather than one of the values silently taken.
struct Duplicate_key {
  std::string key;
};

// An array or object opened deeper than Most_json_depth.
struct Too_deep {};

// Parses the text, refusing duplicate keys (the parser's callback sees every
// key of the object being read; a stack holds the keys of each open object)
// and nesting deeper than Most_json_depth (the parser itself keeps its
// place without recursion).
json Parse_without_duplicates(std::string_view text) {
  // The innermost open object is at the back. Each object has a set of its own, so {"a": {"x": 1},
  // "b": {"x": 2}} passes, while a second "x" within the same braces is refused.
  std::vector<std::set<std::string>> open_objects;
  auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        // The outermost value has depth 0, so Most_json_depth levels are accepted and the next one
        // is refused as it opens, before its content is read.
        if (depth >= Most_json_depth) throw Too_deep{};
        open_objects.emplace_back();
        break;
      case json::parse_event_t::array_start:
        // Arrays count towards the depth but get no set, since keys occur only in objects.
        if (depth >= Most_json_depth) throw Too_deep{};
        break;
      // Must match the emplace_back at object_start, or later keys would be compared with those of
      // the wrong object.
      case json::parse_event_t::object_end: open_objects.pop_back(); break;
      case json::parse_event_t::key:
        if (!open_objects.back().insert(parsed.get<std::string>()).second)
          throw Duplicate_key{parsed.get<std::string>()};
        break;
      default: break;
    }
    // Returning false would drop the element from the result.
    return true;
  };
  return json::parse(text, callback);
}

}  // namespace

// Columns count characters, not bytes: a UTF-8 continuation byte (10xxxxxx) does not advance the
// column. After a line break, a quote and a two-byte "µ" move the column from 1 to 3, not to 4. An
// offset past the end is taken as the end of the text.
Text_position Position_of_byte(const std::string& text, size_t offset) {
  Text_position position;
  size_t end = std::min(offset, text.size());
  for (size_t i = 0; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++position.column;
    }
  }
  return position;
}

json Parse_job_json(std::string_view text, const std::string& path) {
  Job_reader reader{path};
  // A leading UTF-8 byte order mark is left out of the parsed text. Its length is kept because the
  // parser counts from the shortened text, while the position is worked out in the full one.
  size_t skipped = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  // parse_error derives from json::exception, so its handler has to come first or the line and
  // column would be lost. Each handler ends in Fail, which throws, so no path leaves the function
  // without a value.
  try {
    return Parse_without_duplicates(text.substr(skipped));
  } catch (const Duplicate_key& duplicate) {
    reader.Fail("the field \"" + Excerpt(duplicate.key) + "\" is given twice in one object");
  } catch (const Too_deep&) {
    reader.Fail("bad JSON: arrays and objects nested more than " + std::to_string(Most_json_depth) + " deep");
  } catch (const json::parse_error& error) {
    // The parser counts the offending character from 1; point at it.
    size_t offset = skipped + (error.byte > 0 ? error.byte - 1 : 0);
    // Only the text before the error is copied, as nothing after it affects the position.
    Text_position at = Position_of_byte(std::string(text.substr(0, offset)), offset);
    reader.Fail("bad JSON at line " + std::to_string(at.line) + ", column " + std::to_string(at.column) + ": " +
                Parse_error_reason(error.what()));
  } catch (const json::exception& error) {
    // Not a syntax error but a value the parser cannot hold, such as a
    // number beyond the range of a double.
    reader.Fail(std::string("bad JSON: ") + Parse_error_reason(error.what()));
  }
}

// The path is not opened here; it names the job in messages and gives the folder against which a
// relative curve name is resolved.
Job Parse_job_text(const std::string& text, const std::string& path) {
  return Job_reader{path}.Read(Parse_job_json(text, path));
}

// Field names and values are checked as for a file, but repeated keys and nesting depth are not,
// as those checks belong to parsing.
Job Read_job_value(const json& root, const std::string& path) { return Job_reader{path}.Read(root); }

// The size limit applies while the file is read, so a text that is too large never reaches the
// parser.
Job Read_job_file(const std::string& path) {
  return Parse_job_text(Read_input_file(path, "job file", Most_job_file_bytes), path);
}

}  // namespace tmet::jobs

