// Prize detection on hand-made cards and on the reference card files, by the game and by the
// claim check.
#include "game.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "call_test_data.h"
#include "card_source.h"
#include "night.h"
#include "shuffle.h"
#include "test_files.h"

namespace tombala::call {
namespace {

using testing::makeCard;
using Rows = std::vector<std::vector<int>>;

// Card 0's first row waits for 41 like card 1's; card 0's second row waits for 85 like
// card 2's first row.
const Rows CARD_0 = {{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}};
// Cards 1 and 2 differ in one number, the last of the first row (41 against 85), so their second
// and third rows fill on the same calls. Card 0 shares nothing with them but 41 and 85, which lets
// a test fill its other rows without touching theirs.
const Rows CARD_1 = {{2, 12, 22, 32, 41}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}};
const Rows CARD_2 = {{2, 12, 22, 32, 85}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}};

// The order of the list matters: a card's place in it, counted from 0, is the index that rowNeeds,
// play, drop and the cards of a Prize use in these tests.
CardSet cardSet(const std::vector<Rows>& cards) {
  CardSet set;
  for (const Rows& rows : cards) set.add(makeCard(rows));
  return set;
}

// GoogleTest builds a new fixture for each test, so calls and prizes do not carry over from one
// test to the next.
class GameTest : public ::testing::Test {
 protected:
  // Without further arguments the game has every card in play and the default list of prizes:
  // first çinko, second çinko, Tombala.
  GameTest() : game(cardSet({CARD_0, CARD_1, CARD_2})) {}

  // Calls each number and expects none of them to give a prize.
  void callWithoutPrize(const std::vector<int>& numbers) {
    // The calls change the game even when an expectation fails, because EXPECT goes on where
    // ASSERT would leave the loop. A row may fill up here as long as the prize for it is gone
    // already or the card is out of play.
    for (const int number : numbers) EXPECT_TRUE(game.call(number).empty()) << number;
  }

  Game game;
};

// The number 2 is on cards 1 and 2 but not on card 0, so it shows that needs are counted per card:
// after five calls card 0's first row lacks 41, card 1's lacks four. 41 is then call 6, and it
// also takes card 1 from 4 to 3. In the expected Prize, 6 is the call, {0} the winning card index
// and the last 1 the place in the prize list, counted from one.
TEST_F(GameTest, ARowCompletedGivesTheFirstCinko) {
  callWithoutPrize({1, 11, 21, 31, 2});
  EXPECT_EQ(game.rowNeeds(0, 0), 1);
  EXPECT_EQ(game.rowNeeds(0, 1), 5);
  EXPECT_EQ(game.rowNeeds(1, 0), 4);
  const std::vector<Prize> prizes = game.call(41);
  EXPECT_EQ(prizes, (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 6, {0}, 1}}));
  EXPECT_EQ(game.prizes(), prizes);
  EXPECT_EQ(game.rowNeeds(0, 0), 0);
  EXPECT_EQ(game.rowNeeds(1, 0), 3);
  EXPECT_FALSE(game.isOver());
}

// After eight calls cards 0 and 1 both lack just 41. Call 9 must give a single prize naming both,
// in index order, and not one prize per card.
TEST_F(GameTest, CardsCompletingARowOnTheSameCallShareThePrize) {
  callWithoutPrize({1, 11, 21, 31, 2, 12, 22, 32});
  EXPECT_EQ(game.call(41), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 9, {0, 1}, 1}}));
}

// The first çinko falls on call 5 and eight more calls follow, so 85 is call 14. Card 2 then has
// one full row, which is not enough for the second çinko.
TEST_F(GameTest, TwoRowsCompletedOnOneCallGiveOnlyThePrizeStillOpen) {
  callWithoutPrize({1, 11, 21, 31});
  EXPECT_EQ(game.call(41).size(), 1U);
  // Card 1 completes its first row on 32, after the first çinko: no prize.
  callWithoutPrize({45, 55, 65, 75, 2, 12, 22, 32});
  // 85 completes card 0's second row and card 2's first: the second çinko, card 0 alone.
  EXPECT_EQ(game.call(85), (std::vector<Prize>{{PrizeKind::SECOND_CINKO, 14, {0}, 2}}));
  // The row counts as full although it won nothing: rowNeeds follows the calls, not the prizes.
  EXPECT_EQ(game.rowNeeds(2, 0), 0);
}

// Card 0 is called row by row, so its prizes fall on calls 5, 10 and 15. The game must stay open
// on call 14, with two prizes given and Tombala still to come.
TEST_F(GameTest, TombalaEndsTheGameAndACardCanWinEveryPrize) {
  callWithoutPrize({1, 11, 21, 31});
  game.call(41);
  callWithoutPrize({45, 55, 65, 75});
  game.call(85);
  callWithoutPrize({3, 13, 23, 33});
  EXPECT_FALSE(game.isOver());
  EXPECT_EQ(game.call(58), (std::vector<Prize>{{PrizeKind::TOMBALA, 15, {0}, 3}}));
  EXPECT_TRUE(game.isOver());
  EXPECT_EQ(game.prizes(), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {0}, 1},
                                               {PrizeKind::SECOND_CINKO, 10, {0}, 2},
                                               {PrizeKind::TOMBALA, 15, {0}, 3}}));
}

// 41 is call 9 and completes two cards at once, so undo has to restore both rows to needing one
// number and reopen the place. Calling 41 again proves that: it gives the same prize anew.
TEST_F(GameTest, UndoTakesThePrizeOfTheLastCallBack) {
  callWithoutPrize({1, 11, 21, 31, 2, 12, 22, 32});
  game.call(41);
  game.undo();
  EXPECT_TRUE(game.prizes().empty());
  EXPECT_FALSE(game.isCalled(41));
  EXPECT_EQ(game.callCount(), 8);
  EXPECT_EQ(game.rowNeeds(0, 0), 1);
  EXPECT_EQ(game.rowNeeds(1, 0), 1);
  // Undoing a call without a prize leaves the earlier prize alone.
  EXPECT_EQ(game.call(41).size(), 1U);
  // 45 is on card 0's second row and completes nothing, so its undo may change that row's need,
  // back from 4 to 5, and nothing else.
  game.call(45);
  game.undo();
  EXPECT_EQ(game.prizes(), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 9, {0, 1}, 1}}));
  EXPECT_EQ(game.rowNeeds(0, 1), 5);
  // Tombala taken back reopens the game.
  for (const int number : {45, 55, 65, 75, 85, 3, 13, 23, 33, 58}) game.call(number);
  // With 41 on call 9, 85 brings the second çinko on call 14 and 58 brings Tombala on call 19. The
  // undo below is meaningful only if that Tombala ended the game, hence ASSERT; it must then leave
  // the two çinkos.
  ASSERT_TRUE(game.isOver());
  game.undo();
  EXPECT_FALSE(game.isOver());
  EXPECT_EQ(game.prizes().size(), 2U);
}

