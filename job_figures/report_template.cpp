/*
 * Turns a JSON template into a checked Report_template and answers which results it shows.
 * Read_report_template loads and parses the text, then hands the root to a temporary
 * Template_reader, which refuses unknown keys before it converts the known ones. Each problem it
 * finds ends in Fail, which throws a Host_error carrying the template's path, so a caller gets
 * either a complete template or an exception.
 */
#include "job_figures/report_template.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/job.h"

namespace tmet::job_figures {

namespace {

using jobs::Host_error;
using nlohmann::json;

constexpr uint64_t Template_most_bytes = 1 << 20;

struct Template_reader {
  // A reference, not a copy: the string must outlive the reader.
  const std::string& path;

  [[noreturn]] void Fail(const std::string& what) const { throw Host_error(path, what); }

  std::vector<std::string> Texts(const json& root, const char* name) const {
    // On a const json, operator[] requires the key to exist, so Read tests contains before it
    // calls Texts or Text.
    const json& value = root[name];
    if (!value.is_array()) Fail(std::string("\"") + name + "\" must be a list of texts");
    std::vector<std::string> texts;
    for (const json& entry : value) {
      if (!entry.is_string()) Fail(std::string("\"") + name + "\" must be a list of texts");
      texts.push_back(entry.get<std::string>());
    }
    return texts;
  }

  std::string Text(const json& root, const char* name) const {
    if (!root[name].is_string()) Fail(std::string("\"") + name + "\" must be a text");
    return root[name].get<std::string>();
  }

  // The set serves the lookup, while the list keeps the order of Metadata_fields for the error
  // message. An empty list and repeated keys pass.
  void Check_fields(const std::vector<std::string>& fields) const {
    std::set<std::string> keys;
    std::string list;
    for (const jobs::Metadata_field& field : jobs::Metadata_fields()) {
      keys.insert(field.key);
      list += std::string(list.empty() ? "" : ", ") + field.key;
    }
    for (const std::string& field : fields)
      if (keys.count(field) == 0) Fail("\"fields\" names \"" + field + "\", which is none of " + list);
  }

  std::string Logo(const std::string& logo) const {
    std::filesystem::path file(logo);
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // "lab/t.json" with "logo.png" gives "lab/logo.png". A template named without a folder leaves
    // the logo relative to the working directory.
    if (file.is_relative() && !folder.empty()) file = folder / file;
    std::string bytes = jobs::Read_input_file(file.string(), "logo", 16u << 20);
    // compare clamps to the bytes present, so a file shorter than the signature is unequal and
    // needs no length test.
    bool png = bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    bool jpeg = bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
    if (!png && !jpeg) Fail("\"logo\" " + file.string() + " is neither a PNG nor a JPEG file");
    return file.string();
  }

  Report_template Read(const json& root) const {
    if (!root.is_object()) Fail("the template must be a JSON object");
    static const std::set<std::string> known = {"language", "fields", "quantities", "logo", "title", "signatures"};
    for (const auto& item : root.items())
      if (known.count(item.key()) == 0) Fail("unknown field \"" + item.key() + "\"");
    // A key left out keeps its default, which differs from an empty list: "quantities": [] makes
    // Shows return false for every name.
    Report_template result;
    if (root.contains("language")) {
      std::string language = Text(root, "language");
      if (language != "zh" && language != "en") Fail("\"language\" must be \"zh\" or \"en\", not \"" + language + "\"");
      result.language = language == "en" ? figure::Figure_language::English : figure::Figure_language::Chinese;
    }
    if (root.contains("fields")) {
      result.fields = Texts(root, "fields");
      Check_fields(*result.fields);
    }
    if (root.contains("quantities")) result.quantities = Texts(root, "quantities");
    if (root.contains("logo")) result.logo_path = Logo(Text(root, "logo"));
    if (root.contains("title")) result.title = Text(root, "title");
    if (root.contains("signatures")) result.signatures = Texts(root, "signatures");
    return result;
  }
};

}  // namespace

bool Report_template::Shows(const std::string& name) const {
  if (!quantities) return true;
  // "Rm(MPa)" gives "Rm". Without a parenthesis find returns npos and substr keeps the whole name.
  std::string symbol = name.substr(0, name.find('('));
  for (const std::string& wanted : *quantities)
    if (wanted == name || wanted == symbol) return true;
  return false;
}

Report_template Read_report_template(const std::string& path) {
  std::string text = jobs::Read_input_file(path, "report template", Template_most_bytes);
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& error) {
    throw Host_error(path, std::string("not JSON: ") + error.what());
  }
  return Template_reader{path}.Read(root);
}

}  // namespace tmet::job_figures
