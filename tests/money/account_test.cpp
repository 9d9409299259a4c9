// The night's account: a night worked out by hand, and random nights of random games, cards,
// prizes and ties, in each of which every kuruş paid in is won, not given or left to the host.
#include "account.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tombala::call {
namespace {

using K = PrizeKind;

PricedPrizes listOf(const char* text) {
  const Result<PricedPrizes> list = parsePricedPrizes(text, true);
  EXPECT_TRUE(list) << list.error();
  return list ? *list : PricedPrizes{};
}

// Three games at 2.00 a card; Ayşe plays cards 1 and 3, Mehmet card 4, card 2 has no name and
// card 6 is put in play late in the second game (cards by number from 1, indices from 0).
TEST(AccountTest, SumsANightByCardAndByPlayer) {
  const std::vector<PaidGame> games{
      // Pot 8.00: first çinko 5.00 to card 2, Tombala 4.00 shared by cards 1 and 4.
      {listOf("first-cinko=5,tombala=50%"),
       200,
       {0, 1, 2, 3},
       {{K::FIRST_CINKO, 20, {1}, 1}, {K::TOMBALA, 60, {0, 3}, 2}}},
      // Pot 6.00: Tombala 4.50 shared by card 3 and the late card 6.
      {listOf("tombala=75%"), 200, {0, 1, 2}, {{K::TOMBALA, 55, {2, 5}, 1}}},
      // Abandoned: pot 8.00, 1.00 and 4.00 not given.
      {listOf("first-cinko=1,tombala=50%"), 200, {0, 1, 2, 3}, {}},
  };
  const std::vector<std::string> keys{"ay\u015fe", "", "ay\u015fe", "mehmet"};
  const NightAccount night = nightAccount(games, keys);
  EXPECT_EQ(night.cards,
            (std::vector<CardAccount>{
                {0, 200, 600}, {1, 500, 600}, {2, 225, 600}, {3, 200, 400}, {5, 225, 0}}));
  ASSERT_EQ(night.players.size(), 4U);
  EXPECT_EQ(night.players[0], (PlayerAccount{"ay\u015fe", {0, 2}, 425, 1200}));
  EXPECT_EQ(night.players[0].balance(), -775);
  EXPECT_EQ(night.players[1], (PlayerAccount{"", {1}, 500, 600}));
  EXPECT_EQ(night.players[2], (PlayerAccount{"mehmet", {3}, 200, 400}));
  EXPECT_EQ(night.players[3], (PlayerAccount{"", {5}, 225, 0}));
  EXPECT_EQ(night.paidIn, 2200);
  EXPECT_EQ(night.won, 1350);
  EXPECT_EQ(night.notGiven, 500);
  EXPECT_EQ(night.leftToHost, 350);  // -1.00, 1.50 and 3.00
  ASSERT_EQ(night.games.size(), 3U);
  EXPECT_EQ(night.games[2].notGivenPlaces, (std::vector<int>{1, 2}));
  // No keys: every card its own player.
  EXPECT_EQ(nightAccount(games, {}).players.size(), 5U);
}

// A random night: up to 6 games over up to 12 cards, each game at a random price with random
// fixed amounts and shares, random cards paying, places won or not by one to four cards (cards
// not paying among them, as a late card), a place at times in two entries.
std::vector<PaidGame> randomNight(std::mt19937& random) {
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::vector<PaidGame> games(static_cast<std::size_t>(below(6) + 1));
  const int cards = below(12) + 1;
  for (PaidGame& game : games) {
    game.price = below(4) == 0 ? 0 : below(1000) + 1;
    int shares = 0;
    const int places = below(5) + 1;
    for (int place = 1; place <= places; ++place) {
      game.list.prizes.push_back(K::TOMBALA);
      PrizeMoney money;
      switch (below(3)) {
        case 0:
          break;
        case 1:
          money = {PrizeMoney::Form::FIXED, below(3000), 0};
          break;
        default:
          money = {PrizeMoney::Form::SHARE, 0, below(WHOLE_POT - shares + 1)};
          shares += money.share;
      }
      game.list.money.push_back(money);
      if (below(4) == 0) continue;  // nobody won it
      std::vector<int> winners(static_cast<std::size_t>(below(4) + 1));
      for (int& winner : winners) winner = below(cards);
      std::sort(winners.begin(), winners.end());
      winners.erase(std::unique(winners.begin(), winners.end()), winners.end());
      if (winners.size() > 1 && below(3) == 0) {  // one card joined the place later
        game.prizes.push_back({K::TOMBALA, 5, {winners.back()}, place});
        winners.pop_back();
      }
      game.prizes.push_back({K::TOMBALA, 5, winners, place});
    }
    for (int index = 0; index < cards; ++index) {
      if (below(5) != 0) game.paying.push_back(index);
    }
  }
  return games;
}

TEST(AccountTest, EveryKurusPaidInIsWonNotGivenOrLeftToTheHostOnRandomNights) {
  std::mt19937 random(34);
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    const std::vector<PaidGame> games = randomNight(random);
    std::vector<std::string> keys(12);
    for (std::string& key : keys) {
      if (random() % 3 != 0) key = std::string(1, static_cast<char>('a' + random() % 4));
    }
    const NightAccount night = nightAccount(games, keys);
    // Worked out here apart from the code under test: what was paid in, what each place was
    // worth and whether anybody won it.
    Kurus paidIn = 0;
    Kurus notGiven = 0;
    Kurus leftToHost = 0;
    std::vector<Kurus> paid(12);
    for (std::size_t g = 0; g < games.size(); ++g) {
      const PaidGame& game = games[g];
      const Kurus pot = game.price * static_cast<Kurus>(game.paying.size());
      paidIn += pot;
      for (const int index : game.paying) paid[static_cast<std::size_t>(index)] += game.price;
      Kurus worth = 0;
      for (std::size_t place = 0; place < game.list.money.size(); ++place) {
        const PrizeMoney& money = game.list.money[place];
        const Kurus value = money.form == PrizeMoney::Form::FIXED   ? money.amount
                            : money.form == PrizeMoney::Form::SHARE ? pot * money.share / WHOLE_POT
                                                                    : 0;
        worth += value;
        const bool given = std::any_of(game.prizes.begin(), game.prizes.end(), [&](const Prize& p) {
          return p.place == static_cast<int>(place) + 1;
        });
        if (!given) notGiven += value;
        // A place given is split to the kuruş among all its cards, one more to lower numbers.
        std::vector<int> winners;
        for (const Prize& prize : game.prizes) {
          if (prize.place != static_cast<int>(place) + 1) continue;
          winners.insert(winners.end(), prize.cards.begin(), prize.cards.end());
        }
        std::sort(winners.begin(), winners.end());
        std::vector<int> paidTo;
        Kurus split = 0;
        Kurus last = -1;
        for (const Winning& winning : night.games[g].winnings) {
          if (winning.place != static_cast<int>(place) + 1) continue;
          paidTo.push_back(winning.card);
          if (last >= 0) {
            EXPECT_TRUE(winning.amount == last || winning.amount == last - 1);
          }
          last = winning.amount;
          split += winning.amount;
        }
        EXPECT_EQ(split, given ? value : 0);
        EXPECT_EQ(paidTo, winners);
      }
      leftToHost += pot - worth;
    }
    EXPECT_EQ(night.paidIn, paidIn);
    EXPECT_EQ(night.notGiven, notGiven);
    EXPECT_EQ(night.leftToHost, leftToHost);
    EXPECT_EQ(night.paidIn, night.won + night.notGiven + night.leftToHost);
    Kurus cardsWon = 0;
    Kurus cardsPaid = 0;
    for (const CardAccount& card : night.cards) {
      EXPECT_EQ(card.paid, paid[static_cast<std::size_t>(card.card)]);
      cardsWon += card.won;
      cardsPaid += card.paid;
    }
    EXPECT_EQ(cardsWon, night.won);
    EXPECT_EQ(cardsPaid, paidIn);
    Kurus playersBalance = 0;
    std::size_t playersCards = 0;
    std::vector<std::string> named;
    for (const PlayerAccount& player : night.players) {
      if (!player.key.empty()) {
        EXPECT_EQ(std::count(named.begin(), named.end(), player.key), 0) << player.key;
        named.push_back(player.key);
      }
      for (const int index : player.cards) {
        EXPECT_EQ(keys[static_cast<std::size_t>(index)], player.key);
      }
      if (player.key.empty()) {
        EXPECT_EQ(player.cards.size(), 1U);
      }
      playersBalance += player.balance();
      playersCards += player.cards.size();
    }
    EXPECT_EQ(playersCards, night.cards.size());
    EXPECT_EQ(playersBalance, night.won - night.paidIn);
  }
}

}  // namespace
}  // namespace tombala::call
