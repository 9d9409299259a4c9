// Quoting of shown names, system reasons and the strict whole-number reader.
#include "wording.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "messages.h"

namespace tombala {
namespace {

TEST(WordingTest, QuotedEscapesWhatATerminalWouldActOn) {
  EXPECT_EQ(quoted("cards.txt"), "'cards.txt'");
  // The two UTF-8 bytes of ç pass through unchanged, so escaping is not applied to every byte
  // above 0x7f.
  EXPECT_EQ(quoted("kartlar-çinko.txt"), "'kartlar-çinko.txt'");
  // Only the ESC byte turns into visible text; the printable "[2J" after it stays, but without ESC
  // it no longer clears the screen.
  EXPECT_EQ(quoted("a\x1b[2Jb"), "'a\\x1b[2Jb'");
  // The explicit length 3 keeps the zero byte inside the view; built from the bare literal, the
  // view would end after "a".
  EXPECT_EQ(quoted(std::string_view("a\0b", 3)), "'a\\x00b'");
  // A lone 0xff can never occur in valid UTF-8, so it is escaped where ç is not.
  EXPECT_EQ(quoted("\xff"), "'\\xff'");
}

TEST(WordingTest, SystemReasonNamesTheErrorOrSaysItIsUnknown) {
  EXPECT_EQ(systemReason(ENOENT), "No such file or directory");
  EXPECT_EQ(systemReason(ENOSPC), "No space left on device");
  EXPECT_EQ(systemReason(0), "unknown error");
}

TEST(WordingTest, ParseWholeNumberTakesOnlyPlainDigitsInRange) {
  constexpr std::uint64_t MAX = UINT64_MAX;
  const struct {
    const char* text;
    std::uint64_t low;
    std::uint64_t high;
    // Decides whether "07" gives 7 or nothing; a single "0" is a plain number even under REFUSED.
    LeadingZeros zeros;
    // An empty optional means refused, which keeps a refusal apart from a parsed 0.
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"0", 0, MAX, LeadingZeros::REFUSED, 0},
      {"7", 1, 90, LeadingZeros::REFUSED, 7},
      {"90", 1, 90, LeadingZeros::REFUSED, 90},
      {"91", 1, 90, LeadingZeros::REFUSED, std::nullopt},
      {"0", 1, 90, LeadingZeros::REFUSED, std::nullopt},
      {"07", 1, 90, LeadingZeros::REFUSED, std::nullopt},
      {"07", 1, 90, LeadingZeros::ALLOWED, 7},
      {"000", 0, 90, LeadingZeros::ALLOWED, 0},
      {"18446744073709551615", 0, MAX, LeadingZeros::REFUSED, MAX},
      {"18446744073709551616", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"99999999999999999999", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"-1", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"+5", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {" 5", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"5 ", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"5x", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"1e3", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
      {"0x10", 0, MAX, LeadingZeros::ALLOWED, std::nullopt},
      {"٣", 0, MAX, LeadingZeros::REFUSED, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both bounds belong to the range: with 1 to 90, "90" gives 90 and "91" nothing. One past
    // UINT64_MAX must give nothing too, not wrap round to 0.
    EXPECT_EQ(parseWholeNumber(c.text, c.low, c.high, c.zeros), c.value);
  }
}

TEST(WordingDeathTest, ParseWholeNumberWithLowAboveHighIsABug) {
  // Bounds in the wrong order are the caller's mistake, so the process ends instead of returning
  // the empty optional that bad text gets. EXPECT_DEATH runs the call in a child process, and the
  // cast drops the unused result.
  EXPECT_DEATH(static_cast<void>(parseWholeNumber("5", 9, 1)), "low is above high");
}

// A call's number as the terminal and the pages word it, in both languages: "çekiliş 33" and
// "Çekiliş 33 / 90" in Turkish, never "33. çekiliş".
TEST(WordingTest, ACallIsWordedAlikeForEveryScreen) {
  const struct {
    Language language;
    const char* call;
    const char* count;
    const char* mark;  // the pages' mark for a script to fill
  } cases[] = {
      {Language::ENGLISH, "call 33", "Call 33 of 90", "Call {K} of 90"},
      {Language::TURKISH, "\u00e7ekili\u015f 33", "\u00c7ekili\u015f 33 / 90",
       "\u00c7ekili\u015f {K} / 90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(languageName(c.language));
    setUpMessages(c.language, TOMBALA_CATALOGUES);
    EXPECT_EQ(callWording("33"), c.call);
    EXPECT_EQ(callCountWording("33"), c.count);
    // The argument is put in as text, not read as a number, so a placeholder lands exactly where
    // 33 would.
    EXPECT_EQ(callCountWording("{K}"), c.mark);
  }
  // The language set up lasts for the whole process, so without this later tests would run in
  // Turkish.
  setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
}

}  // namespace
}  // namespace tombala
