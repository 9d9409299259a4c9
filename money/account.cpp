// Summing a night's games into the account of each card, each player and the host.
#include "account.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "fail_fast.h"

namespace tombala::call {
namespace {

// `to` + `amount`, which must fit Kurus (a bug otherwise).
void add(Kurus& to, Kurus amount) {
  // The builtin writes the sum into `to` and returns true when it did not fit, so the addition
  // itself happens inside this condition.
  expects(!__builtin_add_overflow(to, amount, &to), "nightAccount: a sum beyond Kurus");
}

}  // namespace

// Works in two passes: the games fill byCard, then byCard is walked by index to build the players,
// which is why the cards come out ascending.
NightAccount nightAccount(std::span<const PaidGame> games,
                          std::span<const std::string> playerKeys) {
  NightAccount night;
  // Each card's sums by index, and whether it paid or won at all.
  std::vector<CardAccount> byCard;
  std::vector<bool> seen;
  // The reference holds only until the next call, which may resize byCard; each use below ends
  // within one add.
  const auto card = [&](int index) -> CardAccount& {
    expects(index >= 0, "nightAccount: a negative card index");
    const auto at = static_cast<std::size_t>(index);
    if (at >= byCard.size()) {
      byCard.resize(at + 1);
      seen.resize(at + 1);
    }
    seen[at] = true;
    byCard[at].card = index;
    return byCard[at];
  };
  for (const PaidGame& game : games) {
    // is_sorted alone accepts {2, 2}; adjacent_find refuses the repeat, which would charge card 2
    // twice for one game.
    expects(std::is_sorted(game.paying.begin(), game.paying.end()) &&
                std::adjacent_find(game.paying.begin(), game.paying.end()) == game.paying.end(),
            "nightAccount: a game's paying cards are not ascending, each once");
    GameMoney money =
        splitGame(game.list, game.price, static_cast<int>(game.paying.size()), game.prizes);
    for (const int index : game.paying) add(card(index).paid, game.price);
    for (const Winning& winning : money.winnings) add(card(winning.card).won, winning.amount);
    add(night.paidIn, money.pot);
    add(night.won, money.won);
    add(night.notGiven, money.notGiven);
    add(night.leftToHost, money.leftToHost());
    // Moved last, since the sums above still read `money`.
    night.games.push_back(std::move(money));
  }
  std::unordered_map<std::string, std::size_t> playerOfKey;
  for (std::size_t index = 0; index < byCard.size(); ++index) {
    if (!seen[index]) continue;
    const CardAccount& account = byCard[index];
    night.cards.push_back(account);
    const std::string key = index < playerKeys.size() ? playerKeys[index] : std::string();
    // Starts as the index a new player would get. With keys A, B, A, cards 0 and 1 open players 0
    // and 1, and card 2 finds 0 in the map. An empty key skips the map, so it opens a new player.
    std::size_t player = night.players.size();
    if (!key.empty()) {
      player = playerOfKey.try_emplace(key, player).first->second;
    }
    if (player == night.players.size()) night.players.push_back({key});
    PlayerAccount& sums = night.players[player];
    sums.cards.push_back(account.card);
    add(sums.won, account.won);
    add(sums.paid, account.paid);
  }
  return night;
}

}  // namespace tombala::call
