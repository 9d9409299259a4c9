// Writing cards as card file text, the inverse of CardReader: the bytes tombala writes.
#pragma once

#include <string>

#include "card_file.h"

namespace tombala::cardfile {

// The bytes of one card in a card file: three lines of nine four-character fields, each a
// number right-adjusted or four blanks, then two empty lines (113 bytes).
inline constexpr std::size_t CARD_TEXT_BYTES = ROWS * (COLUMNS * 4 + 1) + 2;

// Appends `card` to `text` as CARD_TEXT_BYTES bytes of card file text, exactly as tombala
// writes the same card. The card's rules are not checked; a cell outside 0 (empty) to
// HIGHEST_NUMBER, a bug in the caller, is written as "  ??", which no CardReader accepts.
void appendCardText(const Card& card, std::string& text);

}  // namespace tombala::cardfile
