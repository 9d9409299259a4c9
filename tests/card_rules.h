// Reads card files back and checks every rule a card made by tombala obeys: the rules of
// every Tombala card (checked by the cardfile library) and those that come from how tombala
// draws and lays out its cards.
#pragma once

#include <string>
#include <vector>

#include "card_file.h"

namespace tombala::testing {

// One card as read back from its text: 0 marks an empty cell.
using CardNumbers = cardfile::Card;

// Splits card-file text into its cards with cardfile::CardReader, which also checks the
// rules of every Tombala card. On the first fault the result is empty and `error` holds the
// reader's message ("card text:<line>: <what>"). The empty text is no cards and no error.
std::vector<CardNumbers> readCards(const std::string& text, std::string& error);

// The first rule `card` breaks, or the empty text: every rule of cardfile::brokenRule, then
// six two-number columns, five numbers in each group of three columns, and a top row only
// from two-number columns (so never 90, which can only be the lower of two).
std::string brokenRule(const CardNumbers& card);

// The empty text when `text` is exactly `expectedCards` cards that obey every rule;
// otherwise what is wrong, naming the line or the card.
std::string checkCardFile(const std::string& text, int expectedCards);

}  // namespace tombala::testing
