// The night's next opening and its scores.
#include "night.h"

#include <map>

namespace tombala::call {

// Carries a night from one game to the next and gathers what its cards have won. The next opening
// and the next game are built from the ones before them, while the scores come from the games'
// prize lists alone.
GameOpening nextOpening(const GameOpening& before, PrizeList prizes, std::uint64_t randomSeed) {
  GameOpening next{before.number + 1, before.mode, 0, std::move(prizes)};
  if (before.mode == Mode::SEED) next.seed = before.seed + 1;  // unsigned: wraps at 2^64
  // In a mode other than these two the seed stays 0.
  if (before.mode == Mode::RANDOM) next.seed = randomSeed;
  return next;
}

Game gameAfter(const Game& before, const PrizeList& prizes) {
  std::vector<int> inPlay;
  inPlay.reserve(static_cast<std::size_t>(before.inPlayCount()));
  for (int index = 0; index < before.cards().size(); ++index) {
    if (before.isInPlay(index)) inPlay.push_back(index);
  }
  return startGame(CardSet(before.cards()), inPlay, prizes);
}

std::vector<CardScore> nightScores(std::span<const std::vector<Prize>> games) {
  // The ordered map sorts the scores by card and leaves out cards without a win.
  std::map<int, std::vector<Win>> wins;
  for (std::size_t game = 0; game < games.size(); ++game) {
    for (const Prize& prize : games[game]) {
      for (const int card : prize.cards) {
        wins[card].push_back({static_cast<int>(game) + 1, prize.kind});
      }
    }
  }
  std::vector<CardScore> scores;
  scores.reserve(wins.size());
  for (auto& [card, won] : wins) scores.push_back({card, std::move(won)});
  return scores;
}

}  // namespace tombala::call
