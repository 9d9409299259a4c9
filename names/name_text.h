// Names as they are shown: a card's label with its name, the answer to a naming, and a cell of
// a CSV file that a spreadsheet reads as text. In the language set up by setUpMessages.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "name_table.h"

namespace tombala::call {

// Card `index` (from 0) with `name`, for the screens and the voice: "Card 17, Ayşe" ("Kart 17,
// Ayşe"), and "Card 17" for an empty name. `name` is shown as it is: a name checkName kept
// holds nothing a terminal would read as a control. Precondition: index >= 0.
std::string cardNameLabel(int index, std::string_view name);

// The answer to `naming` (its cards at least one; a bug otherwise), of which `changed` (as
// NameTable::apply returns it) are the cards it changed: "Card 17 is named Ayşe now.", "Cards
// 1-6 have no name now."; and where it changed nothing, "Card 17 is named Ayşe already.",
// "Card 17 has no name.".
std::string namingText(const Naming& naming, std::span<const int> changed);

// `text` as one cell of a CSV file (RFC 4180), for text a player or the host typed: a cell that
// begins with "=", "+", "-" or "@", which a spreadsheet would take for a formula, gets a "'"
// before it; then a cell holding a comma, a double quote, a CR or a LF is put in double
// quotes, each double quote in it doubled. Any text is accepted; the empty text gives an
// empty cell.
std::string csvCell(std::string_view text);

}  // namespace tombala::call
