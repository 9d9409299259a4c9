// A seeded game for the server's tests and the browser test's program: a reference card file
// called in the order of seed 7, with the prizes that prizes-seed-7.txt gives its cards.
#pragma once

#include <string>
#include <vector>

#include "card_file.h"
#include "game_event.h"

namespace tombala::testing {

struct SyntheticGame {
  std::vector<cardfile::Card> cards;
  std::string setCode;  // 229V77 for seed-1-40-cards.txt
  // A play of every card, then the 90 calls, each followed by the prizes it gives, each at
  // its place in the default list.
  std::vector<web::GameEvent> events;

  // How many events the game holds up to and including call `calls` and its prizes.
  std::size_t eventsThroughCall(int calls) const;
};

// `cardFile` names a card file of the reference data that prizes-seed-7.txt covers.
SyntheticGame syntheticGame(const std::string& cardFile = "seed-1-40-cards.txt");

}  // namespace tombala::testing
