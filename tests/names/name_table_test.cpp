// The namings as typed, the table they change, the players it makes and the names file.
#include "name_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace tombala::call {
namespace {

// Takes a naming from its typed text to the players it makes. parseNaming turns the text into card
// indices and a tidied name, NameTable::apply stores them and answers with the cards whose name
// changed, and playersOf gathers the cards whose names have one key. parseNamesFile and
// readNamesFile give a whole table from lines of the same form, and put the file's name and the
// line's number before a refusal. Cards are counted from 1 in typed texts and messages, but from 0
// in the calls and vectors. The tests share no table, while the steps within one test build on
// each other.
TEST(ParseNamingTest, ReadsTheCardsAndTheRestAsTheName) {
  const struct {
    std::string text;
    // Indices from 0, so the typed 17 is expected as 16 and the range 1-6 as 0 to 5.
    std::vector<int> cards;
    // Empty where nothing but spaces follows the list. That is a naming too and not a refusal:
    // applied to a table, it takes the names away.
    std::string name;
  } cases[] = {
      {"17 Ay\u015fe", {16}, "Ay\u015fe"},
      {"1-6 Mehmet Ali", {0, 1, 2, 3, 4, 5}, "Mehmet Ali"},
      {"  3,5  Veli   Can ", {2, 4}, "Veli Can"},
      {"17", {16}, ""},
      {"17   ", {16}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto naming = parseNaming(c.text, 40);
    // The fields are read through naming below, so a refusal has to end the test here.
    ASSERT_TRUE(naming) << naming.error();
    EXPECT_EQ(naming->cards, c.cards);
    EXPECT_EQ(naming->name, c.name);
  }
}

TEST(ParseNamingTest, RefusesABadListOrName) {
  const struct {
    std::string text;
    std::string refusal;
  } cases[] = {
      {"41 Ay\u015fe", "there is no card 41: the card file holds 40 cards"},
      {"x Ay\u015fe", "'x' is not a card number or a range of them such as 1-20 (the list 'x')"},
      {"", "the list of cards is empty"},
      {"17 Ali\u202eVeli", "the name holds an unprintable character, U+202E"},
      {"17 \xff", "the name is not UTF-8 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // With 40 cards the numbers 1 to 40 are taken, and 41 is the first one refused.
    const auto naming = parseNaming(c.text, 40);
    ASSERT_FALSE(naming);
    EXPECT_EQ(naming.error(), c.refusal);
  }
}

TEST(NameTableTest, SaysWhichCardsANamingChanged) {
  // One table goes through all the steps, so the expected lists hold for this order of the rows
  // only.
  NameTable table(10);
  const struct {
    Naming naming;
    // The cards whose stored name differs from before, not all that were listed. Clearing indices
    // 5 and 7 gives just 5, since 7 had no name, and clearing 5 once more gives none. A new
    // spelling of the same player's name does count as a change.
    std::vector<int> changed;
  } steps[] = {
      {{{0, 1, 2, 3, 4, 5}, "Mehmet"}, {0, 1, 2, 3, 4, 5}},
      {{{2, 3}, "Mehmet"}, {}},
      {{{5, 6}, "Ay\u015fe"}, {5, 6}},
      {{{5}, "AY\u015eE"}, {5}},  // the same player, spelt otherwise
      {{{5, 7}, ""}, {5}},
      {{{5}, ""}, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.naming.name);
    EXPECT_EQ(table.apply(step.naming), step.changed);
  }
  // Index 5 went from Mehmet to Ayşe to AYŞE and was then cleared, 6 kept Ayşe, and 7 to 9 were
  // without a name throughout.
  const char* const names[] = {"Mehmet", "Mehmet",    "Mehmet", "Mehmet", "Mehmet",
                               "",       "Ay\u015fe", "",       "",       ""};
  for (int card = 0; card < 10; ++card) {
    SCOPED_TRACE(card);
    EXPECT_EQ(table.nameOf(card), names[card]);
  }
  EXPECT_EQ(table.keyOf(6), "ay\u015fe");
  // A card without a name has an empty key, so unnamed cards cannot be told apart by their keys.
  EXPECT_EQ(table.keyOf(5), "");
}

TEST(PlayersTest, GroupsTheCardsOfOneNameInTheOrderOfTheirLowestCards) {
  NameTable table(10);
  (void)table.apply({{0, 1, 2}, "Mehmet"});
  (void)table.apply({{4}, "MEHMET"});
  (void)table.apply({{5}, "\u0130lker"});
  (void)table.apply({{6}, "ilker"});
  (void)table.apply({{7}, "Ilker"});  // ılker's, not ilker's
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // MEHMET on index 4 joins Mehmet's cards under the spelling of index 0. The unnamed cards 3, 8
  // and 9 share the empty key, yet each is a player of its own.
  const std::vector<Player> players = playersOf(table, all);
  const std::vector<Player> expected = {
      {"Mehmet", {0, 1, 2, 4}}, {"", {3}}, {"\u0130lker", {5, 6}},
      {"Ilker", {7}},           {"", {8}}, {"", {9}},
  };
  ASSERT_EQ(players.size(), expected.size());
  for (std::size_t i = 0; i < players.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(players[i].name, expected[i].name);
    EXPECT_EQ(players[i].cards, expected[i].cards);
  }
  // Among some cards only, each player is named as on its lowest card of them.
  const std::vector<int> some = {4, 6, 9};
  // Index 4 was typed as MEHMET and 6 as ilker, so these spellings come back in place of Mehmet
  // and İlker, whose cards 0 and 5 are not asked for.
  const std::vector<Player> few = playersOf(table, some);
  ASSERT_EQ(few.size(), 3U);
  EXPECT_EQ(few[0].name, "MEHMET");
  EXPECT_EQ(few[1].name, "ilker");
  EXPECT_EQ(few[2].cards, std::vector<int>{9});
}

TEST(NameTableDeathTest, RefusesCardsBeyondTheTableOrOutOfOrder) {
  NameTable table(3);
  // Three cards have the indices 0 to 2, so 3 is the first beyond them. Such an index ends the
  // program instead of coming back as a refusal, so callers have to check it beforehand, as
  // parseNaming does with its card count.
  EXPECT_DEATH((void)table.apply({{3}, "Ali"}), "name table index: 3");
  const std::vector<int> backwards = {2, 1};
  EXPECT_DEATH((void)playersOf(table, backwards), "not ascending");
}

TEST(NamesFileTest, AppliesItsLinesInOrder) {
  // Blank lines and lines of spaces are passed over, a line may end in CR LF, and the last one
  // counts without a line break.
  const auto table =
      parseNamesFile("1-3 Mehmet\n\n17 Ay\u015fe\r\n   \n20  Ali  Veli \n2 Zeynep\n18 Can\n18 Cem",
                     40, "names.txt");
  ASSERT_TRUE(table) << table.error();
  EXPECT_EQ(table->nameOf(0), "Mehmet");
  // The line for card 2 comes after the one for 1-3 and replaces the name on that card alone; its
  // neighbours stay Mehmet's.
  EXPECT_EQ(table->nameOf(1), "Zeynep");
  EXPECT_EQ(table->nameOf(2), "Mehmet");
  EXPECT_EQ(table->nameOf(16), "Ay\u015fe");
  EXPECT_EQ(table->nameOf(17), "Cem");
  EXPECT_EQ(table->nameOf(19), "Ali Veli");
  EXPECT_EQ(table->nameOf(3), "");
  // The count is the 40 passed in, not the highest card named, which is 20.
  EXPECT_EQ(table->cardCount(), 40);
}

TEST(NamesFileTest, NamesTheFirstBadLineByItsNumber) {
  const struct {
    std::string text;
    std::string refusal;
  } cases[] = {
      {"1 Ali\n\n41 Veli\n", "names.txt:3: there is no card 41: the card file holds 40 cards"},
      {"1 Ali\n2\n3 Veli\n", "names.txt:2: the card list is not followed by a name"},
      {"1 Ali\n2 A\u202eB\n", "names.txt:2: the name holds an unprintable character, U+202E"},
      {"1 Ali\r\n3 \xff\r\n", "names.txt:2: the name is not UTF-8 text"},
      {"Ali 1\n",
       "names.txt:1: 'Ali' is not a card number or a range of them such as 1-20 "
       "(the list 'Ali')"},
      {"\n\n\n4 " + std::string(41, 'a'),
       "names.txt:4: the name is too long: 41 characters, at most 40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto table = parseNamesFile(c.text, 40, "names.txt");
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error(), c.refusal);
  }
}

TEST(NamesFileTest, ReadsAFileOrSaysWhyNot) {
  const testing::ScratchDir scratch;
  const std::string path = (scratch / "names.txt").string();
  // The stream is a temporary that closes at the end of this statement, so the text is in the file
  // before it is read.
  std::ofstream(path) << "1-2 Ay\u015fe\n3 Mehmet\n";
  const auto table = readNamesFile(path, 3);
  ASSERT_TRUE(table) << table.error();
  EXPECT_EQ(table->nameOf(1), "Ay\u015fe");
  EXPECT_EQ(table->nameOf(2), "Mehmet");

  // The same file that was fine for three cards is refused for two, because its second line names
  // card 3.
  const auto fewer = readNamesFile(path, 2);
  ASSERT_FALSE(fewer);
  EXPECT_EQ(fewer.error(), path + ":2: there is no card 3: the card file holds 2 cards");

  const std::string missing = (scratch / "missing.txt").string();
  const auto none = readNamesFile(missing, 3);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "cannot read '" + missing + "': No such file or directory");

  // On Linux a folder can be opened for reading and fails only once it is read, so the reason
  // expected here has to come from the read as well as from the opening.
  const auto folder = readNamesFile(scratch.path().string(), 3);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "cannot read '" + scratch.path().string() + "': Is a directory");
}

}  // namespace
}  // namespace tombala::call