// Cards in play: card 0 stays out unless a test puts it in.
class GameInPlayTest : public GameTest {
 protected:
  // The base constructor has already built a game with every card in play, so this one replaces
  // it. The second argument lists the indexes of the cards that start in play; the prize list
  // stays the default.
  GameInPlayTest() { game = Game(cardSet({CARD_0, CARD_1, CARD_2}), std::vector<int>{1, 2}); }
};

// Card 0's first row is full on call 5 without a prize, and the first çinko must still be open
// afterwards. Card 1 takes it on call 9, because the 41 called earlier counts for its row as well.
TEST_F(GameInPlayTest, ACardNotInPlayWinsNothing) {
  EXPECT_EQ(game.inPlayCount(), 2);
  callWithoutPrize({1, 11, 21, 31, 41});
  EXPECT_EQ(game.rowNeeds(0, 0), 0);  // it counts the calls all the same
  callWithoutPrize({2, 12, 22});
  EXPECT_EQ(game.call(32), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 9, {1}, 1}}));
}

// Card 0's row was full on call 5, yet the prize carries call 9, the latest call when the card
// joined. From then on the card wins like the others: 85 is call 10 and fills its second row.
TEST_F(GameInPlayTest, ALateCardCountsTheCallsAndWinsOnlyWhatIsOpen) {
  callWithoutPrize({1, 11, 21, 31, 41, 45, 55, 65, 75});
  EXPECT_EQ(game.play(std::vector<int>{0}),
            (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 9, {0}, 1}}));
  EXPECT_TRUE(game.isInPlay(0));
  EXPECT_EQ(game.call(85), (std::vector<Prize>{{PrizeKind::SECOND_CINKO, 10, {0}, 2}}));
  // Card 2's first row is full too, but the first çinko is gone.
  callWithoutPrize({2, 12, 22, 32});
}

TEST_F(GameInPlayTest, ALateCardWithTwoFullRowsWinsBothCinkosAtOnce) {
  callWithoutPrize({1, 11, 21, 31, 41, 45, 55, 65, 75, 85});
  // Both prizes carry call 10, the latest call at the joining. Card 1 joins in the same step with
  // 41 as its one called number, so it must not be named beside card 0.
  EXPECT_EQ(game.play(std::vector<int>{0, 1}),
            (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 10, {0}, 1},
                                {PrizeKind::SECOND_CINKO, 10, {0}, 2}}));
  EXPECT_TRUE(game.play(std::vector<int>{0}).empty());  // in play already
}

// Dropping card 1 must neither take its first çinko away nor reopen that place for another card.
TEST_F(GameInPlayTest, ADroppedCardKeepsWhatItWonAndWinsNoMore) {
  callWithoutPrize({2, 12, 22, 32});
  EXPECT_EQ(game.call(41).size(), 1U);  // card 1, and card 0 out of play
  game.drop(std::vector<int>{1});
  EXPECT_EQ(game.inPlayCount(), 1);
  // Card 2 has the same second row and is still in play, but this is its first full row and the
  // first çinko is gone. Card 1 would have taken the second çinko here had it stayed in play.
  callWithoutPrize({46, 56, 66, 76, 86});  // card 1's second row, out of play
  EXPECT_EQ(game.prizes(), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {1}, 1}}));
}

// The first çinko came from the play and not from a call, so undo cannot just drop a prize given
// by the last call. It must work out the joining again with four calls, where card 0 has no full
// row. After that 41 wins as an ordinary call, number 5.
TEST_F(GameInPlayTest, UndoBehindAPlayReplaysTheGameAndKeepsTheCardInPlay) {
  callWithoutPrize({1, 11, 21, 31, 41});
  EXPECT_EQ(game.play(std::vector<int>{0}).size(), 1U);
  game.undo();  // 41: the card that was put in play no longer holds a full row
  EXPECT_TRUE(game.prizes().empty());
  EXPECT_TRUE(game.isInPlay(0));
  EXPECT_EQ(game.callCount(), 4);
  EXPECT_EQ(game.rowNeeds(0, 0), 1);
  EXPECT_EQ(game.call(41), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {0}, 1}}));
}

// All fifteen numbers of card 0 are called while it is out, so joining meets three prizes at once.
// The undo of 58 leaves fourteen calls with two full rows, and both çinkos stand while Tombala is
// open again.
TEST_F(GameInPlayTest, ATombalaOnPuttingACardInPlayEndsTheGame) {
  callWithoutPrize({1, 11, 21, 31, 41, 45, 55, 65, 75, 85, 3, 13, 23, 33, 58});
  EXPECT_EQ(game.play(std::vector<int>{0}).size(), 3U);
  EXPECT_TRUE(game.isOver());
  game.undo();
  EXPECT_FALSE(game.isOver());
  EXPECT_EQ(game.prizes().size(), 2U);
}

