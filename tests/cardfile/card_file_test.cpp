// The card file reader: the reference files read back to their cards, every kind of bad
// file is reported with its line and what is wrong, and the set code follows its definition.
#include "card_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "test_files.h"

namespace tombala::cardfile {
namespace {

using ::tombala::testing::dataFile;
using ::tombala::testing::readFile;

// The first card of the seed 1 reference file, and its text.
const std::array<std::string, 3> GOOD_ROWS = {
    "   2      23      41  57      70    ",
    "   6          38  47      63      81",
    "      15  24          58      73  90",
};
// A zero is a blank cell. Each field of the text is four characters wide, so column c starts at
// character 4 * c: the "  23" at characters 8 to 11 of the first row is column 2 here. These
// numbers and the rows above are one card and have to change together.
const Card GOOD_CARD = {{{2, 0, 23, 0, 41, 57, 0, 70, 0},
                         {6, 0, 0, 38, 47, 0, 63, 0, 81},
                         {0, 15, 24, 0, 0, 58, 0, 73, 90}}};
// The last card of the seed 1 reference file.
const Card LAST_CARD = {{{0, 0, 20, 31, 45, 0, 0, 71, 85},
                         {0, 12, 23, 0, 48, 0, 69, 0, 87},
                         {6, 15, 0, 34, 0, 52, 0, 72, 0}}};

std::string cardText(const std::array<std::string, 3>& rows) {
  return rows[0] + "\n" + rows[1] + "\n" + rows[2] + "\n\n\n";
}

struct ReadResult {
  std::vector<Card> cards;
  std::string error;
  std::uint64_t hash = 0;
};

// Reads until next() returns false, which happens at a clean end as well as at a fault; only
// error() tells the two apart, being empty after a clean end. The name starts the reader's
// messages.
ReadResult readAll(std::istream& in, const std::string& name = "cards.txt") {
  CardReader reader(in, name);
  ReadResult result;
  Card card{};
  while (reader.next(card)) result.cards.push_back(card);
  // This extra call comes before error() and hash() are taken, so the values the tests compare
  // also show that a call after the stop leaves them as they were.
  EXPECT_FALSE(reader.next(card)) << "a reader that has stopped reads no more";
  EXPECT_EQ(reader.cardCount(), static_cast<int>(result.cards.size()));
  result.error = reader.error();
  result.hash = reader.hash();
  return result;
}

ReadResult readText(const std::string& text) {
  std::istringstream in(text);
  return readAll(in);
}

TEST(CardFileTest, ReferenceFilesReadBackToTheirCards) {
  const std::string text = readFile(dataFile("seed-1-40-cards.txt"));
  const ReadResult lf = readText(text);
  EXPECT_EQ(lf.error, "");
  // Stops the test on a wrong count, since front() and back() are undefined on an empty vector.
  ASSERT_EQ(lf.cards.size(), 40U);
  EXPECT_EQ(lf.cards.front(), GOOD_CARD);
  EXPECT_EQ(lf.cards.back(), LAST_CARD);

  // The same file with \r\n line ends must give equal cards. The hash is not compared, because it
  // runs over the bytes and the added \r bytes are among them.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const ReadResult fromCrlf = readText(crlf);
  EXPECT_EQ(fromCrlf.error, "");
  EXPECT_EQ(fromCrlf.cards, lf.cards);
}

TEST(CardFileTest, HashCoversEveryByteOfTheFile) {
  // FNV-1a 64 of the whole reference files, computed apart from this code.
  const struct {
    const char* name;
    std::uint64_t hash;
    const char* code;
  } files[] = {
      {"seed-0-40-cards.txt", 0x972f4d74ad74b810ULL, "5382CB"},
      {"seed-1-40-cards.txt", 0xa572b0818681fe31ULL, "229V77"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    // Binary mode hands over the file's bytes unchanged, which the hash depends on. The set code
    // comes from that hash, so a changed reference file also needs new codes and keys in the
    // end-to-end tests.
    std::ifstream in(dataFile(f.name), std::ios::binary);
    const ReadResult result = readAll(in);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.hash, f.hash);
    EXPECT_EQ(setCode(result.hash), f.code);
  }
}

TEST(CardFileTest, SetCodeIsTheHashInBase31LowestDigitFirst) {
  // The digits run from 2 for zero to Z for 30. So 31, which is 0 + 1 * 31, is written 23 and then
  // four times 2. Larger hashes wrap: 0 and 31^6 share the code 222222, so equal codes do not
  // prove equal files.
  const struct {
    std::uint64_t hash;
    const char* code;
  } cases[] = {
      {0, "222222"},
      {30, "Z22222"},
      {31, "232222"},
      {887503680, "ZZZZZZ"},              // 31^6 - 1
      {887503681, "222222"},              // 31^6: only six digits are kept
      {0xcbf29ce484222325ULL, "K7E2K2"},  // the hash of no bytes: FNV-1a's offset basis
      {0xaf63dc4c8601ec8cULL, "EKXBSP"},  // the hash of "a"
      {std::numeric_limits<std::uint64_t>::max(), "H8AP76"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hash);
    EXPECT_EQ(setCode(c.hash), c.code);
  }
  // One byte without a newline is no card, yet it has to be in the hash, which covers what was
  // read and not just what became a card.
  std::istringstream one("a");
  CardReader reader(one, "a");
  Card card{};
  EXPECT_FALSE(reader.next(card));
  EXPECT_EQ(reader.hash(), 0xaf63dc4c8601ec8cULL);
}

TEST(CardFileTest, ReportsTheFirstFaultWithItsLine) {
  const std::string good = cardText(GOOD_ROWS);
  const auto withRows = [&](const std::string& row0, const std::string& row1,
                            const std::string& row2) {
    return good + cardText({row0, row1, row2});
  };
  // A fault in one row carries that row's line, such as 7 for the second 41 on a card. An empty
  // column and a file that ends too early belong to no single row, so they carry the card's first
  // line, 6. Where a card breaks two rules, the text fixes which one is reported: 2, 6, 4 in
  // column 0 also descends, but the count of three wins.
  const struct {
    const char* broken;
    // The binary case gives its length, 16, because a string built from the literal alone would
    // end at the first zero byte. Its first line counts 4 characters: the \r before the newline is
    // not one of them.
    std::string text;
    const char* error;
  } cases[] = {
      {"an empty file", "", "cards.txt holds no cards"},
      {"a number in the wrong column",
       withRows("   2      33      41  57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]),
       "cards.txt:6: 33 is in column 2, but 30-39 belong in column 3"},
      {"90 outside the last column",
       withRows(GOOD_ROWS[0], GOOD_ROWS[1], "      15  24          58  66  90    "),
       "cards.txt:8: 90 is in column 7, but 80-90 belong in column 8"},
      {"a number below ten outside the first column",
       withRows("       2  23      41  57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]),
       "cards.txt:6: 2 is in column 1, but 1-9 belong in column 0"},
      {"a number above 90",
       withRows(GOOD_ROWS[0], GOOD_ROWS[1], "      15  24          58      73  91"),
       "cards.txt:8: 91 is not a number from 1 to 90"},
      {"a number twice",
       withRows(GOOD_ROWS[0], "   6          38  41      63      81", GOOD_ROWS[2]),
       "cards.txt:7: 41 is on the card twice"},
      {"four numbers in a row",
       withRows("   2      23      41  57            ", GOOD_ROWS[1], GOOD_ROWS[2]),
       "cards.txt:6: the row holds 4 numbers; every row holds 5"},
      {"six numbers in a row",
       withRows(GOOD_ROWS[0], "   6          38  47  52  63      81", GOOD_ROWS[2]),
       "cards.txt:7: the row holds 6 numbers; every row holds 5"},
      {"three numbers in a column",
       withRows(GOOD_ROWS[0], GOOD_ROWS[1], "   4      24          58      73  90"),
       "cards.txt:8: column 0 holds 3 numbers; every column holds one or two"},
      {"an empty column",
       withRows(GOOD_ROWS[0], GOOD_ROWS[1], "          24  39      58      73  90"),
       "cards.txt:6: column 1 holds no number; every column holds one or two"},
      {"a descending column",
       withRows("   6      23      41  57      70    ", "   2          38  47      63      81",
                GOOD_ROWS[2]),
       "cards.txt:7: column 0 holds 6 above 2; the numbers of a column ascend downwards"},
      {"a left-adjusted field",
       withRows("2         23      41  57      70    ", GOOD_ROWS[1], GOOD_ROWS[2]),
       "cards.txt:6: field 0 is neither blank nor a right-adjusted number"},
      {"a leading zero",
       withRows(GOOD_ROWS[0], "  06          38  47      63      81", GOOD_ROWS[2]),
       "cards.txt:7: field 0 is neither blank nor a right-adjusted number"},
      {"a zero", withRows(GOOD_ROWS[0], "   6       0  38  47      63      81", GOOD_ROWS[2]),
       "cards.txt:7: field 2 is neither blank nor a right-adjusted number"},
      {"a tab in a field",
       withRows(GOOD_ROWS[0], GOOD_ROWS[1], "   \t  15  24          58      73  90"),
       "cards.txt:8: field 0 is neither blank nor a right-adjusted number"},
      {"a short line", withRows(GOOD_ROWS[0], GOOD_ROWS[1], "      15  24          58      73  9"),
       "cards.txt:8: the line holds 35 characters; a grid line holds 36"},
      {"a long line", withRows(GOOD_ROWS[0], GOOD_ROWS[1], GOOD_ROWS[2] + "  "),
       "cards.txt:8: the line holds 38 characters; a grid line holds 36"},
      {"a line beyond the cap", withRows(GOOD_ROWS[0], GOOD_ROWS[1], std::string(5000, '7')),
       "cards.txt:8: the line holds more than 36 characters; a grid line holds 36"},
      {"text where an empty line belongs",
       good + GOOD_ROWS[0] + "\n" + GOOD_ROWS[1] + "\n" + GOOD_ROWS[2] + "\n\nx\n",
       "cards.txt:10: the line is not empty; two empty lines end every card"},
      {"a third empty line", good + "\n",
       "cards.txt:6: the line holds 0 characters; a grid line holds 36"},
      {"a card cut short", good + GOOD_ROWS[0] + "\n" + GOOD_ROWS[1] + "\n",
       "cards.txt:6: the file ends inside a card"},
      {"a card without its last empty line", good + good.substr(0, good.size() - 1),
       "cards.txt:6: the file ends inside a card"},
      {"binary data", good + std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
       "cards.txt:6: the line holds 4 characters; a grid line holds 36"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.broken);
    const ReadResult result = readText(c.text);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.cards.size(), c.text.empty() ? 0U : 1U) << "the good card before the fault";
  }
}

// Endless input without a newline: the reader stops at its cap instead of reading on.
class EndlessDigits : public std::streambuf {
 protected:
  // The stream calls this whenever the get area is used up. It refills the area and returns its
  // first character without consuming it. As it never returns eof(), a reader that waits for a
  // newline or the end would not come back.
  int_type underflow() override {
    buffer_.fill('7');
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    return traits_type::to_int_type('7');
  }

 private:
  // Has to be a member, since the get area still points into it after underflow() returns.
  std::array<char, 4096> buffer_{};
};

TEST(CardFileTest, EndlessLineEndsAtTheCap) {
  EndlessDigits endless;
  std::istream in(&endless);
  EXPECT_EQ(readAll(in).error,
            "cards.txt:1: the line holds more than 36 characters; a grid line holds 36");
}

TEST(CardFileTest, UnreadableInputGivesTheSystemsReason) {
  const ::tombala::testing::ScratchDir folder;
  // On Linux a directory can be opened for reading and fails only when it is read. The assertion
  // makes sure that the error comes from the read; the message has no line number because no line
  // was reached.
  std::ifstream directory(folder.path());
  ASSERT_TRUE(directory.is_open());
  EXPECT_EQ(readAll(directory, "cards").error, "cards: Is a directory");
}

TEST(CardFileTest, BrokenRuleNamesTheRuleWithoutALine) {
  EXPECT_EQ(brokenRule(GOOD_CARD), "");
  Card card = GOOD_CARD;
  card[0][2] = 45;
  EXPECT_EQ(brokenRule(card), "45 is in column 2, but 40-49 belong in column 4");
  card = GOOD_CARD;
  card[2][1] = 0;
  // Column 0 now holds 2, 6 and 9, and column 1 has lost its only number, 15. Both are wrong and
  // the lower column is the one reported; the row still has five numbers.
  card[2][0] = 9;
  EXPECT_EQ(brokenRule(card), "column 0 holds 3 numbers; every column holds one or two");
  card = GOOD_CARD;
  card[2][1] = 0;  // column 1 empty, row 2 back to five with a number in column 3
  card[2][3] = 39;
  EXPECT_EQ(brokenRule(card), "column 1 holds no number; every column holds one or two");
  card = GOOD_CARD;
  // Zero alone means blank, so a negative value is not passed over but fails the range check.
  card[0][0] = -3;
  EXPECT_EQ(brokenRule(card), "-3 is not a number from 1 to 90");
}

}  // namespace
}  // namespace tombala::cardfile
