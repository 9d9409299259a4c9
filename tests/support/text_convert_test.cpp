// Number-to-text and text-to-number conversions and the string adjustments.
#include "text_convert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace tombala {
namespace {

TEST(TextConvertTest, IntToTextIsPlainDecimal) {
  // INT_MIN is the edge case: its positive counterpart does not fit an int, so a conversion that
  // negates first would overflow.
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {7, "7"}, {90, "90"}, {-5, "-5"}, {0, "0"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(intToText(c.value), c.text);
  }
}

TEST(TextConvertTest, LongToTextCoversTheWholeLongRange) {
  // The first value beyond a 32-bit int. The two limits below are those of a 64-bit long.
  EXPECT_EQ(longToText(2147483648L), "2147483648");
  EXPECT_EQ(longToText(LONG_MAX), "9223372036854775807");
  EXPECT_EQ(longToText(LONG_MIN), "-9223372036854775808");
  EXPECT_EQ(longToText(-42L), "-42");
}

TEST(TextConvertTest, RealToTextUsesTheStreamDefaults) {
  // The default precision is six significant digits, not six decimals, so 3.14159265 is shortened
  // to 3.14159. The exponent form takes over at 1e6 and for values below 1e-4, such as 1e-5.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, "0.5"}, {3.14159265, "3.14159"}, {100000.0, "100000"}, {1e6, "1e+06"}, {-0.25, "-0.25"},
      {0.0, "0"},   {1e-5, "1e-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(realToText(c.value), c.text);
  }
}

TEST(TextConvertTest, TextToIntReadsTheLeadingNumberAndClampsOverflow) {
  // Leading white space and one sign may come before the digits, but a blank after the sign ends
  // the attempt, so "- 8" gives 0. Text without a number gives 0 as well, so the result alone does
  // not tell it from a real zero.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"42abc", 42},
      {"abc", 0},
      {"", 0},
      {"  -17", -17},
      {"+8", 8},
      {"- 8", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999999", INT_MAX},
      {"-2147483649", INT_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(textToInt(c.text), c.value);
  }
}

TEST(TextConvertTest, TextToRealReadsTheLeadingNumber) {
  EXPECT_EQ(textToReal("2.5x"), 2.5);
  EXPECT_EQ(textToReal(" -1e3"), -1000.0);
  EXPECT_EQ(textToReal("abc"), 0.0);
  // A number too large for a double becomes an infinity that keeps its sign.
  EXPECT_EQ(textToReal("1e999"), HUGE_VAL);
  EXPECT_EQ(textToReal("-1e999"), -HUGE_VAL);
}

TEST(TextConvertTest, CaseConversionTouchesOnlyLetters) {
  std::string text = "Tombala 90!";
  lowerInPlace(text);
  EXPECT_EQ(text, "tombala 90!");
  upperInPlace(text);
  EXPECT_EQ(text, "TOMBALA 90!");

  const std::string mixed = "MiXeD";
  EXPECT_EQ(lowerCopy(mixed), "mixed");
  EXPECT_EQ(upperCopy(mixed), "MIXED");
  EXPECT_EQ(mixed, "MiXeD");

  // The literal is split because a hex escape takes in every hex digit after it: joined up, \xA7
  // and the letter a would form one escape.
  std::string bytes =
      "\xC3\xA7"
      "a\xFF";  // bytes above 127 are left alone in the C locale
  upperInPlace(bytes);
  EXPECT_EQ(bytes,
            "\xC3\xA7"
            "A\xFF");
}

TEST(TextConvertTest, TrimsRemoveOnlyTheEdges) {
  using Trim = void (*)(std::string&);
  const struct {
    // Trimming punctuation does not look past blanks, so " .x. " stays whole: its outermost
    // characters are spaces. Marks inside the text, like the comma in "Hi, there", stay too.
    Trim trim;
    const char* text;
    const char* trimmed;
  } cases[] = {
      {trimPunctuation, "..Hi, there!", "Hi, there"},
      {trimPunctuation, "?!.,", ""},
      {trimPunctuation, "", ""},
      {trimPunctuation, " .x. ", " .x. "},
      {trimWhitespace, "", ""},
      {trimWhitespace, " \t two words\n", "two words"},
      {trimWhitespace, " \n\t ", ""},
      {trimWhitespace, "\xA0x\xA0", "\xA0x\xA0"},  // not white space in the C locale
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The trims edit their argument in place, so each row works on its own copy.
    std::string text = c.text;
    c.trim(text);
    EXPECT_EQ(text, c.trimmed);
  }
}

TEST(TextConvertTest, PrintableTextEscapesWhatATerminalWouldActOn) {
  const struct {
    // The length 5 given in one row keeps the zero byte and what follows it; a plain C string
    // would stop after the "a".
    std::string text;
    const char* shown;
  } cases[] = {
      {"cards.txt", "cards.txt"},
      {"", ""},
      {"a\\b 'c'~", "a\\b 'c'~"},
      {"\x1b[2J\x07\x7f", R"(\x1b[2J\x07\x7f)"},
      {std::string("a\0b\n\t", 5), R"(a\x00b\x0a\x09)"},
      // UTF-8 letters from U+00A0 up stay; C1 controls and malformed bytes do not.
      {"kart-\xc4\x9f\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\x84",
       "kart-\xc4\x9f\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\x84"},
      {"\xc2\xa0", "\xc2\xa0"},
      {"\xc2\x9b", "\\xc2\\x9b"},
      {"\xc3", "\\xc3"},
      {"\xc3x", "\\xc3x"},
      {"\xc0\xaf", "\\xc0\\xaf"},                   // overlong '/'
      {"\xed\xa0\x80", R"(\xed\xa0\x80)"},          // a surrogate
      {"\xf4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},  // beyond U+10FFFF
      {"\xff\xfe", "\\xff\\xfe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    // Each escaped byte becomes \x and two lower-case hex digits, so a malformed three-byte
    // sequence turns into three escapes. A backslash already in the text is left as it is.
    EXPECT_EQ(printableText(c.text), c.shown);
  }
}

TEST(TextConvertTest, Utf8MustBeWellFormed) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"Christmas 2026", true},
      {"Yılbaşı çekilişi: ç ğ ı İ ö ş ü", true},
      {"\xf0\x9f\x8e\x84 tree", true},
      {"\xc3", false},              // cut short
      {"\xc0\xaf", false},          // an overlong form
      {"\xed\xa0\x80", false},      // a surrogate
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xff", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isValidUtf8(c.text), c.valid);
  }
  // The first sequence alone: its length and character, or length 0.
  EXPECT_EQ(firstUtf8Sequence("A").length, 1U);
  EXPECT_EQ(firstUtf8Sequence("\xc4\xb1x").code, U'\u0131');  // dotless i
  // The x after the two-byte letter must not be counted.
  EXPECT_EQ(firstUtf8Sequence("\xc4\xb1x").length, 2U);
  EXPECT_EQ(firstUtf8Sequence("\xf0\x9f\x8e\x84").code, U'\U0001F384');
  // Length 0 stands for empty text as well as for a malformed start, so a caller that advances by
  // the length has to handle 0 or it would not move on.
  EXPECT_EQ(firstUtf8Sequence("").length, 0U);
  EXPECT_EQ(firstUtf8Sequence("\x80").length, 0U);  // a continuation byte cannot lead
}

TEST(TextConvertTest, FoldedForMatchingReadsTurkishAndEnglishCaseAlike) {
  const struct {
    const char* text;
    const char* folded;
  } cases[] = {
      {"\u00c7IK", "cik"},
      {"\u00c7\u0131k", "cik"},
      {"cik", "cik"},
      {"YARDIM", "yardim"},
      {"yard\u0131m", "yardim"},
      {"GER\u0130 AL", "geri al"},
      {"QUIT", "quit"},
      {"\u011e\u00d6\u015e\u00dc\u011f\u00f6\u015f\u00fc", "gosugosu"},
      {"17-20,x", "17-20,x"},
      {"\u00e9\xff", "\u00e9\xff"},  // other bytes stay
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(foldedForMatching(c.text), c.folded);
  }
}

TEST(TextConvertTest, ColumnsOfCountsCharactersNotBytes) {
  EXPECT_EQ(columnsOf(""), 0);
  EXPECT_EQ(columnsOf("check N"), 7);
  // Five letters, a space and five letters make 11 columns, although three of the letters take two
  // bytes each and the text is 14 bytes long.
  EXPECT_EQ(columnsOf("\u00e7\u0131kar L\u0130STE"), 11);
  // Split because b is a hex digit and would otherwise be read as part of the \xff escape.
  EXPECT_EQ(columnsOf("a\xff"
                      "b"),
            3);  // a malformed byte takes a column of its own
}

}  // namespace
}  // namespace tombala