// The rules of every kind on cards 0, 1 and 2, all in play, by the game and by the claim
// check over the same list. Card 0's corners are 1, 41, 3 and 58; card 1's 2, 41, 4 and 59;
// card 2's 2, 85, 4 and 59.
TEST(PrizeRulesTest, EachKindFallsOnTheCallThatMeetsItsRule) {
  using K = PrizeKind;
  // The numbers go row by row, so this order alone gives card 0 a full card on call 15.
  const std::vector<int> cardZero = {1, 11, 21, 31, 41, 45, 55, 65, 75, 85, 3, 13, 23, 33, 58};
  // Card 2 holds what card 1 does but for 85 of its top row, which card 0 calls.
  const std::vector<int> cardOneAfterZero = {2, 12, 22, 32, 46, 56, 66, 76, 86, 4, 14, 24, 34, 59};
  // Card 0's numbers already include 41 and 85, the two in which cards 1 and 2 differ. With the 14
  // numbers they share, both finish together on call 15 + 14 = 29, which gives the tie in the case
  // with two Tombalas.
  std::vector<int> bothCards = cardZero;
  bothCards.insert(bothCards.end(), cardOneAfterZero.begin(), cardOneAfterZero.end());
  // Each case is played from the start with its own prize list. The last number of an expected
  // prize is its place in that list, counted from one, which tells two prizes of the same kind
  // apart; `over` is true once no place is left open.
  const struct {
    const char* name;
    PrizeList list;
    std::vector<int> calls;
    std::vector<Prize> prizes;
    bool over;
  } cases[] = {
      {"early five: four numbers", {K::EARLY_FIVE}, {1, 11, 21, 45}, {}, false},
      {"early five: the fifth, from any row",
       {K::EARLY_FIVE},
       {1, 11, 21, 45, 3},
       {{K::EARLY_FIVE, 5, {0}, 1}},
       true},
      {"corners: three of them", {K::CORNERS, K::TOMBALA}, {1, 41, 3, 11}, {}, false},
      {"corners: the fourth",
       {K::CORNERS, K::TOMBALA},
       {1, 41, 3, 11, 58},
       {{K::CORNERS, 5, {0}, 1}},
       false},
      {"corners: a tie on one call",
       {K::CORNERS},
       {2, 4, 41, 85, 59},
       {{K::CORNERS, 5, {1, 2}, 1}},
       true},
      {"top row: one short", {K::TOP_ROW}, {1, 11, 21, 31, 45, 55, 65, 75, 85}, {}, false},
      {"top row: full, after the middle row",
       {K::TOP_ROW},
       {1, 11, 21, 31, 45, 55, 65, 75, 85, 41},
       {{K::TOP_ROW, 10, {0}, 1}},
       true},
      {"middle row: one short", {K::MIDDLE_ROW}, {45, 55, 65, 75, 1, 11, 21, 31, 41}, {}, false},
      {"middle row: full",
       {K::MIDDLE_ROW},
       {45, 55, 65, 75, 1, 11, 21, 31, 41, 85},
       {{K::MIDDLE_ROW, 10, {0}, 1}},
       true},
      {"bottom row: one short", {K::BOTTOM_ROW}, {3, 13, 23, 33}, {}, false},
      {"bottom row: full",
       {K::BOTTOM_ROW},
       {3, 13, 23, 33, 58},
       {{K::BOTTOM_ROW, 5, {0}, 1}},
       true},
      {"first çinko on any row, second çinko after it",
       {K::FIRST_CINKO, K::SECOND_CINKO},
       {3, 13, 23, 33, 58, 45, 55, 65, 75, 85},
       {{K::FIRST_CINKO, 5, {0}, 1}, {K::SECOND_CINKO, 10, {0}, 2}},
       true},
      {"two prizes on one call, in the order of the list",
       {K::CORNERS, K::FIRST_CINKO},
       {1, 11, 21, 31, 3, 58, 41},
       {{K::CORNERS, 7, {0}, 1}, {K::FIRST_CINKO, 7, {0}, 2}},
       true},
      {"the game goes on to the last prize of the list",
       {K::TOP_ROW, K::CORNERS},
       {1, 11, 21, 31, 41, 3},
       {{K::TOP_ROW, 5, {0}, 1}},
       false},
      {"and is over at it",
       {K::TOP_ROW, K::CORNERS},
       {1, 11, 21, 31, 41, 3, 58},
       {{K::TOP_ROW, 5, {0}, 1}, {K::CORNERS, 7, {0}, 2}},
       true},
      {"a second Tombala goes to the next card, not to the first's",
       {K::TOMBALA, K::TOMBALA},
       bothCards,
       {{K::TOMBALA, 15, {0}, 1}, {K::TOMBALA, 29, {1, 2}, 2}},
       true},
      {"the second of a kind waits for the first even when listed first",
       {K::TOP_ROW, K::CORNERS, K::TOP_ROW},
       {2, 12, 22, 32, 41},
       {{K::TOP_ROW, 5, {1}, 1}},
       false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Game game(cardSet({CARD_0, CARD_1, CARD_2}), std::nullopt, test.list);
    // The claim check gets all the calls first and then the cards one by one, while the game gets
    // the cards first and then the calls. Both ways must lead to equal prizes. The nullopt above
    // puts every card in play.
    ClaimCheck claims(test.calls, test.list);
    for (const Rows& rows : {CARD_0, CARD_1, CARD_2}) claims.add(makeCard(rows));
    std::vector<Prize> given;
    for (const int number : test.calls) {
      // No call may follow the one that ends the game, so the calls of a case stop at the last
      // prize. ASSERT leaves the whole test, and the later cases do not run.
      ASSERT_FALSE(game.isOver()) << number;
      // What each call returns is gathered apart from the game's own record, so that both can be
      // compared with the expected prizes.
      for (Prize& prize : game.call(number)) given.push_back(std::move(prize));
    }
    EXPECT_EQ(given, test.prizes);
    EXPECT_EQ(game.prizes(), test.prizes);
    EXPECT_EQ(game.isOver(), test.over);
    EXPECT_EQ(claims.prizes(), test.prizes);
  }
}

// Card 0 is out of play at the start.
TEST(PrizeRulesTest, ALateCardWinsWhatItMeetsAndADroppedOneKeepsWhatItWon) {
  using K = PrizeKind;
  const PrizeList list = {K::CORNERS, K::TOP_ROW, K::BOTTOM_ROW};
  Game game(cardSet({CARD_0, CARD_1, CARD_2}), std::vector<int>{1, 2}, list);
  // Card 0 meets the corners (1, 41, 3, 58) and the top row in these seven calls, but it is out.
  // Cards 1 and 2 hold at most 41 of them, so no prize falls.
  for (const int number : {1, 11, 21, 31, 41, 3, 58}) EXPECT_TRUE(game.call(number).empty());
  EXPECT_EQ(game.play(std::vector<int>{0}),
            (std::vector<Prize>{{K::CORNERS, 7, {0}, 1}, {K::TOP_ROW, 7, {0}, 2}}));
  // Leaving must not hand back the two prizes. 13, 23 and 33 then complete the bottom row on call
  // 10 for a card that can no longer win it.
  game.drop(std::vector<int>{0});
  for (const int number : {13, 23, 33}) EXPECT_TRUE(game.call(number).empty());
  EXPECT_FALSE(game.isOver());  // card 0's bottom row is full, out of play
  EXPECT_EQ(game.prizes(), (std::vector<Prize>{{K::CORNERS, 7, {0}, 1}, {K::TOP_ROW, 7, {0}, 2}}));
  // isWon takes a place in the prize list counted from one: 1 is the corners, 3 the bottom row.
  EXPECT_TRUE(game.isWon(1));
  EXPECT_FALSE(game.isWon(3));
  // An undo behind the play takes back what the play gave because of the call.
  game.undo();
  game.undo();
  game.undo();
  game.undo();  // 58: card 0 no longer met the corners when it joined
  // Six calls are left: 1, 11, 21, 31, 41 and 3. The top row was full by then, so the joining
  // still gives it, now with call 6 in place of 7. Place 2 stays its place though place 1 is open
  // again, and the later drop does not remove it.
  EXPECT_EQ(game.prizes(), (std::vector<Prize>{{K::TOP_ROW, 6, {0}, 2}}));
}

// Both places of the list ask for the same thing, and card 0 meets it when it joins. It must get
// place 1 alone; place 2 waits for another card, here card 1, whose top row fills on call 9 with
// the 41 called before.
TEST(PrizeRulesTest, ALateCardThatMetTheFirstOfAKindTakesOnlyThatOne) {
  using K = PrizeKind;
  Game game(cardSet({CARD_0, CARD_1, CARD_2}), std::vector<int>{1}, {K::TOP_ROW, K::TOP_ROW});
  for (const int number : {1, 11, 21, 31, 41}) EXPECT_TRUE(game.call(number).empty());
  EXPECT_EQ(game.play(std::vector<int>{0}), (std::vector<Prize>{{K::TOP_ROW, 5, {0}, 1}}));
  for (const int number : {2, 12, 22}) EXPECT_TRUE(game.call(number).empty());
  EXPECT_EQ(game.call(32), (std::vector<Prize>{{K::TOP_ROW, 9, {1}, 2}}));
  EXPECT_TRUE(game.isOver());
}

// What each event changed, as the views are told it; card 0 fills its top row with 41, card 1
// with 41 and 32, whichever is called last.
TEST(GameApplyTest, EachEventSaysWhatItChanged) {
  using E = LogEvent;
  using K = PrizeKind;
  std::vector<LogEvent> topRows;  // card 0's top row full with call 5, card 1's with call 9
  for (const int number : {1, 11, 21, 31, 41, 2, 12, 22, 32}) topRows.push_back(E::call(number));
  std::vector<LogEvent> undoneBehindAPlay = topRows;
  undoneBehindAPlay.insert(undoneBehindAPlay.end(), {E::play({0}), E::undo()});
  std::vector<LogEvent> joined;  // both top rows full with call 9
  for (const int number : {1, 11, 21, 31, 2, 12, 22, 32, 41}) joined.push_back(E::call(number));
  joined.insert(joined.end(), {E::claim(0, K::FIRST_CINKO, 9), E::claim(1, K::FIRST_CINKO, 9)});
  RoomRules claims;
  claims.claims = true;
  const struct {
    const char* name;
    std::vector<int> inPlay;
    RoomRules rules;
    std::vector<LogEvent> events;  // the last one's change is looked at
    EventChange change;
  } cases[] = {
      {"a play names only the cards it put in play",
       {1},
       {},
       {E::play({0, 1})},
       {EventKind::PLAY, 0, 0, {}, {}, {0}}},
      {"a drop names only the cards it took out",
       {1},
       {},
       {E::drop({0, 1})},
       {EventKind::DROP, 0, 0, {}, {}, {1}}},
      {"a call, and the prize it gave",
       {0, 1, 2},
       {},
       {E::call(1), E::call(11), E::call(21), E::call(31), E::call(41)},
       {EventKind::CALL, 5, 41, {{K::FIRST_CINKO, 5, {0}, 1}}, {}, {}}},
      // Without call 9, card 0, put in play after it, wins the first çinko as it joins.
      {"an undo behind a play: what the call gave, and what the replay gives without it",
       {1, 2},
       {},
       undoneBehindAPlay,
       {EventKind::UNDO, 9, 32, {{K::FIRST_CINKO, 8, {0}, 1}}, {{K::FIRST_CINKO, 9, {1}, 1}}, {}}},
      {"a claim joining a place: the place, with the card alone",
       {0, 1, 2},
       claims,
       joined,
       {EventKind::CLAIM, 9, 0, {{K::FIRST_CINKO, 9, {1}, 1}}, {}, {1}}},
      {"a bogey: the card and the prize checked",
       {0, 1, 2},
       claims,
       {E::call(1), E::bogey(2, K::FIRST_CINKO, 1)},
       {EventKind::BOGEY, 1, 0, {}, {}, {2}, K::FIRST_CINKO}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(cardSet({CARD_0, CARD_1, CARD_2}), std::span<const int>(c.inPlay), defaultPrizes(),
              c.rules);
    EventChange change;
    for (const LogEvent& event : c.events) change = game.apply(event);
    EXPECT_EQ(change, c.change);
  }
}

// Without cards no prize can fall, so the end has to come from running out of numbers: the game is
// open before each of the 90 calls and over after the last.
TEST(GameWithoutCardsTest, EndsAfterAllNinetyNumbers) {
  Game game{CardSet{}};
  for (int number = 1; number <= 90; ++number) {
    EXPECT_FALSE(game.isOver());
    EXPECT_TRUE(game.call(number).empty());
  }
  EXPECT_TRUE(game.isOver());
}

// EXPECT_EXIT runs its statement in a child process, so the exit does not end the test and the
// game here keeps its single call of 5. That is why the three statements can share it. Index 0 is
// refused because the set holds no card.
TEST(GameDeathTest, CallingANumberTwiceIsABug) {
  Game game{CardSet{}};
  game.call(5);
  EXPECT_EXIT(game.call(5), ::testing::ExitedWithCode(1), "called already");
  EXPECT_EXIT(game.call(91), ::testing::ExitedWithCode(1), "not a number from 1 to 90");
  EXPECT_EXIT(game.play(std::vector<int>{0}), ::testing::ExitedWithCode(1), "no card index 0");
}

// Failures are recorded with EXPECT because ASSERT cannot be used in a function that returns a
// value. A failed read counts as 0 cards, so the summary is not touched when there is none, and
// the cards read so far are still returned.
std::vector<cardfile::Card> referenceCards(const std::string& name) {
  std::vector<cardfile::Card> cards;
  const Result<CardFileSummary> summary =
      readCardFile(testing::dataFile(name).string(),
                   [&cards](const cardfile::Card& card) { cards.push_back(card); });
  EXPECT_EQ(summary.error(), "");
  EXPECT_EQ(summary ? summary->cards : 0, 40);
  return cards;
}

// These are the words of the reference list. Every kind other than the two çinkos comes out as
// Tombala, so this fits games with the default prizes alone.
std::string prizeText(PrizeKind kind) {
  return kind == PrizeKind::FIRST_CINKO    ? "first \u00e7inko"
         : kind == PrizeKind::SECOND_CINKO ? "second \u00e7inko"
                                           : "Tombala";
}

TEST(ReferencePrizesTest, SeedSevenGivesTheReferencePrizesToGameAndClaimCheck) {
  const CallOrder order = callOrder(7);
  const auto expected = testing::referencePrizesOfSeed7();
  ASSERT_EQ(expected.size(), 6U);
  for (const std::string name : {"seed-0-40-cards.txt", "seed-1-40-cards.txt"}) {
    SCOPED_TRACE(name);
    const std::vector<cardfile::Card> cards = referenceCards(name);
    CardSet set;
    // The claim check gets the whole order with the default prizes. It is not told where the game
    // ends and has to find that itself.
    ClaimCheck claims(order);
    for (const auto& card : cards) {
      set.add(card);
      claims.add(card);
    }
    Game game(std::move(set));
    for (const int number : order) {
      // The order holds numbers beyond the end of the game, and the calls must stop there.
      if (game.isOver()) break;
      game.call(number);
    }
    std::vector<testing::ReferencePrize> actual;
    for (const Prize& prize : game.prizes()) {
      std::vector<int> positions;
      // A Prize counts cards from 0, the reference list from 1.
      for (const int index : prize.cards) positions.push_back(index + 1);
      actual.push_back({name, prizeText(prize.kind), prize.call, positions});
    }
    std::vector<testing::ReferencePrize> wanted;
    for (const auto& prize : expected) {
      if (prize.cardFile == name) wanted.push_back(prize);
    }
    // The sizes have to match before the loop below reads both lists by the same index.
    ASSERT_EQ(actual.size(), wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      SCOPED_TRACE(wanted[i].prize);
      EXPECT_EQ(actual[i].prize, wanted[i].prize);
      EXPECT_EQ(actual[i].call, wanted[i].call);
      EXPECT_EQ(actual[i].cards, wanted[i].cards);
    }
    // The reference comparison covers kind, call and cards. Here the game and the claim check are
    // compared as whole prizes, which includes the place in the list.
    EXPECT_EQ(claims.prizes(), game.prizes());
  }
}

TEST(ClaimCheckTest, AgreesWithTheGameOnRandomOrdersAndShortLists) {
  const std::vector<cardfile::Card> cards = referenceCards("seed-1-40-cards.txt");
  using K = PrizeKind;
  // The lists cover different ways to end: the default, a short mix, one kind three times over,
  // and one without Tombala whose second corners place waits for the first.
  const PrizeList lists[] = {defaultPrizes(),
                             {K::EARLY_FIVE, K::CORNERS, K::TOMBALA},
                             {K::TOMBALA, K::TOMBALA, K::TOMBALA},
                             {K::CORNERS, K::TOP_ROW, K::MIDDLE_ROW, K::BOTTOM_ROW, K::CORNERS}};
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const PrizeList& list = lists[round % 4];
    // The round number is the seed, so a failing round can be repeated from its trace.
    CallOrder order = callOrder(static_cast<std::uint64_t>(round));
    // Some lists stop before Tombala, one before any prize.
    const auto length = static_cast<std::size_t>(round % 5 == 0 ? round % 90 : 90);
    // Every fifth round is cut short: round 0 has no calls, round 5 has five, round 95 five again.
    // Since the prize list changes with round % 4, each of the four lists meets both short and
    // full orders. The claim check gets these calls even past the end of the game, while the loop
    // below stops there.
    std::vector<int> calls(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(length));
    CardSet set;
    ClaimCheck claims(calls, list);
    for (const auto& card : cards) {
      set.add(card);
      claims.add(card);
    }
    Game game(std::move(set), std::nullopt, list);
    for (const int number : calls) {
      if (game.isOver()) break;
      game.call(number);
    }
    EXPECT_EQ(claims.prizes(), game.prizes());
  }
}

}  // namespace
}  // namespace tombala::call

