/*
 * Reads one sheet of an Excel workbook held in memory into rows of cell texts. The way to the
 * sheet runs through three parts of the zip archive: xl/workbook.xml gives the relationship id,
 * the relationships file turns it into a part name, and that part holds the cells. Parse_xml feeds
 * each part to a small handler whose Start, Text and End methods collect what is needed. The
 * shared strings must be parsed before the sheet, because Sheet_cells looks up their indexes as
 * each cell closes.
 */
#include "jobs/xlsx_sheet.h"

#include <expat.h>

#include <charconv>
#include <cstring>
#include <map>
#include <memory>

#include "jobs/host_error.h"
#include "jobs/input_file.h"
#include "jobs/zip_library.h"

namespace tmet::jobs {

namespace {

// The workbook's zip archive, read from memory.
class Archive {
 public:
  // A constructor that throws gets no destructor call, so the failing path releases the source and
  // the error itself. Once the archive is open it owns the source, which must then not be freed
  // separately.
  Archive(const std::string& bytes, const std::string& path) : zip_(Loaded_zip_library(path)), path_(path) {
    zip_error_t error;
    zip_.error_init(&error);
    // The 0 leaves ownership of the buffer with the caller, and libzip does not copy it: bytes
    // must outlive this object.
    zip_source_t* source = zip_.source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) archive_ = zip_.open_from_source(source, ZIP_RDONLY, &error);
    if (!archive_) {
      if (source) zip_.source_free(source);
      std::string why = zip_.error_strerror(&error);
      zip_.error_fini(&error);
      throw Host_error(path, "an Excel file that cannot be opened (" + why + "): save it as CSV");
    }
    zip_.error_fini(&error);
  }
  ~Archive() { zip_.discard(archive_); }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // The part's text, or nothing when the archive has no such part.
  std::optional<std::string> Part(const std::string& name) const {
    zip_stat_t stat;
    if (zip_.stat(archive_, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
    // The size the archive states is checked before memory of that size is allocated for the part.
    if (stat.size > Most_curve_file_bytes) Fail_too_large(path_, "workbook part " + name, Most_curve_file_bytes);
    std::unique_ptr<zip_file_t, decltype(zip_.fclose)> file(zip_.fopen(archive_, name.c_str(), 0), zip_.fclose);
    if (!file) return std::nullopt;
    std::string text(static_cast<size_t>(stat.size), '\0');
    zip_int64_t got = zip_.fread(file.get(), text.data(), text.size());
    // A short read is an error too; otherwise the end of the text would be left as zero bytes.
    if (got < 0 || static_cast<size_t>(got) != text.size())
      throw Host_error(path_, "the workbook's part " + name + " cannot be read");
    return text;
  }

  std::string Needed_part(const std::string& name) const {
    auto text = Part(name);
    if (!text) throw Host_error(path_, "an Excel file without its part " + name + ": save it as CSV");
    return *text;
  }

 private:
  const Zip_library& zip_;
  std::string path_;
  zip_t* archive_ = nullptr;
};

// An element seen by the XML parser: its local name (the part after a
// prefix) and its attributes.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// "r:id" becomes "id", so the handlers work whatever prefix the workbook binds to a namespace.
std::string Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Parses XML text, calling start for each element opened, text for the
// characters inside and end for each element closed.
template <class Handler>
void Parse_xml(const std::string& text, Handler& handler, const std::string& path, const std::string& part) {
  // The smart pointer frees the parser on the throwing path as well.
  std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
  XML_SetUserData(parser.get(), &handler);
  XML_SetElementHandler(
      parser.get(),
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        Element element{Local(name), {}};
        // Expat passes names and values in turn, ended by a null pointer, hence the step of 2.
        for (size_t k = 0; attributes[k]; k += 2) element.attributes[Local(attributes[k])] = attributes[k + 1];
        static_cast<Handler*>(data)->Start(element);
      },
      [](void* data, const XML_Char* name) { static_cast<Handler*>(data)->End(Local(name)); });
  XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
    // The characters are not zero-terminated, and one run of text may arrive in several calls;
    // handlers that keep text therefore append.
    static_cast<Handler*>(data)->Text(std::string(s, static_cast<size_t>(length)));
  });
  // The final 1 says that this is the whole document, so text that breaks off inside an element is
  // an error.
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR)
    throw Host_error(path, "the workbook's part " + part + " is not well-formed XML (line " +
                               std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                               XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
}

// Keeps the sheets in workbook order, which decides the sheet read when none is named. A missing
// attribute is kept as empty text, so the sheet still appears in the list of names an error gives.
struct Sheet_list {
  std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
  void Start(const Element& e) {
    if (e.name == "sheet") sheets.emplace_back(e.attributes.count("name") ? e.attributes.at("name") : "",
                                               e.attributes.count("id") ? e.attributes.at("id") : "");
  }
  void End(const std::string&) {}
  void Text(const std::string&) {}
};

struct Relationships {
  std::map<std::string, std::string> targets;
  void Start(const Element& e) {
    if (e.name == "Relationship" && e.attributes.count("Id") && e.attributes.count("Target"))
      targets[e.attributes.at("Id")] = e.attributes.at("Target");
  }
  void End(const std::string&) {}
  void Text(const std::string&) {}
};

