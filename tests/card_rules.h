// Reads card files back and checks every rule a Tombala card must obey.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tombala::testing {

// One card as read back from its text: 0 marks an empty cell.
using CardNumbers = std::array<std::array<int, 9>, 3>;

// Splits card-file text into its cards. The text must be whole cards, each three grid
// lines of nine right-adjusted four-character fields and then two empty lines; on any
// other text the result is empty and `error` says where the text went wrong.
std::vector<CardNumbers> readCards(const std::string& text, std::string& error);

// The first rule `card` breaks, or the empty text: 15 distinct numbers from 1 to 90,
// five per row, one or two per column within the column's decade (90 in the last
// column), six two-number columns ascending downwards, five numbers in each group of
// three columns, and a top row only from two-number columns, so never 90.
std::string brokenRule(const CardNumbers& card);

// The empty text when `text` is exactly `expectedCards` cards that obey every rule;
// otherwise what is wrong, naming the card.
std::string checkCardFile(const std::string& text, int expectedCards);

}  // namespace tombala::testing
