// The programme of a night's games (--games FILE): one game a line, each its prizes with
// their amounts, and which line a game of the night plays.
#pragma once

#include <string_view>
#include <vector>

#include "priced_prizes.h"
#include "result.h"

namespace tombala::call {

// One game of the programme and the line of the file that lists it (1 the first line).
struct ProgrammeLine {
  int line = 0;
  PricedPrizes prizes;
  bool operator==(const ProgrammeLine&) const = default;
};

// The games of a programme in their order; never empty.
using Programme = std::vector<ProgrammeLine>;

// The programme `text` writes: lines ended by "\n" (a "\r" before it ignored, the last line's
// end optional), each a game's prizes as parsePricedPrizes reads them with `priceSet`.
// Blank lines (spaces and tabs alone) and lines whose first other character is "#" (a
// comment) are skipped; spaces and tabs around a game's list are ignored. Refused with
// the reason: a line that is no priced list, named by its number ("line 3: ..."), and a text
// that lists no game.
Result<Programme> parseProgramme(std::string_view text, bool priceSet);

// Which line game `gameNumber` of the night plays (1 the first game; a bug below 1, or for an
// empty programme), as a reference into `programme`.
struct ProgrammeGame {
  const ProgrammeLine& game;
  bool repeated = false;  // past the programme's end: its last line again
};
ProgrammeGame programmeGame(const Programme& programme, int gameNumber);

}  // namespace tombala::call
