// tmet run on the recorded curves as their testing machines wrote them (a
// preamble, a units row, loads in kN, strain, stress in ksi): each gives the
// same method and standard results as the curve converted by hand to N and
// mm; the St1594 record in GBK, UTF-16, quoted and as an .xlsx workbook reads
// to the same numbers; files and channels that cannot be read are refused
// with the problem named.
#include <gtest/gtest.h>

#include <iconv.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "host_test_support.h"
#include "standard_curves.h"

using nlohmann::json;

namespace {

// tmet opens this path while running in the job folder, so it has to be valid from there as well.
std::string Recorded(const std::string& file) { return std::string(TMET_RECORDED_DIR) + "/" + file; }

// A file that cannot be opened fails the test but does not stop it; the caller goes on with empty
// text. Binary mode keeps the machine's own line ends.
std::string File_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both jobs of a comparison start from these settings, so a difference between their answers comes
// from reading the curve and not from the evaluation asked for.
const json Tensile_settings = {{"outputs", {"Fp", "σp", "Ft", "σt", "Fsu", "σsu", "FsL", "σsL", "Fb", "σb", "δgt",
                                            "δg", "E", "δ5"}},
                               {"specified", {"0.2"}},
                               {"total", "0.5"},
                               {"elastic", "slope"},
                               {"yield", "auto"}};

// A recorded file, how a job names its channels as the machine wrote them,
// and the specimen.
struct Recorded_case {
  std::string file;
  // Channels may be named here or in settings. The cases use both places: whichever one a case
  // leaves as an empty object adds nothing to the job.
  json curve;     // the "curve" block, without "file"
  json settings;  // added to Tensile_settings
  json specimen;
};

// GoogleTest finds this overload by the argument's type and prints the file name for a failing
// case, not the raw bytes of the struct.
void PrintTo(const Recorded_case& c, std::ostream* os) { *os << c.file; }

// The curve converted by hand (tests/support): loads in N, extensions in mm,
// written with every digit of the double.
std::string Converted_csv(const std::string& file) {
  Test_curve curve = Recorded_curve(file);
  std::string csv = "负荷,变形\n";
  // Seventeen significant digits bring a double back exactly. Each number takes at most 24
  // characters, so a row with comma, newline and terminator needs 51 of the 80 bytes.
  char row[80];
  for (size_t k = 0; k < curve.F.size(); ++k) {
    std::snprintf(row, sizeof row, "%.17g,%.17g\n", curve.F[k], curve.x[k]);
    csv += row;
  }
  return csv;
}

// Writes the job into the folder, where it stays for later runs, and returns the parsed output.
// After a failed run it reports the error text and returns an empty object, so callers assert that
// "results" is there before they compare answers.
json Run_json(const Job_folder& folder, const std::string& job_name, const json& job) {
  folder.Write(job_name, job.dump(2));
  Program_run run = Run_tmet(folder, {"run", job_name, "--json"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  return run.exit_status == 0 ? json::parse(run.out) : json::object();
}

json As_written_job(const Recorded_case& c, const std::string& curve_file) {
  json curve = c.curve;
  curve["file"] = curve_file;
  json settings = Tensile_settings;
  // Keys of the case replace equal keys of the common settings, and the others are added; the
  // shared constant is not touched because this is a copy.
  settings.update(c.settings);
  return {{"method", "拉伸试验"}, {"curve", curve}, {"settings", settings}, {"specimen", c.specimen}};
}

// Expects the test to have written converted.csv into the folder. The case's own settings are left
// out, because the channel names in them belong to the machine's file and not to the header
// Converted_csv writes.
json Converted_job(const Recorded_case& c) {
  json settings = Tensile_settings;
  settings["load"] = "负荷";
  settings["deformation"] = "变形";
  return {{"method", "拉伸试验"}, {"curve", "converted.csv"}, {"settings", settings}, {"specimen", c.specimen}};
}

// What two runs of one curve must share whatever the columns the channels
// are in: the method's answer and the standard evaluation's (but for the
// testing rates).
json Answer_of(const json& out) {
  // Reads through a const reference, where nlohmann::json does not create absent keys, so the
  // output must hold each key used here. A run that failed has to be stopped before this call.
  json answer = {{"status", out["status"]}, {"area", out["area"]}, {"results", out["results"]},
                 {"messages", out["messages"]}};
  // Only the row numbers of the points are compared, which do not depend on the column a channel
  // was read from.
  for (const json& point : out["points"]) answer["point_rows"].push_back(point["row"]);
  answer["line"] = {out["line"]["x"], out["line"]["y"]};
  json standard = out["standard"];
  // Which columns were read differs between the two files by design. The erasing works on a copy,
  // so the caller's output stays complete for its later checks.
  standard.erase("channels");
  // The testing rates and their warnings come from a time column, which the
  // conversion by hand leaves out (and names as the job does).
  if (standard.contains("further")) standard["further"].erase("rates");
  json warnings = json::array();
  for (const json& warning : standard["warnings"])
    if (warning.get<std::string>().find(" rate over the ") == std::string::npos) warnings.push_back(warning);
  standard["warnings"] = warnings;
  answer["standard"] = standard;
  return answer;
}


// The gauge length of 25.4 mm is also what turns strain into an extension: a strain of 0.01 mm/mm
// is 0.254 mm.
json Round_bar(double d, double lu) { return {{"shape", "圆形"}, {"a", d}, {"gauge", 25.4}, {"l0", 25.4}, {"lu", lu}}; }
json Sheet(double a, double b) { return {{"shape", "矩形"}, {"a", a}, {"b", b}, {"gauge", 50}}; }

const json Gibbons_curve = {{"load", "Load (kN)"}, {"deformation", "Strain (mm/mm)"}};
const json Sheet_settings = {{"load", "Load"}, {"deformation", "Tensile strain (Strain 1)"}};
// Load is given by column number, counted from 1, and as a stress, so the specimen's area is
// needed to get a force. For the bar of 6.35 mm diameter the area is about 31.67 mm², and 1 ksi
// (6.895 MPa) becomes about 218 N.
const json Matcal_curve = {{"load", {{"channel", 1}, {"unit", "ksi"}}},
                           {"deformation", {{"channel", "engineering_strain"}, {"unit", "mm/mm"}}}};
const json Matcal_bar = {{"shape", "圆形"}, {"a", 6.35}, {"gauge", 25.4}};

class Recorded_export_test : public testing::TestWithParam<Recorded_case> {};

// The same specimen goes into both jobs, and both run in one folder under different job names.
// Everything that Answer_of keeps must then be equal, not merely close.
TEST_P(Recorded_export_test, ReadsAsWrittenToTheResultsOfTheConvertedCurve) {
  const Recorded_case& c = GetParam();
  Job_folder folder;
  folder.Write("converted.csv", Converted_csv(c.file));
  json as_written = Run_json(folder, "as_written.json", As_written_job(c, Recorded(c.file)));
  json converted = Run_json(folder, "converted.json", Converted_job(c));
  ASSERT_TRUE(as_written.contains("results"));
  EXPECT_EQ(Answer_of(as_written), Answer_of(converted));
  // Equal answers alone would not show a unit mistake shared by both ways of reading; values
  // outside the range of metals would show up here.
  EXPECT_TRUE(Plausibility_warnings_of(as_written).empty()) << Warnings_text(as_written);
  EXPECT_FALSE(as_written["metadata"].empty());
}

// The two sheet files name their channels through the settings with an empty curve block, the
// others in the curve block, so both places for a channel name are exercised.
INSTANTIATE_TEST_SUITE_P(
    Recorded, Recorded_export_test,
    testing::Values(Recorded_case{"gibbons_1045N_1.csv", Gibbons_curve, json::object(), Round_bar(7.13, 32.3)},
                    Recorded_case{"gibbons_1045N_2.csv", Gibbons_curve, json::object(), Round_bar(7.08, 30.2)},
                    Recorded_case{"gibbons_1045N_3.csv", Gibbons_curve, json::object(), Round_bar(7.23, 30.1)},
                    Recorded_case{"bezborodow_St1594.csv", json::object(), Sheet_settings, Sheet(2.9, 11.7)},
                    Recorded_case{"bezborodow_Al5005.csv", json::object(), Sheet_settings, Sheet(3.0, 11.9)},
                    Recorded_case{"matcal_6061T6_CA-RD-01.csv", Matcal_curve, json::object(), Matcal_bar},
                    Recorded_case{"matcal_6061T6_CA-RD-02.csv", Matcal_curve, json::object(), Matcal_bar},
                    Recorded_case{"matcal_6061T6_CA-RD-03.csv", Matcal_curve, json::object(), Matcal_bar},
                    Recorded_case{"matcal_6061T6_CA-RD-04.csv", Matcal_curve, json::object(), Matcal_bar}),
    [](const testing::TestParamInfo<Recorded_case>& info) {
      // Test names may hold only letters, digits and underscores. The last four characters,
      // ".csv", are cut off and the rest is mapped, so "CA-RD-01" ends up as "CA_RD_01".
      std::string name = info.param.file.substr(0, info.param.file.size() - 4);
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// A metadata line that holds a number only is no row of the curve.
TEST(Recorded_export_test, ANumberAloneInTheMetadataIsNoRow) {
  Job_folder folder;
  // The lone 7 stands before the names row, so taking it for the first data row would lose the
  // channel names and the units that follow.
  folder.Write("curve.csv", "Specimen number\n7\nLoad,Extension\n(kN),(mm)\n0,0\n1,0.01\n2,0.02\n");
  json out = Run_json(folder, "job.json",
                      {{"method", "拉伸试验"},
                       {"curve", {{"file", "curve.csv"}, {"load", "Load"}, {"deformation", "Extension"}}},
                       {"settings", {{"outputs", {"Fb"}}}},
                       {"specimen", {{"shape", "圆形"}, {"a", 10}, {"gauge", 50}}}});
  // A list of two plain strings becomes a JSON array here, not a key with its value.
  EXPECT_EQ(out["metadata"], json({"Specimen number", "7"}));
  EXPECT_FLOAT_EQ(out["results"][0]["value"].get<float>(), 2.0f);  // Fb: 2 kN read as 2000 N
}

TEST(Recorded_export_test, ShowsThePreambleAndTheSpecimenColumnsAsMetadata) {
  Job_folder folder;
  Recorded_case sheet{"bezborodow_St1594.csv", json::object(), Sheet_settings, Sheet(2.9, 11.7)};
  json out = Run_json(folder, "sheet.json", As_written_job(sheet, Recorded(sheet.file)));
  // An assertion and not an expectation, because the next check reads element 4.
  ASSERT_EQ(out["metadata"].size(), 11u);
  EXPECT_EQ(out["metadata"][4], "Specimen properties : Thickness,2.9,mm");
  Recorded_case bar{"gibbons_1045N_2.csv", Gibbons_curve, json::object(), Round_bar(7.08, 30.2)};
  out = Run_json(folder, "bar.json", As_written_job(bar, Recorded(bar.file)));
  // Compares the whole list, so an extra or missing specimen entry fails as well as a wrong one.
  EXPECT_EQ(out["metadata"], json({"Original Length (mm): 25.4", "Original Diameter (mm): 7.08",
                                   "Final Length (mm): 30.2", "Final Diameter (mm): 5.5"}));
  // Runs the bar.json that Run_json has just left in the folder, this time without --json, to see
  // the same metadata in the printed table.
  Program_run table = Run_tmet(folder, {"run", "bar.json"});
  std::vector<std::string> lines = Lines_of(table.out);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    // The line has to start with the label; the entry may stand anywhere after it, so the column
    // widths of the table do not matter.
    return line.rfind("metadata ", 0) == 0 && line.find(" Original Diameter (mm): 7.08") != std::string::npos;
  })) << table.out;
}

// Channels the job renames for the component ("channels") are converted by
// the units of their columns in the file.
TEST(Recorded_export_test, ConvertsTheChannelsTheJobRenames) {
  Job_folder folder;
  Recorded_case bar{"gibbons_1045N_1.csv", Gibbons_curve, json::object(), Round_bar(7.13, 32.3)};
  json expected = Run_json(folder, "as_written.json", As_written_job(bar, Recorded(bar.file)));
  // The settings ask for the new names, which appear nowhere in the file, so the run works only if
  // the renaming takes place before the channels are looked up.
  Recorded_case renamed{"gibbons_1045N_1.csv", json::object(), {{"load", "负荷"}, {"deformation", "应变"}},
                        Round_bar(7.13, 32.3)};
  json job = As_written_job(renamed, Recorded(renamed.file));
  // Names go by position, so the third column becomes the load and the fourth the strain. The new
  // names carry no units: kN and mm/mm still have to come from the file, or the load would be a
  // thousand times too small.
  job["channels"] = {"时间", "位移", "负荷", "应变"};
  json out = Run_json(folder, "renamed.json", job);
  ASSERT_TRUE(out.contains("results"));
  EXPECT_EQ(Answer_of(out), Answer_of(expected));
}

// ------------------------------------------------------------ other forms

std::string Iconv(const std::string& text, const char* to) {
  // The target names decide about the byte order mark: with glibc "UTF-16" writes one at the start
  // and "UTF-16BE" does not, which is the difference between two of the form cases.
  iconv_t cd = iconv_open(to, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Room enough for the encodings used: ASCII doubles in UTF-16, Chinese characters shrink from
  // three bytes to two, and the 16 extra bytes hold a byte order mark even for a short text.
  std::string out(text.size() * 4 + 16, '\0');
  // iconv takes a pointer to non-const but only reads the input; the cast changes nothing in text.
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size(), out_left = out.size();
  char* at = out.data();
  EXPECT_NE(iconv(cd, &in, &in_left, &at, &out_left), static_cast<size_t>(-1));
  iconv_close(cd);
  // out_left is what iconv did not use, so this cuts the zero bytes left at the end. Left in, they
  // would become part of the file.
  out.resize(out.size() - out_left);
  return out;
}

// The St1594 record with Chinese channel names in its names row.
std::string St1594_chinese() {
  std::string text = File_text(Recorded("bezborodow_St1594.csv"));
  std::string names = "Time,Extension,Load,Tensile strain (Strain 1),Tensile stress";
  // If the record no longer holds this names row, find gives npos and replace throws, so a changed
  // record stops the test instead of going on untranslated.
  text.replace(text.find(names), names.size(), "时间,位移,负荷,应变,应力");
  return text;
}

// Every field of every line in double quotes, the load's name holding a
// comma and quotes of its own.
std::string St1594_quoted() {
  std::istringstream in(File_text(Recorded("bezborodow_St1594.csv")));
  std::string out, line;
  while (std::getline(in, line)) {
    // The opening quote of the line is set here, the loop puts "," between fields, and the closing
    // quote comes after it. A line a,b thus becomes "a","b", and an empty line becomes a pair of
    // quotes.
    std::string quoted = "\"", field;
    std::stringstream fields(line);
    bool first = true;
    while (std::getline(fields, field, ',')) {
      // Doubled quotes stand for one quote inside a quoted field, so the channel reads as Load,
      // cell "A", the name the quoted case asks for. Only a field that is exactly Load is changed.
      if (field == "Load") field = "Load, cell \"\"A\"\"";
      quoted += (first ? "" : "\",\"") + field;
      first = false;
    }
    out += quoted + "\"\r\n";
  }
  return out;
}

void Add_part(zip_t* archive, const char* name, const std::string& text) {
  // libzip reads the buffer when the archive is closed, long after a temporary text is gone, so it
  // gets a copy. The last argument 1 hands over ownership: libzip releases the copy with free,
  // which is why it comes from malloc.
  char* copy = static_cast<char*>(std::malloc(text.size()));
  std::memcpy(copy, text.data(), text.size());
  zip_source_t* source = zip_source_buffer(archive, copy, text.size(), 1);
  ASSERT_NE(source, nullptr);
  ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE), 0);
}

// The result goes between tags and not into attributes, so quotes may stay as they are. Bytes of
// UTF-8 characters pass through unchanged.
std::string Xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// Columns count from 0 and rows from 1: column 2 of row 5 is C5. One letter covers 26 columns, up
// to Z.
std::string Cell_reference(size_t column, size_t row) {
  return std::string(1, static_cast<char>('A' + column)) + std::to_string(row);
}

// A worksheet of the CSV's lines: numbers as numbers, texts as shared
// strings (the first) and inline strings (the others).
std::string Sheet_xml(const std::string& csv, std::vector<std::string>& shared) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  std::istringstream in(csv);
  std::string line;
  for (size_t row = 1; std::getline(in, line); ++row) {
    xml += "<row r=\"" + std::to_string(row) + "\">";
    std::stringstream fields(line);
    std::string field;
    for (size_t column = 0; std::getline(fields, field, ','); ++column) {
      // An empty field gets no cell, but the column still counts, so "1,,3" in row 2 gives A2 and
      // C2. Without this check strtod would stop at once at the terminator and the field would
      // pass for a number.
      if (field.empty()) continue;
      std::string at = " r=\"" + Cell_reference(column, row) + "\"";
      char* end = nullptr;
      std::strtod(field.c_str(), &end);
      // A number only if strtod used up the whole field: "2.9" is one, while "2.9 mm" goes in as
      // text.
      if (*end == '\0') xml += "<c" + at + "><v>" + field + "</v></c>";
      else if (column == 0) {
        // The cell holds the index of its text in the shared table, which is the table's size
        // before the text is added; the two lines must keep this order.
        xml += "<c" + at + " t=\"s\"><v>" + std::to_string(shared.size()) + "</v></c>";
        shared.push_back(Xml_escaped(field));
      } else {
        xml += "<c" + at + " t=\"inlineStr\"><is><t>" + Xml_escaped(field) + "</t></is></c>";
      }
    }
    xml += "</row>";
  }
  return xml + "</sheetData></worksheet>";
}

