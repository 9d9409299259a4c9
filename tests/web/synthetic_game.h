// A seeded game for the server's tests and the browser test's program: the seed 1 reference
// cards called in the order of seed 7, with the prizes that prizes-seed-7.txt gives them.
#pragma once

#include <string>
#include <vector>

#include "card_file.h"
#include "game_event.h"

namespace tombala::testing {

struct SyntheticGame {
  std::vector<cardfile::Card> cards;  // seed-1-40-cards.txt
  std::string setCode;                // its set code, 229V77
  // A play of every card, then the 90 calls, each followed by the prizes it gives.
  std::vector<web::GameEvent> events;

  // How many events the game holds up to and including call `calls` and its prizes.
  std::size_t eventsThroughCall(int calls) const;
};

SyntheticGame syntheticGame();

}  // namespace tombala::testing
