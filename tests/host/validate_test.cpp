// tmet validate: the reference cases of validation/ pass, with the table a
// laboratory files (version, build, date, one line per check, the verdict);
// a reference value altered in a copy fails that case by name with exit
// status 1; a folder of the user's own cases runs beside them; a broken
// references.json is an error naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "host_test_support.h"

using nlohmann::json;

namespace {

const std::filesystem::path References = TMET_VALIDATION_DIR;

json References_json() {
  std::ifstream in(References / "references.json");
  return json::parse(in);
}

// The table's line of a case's check, or "".
std::string Line_of(const std::string& table, const std::string& case_name, const std::string& quantity) {
  // rfind with position 0 tests the start of the line. The blank after the case name keeps a
  // longer name with the same beginning from matching, and the blanks around the quantity keep a
  // short one such as "n" from matching inside a word.
  for (const std::string& line : Lines_of(table))
    if (line.rfind(case_name + " ", 0) == 0 && line.find(" " + quantity + " ") != std::string::npos) return line;
  return "";
}

// A copy of the reference folder in the test's folder, with the value of
// one check changed.
std::string Altered_copy(const Job_folder& folder, const std::string& case_name, const std::string& quantity,
                         double value) {
  std::filesystem::path copy = folder.Path() / "references";
  // Copies the files that lie directly in the folder, so the jobs and curves named by the cases go
  // along with references.json.
  std::filesystem::copy(References, copy);
  json cases = References_json();
  // Both loops take references, since the change has to reach `cases` itself. A case or quantity
  // that is not found leaves the copy as it was.
  for (json& c : cases["cases"])
    if (c["case"] == case_name)
      for (json& check : c["expect"])
        if (check["quantity"] == quantity) check["value"] = value;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the program reads it.
  std::ofstream(copy / "references.json") << cases.dump(2);
  return copy.string();
}

TEST(Validate_test, ReferenceCasesPassWithTheTableALaboratoryFiles) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, {"validate"});
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("version     0."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("build       "), std::string::npos);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("date        20[0-9]{2}-[0-9]{2}-[0-9]{2}T")));
  EXPECT_NE(run.out.find("references  " + References.string()), std::string::npos);
  size_t checks = 0;
  // Kept in a variable because a range-for over References_json()["cases"] would walk through a
  // document already destroyed.
  json references = References_json();
  for (const json& c : references["cases"])
    for (const json& check : c["expect"]) {
      ++checks;
      std::string line = Line_of(run.out, c["case"], check["quantity"]);
      // A check without a line in the table gives an empty string here and fails in the same way
      // as a line that does not say pass.
      EXPECT_NE(line.find("pass"), std::string::npos) << c["case"] << " " << check["quantity"] << ": " << line;
    }
  // Without a lower bound, a references file with hardly any cases would pass the loop above with
  // nothing tested.
  EXPECT_GE(checks, 30u);
  // The number of checks is counted from the file, but the 6 cases are written out. A new
  // reference case also changes the 8 in UsersOwnCasesRunBesideTheReferences and the verdict
  // looked for in the PDF.
  EXPECT_NE(run.out.find("verdict     PASS: 6 cases, " + std::to_string(checks) + " checks, 0 failed"),
            std::string::npos) << run.out;
  // The settings file of the test's folder is neither read nor written.
  EXPECT_FALSE(folder.Exists("tmet.ini"));
}

TEST(Validate_test, AlteredReferenceValueFailsItsCaseByName) {
  Job_folder folder;
  std::string copy = Altered_copy(folder, "matcal_6061T6_CA-RD-03", "Rm", 335.0);
  // Leaves out the built-in references, so the altered copy alone decides the verdict.
  Program_run run = Run_tmet(folder, {"validate", "--without-builtin", copy});
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  std::string line = Line_of(run.out, "matcal_6061T6_CA-RD-03", "Rm");
  EXPECT_NE(line.find("FAIL"), std::string::npos) << run.out;
  EXPECT_NE(line.find("335"), std::string::npos) << line;
  // Another check of the same case still passes, so the failure belongs to the one value and not
  // to the whole case.
  EXPECT_NE(Line_of(run.out, "matcal_6061T6_CA-RD-03", "Rp0.2").find("pass"), std::string::npos);
  EXPECT_NE(run.out.find("verdict     FAIL:"), std::string::npos) << run.out;
  // The leading blank rules out counts such as 11 or 21.
  EXPECT_NE(run.out.find(" 1 failed"), std::string::npos) << run.out;
}