namespace tombala::call {
namespace {

// CARD_0 and CARD_1 both complete their first row with 41; CARD_2's first row waits for 85.
class ClaimTest : public ::testing::Test {
 protected:
  // With rules.claims set, a completed row gives no prize by itself; a claim has to be applied. An
  // empty inPlay puts every card in play, and `late` decides whether a claim may come after later
  // calls.
  static Game claimsGame(bool late = false, const std::optional<std::vector<int>>& inPlay = {}) {
    RoomRules rules;
    rules.claims = true;
    rules.lateClaims = late;
    return startGame(cardSet({CARD_0, CARD_1, CARD_2}), inPlay, defaultPrizes(), rules);
  }
  // In a claims game this holds for any numbers, also for the one that completes a row, so the
  // tests can call past a win and claim it afterwards.
  static void callAll(Game& game, const std::vector<int>& numbers) {
    for (const int number : numbers) EXPECT_TRUE(game.call(number).empty()) << number;
  }
  // The call is the one the claim is made for, which may lie behind the latest. Without a kind the
  // judgement chooses the prize itself. Judging takes a const Game, so asking for a verdict
  // changes nothing.
  static ClaimVerdict verdict(const Game& game, int card, int call,
                              std::optional<PrizeKind> kind = std::nullopt) {
    return game.judgeClaim(card, kind, call).verdict;
  }
};

TEST_F(ClaimTest, AClaimHoldsOnlyWhileItsCompletingCallIsTheLatest) {
  Game game = claimsGame();
  callAll(game, {1, 11, 21, 31, 2, 12, 22, 32});
  // Too early: the row's missing number is named.
  const ClaimJudgement early = game.judgeClaim(0, std::nullopt, 8);
  EXPECT_EQ(early.verdict, ClaimVerdict::NOT_MET);
  // No kind was named, so the judgement tells which prize it measured and on which row: card 0's
  // first, one number short.
  EXPECT_EQ(early.kind, PrizeKind::FIRST_CINKO);
  EXPECT_EQ(early.row, 0);
  EXPECT_EQ(early.missing, std::vector<int>{41});
  // 41 is call 9 and completes the first row of cards 0 and 1 without giving anything. 90 is on
  // none of the cards and merely makes call 10 the latest.
  callAll(game, {41, 90});
  // Call 9 completed it; call 10 is the latest.
  const ClaimJudgement late = game.judgeClaim(0, PrizeKind::FIRST_CINKO, 10);
  EXPECT_EQ(late.verdict, ClaimVerdict::TOO_LATE);
  EXPECT_EQ(late.metAt, 9);
  // For call 9 (a phone's claim within the grace) it holds.
  EXPECT_EQ(verdict(game, 0, 9), ClaimVerdict::HOLDS);
  EXPECT_EQ(game.apply(LogEvent::claim(0, PrizeKind::FIRST_CINKO, 9)).given,
            (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 9, {0}, 1}}));
  // Card 1 met it with the same call: it joins the place.
  EXPECT_EQ(verdict(game, 1, 9), ClaimVerdict::HOLDS);
  game.apply(LogEvent::claim(1, PrizeKind::FIRST_CINKO, 9));
  EXPECT_EQ(game.prizes(), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 9, {0, 1}, 1}}));
  // Card 2 still lacks 85 and has no full row, but the answer is that the prize is gone, with its
  // holders, and not which number is missing.
  const ClaimJudgement again = game.judgeClaim(2, PrizeKind::FIRST_CINKO, 10);
  EXPECT_EQ(again.verdict, ClaimVerdict::WON_ALREADY);
  EXPECT_EQ(again.winners, (std::vector<int>{0, 1}));
}

