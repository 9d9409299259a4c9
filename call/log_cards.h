// The cards of a card file, and the card loader of a night read back from its log: what a new
// game, a resumed one and the night's report read their cards with.
#pragma once

#include <string>

#include "game.h"
#include "game_log.h"
#include "result.h"

namespace tombala::call {

// The cards of a card file and their set code.
struct LoadedCards {
  CardSet cards;
  std::string setCode;
};

// The cards of `path`, or why they cannot be read (readCardFile).
Result<LoadedCards> loadCards(const std::string& path);

// The loader that loadGameLog reads the log `logPath` with: the cards of `cards` when it is
// not empty, else of the card file that the header names, which must be of the header's set;
// an empty set for a night without cards, which refuses a card file given. A card file of
// another set is refused with the command that gives the right one, `option` ("--resume" or
// "--report") and the log. `cardFile` is set to the file read (left empty for a night without
// cards). The four must outlive the loader.
CardLoader logCardLoader(const std::string& option, const std::string& logPath,
                         const std::string& cards, std::string& cardFile);

}  // namespace tombala::call