TEST(Validate_test, UsersOwnCasesRunBesideTheReferences) {
  Job_folder folder;
  // The folder has to exist before the files are copied and references.json is written into it.
  std::filesystem::create_directory(folder.Path() / "lab");
  for (const char* file : {"segments.json", "segments.csv"})
    std::filesystem::copy(References / file, folder.Path() / "lab" / file);
  // Both cases use the same job. One expectation can be met and the other asks for a quantity that
  // this curve does not have, so a single run shows a pass and a failure side by side.
  json cases = {{"cases",
                 {{{"case", "lab-bar-Rm"}, {"job", "segments.json"},
                   {"expect", {{{"quantity", "Rm"}, {"value", 500}, {"tolerance", 0.01}}}}},
                  {{"case", "lab-bar-ReH"}, {"job", "segments.json"},
                   {"expect", {{{"quantity", "ReH"}, {"value", 300}, {"tolerance", 1}}}}}}}};
  folder.Write("lab/references.json", cases.dump());
  Program_run run = Run_tmet(folder, {"validate", "lab"});
  // One failed check is enough for exit status 1, although the other cases pass.
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  EXPECT_NE(Line_of(run.out, "lab-bar-Rm", "Rm").find("pass"), std::string::npos) << run.out;
  // The straight segments have no upper yield point: the check fails with why.
  std::string ReH = Line_of(run.out, "lab-bar-ReH", "ReH");
  EXPECT_NE(ReH.find("FAIL  ReH refused: no upper yield point"), std::string::npos) << run.out;
  // hollomon is not among the cases written above, so its line shows that the built-in references
  // ran too.
  EXPECT_NE(Line_of(run.out, "hollomon", "n").find("pass"), std::string::npos) << run.out;
  // The 6 built-in cases and the 2 of the lab folder.
  EXPECT_NE(run.out.find("verdict     FAIL: 8 cases"), std::string::npos) << run.out;
}

TEST(Validate_test, BrokenReferenceFileIsAnErrorNamingIt) {
  Job_folder folder;
  std::filesystem::create_directory(folder.Path() / "lab");
  // The only expectation has a quantity but no value. The name x.json is given without such a file
  // being written, so the message must come from checking references.json itself.
  folder.Write("lab/references.json", R"({"cases": [{"case": "x", "job": "x.json", "expect": [{"quantity": "Rm"}]}]})");
  Program_run run = Run_tmet(folder, {"validate", "--without-builtin", "lab"});
  // Status 2 stands for input that cannot be used, while a check that fails gives 1.
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tmet: lab/references.json: cases[0].expect[0]: \"value\" must be a number\n");
  EXPECT_TRUE(run.out.empty());
}

#if defined(TMET_HOST_HAS_FIGURES)
TEST(Validate_test, ReportWritesTheTableAsPdf) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, {"validate", "--report", "validation.pdf"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  ASSERT_TRUE(folder.Exists("validation.pdf"));
  // pdftotext writes to standard output because of the final "-", and -layout keeps the columns in
  // place. popen starts a shell and so succeeds even if the tool is missing; the text is then
  // empty and the searches below fail.
  FILE* pipe = ::popen(("pdftotext -layout '" + folder.File("validation.pdf") + "' -").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  // fread returns 0 at the end of the output. The buffer has no terminating zero, so exactly n
  // bytes are appended.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  for (const char* part : {"validation of the standard evaluation", "version", "matcal_6061T6_CA-RD-04", "hollomon",
                           "PASS: 6 cases, 0 failed"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}
#endif

}  // namespace