// Card 0's row is full on call 5 and two calls follow. With late claims allowed the claim for call
// 7 holds, and the prize carries 7, the call of the claim, not 5.
TEST_F(ClaimTest, LateClaimsHoldWhileThePrizeIsOpen) {
  Game game = claimsGame(true);
  callAll(game, {1, 11, 21, 31, 41, 90, 89});
  EXPECT_EQ(verdict(game, 0, 7), ClaimVerdict::HOLDS);
  EXPECT_EQ(game.apply(LogEvent::claim(0, PrizeKind::FIRST_CINKO, 7)).given.front().call, 7);
}

TEST_F(ClaimTest, EachRefusalSaysWhy) {
  Game game = claimsGame(false, std::vector<int>{0, 2});
  callAll(game, {45, 55, 65, 75});
  struct Case {
    const char* name;
    int card;
    std::optional<PrizeKind> kind;
    ClaimVerdict verdict;
    std::vector<int> missing;
  };
  // The four calls leave card 0's second row needing 85 while its other rows need five, so 85 is
  // the number to name. None of them is on card 2, so its Tombala lacks all fifteen, listed row by
  // row. Corners are not among the default prizes.
  const Case cases[] = {
      {"not in play", 1, std::nullopt, ClaimVerdict::NOT_IN_PLAY, {}},
      {"not listed", 0, PrizeKind::CORNERS, ClaimVerdict::NOT_LISTED, {}},
      {"the row closest to done", 0, PrizeKind::FIRST_CINKO, ClaimVerdict::NOT_MET, {85}},
      {"tombala names every number left",
       2,
       PrizeKind::TOMBALA,
       ClaimVerdict::NOT_MET,
       {2, 12, 22, 32, 85, 46, 56, 66, 76, 86, 4, 14, 24, 34, 59}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClaimJudgement judged = game.judgeClaim(c.card, c.kind, 4);
    EXPECT_EQ(judged.verdict, c.verdict);
    EXPECT_EQ(judged.missing, c.missing);
  }
}

// Card 1's first row fills on call 5 while the card is out, and it joins before the next call, so
// a claim for call 5 is in time. One more call closes that chance, as it would for a card in play
// from the start.
TEST_F(ClaimTest, ALateCardCountsItsJoiningAsTheCompletingCall) {
  Game game = claimsGame(false, std::vector<int>{0});
  callAll(game, {2, 12, 22, 32, 41});
  game.play(std::vector<int>{1});
  EXPECT_EQ(verdict(game, 1, 5), ClaimVerdict::HOLDS);
  callAll(game, {90});
  EXPECT_EQ(verdict(game, 1, 6), ClaimVerdict::TOO_LATE);
}

// The claim belongs to call 5. Undoing call 6 must leave it alone, and undoing call 5 must take it
// along, report it in takenBack and open place 1 again.
TEST_F(ClaimTest, UndoTakesBackOnlyTheClaimsOfTheCallUndone) {
  Game game = claimsGame();
  callAll(game, {1, 11, 21, 31, 41});
  game.apply(LogEvent::claim(0, PrizeKind::FIRST_CINKO, 5));
  callAll(game, {90});
  game.undo();
  EXPECT_EQ(game.prizes().size(), 1U);
  const EventChange change = game.apply(LogEvent::undo());
  EXPECT_EQ(change.takenBack, (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {0}, 1}}));
  EXPECT_TRUE(game.prizes().empty());
  EXPECT_FALSE(game.isWon(1));
}

