/*
 * Writes a job outcome as one line of JSON or as a readable table. The JSON is joined by hand from
 * small writers that each return one complete value, so floats keep the digits Float_text gives
 * them, while nlohmann::json does the escaping of strings. Both forms take numbers from Float_text
 * and message meanings from Message_meaning_text. Both also read the metadata through
 * outcome.curve, so the curve must be set before either is called.
 */
#include "jobs/output.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include <tmet/status_meanings.h>
#include "jobs/result_details.h"
#include "jobs/standard_output.h"

namespace tmet::jobs {

namespace {

// Bytes that are not valid UTF-8 become U+FFFD; the library's default handler would throw and the
// whole line would be lost. Chinese text stays as UTF-8, and a newline inside the text is escaped,
// which keeps the output on one line.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Json_float(float value) { return std::isfinite(value) ? Float_text(value) : "null"; }

// Item is the whole container, and write turns one element into JSON text. Nothing is escaped
// here, so write must return valid JSON itself. An empty container gives "[]".
template <typename Item, typename Write>
std::string Json_list(const Item& items, Write write) {
  std::string list = "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) list += ", ";
    list += write(item);
    first = false;
  }
  return list + "]";
}

std::string Json_results(const Job_outcome& outcome) {
  return Json_list(outcome.results, [](const Named_result& result) {
    std::string named = "{\"name\": " + Quoted(result.name) + ", \"key\": " + Quoted(Result_key(result.name));
    // "why" is written only on this branch. A non-finite value that counts as computed becomes
    // null through Json_float, without a reason beside it.
    if (!result.Computed()) return named + ", \"value\": null, \"why\": " + Quoted(result.why) + "}";
    return named + ", \"value\": " + Json_float(result.value) + "}";
  });
}

std::string Json_points(const Job_outcome& outcome) {
  return Json_list(outcome.points, [](const Mark_point& point) {
    return "{\"row\": " + std::to_string(point.row) + ", \"channel\": " + std::to_string(point.channel) + "}";
  });
}

std::string Json_line(const Line_report& line) {
  // Values are grouped by axis, not by point: x {1, 2} and y {3, 4} give "x": [1, 2], "y": [3, 4].
  return "{\"x\": [" + Json_float(line.x[0]) + ", " + Json_float(line.x[1]) + "], \"y\": [" + Json_float(line.y[0]) +
         ", " + Json_float(line.y[1]) + "], \"channels\": [" + std::to_string(line.x_channel) + ", " +
         std::to_string(line.y_channel) + "]}";
}

std::string Json_texts(const std::vector<std::string>& texts) { return Json_list(texts, Quoted); }

// The English meaning of each message, in the order of "messages".
std::string Json_message_meanings(const std::vector<std::string>& texts) {
  return Json_list(texts, [](const std::string& text) { return Quoted(Message_meaning_text(text)); });
}

std::string Json_dialog(const std::optional<Dialog_report>& dialog) {
  if (!dialog) return "null";
  return "{\"caption\": " + Quoted(dialog->caption) + ", \"tab\": " + std::to_string(dialog->tab) + "}";
}

// Columns as a terminal shows them: CJK characters take two.
size_t Display_width(const std::string& text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte gives the sequence length and the top bits of the code point. For 拉 (E6 8B 89)
    // the length is 3 and c starts as 6, becomes 0x18B, then 0x62C9, which lies in 2E80 to A4CF
    // and so takes two columns.
    char32_t c = lead < 0x80 ? lead : lead < 0xE0 ? lead & 0x1F : lead < 0xF0 ? lead & 0x0F : lead & 0x07;
    // The bound on i + k stops at the end of a text that is cut off inside a character.
    for (size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                (c >= 0xFFE0 && c <= 0xFFE6);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

std::string Padded(const std::string& text, size_t width) {
  // Counted in columns, not bytes: 拉伸 is 6 bytes but 4 columns, so a width of 12 adds 8 blanks.
  // The comparison below keeps the unsigned subtraction from wrapping when the text is wider than
  // the column.
  size_t shown = Display_width(text);
  return text + std::string(shown < width ? width - shown : 0, ' ');
}

std::string Status_text(const Job_outcome& outcome) {
  std::string text = std::to_string(outcome.status) + " (" + Status_meaning_of(static_cast<int16_t>(outcome.status));
  // The higher range must be tested first, since 10 and above also passes the test for 1. A status
  // of 0 or less only closes the bracket.
  if (outcome.status >= 10) text += "; mark again)";
  else if (outcome.status >= 1) text += "; change the settings)";
  else text += ")";
  if (outcome.dialog) text += ", dialog " + outcome.dialog->caption + " open on tab " + std::to_string(outcome.dialog->tab);
  return text;
}

}  // namespace

std::string Message_meaning_text(const std::string& message) {
  const Message_meaning* meaning = Message_meaning_of(message);
  // A std::string must not be built from a null pointer, so a message without an entry gives "".
  // The table then leaves out the brackets, while the JSON keeps the empty string so that both
  // message lists stay aligned by index.
  return meaning != nullptr ? meaning->meaning : "";
}

std::string Float_text(float value) {
  char buffer[64];
  // to_chars ignores the locale and writes no terminating zero, so the string is built from the
  // range up to end. A non-finite value gives text such as "nan", which can appear in the table
  // but not in the JSON.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

std::string Outcome_json(const Job_outcome& outcome) {
  // The keys id, information, warnings, metadata and standard are left out when there is nothing
  // to say, but dialog is then written as null.
  return "{\"job\": " + Quoted(outcome.job) +
         (outcome.job_read.id.empty() ? "" : ", \"id\": " + Quoted(outcome.job_read.id)) + ", \"method\": " + Quoted(outcome.method) +
         ", \"status\": " + std::to_string(outcome.status) + ", \"status_meaning\": " +
         Quoted(Status_meaning_of(static_cast<int16_t>(outcome.status))) + ", \"area\": " + Json_float(outcome.area) +
         ", \"results\": " + Json_results(outcome) + ", \"points\": " + Json_points(outcome) +
         ", \"line\": " + Json_line(outcome.line) + ", \"messages\": " + Json_texts(outcome.messages) +
         ", \"message_meanings\": " + Json_message_meanings(outcome.messages) +
         ", \"events\": " + Json_texts(outcome.events) + ", \"dialog\": " + Json_dialog(outcome.dialog) +
         ", \"settings_file\": " + Quoted(outcome.settings_file) +
         (outcome.information.empty() ? "" : ", \"information\": " + Json_texts(outcome.information)) +
         (outcome.warnings.empty() ? "" : ", \"warnings\": " + Json_texts(outcome.warnings)) +
         (outcome.curve->metadata.empty() ? "" : ", \"metadata\": " + Json_texts(outcome.curve->metadata)) +
         (outcome.standard ? ", \"standard\": " + Standard_json(*outcome.standard) : "") + "}";
}

std::string Failure_json(const std::string& job, const std::string& error) {
  return "{\"job\": " + Quoted(job) + ", \"error\": " + Quoted(error) + "}";
}

std::string Outcome_table(const Job_outcome& outcome) {
  // 8 columns is the width of the longest labels, "metadata" and "settings". With a longest result
  // name of 10 columns the final width is 14: the name is indented by 2 and padded to 12, which
  // leaves two blanks before its value.
  size_t width = 8;
  for (const Named_result& result : outcome.results) width = std::max(width, Display_width(result.name));
  width += 4;  // labels, and two blanks between an indented name and its value
  std::ostringstream table;
  table << Padded("job", width) << outcome.job << '\n';
  if (!outcome.job_read.id.empty()) table << Padded("id", width) << outcome.job_read.id << '\n';
  table << Padded("method", width) << outcome.method << '\n';
  for (const std::string& line : outcome.curve->metadata) table << Padded("metadata", width) << line << '\n';
  table << Padded("status", width) << Status_text(outcome) << '\n';
  table << Padded("area", width) << Float_text(outcome.area) << " mm²\n";
  if (outcome.results.empty()) table << "(no results configured)\n";
  for (const Named_result& result : outcome.results) {
    table << "  " << Padded(result.name, width - 2);
    if (result.Computed()) table << Float_text(result.value) << '\n';
    else table << "—  (" << result.why << ")\n";
  }
  for (const std::string& message : outcome.messages) {
    table << Padded("message", width) << message;
    std::string meaning = Message_meaning_text(message);
    if (!meaning.empty()) table << "  (" << meaning << ")";
    table << '\n';
  }
  for (const std::string& line : outcome.information) table << Padded("note", width) << line << '\n';
  for (const std::string& line : outcome.warnings) table << Padded("warning", width) << line << '\n';
  table << Padded("settings", width) << outcome.settings_file << '\n';
  if (outcome.standard) table << Standard_table(*outcome.standard);
  return table.str();
}

}  // namespace tmet::jobs