// Builds the smallest package the cases need: a workbook part, its relationships, two sheets and
// the shared strings. The curve is in the first sheet, and a second one makes the choice of sheet
// matter. A failed assertion in here returns only from this function, not from the test.
void Write_workbook(const std::string& path, const std::string& csv) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  const std::string main_ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
  const std::string rel_ns = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  Add_part(archive, "[Content_Types].xml",
           "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
  Add_part(archive, "xl/workbook.xml",
           "<?xml version=\"1.0\"?><workbook " + main_ns + " " + rel_ns +
               "><sheets><sheet name=\"Test 1\" sheetId=\"1\" r:id=\"rId1\"/>"
               "<sheet name=\"Notes\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>");
  // The ids tie the sheets of the workbook to their parts. One target is relative to the xl folder
  // and the other starts at the root of the package, the two ways such a path may be written.
  Add_part(archive, "xl/_rels/workbook.xml.rels",
           "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>");
  // One table serves both sheets, so indexes run on from the first to the second. It is complete
  // only after both Sheet_xml calls, hence the strings part is added last.
  std::vector<std::string> shared;
  Add_part(archive, "xl/worksheets/sheet1.xml", Sheet_xml(csv, shared));
  Add_part(archive, "xl/worksheets/sheet2.xml", Sheet_xml("tested by,someone\n", shared));
  std::string strings = "<?xml version=\"1.0\"?><sst " + main_ns + ">";
  // The texts were escaped when they were collected and must not be escaped again. Each sits in a
  // rich text run, so the reader has to look below the run for it.
  for (const std::string& text : shared) strings += "<si><r><t>" + text + "</t></r></si>";
  Add_part(archive, "xl/sharedStrings.xml", strings + "</sst>");
  // The file is written only on closing, so this result also covers the parts added above.
  ASSERT_EQ(zip_close(archive), 0);
}

