// The console prompts, with standard input fed from a string and standard output captured.
#include "prompt.h"

#include <gtest/gtest.h>

#include <ios>
#include <iostream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>

namespace tombala {
namespace {

// Swaps the buffers of std::cin and std::cout for string buffers for one test.
class PromptTest : public ::testing::Test {
 protected:
  // The saved buffers must go back before input_ and output_ are destroyed, or std::cin and
  // std::cout would keep pointing at dead buffers and the next output would use one.
  void TearDown() override {
    std::cin.rdbuf(savedIn_);
    std::cout.rdbuf(savedOut_);
    std::cin.clear();
  }

  // Replaces the input, including whatever was left unread, and clears the end or failure state of
  // an earlier prompt, without which the next read would fail at once. The captured output is not
  // reset, so written() keeps growing through a test.
  void typeInput(const std::string& text) {
    input_.str(text);
    std::cin.clear();
  }

  std::string written() const { return output_.str(); }

  // Reads the stream's buffer directly, so white space is kept and a failed std::cin does not
  // matter. It also consumes what it returns: a second call gives an empty string.
  static std::string unreadInput() {
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  }

 private:
  std::istringstream input_;
  std::ostringstream output_;
  // rdbuf() installs the new buffer and returns the old one, so this initializer both swaps and
  // saves. It relies on input_ and output_ being declared first, since members are initialized in
  // the order of declaration.
  std::streambuf* savedIn_ = std::cin.rdbuf(input_.rdbuf());
  std::streambuf* savedOut_ = std::cout.rdbuf(output_.rdbuf());
};

using PromptDeathTest = PromptTest;

TEST_F(PromptTest, WordStopsAtWhiteSpaceAndLeavesTheRest) {
  typeInput("  report final.txt\nnext");
  EXPECT_EQ(promptWord("Name: "), "report");
  EXPECT_EQ(written(), "Name: ");
  EXPECT_EQ(unreadInput(), " final.txt\nnext");
}

TEST_F(PromptTest, WordAtTheEndOfInputIsEmpty) {
  // White space alone holds no word, so the prompt runs into the end of input. The second prompt
  // starts on the failed stream, yet it still writes its text and returns an empty word.
  typeInput("  \n");
  EXPECT_EQ(promptWord("Name: "), "");
  EXPECT_TRUE(std::cin.fail());
  EXPECT_EQ(promptWord("Again: "), "");
  EXPECT_EQ(written(), "Name: Again: ");
}

TEST_F(PromptTest, LineTakesTheRestOfTheLineWithoutItsNewline) {
  typeInput("two words\nnext\n");
  EXPECT_EQ(promptLine("Say: "), "two words");
  EXPECT_EQ(promptLine("Say: "), "next");
  EXPECT_EQ(promptLine("Say: "), "");
  EXPECT_EQ(written(), "Say: Say: Say: ");
}

TEST_F(PromptTest, IntInRangeAsksUntilTheAnswerFits) {
  // 0 and 11 lie just outside the range, abc holds no number and 99999999999 does not fit an int.
  // These four refusals and the accepted 7 make five prompts.
  typeInput("0 11 abc 99999999999 7\n");
  EXPECT_EQ(promptIntInRange("Pick", 1, 10), 7);
  std::string expected;
  for (int i = 0; i < 5; ++i) expected += "Pick between 1 and 10: ";
  EXPECT_EQ(written(), expected);
}

TEST_F(PromptTest, RangePromptsReadTheLeadingNumber) {
  // A word without a leading number counts as 0, so "abc" is accepted here, where 0 is in range,
  // though a range of 1 to 10 refuses it.
  const struct {
    const char* input;
    int value;
  } cases[] = {
      {"7abc", 7},
      {"-3", -3},
      {"abc", 0},
      {"+10", 10},
      {"2147483648 -2147483649 2147483647", 2147483647},  // beyond int: asked again
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    typeInput(c.input);
    // The range covers every int, so the bounds cannot refuse an overflowing answer; a clamped
    // 2147483648 would pass as 2147483647. The lowest int is written as a subtraction because
    // 2147483648 by itself is not an int literal.
    EXPECT_EQ(promptIntInRange("n", -2147483647 - 1, 2147483647), c.value);
  }
}

TEST_F(PromptTest, LongAndRealRangesWriteTheirBounds) {
  // The first number is too big even for a 64-bit long and is asked for again; the second fits a
  // long but not a 32-bit int.
  typeInput("99999999999999999999 5000000000\n");
  EXPECT_EQ(promptLongInRange("Big", 0L, 9000000000L), 5000000000L);
  EXPECT_EQ(written(), "Big between 0 and 9000000000: Big between 0 and 9000000000: ");

  // A NaN compares false with both bounds, so a check for "below low or above high" would let it
  // through. Here nan and 11 each cost another prompt, and 2.5x is read as 2.5.
  typeInput("nan 11 2.5x\n");
  EXPECT_EQ(promptRealInRange("Real", 0.5, 10.0), 2.5);
  EXPECT_EQ(written(),
            "Big between 0 and 9000000000: Big between 0 and 9000000000: "
            "Real between 0.5 and 10: Real between 0.5 and 10: Real between 0.5 and 10: ");
}

TEST_F(PromptTest, YesNoTakesTheFirstLetterInEitherCase) {
  const struct {
    const char* input;
    bool answer;
  } cases[] = {
      {"Y", true}, {"yes", true}, {"Yellow", true}, {"no", false}, {"N", false}, {"Nope", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    typeInput(c.input);
    EXPECT_EQ(promptYesNo("Go?"), c.answer);
  }
}

TEST_F(PromptTest, YesNoAsksAgainAndSkipsBlankLines) {
  // "maybe" is refused and causes the second prompt. The blank lines that follow are skipped
  // without asking, so there are two prompts, not four.
  typeInput("maybe\n\n\n  yes\n");
  EXPECT_TRUE(promptYesNo("Go?"));
  EXPECT_EQ(written(), "Go? Go? ");
}

TEST_F(PromptTest, SkipLineVariantsLeaveTheInputAtTheNextLine) {
  // Each line carries more than its answer or ends in a newline that must go too. If the rest of
  // "Y es" stayed, "es" would be taken as the reply to the next question. "last" shows that no
  // call goes beyond its own line.
  typeInput("5 extra words\n2.5 more\nY es\nn\n123456789012 x\nlast");
  EXPECT_EQ(promptIntInRangeAndSkipLine("a", 1, 10), 5);
  EXPECT_EQ(promptRealInRangeAndSkipLine("b", 0.0, 5.0), 2.5);
  EXPECT_TRUE(promptYesNoAndSkipLine("c"));
  EXPECT_FALSE(promptYesNoAndSkipLine("d"));
  EXPECT_EQ(promptLongInRangeAndSkipLine("e", 0L, 123456789012L), 123456789012L);
  EXPECT_EQ(unreadInput(), "last");
}

TEST_F(PromptTest, SkipRestOfLineAtTheEndOfInputReadsNothing) {
  typeInput("no newline");
  skipRestOfLine();
  EXPECT_EQ(unreadInput(), "");
  // With nothing left to discard, the call must simply return instead of looping for a newline
  // that never comes.
  skipRestOfLine();
}

TEST_F(PromptTest, WholeNumberIsAWholeWord) {
  // Reading stops at the first character that cannot continue the number and leaves it unread. The
  // number counts only if white space or the end of input follows, so "3.5" is rejected with ".5"
  // left over. Digits that overflow are still consumed whole.
  const struct {
    const char* input;
    Reading reading;
    int value;
    const char* unread;
  } cases[] = {
      {" 3 cards.txt", Reading::ANSWERED, 3, " cards.txt"},
      {"+7\n", Reading::ANSWERED, 7, "\n"},
      {"-12", Reading::ANSWERED, -12, ""},
      {"0002147483647\t", Reading::ANSWERED, 2147483647, "\t"},
      {"-2147483648 ", Reading::ANSWERED, -2147483647 - 1, " "},
      {"2147483648 ", Reading::REJECTED, 0, " "},
      {"-2147483649 ", Reading::REJECTED, 0, " "},
      {"99999999999999999999999999", Reading::REJECTED, 0, ""},
      {"3.5", Reading::REJECTED, 0, ".5"},
      {"10,000", Reading::REJECTED, 0, ",000"},
      {"0x10", Reading::REJECTED, 0, "x10"},
      {"1e3", Reading::REJECTED, 0, "e3"},
      {"3abc def", Reading::REJECTED, 0, "abc def"},
      {"- 3", Reading::REJECTED, 0, " 3"},
      {"abc", Reading::REJECTED, 0, "abc"},
      {"", Reading::ENDED, 0, ""},
      {" \n\t ", Reading::ENDED, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    typeInput(c.input);
    const WholeNumberAnswer answer = readWholeNumber();
    EXPECT_EQ(answer.reading, c.reading);
    // The value is checked only for an accepted number; the 0 in the other rows is a filler.
    if (c.reading == Reading::ANSWERED) {
      EXPECT_EQ(answer.value, c.value);
    }
    EXPECT_EQ(unreadInput(), c.unread);
  }
  EXPECT_EQ(written(), "");
}

TEST_F(PromptTest, BoundedWordReadsNoMoreThanOneByteBeyondItsLimit) {
  const struct {
    // A std::string with an explicit length, because one row contains a zero byte at which a C
    // string would end.
    std::string input;
    Reading reading;
    std::string word;
    std::string unread;
  } cases[] = {
      {"  abcd rest", Reading::ANSWERED, "abcd", " rest"},
      {"abcd", Reading::ANSWERED, "abcd", ""},
      {std::string("a\0b\n", 4), Reading::ANSWERED, std::string("a\0b", 3), "\n"},
      {"abcde fg", Reading::REJECTED, "abcde", " fg"},
      {"abcdefgh", Reading::REJECTED, "abcde", "fgh"},
      {" \n ", Reading::ENDED, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    typeInput(c.input);
    // With a limit of 4, the fifth byte is what proves a word too long. "abcdefgh" therefore comes
    // back rejected as "abcde", with "fgh" still unread, so an endless word cannot make the answer
    // grow.
    const WordAnswer answer = promptWordOfAtMost("Name: ", 4);
    EXPECT_EQ(answer.reading, c.reading);
    EXPECT_EQ(answer.word, c.word);
    EXPECT_EQ(unreadInput(), c.unread);
  }
  EXPECT_EQ(written(), "Name: Name: Name: Name: Name: Name: ");
}

// A stream buffer whose every read fails, as a broken input device's does.
class FailingInput : public std::streambuf {
 protected:
  // The standard input functions catch an exception from the buffer and set badbit, which is what
  // distinguishes a failed read from an ended input.
  int_type underflow() override { throw std::ios_base::failure("cannot read"); }
};

TEST_F(PromptTest, ReadErrorIsNotAnEndedInput) {
  FailingInput failing;
  // Keeps the fixture's string buffer so that it can be put back before failing goes out of scope.
  std::streambuf* const typed = std::cin.rdbuf(&failing);
  EXPECT_EQ(readWholeNumber().reading, Reading::FAILED);
  // Without this the second call would start on a stream already marked bad and would not try the
  // buffer itself.
  std::cin.clear();
  EXPECT_EQ(promptWordOfAtMost("Name: ", 10).reading, Reading::FAILED);
  std::cin.rdbuf(typed);
}

TEST_F(PromptDeathTest, RepeatingPromptsEndTheProcessWhenInputEnds) {
  // EXPECT_EXIT runs each prompt in a child process and matches its standard error. The anchors
  // demand this one line and nothing else, and the prompts written to standard output do not
  // count.
  const char* const message = "^Error: input ended before a valid answer was given.\n$";
  typeInput("0 11");
  EXPECT_EXIT(promptIntInRange("n", 1, 10), ::testing::ExitedWithCode(1), message);
  typeInput("");
  // The range includes 0, so this fails if an ended input is taken for the 0 that a word without a
  // number gives.
  EXPECT_EXIT(promptIntInRange("n", -5, 5), ::testing::ExitedWithCode(1), message);
  typeInput("x");
  EXPECT_EXIT(promptLongInRange("n", 1L, 2L), ::testing::ExitedWithCode(1), message);
  typeInput("");
  EXPECT_EXIT(promptRealInRange("n", 1.0, 2.0), ::testing::ExitedWithCode(1), message);
  typeInput("maybe");
  EXPECT_EXIT(promptYesNo("Go?"), ::testing::ExitedWithCode(1), message);
  typeInput("");
  EXPECT_EXIT(promptYesNoAndSkipLine("Go?"), ::testing::ExitedWithCode(1), message);
}

}  // namespace
}  // namespace tombala
