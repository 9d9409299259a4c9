// A game's prize money split among its winners, case by case as worked out by hand: shares
// that do and do not divide among one, two and three cards, fixed amounts and shares of the
// pot, a card put in play late, and games ended before their prizes fell.
#include "split.h"

#include <gtest/gtest.h>

#include <vector>

namespace tombala::call {
namespace {

using K = PrizeKind;

// A prize of place `place` won by `cards` (indices, ascending); its kind and call do not count.
Prize won(int place, std::vector<int> cards) { return {K::TOMBALA, 10, std::move(cards), place}; }

TEST(SplitTest, SplitsEachPlaceAmongItsCardsToTheKurus) {
  const struct {
    const char* name;
    const char* list;
    Kurus price;
    int cardsAtFirstCall;
    std::vector<Prize> prizes;
    std::vector<Winning> winnings;  // place, card, kuruş
    std::vector<int> notGivenPlaces;
    Kurus notGiven;
    Kurus leftToHost;
  } cases[] = {
      {"one card, a fixed amount", "tombala=50", 500, 10, {won(1, {3})}, {{1, 3, 5000}}, {}, 0, 0},
      {"two cards, a fixed amount that divides",
       "tombala=50",
       500,
       10,
       {won(1, {2, 7})},
       {{1, 2, 2500}, {1, 7, 2500}},
       {},
       0,
       0},
      {"two cards, 5 kuruş: the odd one to the lower number",
       "corners=0.05",
       500,
       10,
       {won(1, {4, 9})},
       {{1, 4, 3}, {1, 9, 2}},
       {},
       0,
       4995},
      {"three cards, 10.00: 334, 333, 333",
       "tombala=10",
       100,
       10,
       {won(1, {1, 5, 8})},
       {{1, 1, 334}, {1, 5, 333}, {1, 8, 333}},
       {},
       0,
       0},
      {"three cards, 0.02: one kuruş each to the first two",
       "tombala=0.02",
       100,
       1,
       {won(1, {0, 1, 2})},
       {{1, 0, 1}, {1, 1, 1}, {1, 2, 0}},
       {},
       0,
       98},
      // Pot 2.50 x 7 = 17.50: 10% is 1.75, 15% 2.625 rounded down to 2.62 (87 r 1 a card among
      // three), 50% 8.75; left 17.50 - 13.12 = 4.38.
      {"shares of the pot, rounded down",
       "first-cinko=10%,second-cinko=15%,tombala=50%",
       250,
       7,
       {won(1, {6}), won(2, {0, 1, 2}), won(3, {4, 5})},
       {{1, 6, 175}, {2, 0, 88}, {2, 1, 87}, {2, 2, 87}, {3, 4, 438}, {3, 5, 437}},
       {},
       0,
       438},
      // 33.33% of 17.50 is 5.832775, 5.83: 195, 194, 194.
      {"a share among three that does not divide",
       "tombala=33.33%",
       250,
       7,
       {won(1, {10, 20, 30})},
       {{1, 10, 195}, {1, 20, 194}, {1, 30, 194}},
       {},
       0,
       1167},
      {"fixed and shared places together",
       "early-five=5,corners=2.50,tombala=50%",
       500,
       20,
       {won(1, {0, 3}), won(2, {8}), won(3, {1, 2, 19})},
       {{1, 0, 250}, {1, 3, 250}, {2, 8, 250}, {3, 1, 1667}, {3, 2, 1667}, {3, 19, 1666}},
       {},
       0,
       4250},
      // Card 9 was put in play after the first call: the pot is 4 x 5.00, not 5 x 5.00.
      {"a late card wins but adds nothing to the pot",
       "tombala=50%",
       500,
       4,
       {won(1, {9})},
       {{1, 9, 1000}},
       {},
       0,
       1000},
      // Pot 1.00 x 20: first çinko 5.00 given, second çinko 2.00 and Tombala 10.00 not.
      {"an abandoned game",
       "first-cinko=5,second-cinko=10%,tombala=50%",
       100,
       20,
       {won(1, {3})},
       {{1, 3, 500}},
       {2, 3},
       1200,
       300},
      {"a game ended before its first call",
       "corners=5%,tombala=50",
       500,
       0,
       {},
       {},
       {1, 2},
       5000,
       -5000},
      {"fixed amounts beyond the pot: the host adds the rest",
       "tombala=50",
       100,
       2,
       {won(1, {0})},
       {{1, 0, 5000}},
       {},
       0,
       -4800},
      {"a place without money is won for nothing",
       "corners,tombala=50%",
       100,
       4,
       {won(1, {1, 2}), won(2, {3})},
       {{1, 1, 0}, {1, 2, 0}, {2, 3, 200}},
       {},
       0,
       200},
      {"a card joining a place already won shares it",
       "tombala=10.01",
       100,
       5,
       {won(1, {5}), won(1, {2})},
       {{1, 2, 501}, {1, 5, 500}},
       {},
       0,
       -501},
      {"no price: a share of nothing", "tombala=50%", 0, 30, {won(1, {0})}, {{1, 0, 0}}, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<PricedPrizes> list = parsePricedPrizes(c.list, true);
    ASSERT_TRUE(list) << list.error();
    const GameMoney money = splitGame(*list, c.price, c.cardsAtFirstCall, c.prizes);
    EXPECT_EQ(money.pot, c.price * c.cardsAtFirstCall);
    EXPECT_EQ(money.winnings, c.winnings);
    EXPECT_EQ(money.notGivenPlaces, c.notGivenPlaces);
    EXPECT_EQ(money.notGiven, c.notGiven);
    EXPECT_EQ(money.leftToHost(), c.leftToHost);
    Kurus won = 0;
    for (const Winning& winning : c.winnings) won += winning.amount;
    EXPECT_EQ(money.won, won);
    EXPECT_EQ(money.won + money.notGiven + money.leftToHost(), money.pot);
  }
}

TEST(SplitDeathTest, APrizeOfNoPlaceOfTheListIsABug) {
  const PricedPrizes list = withoutMoney({K::TOMBALA});
  const std::vector<Prize> beyond{won(2, {0})};
  EXPECT_DEATH((void)splitGame(list, 100, 1, beyond), "a prize of no place of the list");
  const std::vector<Prize> unordered{won(1, {3, 1})};
  EXPECT_DEATH((void)splitGame(list, 100, 1, unordered), "not ascending");
}

}  // namespace
}  // namespace tombala::call
