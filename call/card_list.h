// Lists of cards by their numbers in the file, as printed on the sheet: "1-20,25,31-36".
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wording.h"

namespace tombala::call {

struct CardListRead {
  std::vector<int> cards;  // indices from 0, ascending, each once; empty on failure
  std::string error;       // empty on success; otherwise one line saying what is wrong
};

// Reads a list of card numbers (from 1) and ranges A-B with A <= B, separated by commas,
// without blanks; items may overlap. Refused: an empty list or item, anything else that is
// not such an item, and a card beyond `cardCount` ("there is no card 41: ... 40 cards").
// `zeros` says whether "07" reads as 7.
[[nodiscard]] CardListRead parseCardList(std::string_view text, int cardCount,
                                         LeadingZeros zeros = LeadingZeros::ALLOWED);

// The one way of writing `cards` (indices from 0, ascending, each once; a bug otherwise):
// numbers from 1, runs of three or more as ranges, "1-20,25,31-33". Empty for no cards.
std::string formatCardList(std::span<const int> cards);

}  // namespace tombala::call
