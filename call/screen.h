// What the game shows: the called number in large digits, the board of called numbers, a
// card with its calls marked, and the prize announcements.
#pragma once

#include <string>

#include "game.h"

namespace tombala::call {

// How the output is marked. At a terminal the number is drawn large and the screen cleared
// before each call; `marks` uses reverse video for called numbers, else brackets. Through a
// pipe neither is set and the output holds no terminal codes.
struct Style {
  bool terminal = false;
  bool reverseVideo = false;
};

// The style for standard output: terminal when it is one; reverse video unless NO_COLOR is
// set to a non-empty value.
Style styleForStandardOutput();

// `number` (0..99) in five lines of block digits, each line ending in a newline.
std::string bigNumber(int number);

// The 90 numbers in nine columns as on the cards (column c holds 10c..10c+9, column 0 from 1,
// column 8 up to 90), eleven lines, called numbers marked.
std::string boardText(const Game& game, const Style& style);

// Card `index` (precondition: 0 <= index < the game's card count) as printed, called numbers
// marked, each row followed by how many numbers it still needs, then the prizes it has won.
std::string cardText(const Game& game, int index, const std::string& setCode, const Style& style);

// "First çinko: Card 17 (set K7Q2XM)", "Second çinko: Card 3, Card 25 (set K7Q2XM)"; no newline.
std::string prizeLine(const Prize& prize, const std::string& setCode);

// "First çinko", "Second çinko" or "Tombala".
std::string prizeName(PrizeKind kind);

}  // namespace tombala::call