struct Form_case {
  std::string name;
  std::string file;
  // Creates the curve file in the folder under the name held in file; the test calls it before any
  // run.
  std::function<void(const Job_folder&, const std::string&)> write;
  json curve;  // the curve block, without "file"
};

void PrintTo(const Form_case& c, std::ostream* os) { *os << c.name; }

// Fits the forms made from St1594_chinese, whose names row holds these two names.
const json Chinese_channels = {{"load", "负荷"}, {"deformation", "应变"}};

class Export_form_test : public testing::TestWithParam<Form_case> {};

TEST_P(Export_form_test, ReadsToTheNumbersOfTheRecordAsWritten) {
  const Form_case& c = GetParam();
  Job_folder folder;
  c.write(folder, c.file);
  Recorded_case original{"bezborodow_St1594.csv", json::object(), Sheet_settings, Sheet(2.9, 11.7)};
  // The expected answer is computed afresh from the untouched record, not stored, so a change in
  // the evaluation itself does not fail these cases.
  json expected = Run_json(folder, "original.json", As_written_job(original, Recorded(original.file)));
  Recorded_case form{c.file, c.curve, json::object(), Sheet(2.9, 11.7)};
  json out = Run_json(folder, "form.json", As_written_job(form, c.file));
  ASSERT_TRUE(out.contains("results"));
  EXPECT_EQ(Answer_of(out), Answer_of(expected));
  // Answer_of leaves out the metadata, so its number of lines is checked separately.
  EXPECT_EQ(out["metadata"].size(), 11u);
}

