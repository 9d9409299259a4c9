// The game in plain text: the board and a card with brackets that never touch, the
// announcement lines, and the digits' pattern.
#include "game_text.h"

#include <gtest/gtest.h>

#include "call_test_data.h"

namespace tombala::call {
namespace {

Game gameWith(const std::vector<int>& calls) {
  CardSet cards;
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 90}}));
  Game game(std::move(cards));
  for (const int number : calls) game.call(number);
  return game;
}

TEST(GameTextTest, BoardMarksTheCalledNumbersApart) {
  const std::string board = boardText(gameWith({1, 45, 90, 80, 59, 64, 69}));
  const std::string expected =
      "       10   20   30   40   50   60   70  [80]\n"
      " [ 1]  11   21   31   41   51   61   71   81\n"
      "   2   12   22   32   42   52   62   72   82\n"
      "   3   13   23   33   43   53   63   73   83\n"
      "   4   14   24   34   44   54  [64]  74   84\n"
      "   5   15   25   35  [45]  55   65   75   85\n"
      "   6   16   26   36   46   56   66   76   86\n"
      "   7   17   27   37   47   57   67   77   87\n"
      "   8   18   28   38   48   58   68   78   88\n"
      "   9   19   29   39   49  [59] [69]  79   89\n"
      "                                         [90]\n";
  EXPECT_EQ(board, expected);
}

TEST(GameTextTest, CardShowsItsCallsWhatEachRowNeedsAndWhetherItIsInPlay) {
  Game game = gameWith({1, 11, 21, 31, 41, 90, 50});
  const std::string expected =
      "Card 1 (set K7Q2XM), in play\n"
      " [ 1] [11] [21] [31] [41]                       row full\n"
      "                      45   55   65   75   85    needs 5\n"
      "   3   13   23   33                      [90]   needs 4\n"
      "Won First \u00e7inko on call 5\n";
  EXPECT_EQ(cardText(game, 0, "K7Q2XM"), expected);
  game.drop(std::vector<int>{0});
  EXPECT_EQ(cardText(game, 0, "K7Q2XM").substr(0, 33), "Card 1 (set K7Q2XM), not in play\n");
}

TEST(GameTextTest, AnnouncesEveryWinningCardAsPrinted) {
  EXPECT_EQ(prizeLine({PrizeKind::FIRST_CINKO, 4, {16}}, "K7Q2XM"),
            "First \u00e7inko: Card 17 (set K7Q2XM)");
  EXPECT_EQ(prizeLine({PrizeKind::SECOND_CINKO, 9, {2, 24}}, "K7Q2XM"),
            "Second \u00e7inko: Card 3, Card 25 (set K7Q2XM)");
  EXPECT_EQ(prizeLine({PrizeKind::TOMBALA, 60, {0}}, "222222"), "Tombala: Card 1 (set 222222)");
  EXPECT_EQ(cardsText({0, 1, 2, 4}), "Cards 1-3,5");
  EXPECT_EQ(cardsText({6}), "Card 7");
}

TEST(GameTextTest, DigitsAreFiveByThreeBlocks) {
  // 7: a full top row, then the right column alone.
  for (int column = 0; column < DIGIT_COLUMNS; ++column) EXPECT_TRUE(digitCell(7, 0, column));
  for (int row = 1; row < DIGIT_ROWS; ++row) {
    EXPECT_FALSE(digitCell(7, row, 0));
    EXPECT_TRUE(digitCell(7, row, 2));
  }
  EXPECT_FALSE(digitCell(0, 2, 1));  // 0 is hollow
  EXPECT_TRUE(digitCell(8, 2, 1));
}

}  // namespace
}  // namespace tombala::call
