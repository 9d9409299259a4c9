// The full screen's rectangles from the terminal's size: first the number's cell, then the bands
// around it.
#include "screen_layout.h"

#include <algorithm>

namespace tombala::call {
namespace {

// The cells across a two-digit number, the widest.
constexpr int NUMBER_CELLS = cellsAcross(2);
// The rows that the full screen keeps from the number: the count, the prizes, the smallest
// panel and the input line; and the columns: the board with its leading space.
constexpr int FULL_BANDS = 1 + PRIZE_ROWS + PANEL_MIN_ROWS + 1;
constexpr int BESIDE_BOARD = BOARD_WIDTH + 1;
// The compact screen keeps the count, one line of the panel and the input line.
constexpr int COMPACT_BANDS = 3;
// The columns the count's line keeps beside the timer: "Call 73 of 90: 58" and some calls
// before it.
constexpr int COUNT_WIDTH = 24;

// The fewest columns of a cell `rows` tall: four for every three rows, so that a digit is never
// narrower than two fifths of its height as it is seen.
int narrowestCell(int rows) { return (4 * rows + 2) / 3; }

// The rows of the tallest cell with which a two-digit number fits `width` x `height`; 0 if
// none does. Never falls when either grows.
int cellRows(int width, int height) {
  int rows = height / DIGIT_ROWS;
  while (rows > 0 && NUMBER_CELLS * narrowestCell(rows) > width) --rows;
  return rows;
}

Rectangle centred(const Rectangle& area, int height, int width) {
  return {area.top + (area.height - height) / 2, area.left + (area.width - width) / 2, height,
          width};
}

// The number in `area` with cells `rows` tall, as wide as the area allows up to square cells;
// with `rows` 0, cells of one column and row if seven columns and five rows fit, else one row
// of text.
void placeNumber(ScreenLayout& layout, const Rectangle& area, int rows) {
  if (rows > 0) {
    layout.cellHeight = rows;
    layout.cellWidth = std::min(2 * rows, area.width / NUMBER_CELLS);
  } else if (area.width >= NUMBER_CELLS && area.height >= DIGIT_ROWS) {
    layout.cellHeight = 1;
    layout.cellWidth = 1;
  } else {
    if (area.empty()) return;
    layout.number = centred(area, 1, std::min(2, area.width));
    return;
  }
  layout.number = centred(area, DIGIT_ROWS * layout.cellHeight, NUMBER_CELLS * layout.cellWidth);
}

}  // namespace

namespace {

// The timer on the right of the top line, which the count's line gives up for it where the
// count keeps COUNT_WIDTH columns.
void timerOnTop(ScreenLayout& layout) {
  if (layout.count.empty() || layout.count.width < COUNT_WIDTH + TIMER_WIDTH) return;
  layout.count.width -= TIMER_WIDTH;
  layout.timer = {0, layout.count.width, 1, TIMER_WIDTH};
}

}  // namespace

ScreenLayout screenLayout(int width, int height, bool timer) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  ScreenLayout layout;
  if (height >= 1) layout.input = {height - 1, 0, 1, width};
  if (height >= 2) layout.count = {0, 0, 1, width};
  if (width >= FULL_WIDTH && height >= FULL_HEIGHT) {
    layout.full = true;
    const int rows = cellRows(width - BESIDE_BOARD, height - FULL_BANDS);
    // The rows that the number and the board leave go to the panel, up to its five.
    const int upper = std::max(BOARD_ROWS, DIGIT_ROWS * rows);
    const int panelRows = std::min(PANEL_ROWS, height - 2 - PRIZE_ROWS - upper);
    const int upperRows = height - 2 - PRIZE_ROWS - panelRows;
    layout.board = {1, width - BESIDE_BOARD, BOARD_ROWS, BOARD_WIDTH};
    placeNumber(layout, {1, 0, upperRows, width - BESIDE_BOARD}, rows);
    layout.prizes = {1 + upperRows, 0, PRIZE_ROWS, width};
    layout.panel = {layout.prizes.top + PRIZE_ROWS, 0, panelRows, width};
    if (timer) {
      const int below = upperRows - BOARD_ROWS;  // the rows under the board, beside the number
      if (below >= 1) {
        layout.timer = {1 + BOARD_ROWS + (below >= 2 ? 1 : 0), layout.board.left, 1, BOARD_WIDTH};
      } else {
        timerOnTop(layout);
      }
    }
    return layout;
  }
  if (height >= 3) layout.panel = {height - 2, 0, 1, width};
  if (timer) timerOnTop(layout);
  if (height < 1 + COMPACT_BANDS) return layout;
  // Never taller than the smallest full screen at least as wide and as tall draws it, so that
  // growing into the full screen never shrinks the number.
  const int largest = cellRows(std::max(width, FULL_WIDTH) - BESIDE_BOARD,
                               std::max(height, FULL_HEIGHT) - FULL_BANDS);
  const Rectangle area{1, 0, height - COMPACT_BANDS, width};
  placeNumber(layout, area, std::min(cellRows(area.width, area.height), largest));
  return layout;
}

}  // namespace tombala::call
