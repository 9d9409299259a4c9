// Where each part of the caller's full screen goes for a terminal's size: the count line, the
// called number in block digits, the board, the timer's line, the prizes banner, the panel and
// the input line.
// Pure arithmetic on the size, so that a table of sizes can check it without a terminal.
#pragma once

#include "game_text.h"

namespace tombala::call {

// A block of the screen: rows from `top`, columns from `left`; empty when height or width is 0.
struct Rectangle {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  bool empty() const { return height <= 0 || width <= 0; }
  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// The large digits stand one cell apart: `digits` of them take cellsAcross(digits) cells, and
// digit d (from 0) starts at cell d * DIGIT_PITCH.
inline constexpr int DIGIT_PITCH = DIGIT_COLUMNS + 1;
constexpr int cellsAcross(int digits) { return digits * DIGIT_PITCH - 1; }

// The board of the 90 numbers: nine fields of five columns (a space, then " 15 " or "[15]"),
// eleven rows.
inline constexpr int BOARD_WIDTH = 45;
inline constexpr int BOARD_ROWS = 11;
inline constexpr int PRIZE_ROWS = 3;  // one for each prize of a game
// The panel holds a card's title and its three rows at the least, and five lines at the most.
inline constexpr int PANEL_MIN_ROWS = 4;
inline constexpr int PANEL_ROWS = 5;
// The smallest terminal that gets the board, the prizes and the panel: the board beside a
// number 15 rows tall (28 columns), and the board's rows with every band. Smaller terminals get
// the compact screen: the count, the number, one line of the panel and the input line.
inline constexpr int FULL_WIDTH = 28 + BOARD_WIDTH + 1;
inline constexpr int FULL_HEIGHT = 1 + BOARD_ROWS + PRIZE_ROWS + PANEL_MIN_ROWS + 1;
// The columns that the timer's line takes at the right of the top line, where the rows under
// the board have no room for it (timerStatusText is never wider).
inline constexpr int TIMER_WIDTH = 36;

struct ScreenLayout {
  bool full = false;  // the board, the prizes and the panel's rows; else the compact screen
  Rectangle count;    // the top line
  // What a two-digit number's block digits fill, centred in the room beside the board (or
  // across the compact screen); a one-digit number is centred in it, at the same height. One
  // row when the number is written as text; empty when there is no row for it.
  Rectangle number;
  int cellWidth = 0;   // the columns and rows of one cell of a digit's 3 x 5 pattern;
  int cellHeight = 0;  // 0 and 0 when the number is written as text
  Rectangle board;     // empty in the compact screen
  // The timer's line: under the board, a row apart from it where there is one, or else the
  // right of the top line (the count's line then ends before it, keeping 24 columns at the
  // least: narrower terminals show no timer); empty without a timer.
  Rectangle timer;
  Rectangle prizes;  // empty in the compact screen
  Rectangle panel;
  Rectangle input;  // the bottom line
};

// The layout of a terminal `width` columns by `height` rows (any size, 0 included; a part that
// finds no room is empty). The rectangles never overlap and stay inside the terminal. The
// number's height never falls when the terminal grows in either direction: a cell is between
// 4 columns for every 3 rows and 2 columns for every row, as tall as the room allows, and the
// compact screen's number is never taller than the one of the smallest full screen at least as
// large as it. With `timer` (a timer that is shown: running, held or paused) the timer gets
// its line, and nothing else moves but the end of the top line.
ScreenLayout screenLayout(int width, int height, bool timer = false);

}  // namespace tombala::call
