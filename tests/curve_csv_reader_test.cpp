// The curve reader of the tmet program: separators, decimal commas, line
// ends, the narrowing of each value through a double, a file read in
// blocks giving what the same text in memory gives, and a text read in
// pieces on several threads giving what it gives read line by line (the
// same table, the same first error with its line).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "jobs/curve_csv.h"
#include "jobs/host_error.h"
#include "test_support.h"

using namespace tmet;
using namespace tmet::jobs;

namespace {

// One thread; every line found first and then read, the general way; and
// pieces as small as a line on four threads (every text long enough to be
// cut).
const std::vector<Curve_reading> Readings = {Curve_reading{}, Curve_reading{.usual_rows_at_once = false},
                                             Curve_reading{4, 1, 0}};

struct Readable_curve {
  const char* name;
  std::string text;
  std::vector<std::string> names;
  std::vector<std::vector<float>> channels;
};

class Curve_reader_formats : public ::testing::TestWithParam<Readable_curve> {};

TEST_P(Curve_reader_formats, ReadsNamesAndValues) {
  const Readable_curve& curve = GetParam();
  for (const Curve_reading& reading : Readings) {
    Curve_table table = Parse_curve_text(curve.text, "curve.csv", reading);
    EXPECT_EQ(table.names, curve.names) << reading.threads << " threads";
    EXPECT_EQ(table.channels, curve.channels) << reading.threads << " threads";
  }
}

const std::vector<std::string> Two_names = {"负荷", "变形"};
const std::vector<std::vector<float>> Two_rows = {{0.0f, 1.5f, -250.25f}, {0.0f, 0.25f, 1e-3f}};

INSTANTIATE_TEST_SUITE_P(
    Separators, Curve_reader_formats,
    ::testing::Values(
        Readable_curve{"Comma", "负荷,变形\n0,0\n1.5,0.25\n-250.25,1e-3\n", Two_names, Two_rows},
        Readable_curve{"SemicolonDecimalPoint", "负荷;变形\n0;0\n1.5;0.25\n-250.25;1e-3\n", Two_names, Two_rows},
        Readable_curve{"SemicolonDecimalComma", "负荷; 变形\n0;0\n1,5;0,25\n-250,25 ; 1e-3\n", Two_names, Two_rows},
        Readable_curve{"TabDecimalComma", "负荷\t变形\n0\t0\n1,5\t0,25\n-250,25\t1E-3\n", Two_names, Two_rows},
        Readable_curve{"TabDecimalPoint", "负荷\t变形\r\n0\t0\r\n1.5\t0.25\r\n-250.25\t0.001\r\n", Two_names, Two_rows},
        // The separator the first line holds most; a tie keeps the comma (then the semicolon).
        Readable_curve{"MostUsedSeparator", "F;kN,x;mm\n1,5;0.25;2\n", {"F", "kN,x", "mm"}, {{1.5f}, {0.25f}, {2.0f}}},
        Readable_curve{"TieKeepsTheComma", "F;kN,x\n1.5,0.25\n", {"F;kN", "x"}, {{1.5f}, {0.25f}}},
        Readable_curve{"BlanksAndSigns", "F , x\n 1.5 ,\t2 \t\r\n+3, -0.5\n1e2,+.25\n", {"F", "x"},
                       {{1.5f, 3.0f, 100.0f}, {2.0f, -0.5f, 0.25f}}},
        Readable_curve{"TabsAndBlanks", "F\tx\n 1.5 \t 2 \n-3\t+0,5\r\n", {"F", "x"}, {{1.5f, -3.0f}, {2.0f, 0.5f}}},
        Readable_curve{"OneChannel", "F\n1.5\n2\n", {"F"}, {{1.5f, 2.0f}}},
        Readable_curve{"CrOnlyLineEnds", "负荷,变形\r0,0\r1.5,0.25\r-250.25,1e-3\r", Two_names, Two_rows},
        Readable_curve{"CrOnlyWithoutLastLineEnd", "负荷,变形\r# note\r\r0,0\r1.5,0.25\r-250.25,1e-3", Two_names,
                       Two_rows},
        Readable_curve{"MixedLineEnds", "\xEF\xBB\xBF负荷,变形\r\n0,0\n1.5,0.25\r-250.25,1e-3\r\n", Two_names, Two_rows}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused_curve {
  const char* name;
  std::string text;
  std::string error;
};

class Curve_reader_refusals : public ::testing::TestWithParam<Refused_curve> {};

TEST_P(Curve_reader_refusals, NamesTheLineAndTheProblem) {
  for (const Curve_reading& reading : Readings) {
    try {
      Parse_curve_text(GetParam().text, "curve.csv", reading);
      ADD_FAILURE() << "the curve was read on " << reading.threads << " threads";
    } catch (const Host_error& error) {
      EXPECT_EQ(error.Line(), GetParam().error) << reading.threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Curve_reader_refusals,
    ::testing::Values(
        Refused_curve{"DecimalCommaWithCommaSeparator", "F,x\n0,0\n1,5,0,25\n",
                      "tmet: curve.csv: line 3: 4 values, but the first line names 2 channels: numbers with a "
                      "decimal comma cannot be told from values separated by commas; write the decimal point as "
                      "\".\" or separate the names and the values with \";\" or a tab"},
        Refused_curve{"ExtraValueIsNoDecimalComma", "F,x\n0,0,0\n",
                      "tmet: curve.csv: line 2: 3 values, but the first line names 2 channels"},
        Refused_curve{"DecimalCommaAndPointInOneValue", "F;x\n1.234,5;0\n",
                      "tmet: curve.csv: line 2: \"1.234,5\" (column 1) is not a number: it holds \",\", but the first "
                      "line separates the channel names by \";\"; separate the names as the values are"},
        Refused_curve{"CrOnlyLinesAreCounted", "F,x\r0,0\r1,x\r",
                      "tmet: curve.csv: line 3: \"x\" (column 2) is not a number"},
        Refused_curve{"CrBeforeCrLfEndsALine", "F,x\n0,0\r\r\n1,x\n",
                      "tmet: curve.csv: line 4: \"x\" (column 2) is not a number"},
        Refused_curve{"TrailingSeparator", "F,x\n1,2,\n",
                      "tmet: curve.csv: line 2: 3 values, but the first line names 2 channels"},
        Refused_curve{"EmptyValue", "F,x\n1, \n", "tmet: curve.csv: line 2: \"\" (column 2) is not a number"},
        Refused_curve{"BlankInsideValue", "F,x\n1 5,2\n", "tmet: curve.csv: line 2: \"1 5\" (column 1) is not a number"},
        Refused_curve{"TwoPlusSigns", "F,x\n1,++2\n", "tmet: curve.csv: line 2: \"++2\" (column 2) is not a number"},
        Refused_curve{"SemicolonRowInCommaFile", "F,x\n0;0\n",
                      "tmet: curve.csv: line 2: 1 value, but the first line names 2 channels: the values are "
                      "separated by \";\", the channel names by \",\""},
        Refused_curve{"FirstOfTwoWrongLines", "F,x\n0,0\n# note\n\n1,2\n3,y\n4,5\n6,7,8\n",
                      "tmet: curve.csv: line 6: \"y\" (column 2) is not a number"},
        Refused_curve{"WrongLineAfterCrOnlyLines", "F,x\r0,0\r1,1\n2,2\r\n3,3\n4;4\n",
                      "tmet: curve.csv: line 6: 1 value, but the first line names 2 channels: the values are "
                      "separated by \";\", the channel names by \",\""},
        Refused_curve{"NamesWithoutRows", "F,x\n# no rows\n\n",
                      "tmet: curve.csv: no samples: the curve file has channel names but no rows of values"},
        Refused_curve{"LineTooLong", "F,x\n" + std::string(Longest_curve_line + 1, '1') + "\n",
                      "tmet: curve.csv: line 2: longer than 1048576 bytes, not a line of a curve"}),
    [](const auto& info) { return std::string(info.param.name); });

// The range of each value: beyond the double range in either direction
// (an overflow, or digits that round to zero) or beyond the float range is
// refused as such; a double below the smallest float narrows to zero;
// spelled infinities and NaN are not numbers.
struct Value_case {
  const char* text;
  const char* error;  // nullptr: read as value
  float value;
};

class Curve_reader_values : public ::testing::TestWithParam<Value_case> {};

TEST_P(Curve_reader_values, ReadsOrRefusesTheValue) {
  const Value_case& value = GetParam();
  std::string text = std::string("F\n") + value.text + "\n";
  if (!value.error) {
    Curve_table table = Parse_curve_text(text, "curve.csv");
    ASSERT_EQ(table.Row_count(), 1u);
    EXPECT_EQ(table.channels[0][0], value.value);
    return;
  }
  try {
    Parse_curve_text(text, "curve.csv");
    FAIL() << value.text << " was read";
  } catch (const Host_error& error) {
    EXPECT_EQ(error.Line(), "tmet: curve.csv: line 2: \"" + std::string(value.text) + "\" (column 1) " + value.error);
  }
}

const char* const Beyond = "is beyond the 32-bit float range";
const char* const Not_number = "is not a number";

INSTANTIATE_TEST_SUITE_P(Ranges, Curve_reader_values,
                         ::testing::Values(Value_case{"1e400", Beyond, 0}, Value_case{"-1e400", Beyond, 0},
                                           Value_case{"1e39", Beyond, 0}, Value_case{"-3.5e38", Beyond, 0},
                                           Value_case{"1e-400", Beyond, 0}, Value_case{"2e-324", Beyond, 0},
                                           Value_case{"1e400x", Beyond, 0}, Value_case{"4e-320", nullptr, 0.0f},
                                           Value_case{"0e-500", nullptr, 0.0f}, Value_case{"3e38", nullptr, 3e38f},
                                           Value_case{"+1.5", nullptr, 1.5f}, Value_case{"-.5", nullptr, -0.5f},
                                           Value_case{"5.", nullptr, 5.0f}, Value_case{"-inf", Not_number, 0},
                                           Value_case{"-nan", Not_number, 0}, Value_case{"inf", Not_number, 0},
                                           Value_case{"0x10", Not_number, 0}, Value_case{"1e", Not_number, 0},
                                           Value_case{"--1", Not_number, 0}, Value_case{"1_000", Not_number, 0}));

// Each value is read as a double and then narrowed: a decimal just above
// the midpoint between 1 and the next float becomes that midpoint as a
// double, which rounds to even (1) as a float, where reading it as a float
// directly would give 1 + 2^-23.
TEST(Curve_reader_test, ValuesAreNarrowedFromDoubles) {
  Curve_table table = Parse_curve_text("F\n1.0000000596046447753906250000001\n", "curve.csv");
  ASSERT_EQ(table.Row_count(), 1u);
  EXPECT_EQ(table.channels[0][0], 1.0f);
}

// What reading one value gives: the float's bits, or the error's text.
struct Value_outcome {
  bool read;
  uint32_t bits;
  std::string error;
  bool operator==(const Value_outcome&) const = default;
};

Value_outcome Outcome_of(const std::string& number, const Curve_reading& reading) {
  try {
    Curve_table table = Parse_curve_text("F,x\n" + number + ",0\n", "curve.csv", reading);
    return {true, std::bit_cast<uint32_t>(table.channels[0][0]), ""};
  } catch (const Host_error& error) {
    return {false, 0, error.Line()};
  }
}

// Numbers as a machine may write them and as no machine should: edge
// cases of the double and float ranges, mantissas at and past 2^53 and 19
// digits, powers of ten at and past 22, decimals at and next to the
// midpoint between two floats, signs, and random ones of 1 to 25 digits
// with a point anywhere and an exponent up to 330.
std::vector<std::string> Numbers_to_compare() {
  std::vector<std::string> numbers = {
      "0", "-0", "+0", "-0.0", "0.0", ".0", "-.0", "0.", "00001.5", "1e0", "1E5", "1e+5", "1e-5", "-1e-5", "+1e5",
      "1e22", "1e23", "1e-22", "1e-23", "4.5e22", "9007199254740992", "9007199254740993", "9007199254740992.5",
      "1234567890123456789", "12345678901234567890", "0.1234567890123456789", "1.2345678901234567890e-3",
      "1.0000000596046447753906250000001", "1.00000005960464477539062500000", "1.000000059604644775390625",
      "1.0000001788139343261718750", "16777217", "16777219", "33554433", "3.4028234663852886e38",
      "3.4028235e38", "3.40282356779733661637539395458142568448e38", "3.4028236e38", "-3.4028235e38",
      "1.17549435e-38", "1.1754942e-38", "1.4e-45", "1.401298464324817e-45", "7.006492321624085e-46",
      "7.006492321624086e-46", "7e-46", "1e-46", "4.9406564584124654e-324", "2.4703282292062328e-324",
      "2.4703282292062327e-324", "1e-400", "1e400", "-1e400", "1.7976931348623157e308", "1.7976931348623159e308",
      "0e-500", "0.000000000000000000000000000000000000000000000000001", "1e0000000000000000000005",
      "123456789012345678901234567890e-20", "-.5", "5.", ".e1", "1.e1", "e1", ".", "-", "+", "+-1", "-+1", "--1",
      "++1", "1e", "1e+", "1e-", "1.5.5", "1,5", "0x10", "0x1p3", "inf", "-inf", "+inf", "infinity", "nan", "-nan",
      "NaN", "1_000", "1d5", "1f", "٣"};
  std::mt19937_64 random(28);
  // 16 digits next to the midpoint between two floats: the double they make
  // (one of a few around the midpoint) decides the float, so a double
  // one unit in the last place off is caught.
  for (int n = 0; n < 4000; ++n) {
    float below = std::ldexp(1.0f + static_cast<float>(random() % (1 << 23)) * 0x1p-23f,
                             static_cast<int>(random() % 120) - 20);
    double midpoint = (static_cast<double>(below) + static_cast<double>(std::nextafter(below, 4e38f))) / 2;
    char text[40];
    std::snprintf(text, sizeof text, "%.15e", midpoint);
    std::string number = text;
    size_t last = number.find('e') - 1;
    for (int step = -2; step <= 2; ++step) {
      std::string near = number;
      near[last] = static_cast<char>('0' + (near[last] - '0' + 10 + step) % 10);
      numbers.push_back(near);
    }
  }
  const char* signs[] = {"", "", "-", "+"};
  for (int n = 0; n < 20000; ++n) {
    size_t digits = 1 + random() % 25;
    std::string mantissa;
    for (size_t d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
    if (random() % 4 != 0) mantissa.insert(random() % (digits + 1), ".");
    std::string number = signs[random() % 4] + mantissa;
    if (random() % 2 == 0) number += (random() % 2 ? "e" : "E") + std::to_string(static_cast<int>(random() % 661) - 330);
    numbers.push_back(number);
  }
  return numbers;
}

// The usual rows are read with fast_float's usual case inlined: every value
// is read or refused, with the same error, as the general way (which reads
// each field with fast_float itself) reads or refuses it, bit for bit the
// same float; each value read is strtod's correctly rounded double narrowed.
TEST(Curve_reader_test, UsualRowsReadEveryNumberAsTheGeneralWayDoes) {
  size_t read = 0, refused = 0;
  for (const std::string& number : Numbers_to_compare()) {
    Value_outcome usual = Outcome_of(number, Curve_reading{});
    Value_outcome general = Outcome_of(number, Curve_reading{.usual_rows_at_once = false});
    ASSERT_EQ(usual, general) << number << ": " << usual.error << " / " << general.error;
    if (!usual.read) {
      ++refused;
      continue;
    }
    ++read;
    const char* digits = number.c_str() + (number[0] == '+');
    EXPECT_EQ(usual.bits, std::bit_cast<uint32_t>(static_cast<float>(std::strtod(digits, nullptr)))) << number;
  }
  // Both kinds are met: the random numbers reach past both ranges.
  EXPECT_GT(read, 10000u);
  EXPECT_GT(refused, 1000u);
}

// A file far longer than one block, with its line ends (CR LF and CR
// alone) falling on every byte offset, reads as its text does in memory.
TEST(Curve_reader_test, FileReadInBlocksGivesWhatTheTextGives) {
  for (const char* line_end : {"\r\n", "\r"}) {
    std::string text = std::string("负荷,变形") + line_end;
    std::vector<float> loads, deformations;
    for (int r = 0; r < 60000; ++r) {
      // Values with exact binary forms, rows of varying length.
      std::string load = std::to_string(r) + (r % 3 ? ".5" : "");
      text += load + "," + std::to_string(r % 97) + ".25" + line_end;
      loads.push_back(static_cast<float>(r) + (r % 3 ? 0.5f : 0.0f));
      deformations.push_back(static_cast<float>(r % 97) + 0.25f);
    }
    Temp_folder folder;
    std::string path = folder.File("curve.csv");
    std::ofstream(path, std::ios::binary) << text;
    // One thread, also the general way; blocks of a few pieces of 4 KiB on
    // three threads; and blocks of 512 KiB, each read from the file in two
    // slices side by side, the file ending in the second block's second.
    for (const Curve_reading& reading : {Curve_reading{}, Curve_reading{.usual_rows_at_once = false},
                                         Curve_reading{3, 4096, 0}, Curve_reading{4, 16384, 0}}) {
      Curve_table table = Read_curve_file(path, reading);
      ASSERT_EQ(table.names, Two_names);
      EXPECT_EQ(table.channels[0], loads) << reading.threads << " threads";
      EXPECT_EQ(table.channels[1], deformations) << reading.threads << " threads";
    }
  }
}

// A long file read in pieces on several threads, with a wrong value at
// rows that fall at the start, inside and at the end of pieces and blocks:
// the error names the first wrong line, counted in the whole file, as read
// on one thread; the rows are those of the text.
TEST(Curve_reader_test, PiecesOnThreadsNameTheFirstWrongLineOfTheFile) {
  const int rows = 20000;
  for (int wrong : {1, 2, 977, 4096, 9999, 15001, rows}) {
    std::string text = "F,x\n";
    for (int r = 1; r <= rows; ++r) {
      if (r % 1000 == 0) text += "# row " + std::to_string(r) + "\n";
      text += std::to_string(r) + "," + (r == wrong || r == wrong + 7 ? "x" : "0.5") + "\n";
    }
    // The line of row r: the names, r rows, and a comment before every 1000th.
    int line = 1 + wrong + wrong / 1000;
    Temp_folder folder;
    std::string path = folder.File("curve.csv");
    std::string expected = "tmet: " + path + ": line " + std::to_string(line) + ": \"x\" (column 2) is not a number";
    std::ofstream(path, std::ios::binary) << text;
    for (const Curve_reading& reading : {Curve_reading{}, Curve_reading{4, 2048, 0}}) {
      try {
        Read_curve_file(path, reading);
        ADD_FAILURE() << "row " << wrong << " was read on " << reading.threads << " threads";
      } catch (const Host_error& error) {
        EXPECT_EQ(error.Line(), expected) << reading.threads << " threads";
      }
    }
  }
}

}  // namespace