// 41 completes both cards on call 9. Card 0's claim fills the only place and ends the game, but
// card 1 met the prize with the same call and must still be able to join it.
TEST_F(ClaimTest, TheLastPrizeIsSharedAfterTheGameIsOver) {
  RoomRules rules;
  rules.claims = true;
  Game game(cardSet({CARD_0, CARD_1}), std::nullopt, {PrizeKind::FIRST_CINKO}, rules);
  callAll(game, {1, 11, 21, 31, 2, 12, 22, 32, 41});
  game.apply(LogEvent::claim(0, PrizeKind::FIRST_CINKO, 9));
  EXPECT_TRUE(game.isOver());
  EXPECT_EQ(verdict(game, 1, 9), ClaimVerdict::HOLDS);
  game.apply(LogEvent::claim(1, PrizeKind::FIRST_CINKO, 9));
  EXPECT_EQ(game.prizes().front().cards, (std::vector<int>{0, 1}));
}

TEST_F(ClaimTest, ABogeyChangesNothingButCountsInTheScores) {
  Game game = claimsGame();
  callAll(game, {1});
  const EventChange change = game.apply(LogEvent::bogey(2, PrizeKind::FIRST_CINKO, 1));
  EXPECT_EQ(change.kind, EventKind::BOGEY);
  EXPECT_TRUE(game.prizes().empty());
  // The scores are worked out from these hand-made lists and not from the game above. Each entry
  // of bogeys is the index of a card, so {2, 2} counts two for card 2. Card 1 has neither a prize
  // nor a bogey and gets no score; the 1 beside card 0's prize is the game, counted from one.
  const std::vector<std::vector<Prize>> games = {{{PrizeKind::FIRST_CINKO, 5, {0}, 1}}};
  const std::vector<int> bogeys = {2, 2};
  EXPECT_EQ(nightScores(games, bogeys),
            (std::vector<CardScore>{{0, {{1, PrizeKind::FIRST_CINKO}}, 0}, {2, {}, 2}}));
}

