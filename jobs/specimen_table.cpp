/*
 * Turns the text of a specimen table into rows that each carry an ID, a line number and a deferred
 * reading of their job. Read_specimen_table checks the header row first, because its lower-cased
 * names become the keys under which Job_json_of looks up every cell. Each later record becomes a
 * JSON job at once, but that JSON is parsed only when the row's function is called. Faults of the
 * table's layout therefore stop the whole reading, while a fault inside one job surfaces only when
 * that job is asked for.
 */
#include "jobs/specimen_table.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/job_file.h"
#include "jobs/machine_export.h"

namespace tmet::jobs {

namespace {

using nlohmann::json;

// Besides naming accepted headers, this set is what Job_json_of walks to fill "specimen", so a
// name added here also becomes a key of the job.
const std::set<std::string> Specimen_columns = {"shape", "a", "b", "gauge", "l0", "lu"};
const std::set<std::string> Setting_columns = {"load", "deformation", "outputs", "specified", "total", "elastic",
                                               "yield"};
const std::set<std::string> Other_columns = {"id", "curve", "method", "sheet", "load_unit", "deformation_unit",
                                             "material"};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  // After the last word end is npos, and a search from npos finds nothing, so the loop stops. Runs
  // of blanks give no empty words: "Rp0.2  Rm" gives two.
  while ((start = text.find_first_not_of(" \t", start)) != std::string::npos) {
    size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end;
  }
  return words;
}

// A cell as JSON: a number where it is one, else its text.
json Value_of(const std::string& cell) {
  double number = 0;
  auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), number);
  // The number must use up the whole cell: "12.5" becomes 12.5, while "12.5 mm" stops at the blank
  // and stays text.
  if (error == std::errc() && end == cell.data() + cell.size()) return number;
  return cell;
}

// A channel cell: a column number (digits only) or a name.
json Channel_of(const std::string& cell) {
  // The test for an empty cell is needed because all_of is true on an empty range, and stoi would
  // then throw.
  bool digits = !cell.empty() && std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? json(std::stoi(cell.substr(0, 3))) : json(cell);
}

// The elastic cell: "slope", "manual" or a range "10-40" (percent of Fm).
json Elastic_of(const std::string& cell) {
  size_t dash = cell.find('-');
  // A dash in first place is not a separator, so "-5" stays text; "10-40" becomes the two strings
  // "10" and "40".
  if (dash == std::string::npos || dash == 0) return cell;
  return json::array({cell.substr(0, dash), cell.substr(dash + 1)});
}

// The job of a row as a job file would give it.
json Job_json_of(const std::map<std::string, std::string>& cells) {
  // A short row leaves its last columns out of the map, so a missing cell and an empty one both
  // count as not given.
  auto given = [&](const std::string& column) { return cells.count(column) && !cells.at(column).empty(); };
  json job = {{"method", given("method") ? cells.at("method") : "拉伸试验"}};
  // at() throws when the key is missing; the caller has already refused rows with no curve.
  json curve = {{"file", cells.at("curve")}};
  if (given("sheet")) curve["sheet"] = cells.at("sheet");
  for (const char* channel : {"load", "deformation"}) {
    if (!given(channel)) continue;
    json request = {{"channel", Channel_of(cells.at(channel))}};
    // A unit is looked at only inside its channel's request, so a load_unit without a load has no
    // effect.
    if (given(std::string(channel) + "_unit")) request["unit"] = cells.at(std::string(channel) + "_unit");
    curve[channel] = request;
  }
  job["curve"] = curve;
  json settings = json::object();
  for (const std::string& column : {"outputs", "specified"})
    if (given(column)) settings[column] = Words(cells.at(column));
  for (const std::string& column : {"total", "yield"})
    if (given(column)) settings[column] = cells.at(column);
  if (given("elastic")) settings["elastic"] = Elastic_of(cells.at("elastic"));
  if (!settings.empty()) job["settings"] = settings;
  json specimen = json::object();
  for (const std::string& column : Specimen_columns)
    if (given(column)) specimen[column] = Value_of(cells.at(column));
  if (!specimen.empty()) job["specimen"] = specimen;
  if (given("material")) job["standard"] = {{"material", cells.at("material")}};
  return job;
}

}  // namespace

std::vector<Table_row> Read_specimen_table(const std::string& path) {
  std::string text = Utf8_text(Read_input_file(path, "specimen table", Most_job_file_bytes), path);
  std::vector<Csv_record> records = Csv_records_of(text, path);
  if (records.empty()) throw Host_error(path, "the specimen table is empty");
  std::vector<std::string> columns;
  for (const std::string& name : records.front().fields) {
    std::string column = name;
    // Lower-casing lets "Gauge" match "gauge". The unsigned char matters, as std::tolower is
    // undefined for negative values, which bytes of non-ASCII names can be.
    std::transform(column.begin(), column.end(), column.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!Specimen_columns.count(column) && !Setting_columns.count(column) && !Other_columns.count(column))
      throw Host_error(path, "unknown column \"" + Excerpt(name) +
                                 "\" (the columns are id, curve, method, shape, a, b, gauge, l0, lu, load, "
                                 "load_unit, deformation, deformation_unit, sheet, outputs, specified, total, "
                                 "elastic, yield, material)");
    columns.push_back(column);
  }
  for (const char* needed : {"id", "curve"})
    if (std::find(columns.begin(), columns.end(), needed) == columns.end())
      throw Host_error(path, std::string("the specimen table has no \"") + needed + "\" column");
  std::vector<Table_row> rows;
  std::set<std::string> ids;
  for (size_t k = 1; k < records.size(); ++k) {
    std::map<std::string, std::string> cells;
    for (size_t c = 0; c < columns.size() && c < records[k].fields.size(); ++c) cells[columns[c]] = records[k].fields[c];
    size_t line = records[k].line;
    std::string where = "line " + std::to_string(line);
    if (records[k].fields.size() > columns.size())
      throw Host_error(path, where + ": " + std::to_string(records[k].fields.size()) + " cells, but the first row names " +
                                 std::to_string(columns.size()) + " columns");
    if (cells["id"].empty()) throw Host_error(path, where + ": no ID");
    // insert reports false in second when the ID is already in the set, so the later of two equal
    // rows is the one named.
    if (!ids.insert(cells["id"]).second) throw Host_error(path, where + ": the ID \"" + Excerpt(cells["id"]) + "\" is given twice");
    if (cells["curve"].empty()) throw Host_error(path, where + " (ID " + cells["id"] + "): no curve file");
    std::string id = cells["id"];
    json job = Job_json_of(cells);
    // Everything is captured by value, because the function outlives this loop and its locals. The
    // catch puts the row's line and ID in front of the parser's message.
    rows.push_back({id, line, [job, path, where, id] {
                      try {
                        Job read = Parse_job_text(job.dump(), path);
                        read.id = id;
                        return read;
                      } catch (const Host_error& error) {
                        throw Host_error(path, where + " (ID " + id + "): " + error.what());
                      }
                    }});
  }
  if (rows.empty()) throw Host_error(path, "the specimen table names its columns but has no specimens");
  return rows;
}

}  // namespace tmet::jobs
