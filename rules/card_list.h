// Lists of cards by their numbers in the file, as printed on the sheet: "1-20,25,31-36".
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "wording.h"

namespace tombala::call {

// A set of cards held as ranges of indices from 0, so that its size in memory follows its
// ranges and never the cards they span: "1-2147483647" is one range.
class CardList {
 public:
  // Adds the cards `first`..`last` (indices from 0), merged with those it overlaps or touches.
  // Precondition: 0 <= first <= last (a bug otherwise). Invariant: the ranges held are apart
  // and do not touch, so a list of cards below N holds at most N / 2 + 1 of them.
  void add(int first, int last);

  bool empty() const { return ranges_.empty(); }
  // How many ranges hold the cards: what the list's memory follows.
  std::size_t rangeCount() const { return ranges_.size(); }
  bool contains(int index) const;
  // The highest index. Precondition: not empty.
  int highest() const;
  // How many cards the list holds.
  long long size() const;
  // Every index, ascending, each once: size() values, so only for a list read against the
  // card file's count.
  std::vector<int> indices() const;

 private:
  std::map<int, int> ranges_;  // first index -> last index
};

// Reads a list of card numbers (from 1) and ranges A-B with A <= B, separated by commas,
// without blanks (items may overlap), into indices from 0, ascending, each once; or fails with
// one line saying what is wrong. Refused: an empty list or item, anything else that is
// not such an item, and a card beyond `cardCount` ("there is no card 41: ... 40 cards"), each
// item checked in its turn so the first one wrong is named. `zeros` says whether "07" reads
// as 7. The list is never spread out beyond the file's count, so its time and memory follow
// the text and the count, never the size of a range.
Result<std::vector<int>> parseCardList(std::string_view text, int cardCount,
                                       LeadingZeros zeros = LeadingZeros::ALLOWED);

// The same read, kept as ranges: for a list whose card file is not read yet, read against
// the top of int (INT_MAX) and checked with noSuchCard once the count is known. At most
// cardCount / 2 + 1 ranges are held at any time. Precondition: cardCount >= 0.
Result<CardList> parseCardRanges(std::string_view text, int cardCount,
                                 LeadingZeros zeros = LeadingZeros::ALLOWED);

// The one refusal of a card beyond the file: "there is no card 41: the card file holds 40
// cards", for `card` (from 1) of a file of `cardCount` cards.
std::string noSuchCard(std::uint64_t card, int cardCount);

// The one way of writing `cards` (indices from 0, ascending, each once; a bug otherwise):
// numbers from 1, runs of three or more as ranges, "1-20,25,31-33". Empty for no cards.
std::string formatCardList(std::span<const int> cards);

}  // namespace tombala::call
