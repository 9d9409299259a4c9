// The night's next opening and its scores.
#include "night.h"

#include <map>

namespace tombala::call {

GameOpening nextOpening(const GameOpening& before, PrizeList prizes, std::uint64_t randomSeed,
                        std::vector<PrizeMoney> money) {
  // The seed starts at 0 and stays 0 in a manual night, since neither line below matches that
  // mode.
  GameOpening next{before.number + 1, before.mode, 0, std::move(prizes), std::move(money)};
  if (before.mode == Mode::SEED) next.seed = before.seed + 1;  // unsigned: wraps at 2^64
  if (before.mode == Mode::RANDOM) next.seed = randomSeed;
  return next;
}

Game gameAfter(const Game& before, const PrizeList& prizes) {
  std::vector<int> inPlay;
  inPlay.reserve(static_cast<std::size_t>(before.inPlayCount()));
  for (int index = 0; index < before.cards().size(); ++index) {
    if (before.isInPlay(index)) inPlay.push_back(index);
  }
  // `before` is only read here, so a caller may assign the result over the very game it passed, as
  // apply does.
  return startGame(CardSet(before.cards()), inPlay, prizes, before.rules());
}

std::vector<CardScore> nightScores(std::span<const std::vector<Prize>> games,
                                   std::span<const int> bogeys) {
  // Keyed by card, so the list comes out ascending, and an entry exists only from a card's first
  // win or bogey. One prize shared by cards 3 and 5 with bogeys {5, 5} gives card 3 one win, and
  // card 5 one win and two bogeys.
  std::map<int, CardScore> scores;
  for (std::size_t game = 0; game < games.size(); ++game) {
    for (const Prize& prize : games[game]) {
      for (const int card : prize.cards) {
        scores[card].wins.push_back({static_cast<int>(game) + 1, prize.kind});
      }
    }
  }
  for (const int card : bogeys) ++scores[card].bogeys;
  std::vector<CardScore> list;
  list.reserve(scores.size());
  for (auto& [card, score] : scores) {
    score.card = card;
    list.push_back(std::move(score));
  }
  return list;
}

}  // namespace tombala::call
