// How one game of the night opens: the order its numbers come in and the prizes it plays
// for; the game log writes the first game's in its header and each later one's in a line.
#pragma once

#include <cstdint>
#include <vector>

#include "prize_kind.h"
#include "prize_money.h"

namespace tombala::call {

using tombala::PrizeList;

enum class Mode { SEED, RANDOM, MANUAL };

// How one game of the night begins: its number (1 the first), its order and its prizes. The
// first game's stand in the header; each later one's in the line that opens it.
struct GameOpening {
  int number = 1;
  Mode mode = Mode::SEED;
  std::uint64_t seed = 0;  // SEED and RANDOM: the order is callOrder(seed)
  PrizeList prizes = defaultPrizes();
  // What each place gives (by place - 1, as many as `prizes`); empty for a game without money.
  std::vector<PrizeMoney> money{};
  bool operator==(const GameOpening&) const = default;
};

}  // namespace tombala::call
