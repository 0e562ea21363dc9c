// Text helpers: characters (not bytes) for Greek and Chinese names, code
// page 936, the general number format and the leading-number parse.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"
#include <tmet/variant.h>

using namespace tmet;

namespace {

TEST(Text, GreekAndChineseLettersCountAsOneCharacterEach) {
  Text name = Utf8_to_text("σp0.2(MPa)");
  EXPECT_EQ(name.size(), 10u);
  EXPECT_EQ(Find_chars(name, u"("), 6);
  EXPECT_EQ(Mid_chars(name, 3, 3), u"0.2");
  EXPECT_TRUE(Is_decimal_digit(Utf8_to_text("δ5(%)")[1]));
  EXPECT_EQ(Left_chars(Utf8_to_text("屈服点标记"), 3), u"屈服点");
  EXPECT_EQ(Text_to_utf8(Utf8_to_text("上屈服点标记 Fsu")), "上屈服点标记 Fsu");
}

TEST(Text, MidCharsTakesWhatIsThere) {
  EXPECT_EQ(Mid_chars(u"Fp0.2", 3, 10), u"0.2");
  EXPECT_EQ(Mid_chars(u"Fp", 3, 4), u"");
  EXPECT_EQ(Mid_chars(u"Fp0.2", 3, -1), u"");
}

TEST(Text, CodePage936RoundTrip) {
  Text caption = u"绘制弹性直线的平行线σδ";
  std::string gbk = Text_to_gbk(caption);
  EXPECT_EQ(gbk.size(), 24u);
  EXPECT_EQ(Gbk_to_text(gbk), caption);
  // The euro sign is 0x80 in code page 936; an emoji is two UTF-16 units
  // that GBK cannot hold, each written as "?".
  EXPECT_EQ(Text_to_gbk(u"a€😀"), "a\x80??");
  EXPECT_EQ(Gbk_to_text("a\xB5"), u"a?");    // a lead byte cut off at the end
  // 0x80 stands alone: it is no lead byte and takes nothing after it.
  EXPECT_EQ(Gbk_to_text(Text_to_gbk(u"€σ")), u"€σ");
  EXPECT_EQ(Gbk_to_text("\x80" "a\x80"), u"€a€");
  EXPECT_EQ(Gbk_to_text("\xFF" "a"), u"?a");
}

// The code page's converters are shared by the threads of the process, one
// text at a time each: threads converting at once, each its own texts both
// ways, get what one thread alone gets (the bytes as a GBK codec gives them).
TEST(Text, CodePage936ConversionsOnManyThreadsAtOnce) {
  const std::string tensile = "\xC0\xAD\xC9\xEC\xCA\xD4\xD1\xE9\xA6\xD2";  // 拉伸试验σ
  const std::string strength = "\xB9\xE6\xB6\xA8\xB7\xC7\xB1\xC8\xC0\xFD\xD1\xD3\xC9\xEC\xC7\xBF\xB6\xC8";  // 规定非比例延伸强度
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < wrong.size(); ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 300; ++round) {
        bool first = (round + t) % 2 == 0;
        Text text = first ? Text(u"拉伸试验σ") : Text(u"规定非比例延伸强度");
        const std::string& bytes = first ? tensile : strength;
        if (Text_to_gbk(text) != bytes || Gbk_to_text(bytes) != text || Gbk_to_text("a\xB5") != u"a?") ++wrong[t];
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

struct Number_text_case {
  float value;
  const char16_t* text;
};

class Number_text_test : public ::testing::TestWithParam<Number_text_case> {};

TEST_P(Number_text_test, GeneralFormatHasSevenDigitsAndNoTrailingZeros) {
  EXPECT_EQ(Number_to_text(GetParam().value), Text(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Values, Number_text_test,
                         ::testing::Values(Number_text_case{50, u"50"}, Number_text_case{11.3f, u"11.3"},
                                           Number_text_case{20, u"20"}, Number_text_case{0.5f, u"0.5"},
                                           Number_text_case{0, u"0"}, Number_text_case{-2.25f, u"-2.25"},
                                           Number_text_case{1234567, u"1234567"},
                                           Number_text_case{100000000, u"1E+08"},
                                           Number_text_case{0.1f, u"0.1"}));

struct Leading_case {
  const char16_t* text;
  double value;
};

class Leading_number_test : public ::testing::TestWithParam<Leading_case> {};

TEST_P(Leading_number_test, ReadsTheLongestLeadingNumber) {
  EXPECT_DOUBLE_EQ(Leading_number(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, Leading_number_test,
                         ::testing::Values(Leading_case{u"0.25", 0.25}, Leading_case{u"  0.3", 0.3},
                                           Leading_case{u"0.25abc", 0.25}, Leading_case{u"abc", 0},
                                           Leading_case{u"不输出", 0}, Leading_case{u"-1", -1},
                                           Leading_case{u"99.5", 99.5}, Leading_case{u"1e2x", 100},
                                           Leading_case{u"1e", 1}, Leading_case{u".5", 0.5},
                                           Leading_case{u"", 0}, Leading_case{u"3,5", 3},
                                           // exponents beyond any count of digits saturate
                                           Leading_case{u"1e99999999999999999999", HUGE_VAL},
                                           Leading_case{u"1e-99999999999999999999", 0},
                                           Leading_case{u"0.1e-9223372036854775808", 0},
                                           Leading_case{u"-1e9223372036854775807", -HUGE_VAL},
                                           Leading_case{u"+-1", 0}, Leading_case{u"-+1", 0}));

TEST(Text, ANumberVariantTurnsIntoTextWithoutNarrowing) {
  // A shape handed over as a number becomes its text, whatever its size.
  EXPECT_EQ(Variant(1e300).To_text(), u"1E+300");
  EXPECT_EQ(Variant(-1e-300).To_text(), u"-1E-300");
  EXPECT_EQ(Variant(2.0).To_text(), u"2");
  EXPECT_EQ(Variant(0.1).To_text(), u"0.1");
  EXPECT_EQ(Variant(123456789.0).To_text(), u"123456789");
  EXPECT_THROW(Variant(1e300).To_float(), Tmet_error);  // as a number it stays beyond a float
}

TEST(Text, NumbersIgnoreTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "C");
  EXPECT_DOUBLE_EQ(Leading_number(u"0.25"), 0.25);
  EXPECT_EQ(Variant(u"2.5").To_float(), 2.5f);
  EXPECT_EQ(Number_to_text(2.5f), u"2.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