// The case without a byte order mark can be read only by judging the bytes themselves. In the
// quoted case 4 is the column number of the strain. The two workbook cases may share a file name,
// as each test has its own folder; one relies on the first sheet being taken, the other names it.
INSTANTIATE_TEST_SUITE_P(
    Forms, Export_form_test,
    testing::Values(
        Form_case{"gbk", "gbk.csv",
                  [](const Job_folder& f, const std::string& n) { f.Write(n, Iconv(St1594_chinese(), "GBK")); },
                  Chinese_channels},
        Form_case{"utf16_with_bom", "utf16.csv",
                  [](const Job_folder& f, const std::string& n) { f.Write(n, Iconv(St1594_chinese(), "UTF-16")); },
                  Chinese_channels},
        Form_case{"utf16be_without_bom", "utf16be.csv",
                  [](const Job_folder& f, const std::string& n) { f.Write(n, Iconv(St1594_chinese(), "UTF-16BE")); },
                  Chinese_channels},
        Form_case{"utf8_with_bom", "bom.csv",
                  [](const Job_folder& f, const std::string& n) { f.Write(n, "\xEF\xBB\xBF" + St1594_chinese()); },
                  Chinese_channels},
        Form_case{"quoted", "quoted.csv", [](const Job_folder& f, const std::string& n) { f.Write(n, St1594_quoted()); },
                  {{"load", "Load, cell \"A\""}, {"deformation", 4}}},
        Form_case{"xlsx_first_sheet", "curve.xlsx",
                  [](const Job_folder& f, const std::string& n) { Write_workbook(f.File(n), St1594_chinese()); },
                  Chinese_channels},
        Form_case{"xlsx_named_sheet", "curve.xlsx",
                  [](const Job_folder& f, const std::string& n) { Write_workbook(f.File(n), St1594_chinese()); },
                  {{"sheet", "Test 1"}, {"load", "负荷"}, {"deformation", "应变"}}}),
    [](const testing::TestParamInfo<Form_case>& info) { return info.param.name; });

