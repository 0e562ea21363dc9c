// Jobs that cannot be run: one line "tmet: FILE: what is wrong" on standard
// error, exit status 2, nothing on standard output and no plot written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string_view>

#include "host_test_support.h"
#include <tmet/version.h>

using nlohmann::json;

namespace {

const std::string Good_curve = "负荷,变形\n0,0\n100,0.01\n200,0.02\n150,0.03\n";

struct Bad_input_case {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::string expected_error;                               // the whole line
};

void PrintTo(const Bad_input_case& bad, std::ostream* os) { *os << bad.name; }

class Bad_input_test : public ::testing::TestWithParam<Bad_input_case> {};

TEST_P(Bad_input_test, PrintsOneLineExitsWith2AndWritesNothing) {
  Job_folder folder;
  for (const auto& [name, content] : GetParam().files) folder.Write(name, content);
  std::vector<std::string> files_before = folder.Files();
  Program_run run = Run_tmet(folder, {"run", "job.json", "--plot", "out.svg"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().expected_error + "\n");
  EXPECT_EQ(folder.Files(), files_before);  // no plot, no temporary file, no settings file
}

std::string Tensile_job(const json& extra = json::object()) { return Job_json("拉伸试验", "curve.csv", extra); }

INSTANTIATE_TEST_SUITE_P(
    Job, Bad_input_test,
    ::testing::Values(
        Bad_input_case{"MissingJobFile", {}, "tmet: job.json: cannot read the job file: No such file or directory"},
        Bad_input_case{"MissingCurveFile",
                       {{"job.json", Tensile_job()}},
                       "tmet: curve.csv: cannot read the curve file: No such file or directory"},
        // Line 2: 2 blanks, "method" (columns 3..10), ": " , "拉伸试验" in
        // quotes (13..18), ", " , "curve" (21..27), ": ", and the "}" where a
        // value belongs at column 30; columns count characters.
        Bad_input_case{"BadJson",
                       {{"job.json", "{\n  \"method\": \"拉伸试验\", \"curve\": }\n"}},
                       "tmet: job.json: bad JSON at line 2, column 30: syntax error while parsing value - "
                       "unexpected '}'; expected '[', '{', or a literal"},
        Bad_input_case{"CurveRowWithTooFewColumns",
                       {{"job.json", Tensile_job()}, {"curve.csv", "# comment\n负荷,变形\n0,0\n\n100\n"}},
                       "tmet: curve.csv: line 5: 1 value, but the first line names 2 channels"},
        Bad_input_case{"CurveRowWithTooManyColumns",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷,变形\n0,0,0\n"}},
                       "tmet: curve.csv: line 2: 3 values, but the first line names 2 channels"},
        Bad_input_case{"CurveValueNotANumber",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷,变形\n0,0\n100,0.0x1\n"}},
                       "tmet: curve.csv: line 3: \"0.0x1\" (column 2) is not a number"},
        Bad_input_case{"CurveValueBeyondFloatRange",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷,变形\n1e39,0\n"}},
                       "tmet: curve.csv: line 2: \"1e39\" (column 1) is beyond the 32-bit float range"},
        Bad_input_case{
            "UnknownOutputSymbol",
            {{"job.json", Tensile_job({{"settings", {{"outputs", {"Fb", "Fbc"}}}}})}, {"curve.csv", Good_curve}},
            "tmet: job.json: \"Fbc\" is not an output of 拉伸试验 (its outputs: Fp, σp, Ft, σt, Fs, σs, "
            "Fsu, σsu, FsL, σsL, Fb, σb, δs, δgt, δg, E, δ5, Fj)"},
        Bad_input_case{"FieldOfWrongType",
                       {{"job.json", Tensile_job({{"marks", {{"points", json::array({json::array({"12", 0})})}}}})},
                        {"curve.csv", Good_curve}},
                       "tmet: job.json: \"marks.points[0][0]\" must be a whole number from -2147483648 to 2147483647"},
        Bad_input_case{"UnknownField",
                       {{"job.json", Tensile_job({{"setings", json::object()}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: unknown field \"setings\""},
        Bad_input_case{"MoreChannelNamesThanColumns",
                       {{"job.json", Tensile_job({{"channels", {"A", "B", "C"}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"channels\" names 3 channels, but the curve curve.csv has 2 columns"},
        // A specimen value that the component cannot convert is found before
        // anything runs, also when a settings block would have been saved.
        Bad_input_case{"SpecimenValueNotANumber",
                       {{"job.json", Tensile_job({{"specimen", {{"spare1", "ten"}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"specimen.spare1\": type mismatch: \"ten\" is not a number"},
        // Values of a job are read wholly: a box of the dialog would take
        // the leading number of "2O" (2) or of "abc" (0, the slope mode).
        Bad_input_case{"ElasticBoundNotANumber",
                       {{"job.json", Tensile_job({{"settings", {{"elastic", {"abc", "50"}}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"settings.elastic[0]\" must be a number, not \"abc\""},
        Bad_input_case{"ElasticBoundWithALetter",
                       {{"job.json", Tensile_job({{"settings", {{"elastic", {"10", "5O"}}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"settings.elastic[1]\" must be a number, not \"5O\""},
        Bad_input_case{"SpecifiedValueWithALetter",
                       {{"job.json", Tensile_job({{"settings", {{"specified", {"0.2x"}}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"settings.specified[0]\" must be a number or \"不输出\", not \"0.2x\""},
        Bad_input_case{"TotalNotANumber",
                       {{"job.json", Tensile_job({{"settings", {{"total", "half"}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"settings.total\" must be a number or \"不输出\", not \"half\""},
        // or loses its digits.
        // A text quoted from the job is escaped and cut as every other.
        Bad_input_case{"DuplicateKey",
                       {{"job.json",
                         "{\"method\": \"拉伸试验\", \"curve\": \"curve.csv\", \"settings\": "
                         "{\"outputs\": [\"Fb\"], \"outputs\": [\"E\"]}}"},
                        {"curve.csv", Good_curve}},
                       "tmet: job.json: the field \"outputs\" is given twice in one object"},
        // Arrays nested 100000 deep: refused by the depth, not by the stack.
        Bad_input_case{"NestedTooDeep",
                       {{"job.json", "{\"method\": \"拉伸试验\", \"curve\": \"curve.csv\", \"settings\": {\"outputs\": " +
                                         std::string(100000, '[') + std::string(100000, ']') + "}}"},
                        {"curve.csv", Good_curve}},
                       "tmet: job.json: bad JSON: arrays and objects nested more than 100 deep"},
        // A path is shown escaped and cut as every text quoted from input.
        Bad_input_case{"CurvePathQuotedShortAndEscaped",
                       {{"job.json", Job_json("拉伸试验", "c\n" + std::string(100000, 'v') + ".csv")}},
                       "tmet: c\\n" + std::string(158, 'v') + "…: cannot read the curve file: " +
                           std::strerror(ENAMETOOLONG)},
        Bad_input_case{"CurveValueWithTwoSigns",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷,变形\n0,0\n+-1,0.01\n"}},
                       "tmet: curve.csv: line 3: \"+-1\" (column 1) is not a number"},
        Bad_input_case{
            "CurveValueQuotedShortAndEscaped",
            {{"job.json", Tensile_job()},
             {"curve.csv",
              "负荷,变形\n0,0\n1,x\x01\t" + std::string(std::string_view("\0y", 2)) + std::string(100000, 'z') + "\n"}},
            "tmet: curve.csv: line 3: \"x\\x01\\t\\0y" + std::string(35, 'z') + "…\" (column 2) is not a number"},
        // A curve with channel names only has nothing to evaluate.
        Bad_input_case{"CurveWithNamesAndNoRows",
                       {{"job.json", Tensile_job()}, {"curve.csv", "# load N, extension mm\n负荷,变形\n\n"}},
                       "tmet: curve.csv: no samples: the curve file has channel names but no rows of values"},
        // Files that are separated or written otherwise than the first line
        // says: the message says how.
        Bad_input_case{"CurveDecimalCommaInACommaSeparatedFile",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷,变形\n0,0\n100,5,0,01\n"}},
                       "tmet: curve.csv: line 3: 4 values, but the first line names 2 channels: numbers with a "
                       "decimal comma cannot be told from values separated by commas; write the decimal point as "
                       "\".\" or separate the names and the values with \";\" or a tab"},
        Bad_input_case{"CurveValuesSeparatedOtherwiseThanTheNames",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷,变形\n0;0\n100;0.01\n"}},
                       "tmet: curve.csv: line 2: 1 value, but the first line names 2 channels: the values are "
                       "separated by \";\", the channel names by \",\""},
        Bad_input_case{"CurveValuesTabSeparatedUnderOneName",
                       {{"job.json", Tensile_job()}, {"curve.csv", "负荷\n0\t0\n"}},
                       "tmet: curve.csv: line 2: \"0\\t0\" (column 1) is not a number: it holds a tab, but the first "
                       "line names only one channel; separate the names as the values are"},
        Bad_input_case{"CurveIsADevice",
                       {{"job.json", Job_json("拉伸试验", "/dev/zero")}},
                       "tmet: /dev/zero: is not a regular file, so not a curve file"},
        Bad_input_case{"UnknownFieldQuotedShort",
                       {{"job.json", Tensile_job({{"x\ny" + std::string(5000, 'k'), 1}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: unknown field \"x\\ny" + std::string(37, 'k') + "…\""},
        Bad_input_case{"UnknownMetadataField",
                       {{"job.json", Tensile_job({{"metadata", {{"specimen", "A-1"}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: unknown field \"metadata.specimen\""},
        Bad_input_case{
            "MetadataSpeedNeitherTextNorNumber",
            {{"job.json", Tensile_job({{"metadata", {{"speed", {2, "mm/min"}}}}})}, {"curve.csv", Good_curve}},
            "tmet: job.json: \"metadata.speed\" must be a text or a number (mm/min)"},
        Bad_input_case{"MetadataOperatorANumber",
                       {{"job.json", Tensile_job({{"metadata", {{"operator", 7}}}})}, {"curve.csv", Good_curve}},
                       "tmet: job.json: \"metadata.operator\" must be a text"},
        // Nine channels are more than the component's eight: Set_Data_Ch fails.
        Bad_input_case{"SetDataChFailure",
                       {{"job.json", Tensile_job()}, {"curve.csv", "1,2,3,4,5,6,7,8,9\n1,2,3,4,5,6,7,8,9\n"}},
                       "tmet: job.json: Set_Data_Ch: subscript out of range in ch_name (index 8)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that are not what they claim to be: a FIFO as curve or job (the
// read would wait for a writer forever), a job beyond its size limit.
TEST(Odd_input_files, AreRefusedWithoutWaiting) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job());
  ASSERT_EQ(::mkfifo(folder.File("curve.csv").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(folder.File("fifo.json").c_str(), 0644), 0);
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tmet: curve.csv: is not a regular file, so not a curve file\n");
  run = Run_tmet(folder, {"run", "fifo.json"});
  EXPECT_EQ(run.err, "tmet: fifo.json: is not a regular file, so not a job file\n");
  folder.Write("big.json", Tensile_job());
  ASSERT_EQ(::truncate(folder.File("big.json").c_str(), (off_t{16} << 20) + 1), 0);
  run = Run_tmet(folder, {"run", "big.json"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "tmet: big.json: is larger than the 16 MiB a job file may have\n");
  EXPECT_FALSE(folder.Exists("tmet.ini"));
}

// A plot path that holds no regular file is refused before the settings
// are saved, and what is there stays.
TEST(Odd_output_files, APlotIsNeverWrittenOverWhatIsNotARegularFile) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job({{"settings", {{"outputs", {"Fb"}}}}}));
  folder.Write("curve.csv", Good_curve);
  std::filesystem::create_symlink("/dev/null", folder.Path() / "null.svg");
  ASSERT_EQ(::mkfifo(folder.File("fifo.svg").c_str(), 0644), 0);
  std::filesystem::create_directory(folder.Path() / "folder.svg");
  for (const char* plot : {"null.svg", "fifo.svg", "folder.svg"}) {
    Program_run run = Run_tmet(folder, {"run", "job.json", "--plot", plot});
    EXPECT_EQ(run.exit_status, 2) << plot;
    EXPECT_EQ(run.err, std::string("tmet: ") + plot + ": cannot write the plot: it is not a regular file\n");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "null.svg"));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder.Path() / "fifo.svg"));
  EXPECT_FALSE(folder.Exists("tmet.ini"));  // checked before the dialog's OK saved
}

// A wanted result that divides by a size the specimen does not give is null
// with the reason, and the job runs: the other results, the plot and the
// exit status are those of any job.
struct Missing_divisor_case {
  const char* name;
  json settings;
  const char* result;
  std::string why;
  json specimen = json::object();  // none when empty
};

void PrintTo(const Missing_divisor_case& missing, std::ostream* os) { *os << missing.name; }

class Missing_divisor_test : public ::testing::TestWithParam<Missing_divisor_case> {};

TEST_P(Missing_divisor_test, TheResultIsNullWithItsReasonAndTheJobRuns) {
  Job_folder folder;
  json extra = {{"settings", GetParam().settings}};
  if (!GetParam().specimen.empty()) extra["specimen"] = GetParam().specimen;
  folder.Write("job.json", Tensile_job(extra));
  folder.Write("curve.csv", Good_curve);
  Program_run run = Run_tmet(folder, {"run", "job.json", "--json", "--plot", "out.svg"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  json outcome = json::parse(run.out);
  EXPECT_EQ(outcome["area"], 0);
  std::map<std::string, json> results;
  for (const json& result : outcome["results"]) results[result["key"].get<std::string>()] = result;
  EXPECT_EQ(results.at("Fb")["value"], 0.2);  // 200 N
  EXPECT_TRUE(results.at(GetParam().result)["value"].is_null());
  EXPECT_EQ(results.at(GetParam().result)["why"], GetParam().why);
  EXPECT_TRUE(folder.Exists("out.svg"));
}

INSTANTIATE_TEST_SUITE_P(
    Job, Missing_divisor_test,
    ::testing::Values(
        Missing_divisor_case{"StressWithoutSize", {{"outputs", {"Fb", "σb"}}}, "σb",
                             "not calculated: \"specimen.a\" is missing: σb divides by the cross-section, give shape and a "
                             "(mm)"},
        // Sizes are normal 32-bit floats: below, the component's value is 0
        // or loses its digits.
        Missing_divisor_case{"StressWithASizeBelowTheNormalFloats", {{"outputs", {"Fb", "σb"}}}, "σb",
                             "not calculated: \"specimen.a\" must be at least 1.17549e-38 mm (the smallest normal "
                             "32-bit float), not 1e-40: σb divides by the cross-section, give shape and a (mm)",
                             {{"shape", "圆形"}, {"a", 1e-40}}},
        Missing_divisor_case{"ExtensionWithoutGauge", {{"outputs", {"Fb", "δgt"}}, {"total", "0.5"}}, "δgt",
                             "not calculated: \"specimen.gauge\" is missing: δgt is a percentage of the gauge length, "
                             "give gauge (mm)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Odd_output_files, APlotIsWrittenThroughALinkAndKeepsItsMode) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job());
  folder.Write("curve.csv", Good_curve);
  folder.Write("real.svg", "old");
  ::chmod(folder.File("real.svg").c_str(), 0600);
  std::filesystem::create_symlink("real.svg", folder.Path() / "link.svg");
  Program_run run = Run_tmet(folder, {"run", "job.json", "--plot", "link.svg"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.svg"));
  EXPECT_EQ(folder.Read("real.svg").substr(0, 5), "<?xml");
  struct stat info{};
  ASSERT_EQ(::stat(folder.File("real.svg").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// The line of a settings file that could not be saved: its path, the
// system's reason, and how to put the file elsewhere.
std::string Save_failure_line(const Job_folder& folder, const std::string& reason) {
  return "tmet: " + folder.File("tmet.ini") + ": the settings could not be saved (" + reason +
         "); choose another folder for tmet.ini with TMET_FOLDER=DIR (tmet.set_folder(DIR) in Python, "
         "tmet_set_folder(DIR) in C)\n";
}

struct Save_failure_case {
  const char* name;
  void (*make)(const Job_folder& folder);  // what is at the settings file's path
  std::string (*reason)(const Job_folder& folder);
};

std::string Cannot_write(const Job_folder& folder, const char* why) {
  return "cannot write " + folder.File("tmet.ini") + ": " + why;
}

class Save_failure_test : public ::testing::TestWithParam<Save_failure_case> {};

// Whatever stops the save, the job fails with the settings file's error
// (never the job file's), and what was at the path stays.
TEST_P(Save_failure_test, NamesTheFileTheReasonAndAnotherFolder) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job({{"settings", {{"outputs", {"Fb"}}}}}));
  folder.Write("curve.csv", Good_curve);
  GetParam().make(folder);
  auto before = std::filesystem::symlink_status(folder.Path() / "tmet.ini").type();
  Program_run run = Run_tmet(folder, {"run", "job.json"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, Save_failure_line(folder, GetParam().reason(folder)));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(std::filesystem::symlink_status(folder.Path() / "tmet.ini").type(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Save_failure_test,
    ::testing::Values(
        Save_failure_case{"ReadOnlyFile",
                          [](const Job_folder& f) {
                            f.Write("tmet.ini", std::string(930, ' '));
                            ::chmod(f.File("tmet.ini").c_str(), 0444);
                          },
                          [](const Job_folder& f) { return Cannot_write(f, std::strerror(EACCES)); }},
        Save_failure_case{"Fifo", [](const Job_folder& f) { ::mkfifo(f.File("tmet.ini").c_str(), 0644); },
                          [](const Job_folder& f) { return Cannot_write(f, "it is not a regular file"); }},
        Save_failure_case{"Socket",
                          [](const Job_folder& f) {
                            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                            sockaddr_un address{};
                            address.sun_family = AF_UNIX;
                            std::string path = f.File("tmet.ini");
                            ASSERT_LT(path.size(), sizeof address.sun_path);
                            std::copy(path.begin(), path.end(), address.sun_path);
                            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                            ::close(fd);
                          },
                          [](const Job_folder& f) { return Cannot_write(f, "it is not a regular file"); }},
        Save_failure_case{"LinkLoop",
                          [](const Job_folder& f) {
                            std::filesystem::create_symlink("loop", f.Path() / "tmet.ini");
                            std::filesystem::create_symlink("tmet.ini", f.Path() / "loop");
                          },
                          [](const Job_folder& f) { return Cannot_write(f, std::strerror(ELOOP)); }},
        Save_failure_case{"TooLarge",
                          [](const Job_folder& f) {
                            f.Write("tmet.ini", "");
                            std::filesystem::resize_file(f.Path() / "tmet.ini", (33u << 20));
                          },
                          [](const Job_folder& f) {
                            return "cannot read " + f.File("tmet.ini") +
                                   " (a settings file is a regular file of at most 32 MiB)";
                          }},
        Save_failure_case{"MissingFolder",
                          [](const Job_folder& f) { std::filesystem::create_symlink("gone/tmet.ini", f.Path() / "tmet.ini"); },
                          [](const Job_folder& f) {
                            return "cannot lock the folder " + f.File("gone") + ": " + std::strerror(ENOENT);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// A killed plot or report write leaves its temporary file; the next write of
// the same file removes it, and nothing of the user's.
TEST(Odd_output_files, TheNextWriteRemovesTheLeftoversOfKilledWrites) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job());
  folder.Write("curve.csv", Good_curve);
  const std::vector<std::string> users_files = {".out.svg.a1B2c3", "out.svg.tmp-abc123", "out.svg.old001",
                                                "out.pdf.Backup"};
  for (const std::string& name : users_files) folder.Write(name, "kept");
  folder.Write("out.svg.~tmet-unfinished-k3jQ0a", "<?xml half");
  folder.Write("out.pdf.~tmet-unfinished-Ab12Cd", "%PDF half");
  Program_run run = Run_tmet(folder, {"run", "job.json", "--plot", "out.svg", "--report", "out.pdf"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_FALSE(folder.Exists("out.svg.~tmet-unfinished-k3jQ0a"));
  EXPECT_FALSE(folder.Exists("out.pdf.~tmet-unfinished-Ab12Cd"));
  for (const std::string& name : users_files) EXPECT_EQ(folder.Read(name), "kept") << name;
}

// Past the file-size limit a write fails with EFBIG: a file error, not the
// signal SIGXFSZ ending the program.
TEST(Odd_output_files, AFileSizeLimitIsAFileError) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job({{"settings", {{"outputs", {"Fb"}}}}}));
  folder.Write("curve.csv", Good_curve);
  Program_run run = Run_tmet_with_file_size_limit(folder, {"run", "job.json"}, 1000);
  EXPECT_EQ(run.exit_status, 2);  // the settings file
  EXPECT_EQ(run.err, Save_failure_line(folder, "cannot write " + folder.File("tmet.ini") + ": " + std::strerror(EFBIG)));
  folder.Write("plain.json", Tensile_job());
  run = Run_tmet_with_file_size_limit(folder, {"run", "plain.json", "--plot", "out.svg"}, 1000);
  EXPECT_EQ(run.exit_status, 2);  // the plot
  EXPECT_EQ(run.err, std::string("tmet: out.svg: cannot write the plot: ") + std::strerror(EFBIG) + "\n");
  EXPECT_FALSE(folder.Exists("out.svg"));
}

struct Usage_case {
  const char* name;
  std::vector<std::string> args;
  std::string expected_error;
};

void PrintTo(const Usage_case& usage, std::ostream* os) { *os << usage.name; }

class Usage_test : public ::testing::TestWithParam<Usage_case> {};

TEST_P(Usage_test, BadCommandLineIsRefusedWithExitStatus2) {
  Job_folder folder;
  Program_run run = Run_tmet(folder, GetParam().args);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().expected_error + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Command_line, Usage_test,
    ::testing::Values(Usage_case{"NoJob", {"run"}, "tmet: run: no job file given"},
                      Usage_case{"UnknownOption", {"run", "a.json", "--fast"}, "tmet: --fast: unknown option"},
                      Usage_case{"BadSearch", {"run", "a.json", "--search", "quick"},
                                 "tmet: --search: must be fast or reference, not \"quick\""},
                      Usage_case{"BadJobs", {"run", "a.json", "b.json", "--jobs", "0"},
                                 "tmet: --jobs: needs a number from 1 to 256, not \"0\""},
                      Usage_case{"BadSearchThreads", {"run", "a.json", "--search-threads", "many"},
                                 "tmet: --search-threads: needs a number from 1 to 256, not \"many\""},
                      Usage_case{"PlotOfABatch", {"run", "a.json", "b.json", "--plot", "p.svg"},
                                 "tmet: --plot: draws one job, not a batch"},
                      // Checked before any job runs: one would be written over the other.
                      Usage_case{"PlotAndReportInOneFile", {"run", "a.json", "--plot", "x.pdf", "--report", "x.pdf"},
                                 "tmet: --report: \"x.pdf\" is the file of --plot too: give each its own file"},
                      Usage_case{"PlotAndReportInOneFileByTwoPaths",
                                 {"run", "a.json", "--plot", "./x.pdf", "--report", "x.pdf"},
                                 "tmet: --report: \"x.pdf\" is the file of --plot too: give each its own file"},
                      Usage_case{"ReportAndTrueCurveInOneFile",
                                 {"run", "a.json", "--report", "x.pdf", "--true-curve", "x.pdf"},
                                 "tmet: --true-curve: \"x.pdf\" is the file of --report too: give each its own file"},
                      Usage_case{"TemplateWithoutReport", {"run", "a.json", "--template", "t.json"},
                                 "tmet: --template: shapes a report: give --report OUT.pdf too"},
                      Usage_case{"UnknownCommand", {"calculate"}, "tmet: calculate: unknown command (run, validate, info or dialog)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The usage text names every option of every command: without a command it
// goes to standard error with exit status 2, with --help to standard output.
TEST(Usage_text_test, NamesEveryOptionOfEveryCommand) {
  Job_folder folder;
  Program_run bare = Run_tmet(folder, {});
  EXPECT_EQ(bare.exit_status, 2);
  EXPECT_EQ(bare.out, "");
  Program_run help = Run_tmet(folder, {"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.out, bare.err);
  for (const char* option : {"run", "info", "dialog", "--json", "--plot", "--report", "--template", "--lang",
                             "--search", "--search-threads", "--jobs", "--tab", "--screenshot", "--folder", "TMET_FOLDER", "exit status 2"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// --version and every command's --help answer on standard output with exit
// status 0, whatever else the command line holds.
TEST(Usage_text_test, VersionAndHelpOfEveryCommandSucceed) {
  Job_folder folder;
  Program_run version = Run_tmet(folder, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "tmet " TMET_VERSION "\n");
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"run", "--help"}, {"run", "job.json", "--fast", "-h"}, {"info", "--help"}, {"dialog", "--help"}}) {
    Program_run help = Run_tmet(folder, args);
    EXPECT_EQ(help.exit_status, 0) << args[0];
    EXPECT_EQ(help.err, "") << args[0];
    EXPECT_EQ(help.out.rfind("usage: tmet " + args[0], 0), 0u) << help.out;
  }
}

// Output that cannot be written is a failure: the job ran, but its answer
// never reached the reader.
TEST(Odd_output_files, LostStandardOutputIsAFailure) {
  Job_folder folder;
  folder.Write("job.json", Tensile_job());
  folder.Write("curve.csv", Good_curve);
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"run", "job.json", "--json"},
                                                                             {"run", "job.json", "job.json"},
                                                                             {"info"}}) {
    Program_run run = Run_tmet_into_full_device(folder, args);
    EXPECT_EQ(run.exit_status, 2) << args.back();
    EXPECT_EQ(run.err.rfind("tmet: standard output: cannot write the output", 0), 0u) << run.err;
    EXPECT_EQ(Lines_of(run.err).size(), 1u) << run.err;
  }
}

}  // namespace
