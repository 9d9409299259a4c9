// What the caller shows: the board and a card with brackets or reverse video, the large
// digits and the announcement lines.
#include "screen.h"

#include <gtest/gtest.h>

#include "call_test_data.h"

namespace tombala::call {
namespace {

// Replays calls into a game on one fixed card and compares the text the screen functions return
// with literal strings. Each test builds its own game, so none depends on another. The card's rows
// feed the expected card text, so changing a number here means rewriting that text; the prize
// lines and large digits are built without a game.
Game gameWith(const std::vector<int>& calls) {
  CardSet cards;
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 90}}));
  Game game(std::move(cards));
  for (const int number : calls) game.call(number);
  return game;
}

TEST(ScreenTest, BoardMarksTheCalledNumbersWithBrackets) {
  // 80 is on no row of the card, so its brackets show that the board marks what was called, not
  // what a card holds.
  const std::string board = boardText(gameWith({1, 45, 90, 80}), Style{});
  const std::string expected =
      "     10  20  30  40  50  60  70 [80]\n"
      " [1] 11  21  31  41  51  61  71  81\n"
      "  2  12  22  32  42  52  62  72  82\n"
      "  3  13  23  33  43  53  63  73  83\n"
      "  4  14  24  34  44  54  64  74  84\n"
      "  5  15  25  35 [45] 55  65  75  85\n"
      "  6  16  26  36  46  56  66  76  86\n"
      "  7  17  27  37  47  57  67  77  87\n"
      "  8  18  28  38  48  58  68  78  88\n"
      "  9  19  29  39  49  59  69  79  89\n"
      "                                [90]\n";
  EXPECT_EQ(board, expected);
  EXPECT_EQ(board.find('\x1b'), std::string::npos);
}

TEST(ScreenTest, ReverseVideoMarksAtATerminal) {
  const std::string board = boardText(gameWith({45}), Style{true, true});
  // The reversed part takes in the spaces around 45, making it four characters wide like [45], so
  // the columns stay aligned in either style.
  EXPECT_NE(board.find("\x1b[7m 45 \x1b[0m"), std::string::npos);
  EXPECT_EQ(board.find('['), board.find("\x1b[7m") + 1);  // no bracket but the codes'
}

TEST(ScreenTest, CardShowsItsCallsAndWhatEachRowNeeds) {
  // The first five calls fill the top row, 90 leaves the bottom row needing 4, and 50 is not on
  // the card. The prize still names call 5 although seven calls were made.
  Game game = gameWith({1, 11, 21, 31, 41, 90, 50});
  const std::string expected = std::string("Card 1 (set K7Q2XM)\n") + " [1][11][21][31][41]" +
                               std::string(16, ' ') +
                               "   row full\n"
                               "                  45  55  65  75  85   needs 5\n"
                               "   3  13  23  33                [90]   needs 4\n"
                               "Won First \u00e7inko on call 5\n";
  EXPECT_EQ(cardText(game, 0, "K7Q2XM", Style{}), expected);
}

TEST(ScreenTest, AnnouncesEveryWinningCardAsPrinted) {
  // Winners are held as indexes from 0 and printed from 1, so 16 becomes Card 17. The call number,
  // 4 here, does not appear in the line.
  EXPECT_EQ(prizeLine({PrizeKind::FIRST_CINKO, 4, {16}}, "K7Q2XM"),
            "First \u00e7inko: Card 17 (set K7Q2XM)");
  EXPECT_EQ(prizeLine({PrizeKind::SECOND_CINKO, 9, {2, 24}}, "K7Q2XM"),
            "Second \u00e7inko: Card 3, Card 25 (set K7Q2XM)");
  EXPECT_EQ(prizeLine({PrizeKind::TOMBALA, 60, {0}}, "222222"), "Tombala: Card 1 (set 222222)");
}

TEST(ScreenTest, DrawsTheNumberInFiveLinesOfBlocks) {
  // The stem's six leading spaces are a margin of two and two empty cells of two characters each.
  const std::string seven = bigNumber(7);
  EXPECT_EQ(seven,
            "  \u2588\u2588\u2588\u2588\u2588\u2588\n"
            "      \u2588\u2588\n"
            "      \u2588\u2588\n"
            "      \u2588\u2588\n"
            "      \u2588\u2588\n");
  const std::string ninety = bigNumber(90);
  EXPECT_EQ(std::count(ninety.begin(), ninety.end(), '\n'), 5);
  // Top line: both digits full width, two blocks per cell.
  EXPECT_EQ(ninety.substr(0, ninety.find('\n')),
            "  \u2588\u2588\u2588\u2588\u2588\u2588  \u2588\u2588\u2588\u2588\u2588\u2588");
}

}  // namespace
}  // namespace tombala::call
