// The night around its games: how the next game opens from the one before, and every card's
// prizes over the games so far.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "game.h"
#include "game_opening.h"

namespace tombala::call {

// The opening of the game after `before`, playing for `prizes` with `money` (as
// GameOpening::money): the next number and the same mode; a seeded night plays the seed after
// `before`'s (N + 1 after N, 0 after 2^64 - 1), a random one `randomSeed`, a manual one no seed.
GameOpening nextOpening(const GameOpening& before, PrizeList prizes, std::uint64_t randomSeed,
                        std::vector<PrizeMoney> money = {});

// The game that follows `before` on the same cards playing for `prizes` by the same rules: no
// call yet, the cards in play as `before` stands.
Game gameAfter(const Game& before, const PrizeList& prizes);

// One prize a card won: in game `game` (1 the first), of `kind`.
struct Win {
  int game = 0;
  PrizeKind kind = PrizeKind::FIRST_CINKO;
  bool operator==(const Win&) const = default;
};

// Card `card` (an index from 0) and its wins over the night, in the order they fell.
struct CardScore {
  int card = 0;
  std::vector<Win> wins;
  int bogeys = 0;  // claims from its phone that did not hold
  bool operator==(const CardScore&) const = default;
};

// The night's scores from the prizes of each game (games[0] those of game 1, each in the
// order they fell) and the cards of the night's bogeys (indices from 0, a card once for each
// of its bogeys): every card that won anything or made a bogey, ascending by card, each shared
// prize counted for every card that shared it.
std::vector<CardScore> nightScores(std::span<const std::vector<Prize>> games,
                                   std::span<const int> bogeys = {});

}  // namespace tombala::call
