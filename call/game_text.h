// The game in words and plain text, shared by every view: the board of called numbers, a card
// with its calls marked, the prize announcements and the shape of the large digits, in the
// language set up by setUpMessages (support/messages.h).
#pragma once

#include <string>

#include "game.h"

namespace tombala::call {

// Whether cell (`row`, `column`) of `digit` (0..9) is lit in its 5 x 3 block pattern.
// Preconditions: 0 <= digit <= 9, 0 <= row < DIGIT_ROWS, 0 <= column < DIGIT_COLUMNS.
inline constexpr int DIGIT_ROWS = 5;
inline constexpr int DIGIT_COLUMNS = 3;
bool digitCell(int digit, int row, int column);

// The 90 numbers in nine columns as on the cards (column c holds 10c..10c+9, column 0 from 1,
// column 8 up to 90), eleven lines, each field five characters wide with a called number in
// brackets, so that two marks never touch: "  47 [59] [64]".
std::string boardText(const Game& game);

// Card `index` (precondition: 0 <= index < the game's card count) as printed, called numbers
// in brackets, each row followed by how many numbers it still needs; the title says whether
// the card is in play, and the prizes it has won follow.
std::string cardText(const Game& game, int index, const std::string& setCode);

// "First çinko: Card 17 (set K7Q2XM)", "Second çinko: Card 3, Card 25 (set K7Q2XM)"; no newline.
std::string prizeLine(const Prize& prize, const std::string& setCode);

// "First çinko", "Second çinko" or "Tombala".
std::string prizeName(PrizeKind kind);

// "Tombala has fallen: the game is over after 73 calls." or, after all 90 numbers without a
// Tombala, "Every number is called: the game is over after 90 calls." Precondition: over.
std::string overText(const Game& game);

// "Card 5" or "Cards 1-20,25": `cards` (indices from 0, ascending, each once, not empty).
std::string cardsText(const std::vector<int>& cards);

// "Cards 1-3 are in play now (40 cards in play)." and "Card 5 is out of play now (39 cards in
// play).": the cards just put in or taken out of play, and how many are in play after it.
// Preconditions as cardsText's.
std::string playedText(const std::vector<int>& cards, int inPlay);
std::string droppedText(const std::vector<int>& cards, int inPlay);

// "Type undo to take the last call back, or quit.": what a game that is over still takes.
std::string undoOrQuit();

}  // namespace tombala::call
