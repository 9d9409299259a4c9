// The night's account: what each card and each player paid in and won over the night's
// games, and where every kuruş paid in went.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "amount.h"
#include "game.h"
#include "priced_prizes.h"
#include "split.h"

namespace tombala::call {

// One game of the night as its money needs it.
struct PaidGame {
  PricedPrizes list;
  Kurus price = 0;  // a card's price for the game, 0 to MAX_AMOUNT
  // The cards in play at the game's first call (indices from 0, ascending, each once), which
  // pay the price; none for a game ended before its first call.
  std::vector<int> paying{};
  std::vector<Prize> prizes{};  // as splitGame takes them
};

// What one card did over the night.
struct CardAccount {
  int card = 0;  // by index in the file
  Kurus won = 0;
  Kurus paid = 0;
  Kurus balance() const { return won - paid; }
  bool operator==(const CardAccount&) const = default;
};

// What one player did over the night: the sums over their cards.
struct PlayerAccount {
  std::string key;           // as the caller gave it; empty for a card without a name
  std::vector<int> cards{};  // ascending
  Kurus won = 0;
  Kurus paid = 0;
  Kurus balance() const { return won - paid; }
  bool operator==(const PlayerAccount&) const = default;
};

// The whole night's account, in which paidIn == won + notGiven + leftToHost to the kuruş.
struct NightAccount {
  std::vector<GameMoney> games{};        // by game, as splitGame gives them
  std::vector<CardAccount> cards{};      // every card that paid or won, ascending
  std::vector<PlayerAccount> players{};  // every player of those cards, by their first card
  Kurus paidIn = 0;                      // the pots of every game
  Kurus won = 0;
  Kurus notGiven = 0;    // what the places nobody won were worth
  Kurus leftToHost = 0;  // the games' leftToHost(), below 0 where the host added money
};

// The account of the night that played `games`, in their order: each game split by
// splitGame, a card paying its game's price for each game in which it was in play at the
// first call. `playerKeys` names each card's player by index: cards with the same key are one
// player; a card whose key is empty, or beyond the keys given, is a player of its own (so no
// keys at all make every card its own player). The keys are compared as they are: folding
// names that are equal but for case is the caller's. Preconditions as splitGame's, and the
// paying cards of each game ascending, each once (bugs otherwise, as are sums beyond Kurus).
NightAccount nightAccount(std::span<const PaidGame> games, std::span<const std::string> playerKeys);

}  // namespace tombala::call
