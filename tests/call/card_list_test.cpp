// Lists of cards: the forms a host types, the one form the log keeps, the refusals, and lists
// at the top of the int range or far beyond the file, held as ranges.
#include "card_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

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
    const Result<std::vector<int>> read = parseCardList(c.text, 40);
    EXPECT_EQ(read.error(), "");
    ASSERT_TRUE(read);
    if (!c.cards.empty()) {
      EXPECT_EQ(*read, c.cards);
    }
    EXPECT_EQ(formatCardList(*read), c.written);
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
    const Result<std::vector<int>> read = parseCardList(c.text, 40);
    EXPECT_EQ(read.error().substr(0, std::string(c.error).size()), c.error) << read.error();
    EXPECT_FALSE(read);
  }
  EXPECT_EQ(parseCardList("2", 1).error(), "there is no card 2: the card file holds 1 card");
  EXPECT_NE(parseCardList("01", 40, LeadingZeros::REFUSED).error(), "");
}

// Read before the card file is (--numbers with --play): against the top of int, then checked
// against the file's count once it is known.
TEST(CardListTest, ListsAtTheTopOfTheIntRangeAreHeldAsRangesAndCheckedAgainstTheCount) {
  const struct {
    const char* text;
    long long size;  // cards in the list
    int highest;     // index
    std::size_t ranges;
    const char* beyond40;  // the refusal against a file of 40 cards; "" for none
  } cases[] = {
      {"2147483647", 1, INT_MAX - 1, 1,
       "there is no card 2147483647: the card file holds 40 cards"},
      {"1-2147483647", 2147483647LL, INT_MAX - 1, 1,
       "there is no card 2147483647: the card file holds 40 cards"},
      {"2147483646-2147483647,1", 3, INT_MAX - 1, 2, "there is no card 2147483647"},
      {"1-300000000", 300000000, 299999999, 1, "there is no card 300000000"},
      {"1,3,2,5-7,4", 7, 6, 1, ""},
      {"1-20,41", 21, 40, 2, "there is no card 41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<CardList> read = parseCardRanges(c.text, INT_MAX);
    ASSERT_EQ(read.error(), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), c.size);
    EXPECT_EQ(read->highest(), c.highest);
    EXPECT_EQ(read->rangeCount(), c.ranges);
    EXPECT_TRUE(read->contains(c.highest));
    EXPECT_FALSE(read->contains(c.highest + 1));
    // The check once the file is read names the highest card the file lacks.
    const std::string beyond = read->highest() >= 40
                                   ? noSuchCard(static_cast<std::uint64_t>(read->highest()) + 1, 40)
                                   : "";
    EXPECT_EQ(beyond.substr(0, std::string(c.beyond40).size()), c.beyond40) << beyond;
  }
  EXPECT_EQ(parseCardRanges("2147483648", INT_MAX).error(),
            "there is no card 2147483648: the card file holds 2147483647 cards");
  EXPECT_FALSE(parseCardRanges("5-9", INT_MAX)->contains(3));
  EXPECT_TRUE(parseCardRanges("5-9", INT_MAX)->contains(8));
  EXPECT_FALSE(parseCardRanges("5-9", INT_MAX)->contains(9));
}

// The cards at the very top of the range are listed one by one, and the walk over them ends.
TEST(CardListTest, TheLastCardsOfTheIntRangeAreListedAndTheWalkEnds) {
  const Result<std::vector<int>> read = parseCardList("2147483645-2147483647", INT_MAX);
  EXPECT_EQ(read.error(), "");
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (std::vector<int>{INT_MAX - 3, INT_MAX - 2, INT_MAX - 1}));
}

// A list of the file's cards, however it is typed, takes no more ranges than half the count
// and one: repeats and overlaps merge as they are read.
TEST(CardListTest, RepeatsAndOverlapsMergeAsTheyAreRead) {
  std::string many = "40";
  for (int i = 0; i < 100000; ++i) many += ",1-3,39,40";
  const Result<CardList> read = parseCardRanges(many, 40);
  ASSERT_EQ(read.error(), "");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->rangeCount(), 2U);
  EXPECT_EQ(read->indices(), (std::vector<int>{0, 1, 2, 38, 39}));
  std::string odd;
  for (int card = 39; card >= 1; card -= 2)
    odd.append(odd.empty() ? "" : ",").append(std::to_string(card));
  EXPECT_EQ(parseCardRanges(odd, 40)->rangeCount(), 20U);
  EXPECT_EQ(parseCardRanges(odd + ",2-38", 40)->rangeCount(), 1U);
}

// A list beyond the file is refused at its item, before any card of it is held: the prompt's
// play 1-2147483647 and the log's lists alike.
TEST(CardListTest, ListsBeyondTheFileAreRefusedAtTheirItem) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"1-2147483647", "there is no card 2147483647: the card file holds 40 cards"},
      {"2147483647", "there is no card 2147483647: the card file holds 40 cards"},
      {"1-300000000", "there is no card 300000000: the card file holds 40 cards"},
      {"2147483648", "there is no card 2147483648: the card file holds 40 cards"},
      {"1-18446744073709551615", "there is no card 18446744073709551615: the card file holds"},
      {"1-18446744073709551616", "'1-18446744073709551616' is not a card number"},
      {"1-5,41-2147483647,x", "there is no card 2147483647: the card file holds 40 cards"},
      {"1-5,x,41-2147483647", "'x' is not a card number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<std::vector<int>> read = parseCardList(c.text, 40);
    EXPECT_EQ(read.error().substr(0, std::string(c.error).size()), c.error) << read.error();
    EXPECT_FALSE(read);
  }
}

TEST(CardListDeathTest, ARangeOfNoIndicesIsABug) {
  CardList list;
  EXPECT_DEATH(list.add(5, 4), "not a range of indices");
  EXPECT_DEATH(list.add(-1, 4), "not a range of indices");
  EXPECT_DEATH(static_cast<void>(list.highest()), "the list is empty");
}

}  // namespace
}  // namespace tombala::call