// ------------------------------------------------------------ refusals

struct Refusal_case {
  std::string name;
  std::string content;  // of curve.csv
  json curve;           // the curve block, without "file"
  // Only a part, so that a case need not repeat what tmet prints before or after it.
  std::string message;  // a part of the error line
};

void PrintTo(const Refusal_case& c, std::ostream* os) { *os << c.name; }

class Export_refusal_test : public testing::TestWithParam<Refusal_case> {};

TEST_P(Export_refusal_test, NamesTheProblem) {
  const Refusal_case& c = GetParam();
  Job_folder folder;
  folder.Write("curve.csv", c.content);
  json curve = c.curve;
  curve["file"] = "curve.csv";
  // The specimen has no gauge length on purpose: the case of a strain channel without one depends
  // on that.
  folder.Write("job.json", json({{"method", "拉伸试验"}, {"curve", curve}, {"specimen", {{"shape", "圆形"}, {"a", 10}}}})
                               .dump());
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  // A refused input has to end with status 2; a crash would give -1 instead, and a program that
  // could not be started 127.
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

const std::string Export_text = "Operator,Li\nLoad,Strain\n(kN),(%)\n0,0\n1,0.1\n2,0.2\n";

// The Latin-1 degree sign 0xB0 is followed by a closing bracket, which cannot be the second byte
// of a GBK character, so that reading fails as well. The broken workbook begins with the signature
// of a zip file and is named curve.csv, so it is its content that makes it an Excel file. Two unit
// cases differ on purpose: "mm" is a known unit of the wrong kind, "tonnes" is not known at all.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Export_refusal_test,
    testing::Values(
        Refusal_case{"latin1", "Kraft (N),Winkel (\xB0)\n0,0\n1,1\n", json::object(),
                     "curve.csv: line 1: byte 0xB0 is not UTF-8, and the file is not GBK or UTF-16 text either"},
        Refusal_case{"broken_workbook", std::string("PK\x03\x04", 4) + "not a zip", json::object(),
                     "curve.csv: an Excel file that cannot be opened"},
        Refusal_case{"unknown_channel", Export_text, {{"load", "Force"}},
                     "the load channel \"Force\" is neither a channel of the curve (\"Load\", \"Strain\") nor a column "
                     "number from 1 to 2"},
        Refusal_case{"column_out_of_range", Export_text, {{"load", 3}}, "nor a column number from 1 to 2"},
        Refusal_case{"strain_without_gauge", Export_text, {{"load", "Load"}, {"deformation", "Strain"}},
                     "the deformation channel \"Strain\" holds strain (%): give its \"gauge\" in mm"},
        Refusal_case{"unit_of_another_kind", Export_text, {{"load", {{"channel", "Load"}, {"unit", "mm"}}}},
                     "the load channel \"Load\": \"mm\" is not a unit of force (N, kN, lbf, kgf) or stress"},
        Refusal_case{"unknown_unit", Export_text, {{"load", {{"channel", "Load"}, {"unit", "tonnes"}}}},
                     "\"curve.load.unit\": \"tonnes\" is not a unit tmet knows"},
        Refusal_case{"unclosed_quote", "\"Load,Strain\n0,0\n", json::object(), "line 1: a quote opened here is never closed"},
        Refusal_case{"value_not_a_number", Export_text + "3,x\n", {{"load", "Load"}}, "line 7: \"x\" (column 2) is not a number"}),
    [](const testing::TestParamInfo<Refusal_case>& info) { return info.param.name; });

}  // namespace