// The shared strings: each <si> the text of its <t> elements.
struct Shared_strings {
  std::vector<std::string> strings;
  bool in_item = false, in_text = false;
  void Start(const Element& e) {
    if (e.name == "si") {
      in_item = true;
      // The entry is added when the item opens, so an item without text still takes its place and
      // the indexes after it stay right.
      strings.emplace_back();
    } else if (e.name == "t" && in_item) {
      in_text = true;
    }
  }
  void End(const std::string& name) {
    if (name == "si") in_item = false;
    if (name == "t") in_text = false;
  }
  void Text(const std::string& text) {
    // Formatted text is split over several <t> elements, which are joined here: "R" and "m" give
    // "Rm". Since in_text is set only inside an item, there is a last string to append to.
    if (in_text) strings.back() += text;
  }
};

// The column of a cell reference ("C12" is 2), or -1.
long Column_of_reference(const std::string& reference) {
  // Letters count as digits of base 26 with A as 1: "AB7" gives 1 * 26 + 2 = 28, so index 27. The
  // limit is Excel's last column, XFD, and also bounds how far a single reference can widen a row.
  long column = 0;
  size_t k = 0;
  for (; k < reference.size() && reference[k] >= 'A' && reference[k] <= 'Z'; ++k)
    column = column * 26 + (reference[k] - 'A' + 1);
  return k == 0 || column > 16384 ? -1 : column - 1;
}

// A whole number of a text, or 0 (the parser's callbacks must not throw
// through expat).
size_t Whole_number(const std::string& text) {
  size_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// Builds the rows while the sheet is parsed: Start opens a row or cell, Text gathers the value and
// End stores it. Rows the file leaves out are not filled in, so a row is known by its number, not
// by its position in the list. shared is a reference and must stay alive throughout parsing.
struct Sheet_cells {
  const std::vector<std::string>& shared;
  std::string failure;  // the first thing wrong, reported once parsed
  std::vector<Sheet_row> rows;
  std::string type, value;
  long column = -1;
  bool in_value = false;

  void Start(const Element& e) {
    if (e.name == "row") {
      Sheet_row row;
      // A row without a number follows the one before it; the first is 1.
      row.number = rows.empty() ? 1 : rows.back().number + 1;
      if (e.attributes.count("r")) row.number = Whole_number(e.attributes.at("r"));
      rows.push_back(std::move(row));
    } else if (e.name == "c" && !rows.empty()) {
      type = e.attributes.count("t") ? e.attributes.at("t") : "";
      // A cell without a reference goes after the last cell stored in its row.
      column = e.attributes.count("r") ? Column_of_reference(e.attributes.at("r"))
                                       : static_cast<long>(rows.back().cells.size());
      value.clear();
    } else if (e.name == "v" || e.name == "t") {
      // <v> holds a number or a shared string index, <t> the text of a cell that carries its
      // string itself.
      in_value = true;
    }
  }
  void End(const std::string& name) {
    if (name == "v" || name == "t") in_value = false;
    if (name != "c" || rows.empty() || column < 0) return;
    std::string text = value;
    // Only type "s" is looked up; other cells keep their text as the file has it.
    if (type == "s") {
      size_t index = Whole_number(value);
      if (index >= shared.size() && failure.empty())
        failure = "the sheet names shared string " + value + ", which is not there";
      text = index < shared.size() ? shared[index] : "";
    }
    std::vector<std::string>& cells = rows.back().cells;
    // Cells may be left out of the file: a row that starts at C5 grows to three cells, with A and
    // B empty.
    if (cells.size() <= static_cast<size_t>(column)) cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = text;
  }
  void Text(const std::string& text) {
    if (in_value) value += text;
  }
};

// The part of a relationship target, relative to xl/ or absolute.
std::string Part_of_target(const std::string& target) {
  // Names in the archive have no leading slash: "/xl/worksheets/sheet1.xml" and
  // "worksheets/sheet1.xml" both lead to "xl/worksheets/sheet1.xml".
  if (!target.empty() && target.front() == '/') return target.substr(1);
  return "xl/" + target;
}

}  // namespace

std::vector<Sheet_row> Read_xlsx_sheet(const std::string& bytes, const std::string& path,
                                       const std::optional<std::string>& sheet) {
  Archive archive(bytes, path);
  Sheet_list list;
  Parse_xml(archive.Needed_part("xl/workbook.xml"), list, path, "xl/workbook.xml");
  if (list.sheets.empty()) throw Host_error(path, "the workbook has no sheets");
  std::string id = list.sheets.front().second;
  if (sheet) {
    std::string names;
    // Clearing the first sheet's id keeps an unknown name from silently reading that sheet.
    id.clear();
    for (const auto& [name, rid] : list.sheets) {
      if (name == *sheet) id = rid;
      names += (names.empty() ? "\"" : ", \"") + name + "\"";
    }
    if (id.empty()) throw Host_error(path, "the workbook has no sheet \"" + Excerpt(*sheet) + "\" (it has " + names + ")");
  }
  Relationships relationships;
  Parse_xml(archive.Needed_part("xl/_rels/workbook.xml.rels"), relationships, path, "xl/_rels/workbook.xml.rels");
  if (!relationships.targets.count(id)) throw Host_error(path, "the workbook does not say where its sheet is");
  Shared_strings shared;
  // This part may be absent, as in a workbook with numbers only; any shared string index in the
  // sheet is then reported as a failure.
  if (auto strings = archive.Part("xl/sharedStrings.xml")) Parse_xml(*strings, shared, path, "xl/sharedStrings.xml");
  std::string part = Part_of_target(relationships.targets.at(id));
  Sheet_cells cells{shared.strings, {}, {}, {}, {}, -1, false};
  Parse_xml(archive.Needed_part(part), cells, path, part);
  if (!cells.failure.empty()) throw Host_error(path, cells.failure);
  return cells.rows;
}

}  // namespace tmet::jobs
