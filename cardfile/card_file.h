// Reading and checking card files, the text form of Tombala cards that tombala writes and
// tombala-sheet and tombala-call read. Builds on the standard library and support's wording.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "card_shape.h"

namespace tombala::cardfile {

// One card as printed: 0 marks an empty cell.
using Card = std::array<std::array<int, COLUMNS>, ROWS>;

// The first rule `card` breaks, as a sentence without file or line (for example
// "45 is in column 3, but 40-49 belong in column 4", "the row holds 4 numbers; every row
// holds 5"), or the empty text when it obeys every rule of a Tombala card: 15 distinct numbers
// 1-90, five per row, each in its decade's column (90 in column 8), one or two per column,
// two numbers of a column ascending downwards. Columns are counted from 0. The rows are
// checked top to bottom, each number left to right, then the columns left to right, so the
// rule named is the first one met in reading order. Any int in any cell is accepted.
std::string brokenRule(const Card& card);

// Reads cards one at a time from a card file's text (LF or CRLF line ends; each card three
// grid lines of nine right-adjusted four-character fields, each blank or a number, then two
// empty lines), checking each card's rules. Lines are read with a length cap, so memory is
// bounded whatever the input, and no line is read beyond the first that is wrong.
// A grid line is exactly what tombala writes: 36 characters (trailing blanks included), each
// number without sign or leading zero. The input may end without a last newline, but as
// every card ends with an empty line, that can only happen inside a card, which is an error.
// The stream must outlive the reader; the reader only reads from it.
class CardReader {
 public:
  // `name` is used in messages only, made safe for a terminal by printableText.
  CardReader(std::istream& in, const std::string& name);

  // Reads the next card into `card`: true when one was read; false at the clean end of the
  // cards or on the first fault, which error() then describes. After false, every later
  // call returns false as well. `card` is unspecified after false.
  bool next(Card& card);

  // Empty after a clean end (or before it); otherwise "<name>:<line>: <what>",
  // "<name> holds no cards" (an input without a single byte) or "<name>: <system reason>"
  // (a failed read, for example "cards: Is a directory").
  const std::string& error() const { return error_; }

  int cardCount() const { return cards_; }      // cards read so far
  std::uint64_t hash() const { return hash_; }  // FNV-1a 64 of every byte consumed so far
  int lineCount() const { return lines_; }      // lines consumed so far

 private:
  enum class Line { TEXT, END, TOO_LONG, FAILED };
  Line readLine();
  bool fail(int line, const std::string& what);

  std::istream& in_;
  std::string name_;
  std::string error_;
  bool done_ = false;
  int cards_ = 0;
  int lines_ = 0;
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
  // The current line without its line end; longer lines are not kept.
  std::array<char, 40> line_{};
  std::size_t length_ = 0;
};

// The six-character code of a card file with hash `hash`: base 31 over the alphabet
// "23456789ABCDEFGHJKMNPQRSTUVWXYZ" (no 0/O, 1/I/L), least significant digit first, of the
// hash taken modulo 31^6. The code tells card files apart; it protects nothing.
std::string setCode(std::uint64_t hash);

}  // namespace tombala::cardfile
