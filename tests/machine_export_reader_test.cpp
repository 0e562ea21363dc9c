// The machine-export reader's units: each unit of a load or a deformation
// channel turns a value into N or mm by its definition (1 lbf =
// 4.4482216152605 N, 1 kgf = 9.80665 N, 1 in = 25.4 mm, 1 ksi = 6.894757293168361
// MPa), a strain times its gauge length, a stress times its area; the
// units row or the name gives the unit the job leaves out; a value is
// multiplied in doubles and narrowed to a float once.
#include <gtest/gtest.h>

#include <string>

#include "jobs/host_error.h"
#include "jobs/machine_export.h"
#include "support/test_support.h"

using namespace tmet::jobs;

namespace {

struct Unit_case {
  const char* name;
  std::string file;         // two channels "F" and "x", two rows
  Channel_request load;     // of column F
  Channel_request deformation;  // of column x
  float F1, x1;             // the second row, converted
};

void PrintTo(const Unit_case& c, std::ostream* os) { *os << c.name; }

class Export_unit_test : public testing::TestWithParam<Unit_case> {};

TEST_P(Export_unit_test, ConvertsTheSecondRowToNewtonsAndMillimetres) {
  const Unit_case& c = GetParam();
  Curve_request request{std::nullopt, c.load, c.deformation, 50.0, 10.0};
  Export_reading reading = Parse_machine_export(c.file, "curve.csv", request);
  ASSERT_EQ(reading.table.channels.size(), 2u);
  EXPECT_EQ(reading.table.channels[0][1], c.F1);
  EXPECT_EQ(reading.table.channels[1][1], c.x1);
}

Channel_request Given(const char* channel, const char* unit) { return {channel, unit, std::nullopt, std::nullopt}; }
Channel_request Silent(const char* channel) { return {channel, "", std::nullopt, std::nullopt}; }
const std::string Plain = "F,x\n0,0\n2,0.5\n";

INSTANTIATE_TEST_SUITE_P(
    Units, Export_unit_test,
    testing::Values(
        Unit_case{"N_and_mm", Plain, Given("F", "N"), Given("x", "mm"), 2.0f, 0.5f},
        Unit_case{"kN", Plain, Given("F", "kN"), Silent("x"), 2000.0f, 0.5f},
        Unit_case{"lbf_and_in", Plain, Given("F", "lbf"), Given("x", "in"), static_cast<float>(2 * 4.4482216152605),
                  static_cast<float>(0.5 * 25.4)},
        Unit_case{"kgf_and_um", Plain, Given("F", "kgf"), Given("x", "µm"), static_cast<float>(2 * 9.80665),
                  static_cast<float>(0.5 * 0.001)},
        Unit_case{"strain_fraction_times_the_gauge", Plain, Silent("F"), Given("x", "mm/mm"), 2.0f, 25.0f},
        Unit_case{"strain_percent_times_the_gauge", Plain, Silent("F"), Given("x", "%"), 2.0f,
                  static_cast<float>(0.5 * 0.01 * 50)},
        Unit_case{"strain_with_its_own_gauge", Plain, Silent("F"), {"x", "-", 20.0, std::nullopt}, 2.0f, 10.0f},
        Unit_case{"stress_MPa_times_the_area", Plain, Given("F", "MPa"), Silent("x"), 20.0f, 0.5f},
        Unit_case{"stress_ksi_with_its_own_area", Plain, {"F", "ksi", std::nullopt, 3.0}, Silent("x"),
                  static_cast<float>(2 * 6.894757293168361 * 3.0), 0.5f},
        Unit_case{"stress_psi", Plain, Given("F", "psi"), Silent("x"), static_cast<float>(2 * 0.006894757293168361 * 10),
                  0.5f},
        Unit_case{"units_row", "F,x\n[kN],(%)\n0,0\n2,0.5\n", Silent("F"), Silent("2"), 2000.0f,
                  static_cast<float>(0.5 * 0.01 * 50)},
        Unit_case{"units_in_the_names", "F (kN),x (in)\n0,0\n2,0.5\n", Silent("F (kN)"), Silent("x (in)"), 2000.0f,
                  12.7f},
        Unit_case{"decimal_commas_and_semicolons", "Test;A\nF;x\n(kN);(mm)\n0;0\n2,5;0,5\n", Silent("F"), Silent("x"),
                  2500.0f, 0.5f}),
    [](const testing::TestParamInfo<Unit_case>& info) { return std::string(info.param.name); });

// What a reading gives, in words: the names, the samples and the metadata,
// or the message of its error.
template <typename Read>
std::string Outcome_of(Read read) {
  try {
    Curve_table table = read();
    std::string text;
    for (const std::string& name : table.names) text += name + "|";
    for (const std::vector<float>& channel : table.channels)
      for (float value : channel) text += std::to_string(value) + " ";
    for (const std::string& line : table.metadata) text += "\n" + line;
    return text;
  } catch (const Host_error& error) {
    return std::string("error: ") + error.what();
  }
}

// A file that the plain reader reads as it is goes to it; any other is read
// whole, as its bytes are.
struct Judged_case {
  const char* name;
  std::string file;
  bool plain;
};

void PrintTo(const Judged_case& c, std::ostream* os) { *os << c.name; }

class Judged_file_test : public testing::TestWithParam<Judged_case> {};

TEST_P(Judged_file_test, GoesToTheReaderItsFirstLinesCallFor) {
  const Judged_case& c = GetParam();
  Temp_folder folder;
  std::string path = folder.File("curve.csv");
  Write_bytes(path, c.file);
  Curve_request request;
  std::string expected = c.plain ? Outcome_of([&] { return Read_curve_file(path); })
                                 : Outcome_of([&] { return Parse_machine_export(c.file, path, request).table; });
  EXPECT_EQ(Outcome_of([&] { return Read_machine_export(path, request).table; }), expected);
}

// A plain file of many rows with one line changed at `row` (from 1).
std::string Long_file(size_t row, const std::string& line) {
  std::string text = "F,x\n";
  for (size_t r = 1; r <= 600; ++r) text += r == row ? line + "\n" : std::to_string(r) + "," + std::to_string(r) + "\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Judged_file_test,
    testing::Values(Judged_case{"plain", "F,x\n0,0\n1,2\n2,4\n", true},
                    Judged_case{"plain_crlf", "F,x\r\n0,0\r\n1,2\r\n2,4\r\n", true},
                    Judged_case{"plain_tabs", "F\tx\n0\t0\n1\t2\n2\t4\n", true},
                    Judged_case{"plain_decimal_commas", "F;x\n0;0\n1,5;2\n2;4,5\n", true},
                    Judged_case{"plain_with_an_empty_value_past_the_lines_judged", Long_file(500, "7,"), true},
                    Judged_case{"plain_with_a_bad_value", "F,x\n0,0\n1,2\n2,a\n", true},
                    Judged_case{"plain_blank_line", "F,x\n0,0\n\n1,2\n2,4\n", true},
                    Judged_case{"an_empty_value", "F,x\n0,0\n1,\n2,4\n", false},
                    Judged_case{"an_empty_value_among_the_lines_judged", Long_file(390, "7,"), false},
                    Judged_case{"a_comment_line", Long_file(10, "# a note"), true},
                    Judged_case{"a_specimen_value_beside_the_first_row", "F,x,L0\n0,0,50\n1,2,\n2,4,\n3,6,\n", false},
                    Judged_case{"quoted_names", "\"F\",\"x\"\n0,0\n1,2\n2,4\n", false},
                    Judged_case{"a_preamble", "Test,1\nF,x\n0,0\n1,2\n2,4\n", false},
                    Judged_case{"names_only", "F,x\n", true}),
    [](const testing::TestParamInfo<Judged_case>& info) { return std::string(info.param.name); });

}  // namespace
