// Reading a card file for a game: every card through the card file library, which checks it.
#pragma once

#include <functional>
#include <string>

#include "card_file.h"
#include "result.h"

namespace tombala::call {

struct CardFileSummary {
  int cards = 0;
  std::string setCode;  // as printed by tombala-sheet: cardfile::setCode of the file's hash
};

// Reads the card file at `path` from start to end, handing each card to `take` in file order.
// The cards are never held here, so memory does not grow with the file. A file that cannot
// be opened or read, or holds a card that breaks a rule, fails with the card file library's
// message ("<path>:<line>: <what>"); `take` may have seen the cards before it.
Result<CardFileSummary> readCardFile(const std::string& path,
                                     const std::function<void(const cardfile::Card&)>& take);

}  // namespace tombala::call
