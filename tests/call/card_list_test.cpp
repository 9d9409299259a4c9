// Lists of cards: the forms a host types, the one form the log keeps, and the refusals.
#include "card_list.h"

#include <gtest/gtest.h>

namespace tombala::call {
namespace {

TEST(CardListTest, ReadsNumbersAndRangesAsPrinted) {
  const struct {
    const char* text;
    std::vector<int> cards;  // indices from 0
    const char* written;
  } cases[] = {
      {"1-3,25,5-6", {0, 1, 2, 4, 5, 24}, "1-3,5,6,25"},
      {"3", {2}, "3"},
      {"2,1,2,1-2", {0, 1}, "1,2"},
      {"040", {39}, "40"},
      {"1-40", {}, "1-40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CardListRead read = parseCardList(c.text, 40);
    EXPECT_EQ(read.error, "");
    if (!c.cards.empty()) {
      EXPECT_EQ(read.cards, c.cards);
    }
    EXPECT_EQ(formatCardList(read.cards), c.written);
  }
}

TEST(CardListTest, RefusesWhatIsNoListOfTheFilesCards) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "the list of cards is empty"},
      {"0", "'0' is not a card number or a range of them such as 1-20 (the list '0')"},
      {"1,,2", "'' is not a card number"},
      {"5-3", "'5-3' is not a card number"},
      {"1-", "'1-' is not a card number"},
      {"-2", "'-2' is not a card number"},
      {"1 2", "'1 2' is not a card number"},
      {"+1", "'+1' is not a card number"},
      {"1-2-3", "'1-2-3' is not a card number"},
      {"\x1b[2J", "'\\x1b[2J' is not a card number"},
      {"41", "there is no card 41: the card file holds 40 cards"},
      {"1-99999999999999999999999", "'1-99999999999999999999999' is not a card number"},
      {"1-9999999999", "there is no card 9999999999: the card file holds 40 cards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CardListRead read = parseCardList(c.text, 40);
    EXPECT_EQ(read.error.substr(0, std::string(c.error).size()), c.error) << read.error;
    EXPECT_TRUE(read.cards.empty());
  }
  EXPECT_EQ(parseCardList("2", 1).error, "there is no card 2: the card file holds 1 card");
  EXPECT_NE(parseCardList("01", 40, LeadingZeros::REFUSED).error, "");
}

}  // namespace
}  // namespace tombala::call
