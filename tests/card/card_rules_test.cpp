// The card checker that the card, sweep, end-to-end and fuzz tests rely on: it accepts the
// reference cards and names the rule that each broken card breaks.
#include "card_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"

namespace tombala::testing {
namespace {

// The first card of the seed 1 reference file.
const std::array<std::string, 3> GOOD_ROWS = {
    "   2      23      41  57      70    ",
    "   6          38  47      63      81",
    "      15  24          58      73  90",
};

std::string cardText(const std::array<std::string, 3>& rows) {
  return rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n\n\n";
}

TEST(CardRulesTest, AcceptsTheReferenceCards) {
  EXPECT_EQ(checkCardFile(cardText(GOOD_ROWS), 1), "");
  for (const char* name : {"seed-0-40-cards.txt", "seed-1-40-cards.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(checkCardFile(readFile(dataFile(name)), 40), "");
  }
  EXPECT_EQ(checkCardFile("", 0), "");
}

TEST(CardRulesTest, NamesTheBrokenRule) {
  const struct {
    const char* broken;
    std::array<std::string, 3> rows;
    const char* message;
  } cases[] = {
      {"a number outside its column",
       {"   2      33      41  57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]},
       "card 1: 33 is not in its decade's column"},
      {"a number above 90",
       {GOOD_ROWS[0], GOOD_ROWS[1], "      15  24          58      73  91"},
       "card 1: 91 is not in its decade's column"},
      {"a number twice",
       {GOOD_ROWS[0], "   6          38  41      63      81", GOOD_ROWS[2]},
       "card 1: 41 appears twice"},
      {"four numbers in a row",
       {"   2      23      41  57            ", GOOD_ROWS[1], GOOD_ROWS[2]},
       "card 1: row 0 holds 4"},
      {"three numbers in a column",
       {GOOD_ROWS[0], GOOD_ROWS[1], "   4      24          58      73  90"},
       "card 1: column 0 holds 3 numbers"},
      {"a descending column",
       {"   6      23      41  57      70    ", "   2          38  47      63      81",
        GOOD_ROWS[2]},
       "card 1: column 0 is not ascending"},
      {"a lone number in the top row",
       {"   2          38  41  57      70    ", "   6      23      47      63      81",
        GOOD_ROWS[2]},
       "card 1: column 3 has its only number in the top row"},
      {"six numbers in the first group",
       {"   2  11  23          57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]},
       "card 1: group 0 holds 6"},
      {"a left-adjusted field",
       {"2         23      41  57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]},
       "line 1 \"2         23      41  57      70    \" has a malformed field 0"},
      {"a leading zero",
       {GOOD_ROWS[0], "  06          38  47      63      81", GOOD_ROWS[2]},
       "has a malformed field 0"},
      {"a short line",
       {GOOD_ROWS[0], GOOD_ROWS[1], "      15  24          58      73  9"},
       "is not 36 characters long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.broken);
    const std::string result = checkCardFile(cardText(c.rows), 1);
    EXPECT_NE(result.find(c.message), std::string::npos) << result;
  }
}

TEST(CardRulesTest, RejectsTextThatIsNotWholeCards) {
  const std::string card = cardText(GOOD_ROWS);
  EXPECT_EQ(checkCardFile(card + card, 1), "2 cards instead of 1");
  EXPECT_EQ(checkCardFile(card.substr(0, card.size() - 1), 1),
            "4 lines are not whole cards of five lines");
  EXPECT_EQ(checkCardFile(card.substr(0, card.size() - 3), 1),
            "the text does not end with a newline");
  EXPECT_NE(checkCardFile(GOOD_ROWS[0] + "\n" + GOOD_ROWS[1] + "\n" + GOOD_ROWS[2] + "\nx\n\n", 1),
            "");
}

}  // namespace
}  // namespace tombala::testing