// Card 1 fills its top row with 41, the fifth call below: a card put in play after that
// counts its joining as the completing call, and a card put back in play its return.
TEST_F(ClaimTest, ACardThatJoinsAfterItsRowIsFullCountsItsJoiningAsTheCompletingCall) {
  using E = LogEvent;
  const std::vector<LogEvent> filled = {E::call(2), E::call(12), E::call(22), E::call(32),
                                        E::call(41)};
  std::vector<LogEvent> joined = filled;  // card 1 joins after call 7
  joined.insert(joined.end(), {E::call(90), E::call(89), E::play({1})});
  std::vector<LogEvent> joinedThenCalled = joined;
  joinedThenCalled.push_back(E::call(88));
  // In play from the start, out before 41 and back after call 6.
  const std::vector<LogEvent> back = {E::call(2),   E::call(12), E::call(22), E::call(32),
                                      E::drop({1}), E::call(41), E::call(90), E::play({1})};
  std::vector<LogEvent> backThenCalled = back;
  backThenCalled.push_back(E::call(89));
  // In play before its row is full: the call that fills it counts.
  const std::vector<LogEvent> before = {E::call(2),  E::call(12), E::call(22), E::play({1}),
                                        E::call(32), E::call(41), E::call(90)};
  const struct {
    const char* name;
    bool late;
    std::optional<std::vector<int>> inPlay;
    std::vector<LogEvent> events;
    int call;  // the claim counts for it
    ClaimVerdict verdict;
    int metAt;   // TOO_LATE: the completing call
    int before;  // HOLDS: a call before it joined, for which the claim does not hold
  } cases[] = {
      {"it holds for the call it joined at", false, std::vector<int>{0}, joined, 7,
       ClaimVerdict::HOLDS, 0, 6},
      {"and not after the next call", false, std::vector<int>{0}, joinedThenCalled, 8,
       ClaimVerdict::TOO_LATE, 7, 0},
      {"by late claims it holds then", true, std::vector<int>{0}, joinedThenCalled, 8,
       ClaimVerdict::HOLDS, 0, 6},
      {"put back in play, it holds for the call of its return", false, std::nullopt, back, 6,
       ClaimVerdict::HOLDS, 0, 5},
      {"and not after the next call", false, std::nullopt, backThenCalled, 7,
       ClaimVerdict::TOO_LATE, 6, 0},
      {"in play before its row is full, the call that fills it", false, std::vector<int>{0}, before,
       6, ClaimVerdict::TOO_LATE, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game = claimsGame(c.late, c.inPlay);
    for (const LogEvent& event : c.events) game.apply(event);
    const ClaimJudgement judged = game.judgeClaim(1, PrizeKind::FIRST_CINKO, c.call);
    EXPECT_EQ(judged.verdict, c.verdict);
    if (c.verdict == ClaimVerdict::TOO_LATE) {
      EXPECT_EQ(judged.metAt, c.metAt);
    } else {
      EXPECT_EQ(judged.place, 1);
      EXPECT_NE(verdict(game, 1, c.before, PrizeKind::FIRST_CINKO), ClaimVerdict::HOLDS);
    }
  }
}

// corners,corners by late claims. Card 0's corners are 1, 41, 3 and 58, card 1's 2, 41, 4
// and 59: 41, call 7, completes both; card 2's (2, 85, 4, 59) wait for 85.
TEST_F(ClaimTest, ACardThatWonAPlaceOfAKindNeverWinsALaterOne) {
  using K = PrizeKind;
  RoomRules rules;
  rules.claims = true;
  rules.lateClaims = true;
  Game game(cardSet({CARD_0, CARD_1, CARD_2}), std::nullopt, {K::CORNERS, K::CORNERS}, rules);
  callAll(game, {1, 3, 58, 2, 4, 59, 41});
  EXPECT_EQ(game.apply(LogEvent::claim(0, K::CORNERS, 7)).given,
            (std::vector<Prize>{{K::CORNERS, 7, {0}, 1}}));
  // Card 1 met it with the same call: it joins the first place, and the second stays open.
  const ClaimJudgement joins = game.judgeClaim(1, K::CORNERS, 7);
  EXPECT_EQ(joins.verdict, ClaimVerdict::HOLDS);
  EXPECT_EQ(joins.place, 1);
  game.apply(LogEvent::claim(1, K::CORNERS, 7));
  callAll(game, {90});
  for (const int card : {0, 1}) {
    SCOPED_TRACE(card);
    for (const std::optional<K> kind : {std::optional(K::CORNERS), std::optional<K>()}) {
      const ClaimJudgement again = game.judgeClaim(card, kind, 8);
      EXPECT_EQ(again.verdict, kind ? ClaimVerdict::WON_ALREADY : ClaimVerdict::NO_PRIZE_OPEN);
      EXPECT_EQ(again.place, kind ? 1 : 0);
      EXPECT_EQ(again.winners, (kind ? std::vector<int>{0, 1} : std::vector<int>{}));
    }
  }
  EXPECT_FALSE(game.isWon(2));
  callAll(game, {85});
  const ClaimJudgement second = game.judgeClaim(2, K::CORNERS, 9);
  EXPECT_EQ(second.verdict, ClaimVerdict::HOLDS);
  EXPECT_EQ(second.place, 2);
  game.apply(LogEvent::claim(2, K::CORNERS, 9));
  EXPECT_TRUE(game.isOver());
  // Every place won: the refusal names the last of the kind.
  const ClaimJudgement over = game.judgeClaim(1, K::CORNERS, 9);
  EXPECT_EQ(over.verdict, ClaimVerdict::WON_ALREADY);
  EXPECT_EQ(over.place, 2);
  EXPECT_EQ(over.winners, std::vector<int>{2});
}

// corners, first çinko and Tombala; card 0's corners are 1, 41, 3 and 58.
TEST_F(ClaimTest, AClaimNamingNoPrizeTakesTheFirstPlaceItHoldsFor) {
  using K = PrizeKind;
  RoomRules rules;
  rules.claims = true;
  const struct {
    const char* name;
    std::vector<int> calls;
    ClaimVerdict verdict;
    std::optional<K> kind;
    int place;
  } cases[] = {
      {"the top row alone", {1, 11, 21, 31, 41}, ClaimVerdict::HOLDS, K::FIRST_CINKO, 2},
      {"the corners and the top row with one call",
       {1, 11, 21, 31, 3, 58, 41},
       ClaimVerdict::HOLDS,
       K::CORNERS,
       1},
      {"the corners too late, the top row now",
       {1, 3, 58, 41, 11, 21, 31},
       ClaimVerdict::HOLDS,
       K::FIRST_CINKO,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game game(cardSet({CARD_0, CARD_1}), std::nullopt, {K::CORNERS, K::FIRST_CINKO, K::TOMBALA},
              rules);
    callAll(game, c.calls);
    const ClaimJudgement judged = game.judgeClaim(0, std::nullopt, game.callCount());
    EXPECT_EQ(judged.verdict, c.verdict);
    EXPECT_EQ(judged.kind, c.kind);
    EXPECT_EQ(judged.place, c.place);
  }
}

// Card 0 after 1, 3, 13 and 23: its rows need 4, 5 and 2 numbers.
TEST_F(ClaimTest, ARuleNotMetNamesWhatItStillNeeds) {
  using K = PrizeKind;
  RoomRules rules;
  rules.claims = true;
  Game game(cardSet({CARD_0}), std::nullopt,
            {K::CORNERS, K::EARLY_FIVE, K::FIRST_CINKO, K::SECOND_CINKO, K::TOP_ROW, K::BOTTOM_ROW},
            rules);
  callAll(game, {1, 3, 13, 23});
  const struct {
    K kind;
    std::vector<int> missing;
    int row;
    int needs;
  } cases[] = {
      {K::CORNERS, {41, 58}, -1, 2},
      {K::EARLY_FIVE, {}, -1, 1},
      {K::FIRST_CINKO, {33, 58}, 2, 2},
      // The two rows closest to done: the bottom one and the top one.
      {K::SECOND_CINKO, {11, 21, 31, 41, 33, 58}, -1, 6},
      {K::TOP_ROW, {11, 21, 31, 41}, 0, 4},
      {K::BOTTOM_ROW, {33, 58}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(prizeId(c.kind));
    const ClaimJudgement judged = game.judgeClaim(0, c.kind, 4);
    EXPECT_EQ(judged.verdict, ClaimVerdict::NOT_MET);
    EXPECT_EQ(judged.missing, c.missing);
    EXPECT_EQ(judged.row, c.row);
    EXPECT_EQ(judged.needs, c.needs);
  }
}

// The places a claim can win at each moment, for early five and corners twice. Cards 1 and 2
// reach five numbers together with 4, call 5 (a tie); card 1's corners (2, 41, 4, 59) fill
// with 41, call 7, and card 2's (2, 85, 4, 59) with 85, call 8.
TEST_F(ClaimTest, TheClaimablePlacesAtEachMoment) {
  using E = LogEvent;
  using K = PrizeKind;
  const std::vector<LogEvent> tie = {E::call(2), E::call(12), E::call(22), E::call(32), E::call(4)};
  const auto with = [](std::vector<LogEvent> events, const std::vector<LogEvent>& more) {
    events.insert(events.end(), more.begin(), more.end());
    return events;
  };
  const std::vector<LogEvent> won = with(tie, {E::claim(1, K::EARLY_FIVE, 5)});
  const std::vector<LogEvent> next = with(won, {E::call(59)});
  const std::vector<LogEvent> joined = with(next, {E::claim(2, K::EARLY_FIVE, 5)});
  const std::vector<LogEvent> corners = with(joined, {E::call(41), E::claim(1, K::CORNERS, 7)});
  const std::vector<LogEvent> over = with(corners, {E::call(85), E::claim(2, K::CORNERS, 8)});
  const std::vector<LogEvent> lateWon =
      with(tie, {E::call(59), E::claim(1, K::EARLY_FIVE, 6), E::claim(2, K::EARLY_FIVE, 6)});
  const struct {
    const char* name;
    bool late;
    std::vector<LogEvent> events;
    int call;  // the call the claims count for
    std::vector<ClaimablePlace> places;
  } cases[] = {
      {"the first open place of each kind",
       false,
       tie,
       5,
       {{1, K::EARLY_FIVE, {}}, {2, K::CORNERS, {}}}},
      {"a place won at the latest call stays, its winner named",
       false,
       won,
       5,
       {{1, K::EARLY_FIVE, {1}}, {2, K::CORNERS, {}}}},
      {"the next call closes it", false, next, 6, {{2, K::CORNERS, {}}}},
      {"but not for a claim in the grace, naming the call before",
       false,
       next,
       5,
       {{1, K::EARLY_FIVE, {1}}, {2, K::CORNERS, {}}}},
      {"the grace's claim joins it",
       false,
       joined,
       5,
       {{1, K::EARLY_FIVE, {1, 2}}, {2, K::CORNERS, {}}}},
      {"the second corners opens, barred to the first's winner",
       false,
       corners,
       7,
       {{2, K::CORNERS, {1}}, {3, K::CORNERS, {1}}}},
      {"game over: the place won with the last call alone",
       false,
       over,
       8,
       {{3, K::CORNERS, {1, 2}}}},
      {"late claims: an open place after its call",
       true,
       with(tie, {E::call(59)}),
       6,
       {{1, K::EARLY_FIVE, {}}, {2, K::CORNERS, {}}}},
      {"late claims: a place won joined only at its call",
       true,
       lateWon,
       6,
       {{1, K::EARLY_FIVE, {1, 2}}, {2, K::CORNERS, {}}}},
      {"late claims: and closed by the next",
       true,
       with(lateWon, {E::call(41)}),
       7,
       {{2, K::CORNERS, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RoomRules rules;
    rules.claims = true;
    rules.lateClaims = c.late;
    Game game(cardSet({CARD_0, CARD_1, CARD_2}), std::nullopt,
              {K::EARLY_FIVE, K::CORNERS, K::CORNERS}, rules);
    for (const LogEvent& event : c.events) game.apply(event);
    EXPECT_EQ(game.claimablePlaces(c.call), c.places);
  }
}

// How a claim that does not hold is answered, and which is a bogey: only a claim of what the
// card does not have at the latest call. Cards 0 and 1 fill their top rows with 41, call 9,
// and card 0 claims the first çinko; call 10 is 90.
TEST_F(ClaimTest, OnlyAClaimOfWhatTheCardLacksIsABogey) {
  using K = PrizeKind;
  Game game = claimsGame();
  callAll(game, {1, 11, 21, 31, 2, 12, 22, 32, 41});
  game.apply(LogEvent::claim(0, K::FIRST_CINKO, 9));
  callAll(game, {90});
  const struct {
    const char* name;
    int card;
    std::optional<K> kind;
    int call;  // the claim counts for it
    ClaimVerdict verdict;
    std::optional<K> checked;
    bool bogey;
  } cases[] = {
      {"the grace: card 1 joins for call 9", 1, K::FIRST_CINKO, 9, ClaimVerdict::HOLDS,
       K::FIRST_CINKO, false},
      {"too late: card 1 met it with call 9", 1, K::FIRST_CINKO, 10, ClaimVerdict::TOO_LATE,
       K::FIRST_CINKO, false},
      {"a repeat of the prize won", 0, K::FIRST_CINKO, 10, ClaimVerdict::WON_ALREADY,
       K::FIRST_CINKO, false},
      {"a repeat at the call it was won with", 0, K::FIRST_CINKO, 9, ClaimVerdict::WON_ALREADY,
       K::FIRST_CINKO, false},
      {"no prize named from the winner: the next prize, no bogey", 0, std::nullopt, 10,
       ClaimVerdict::NOT_MET, K::SECOND_CINKO, false},
      {"a prize won by another that the card lacks", 2, K::FIRST_CINKO, 10,
       ClaimVerdict::WON_ALREADY, K::FIRST_CINKO, true},
      {"an open prize the card lacks", 1, K::SECOND_CINKO, 10, ClaimVerdict::NOT_MET,
       K::SECOND_CINKO, true},
      {"no prize named from a card that has none", 2, std::nullopt, 10, ClaimVerdict::NOT_MET,
       K::SECOND_CINKO, true},
      {"a prize the list lacks", 0, K::CORNERS, 10, ClaimVerdict::NOT_LISTED, K::CORNERS, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClaimJudgement judged = game.answerClaim(c.card, c.kind, c.call);
    EXPECT_EQ(judged.verdict, c.verdict);
    EXPECT_EQ(judged.kind, c.checked);
    EXPECT_EQ(judged.bogey, c.bogey);
  }
}

// A claim counts the calls up to the one it counts for, not those after: card 0's top row
// filled with call 5 (41) is not met for call 4, and what it needs then is named.
TEST_F(ClaimTest, AClaimForAnEarlierCallCountsOnlyTheCallsUpToIt) {
  Game game = claimsGame();
  callAll(game, {1, 11, 21, 31, 41, 90});
  const ClaimJudgement earlier = game.judgeClaim(0, PrizeKind::FIRST_CINKO, 4);
  EXPECT_EQ(earlier.verdict, ClaimVerdict::NOT_MET);
  EXPECT_EQ(earlier.missing, std::vector<int>{41});
  EXPECT_EQ(earlier.row, 0);
  EXPECT_EQ(verdict(game, 0, 5, PrizeKind::FIRST_CINKO), ClaimVerdict::HOLDS);
  EXPECT_EQ(verdict(game, 0, 6, PrizeKind::FIRST_CINKO), ClaimVerdict::TOO_LATE);
}

}  // namespace
}  // namespace tombala::call
