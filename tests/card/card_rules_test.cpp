// The card checker that the card, sweep, end-to-end and fuzz tests rely on: it accepts the
// reference cards and names the rule that each broken card breaks.
#include "card_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace tombala::testing {
namespace {

// The first card of the seed 1 reference file.
const std::array<std::string, 3> GOOD_ROWS = {
    "   2      23      41  57      70    ",
    "   6          38  47      63      81",
    "      15  24          58      73  90",
};

// Gives the five lines of one card file entry: three rows of 36 characters and two empty lines, 3
// * 37 + 2 = 113 characters in all. The tests that cut text off the end count on this layout.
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
      // Rules of every card come from the card file reader, with the line.
      {"a number outside its column",
       {"   2      33      41  57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]},
       "card text:1: 33 is in column 2, but 30-39 belong in column 3"},
      {"a descending column",
       {"   6      23      41  57      70    ", "   2          38  47      63      81",
        GOOD_ROWS[2]},
       "card text:2: column 0 holds 6 above 2; the numbers of a column ascend downwards"},
      {"a leading zero",
       {GOOD_ROWS[0], "  06          38  47      63      81", GOOD_ROWS[2]},
       "card text:2: field 0 is neither blank nor a right-adjusted number"},
      // Rules of the generator's own layout, with the card.
      {"a lone number in the top row",
       {"   2          38  41  57      70    ", "   6      23      47      63      81",
        GOOD_ROWS[2]},
       "card 1: column 3 has its only number in the top row"},
      {"six numbers in the first group",
       {"   2  11  23          57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]},
       "card 1: group 0 holds 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.broken);
    // The reader's rules come first, so the last two cards must satisfy all of them to reach the
    // generator's rules. The six-number card still has six two-number columns (0, 1, 2, 5, 7 and
    // 8); otherwise that count would be reported before the group.
    EXPECT_EQ(checkCardFile(cardText(c.rows), 1), c.message);
  }
}

TEST(CardRulesTest, ReadsCardsOrSaysWhereTheTextWentWrong) {
  const std::string card = cardText(GOOD_ROWS);
  std::string error;
  // readCards writes to the error text only on a fault, so it has to start out empty for the next
  // check to mean anything.
  const std::vector<CardNumbers> cards = readCards(card + card, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(cards.size(), 2U);
  EXPECT_EQ(cards[1][2][8], 90);
  EXPECT_EQ(brokenRule(cards[1]), "");
  EXPECT_TRUE(readCards(card + "x\n", error).empty());
  EXPECT_EQ(error, "card text:6: the line holds 1 character; a grid line holds 36");
}

TEST(CardRulesTest, RejectsTextThatIsNotWholeCards) {
  const std::string card = cardText(GOOD_ROWS);
  // The count is compared only after the whole text has been read without a fault.
  EXPECT_EQ(checkCardFile(card + card, 1), "2 cards instead of 1");
  // Without its last newline the text has four lines, and the message names the line where the
  // unfinished card starts.
  EXPECT_EQ(checkCardFile(card.substr(0, card.size() - 1), 1),
            "card text:1: the file ends inside a card");
  // Four characters less takes away the three newlines and the 0 of 90.
  EXPECT_EQ(checkCardFile(card.substr(0, card.size() - 4), 1),
            "card text:3: the line holds 35 characters; a grid line holds 36");
  EXPECT_EQ(checkCardFile(GOOD_ROWS[0] + "\n" + GOOD_ROWS[1] + "\n" + GOOD_ROWS[2] + "\nx\n\n", 1),
            "card text:4: the line is not empty; two empty lines end every card");
}

}  // namespace
}  // namespace tombala::testing
