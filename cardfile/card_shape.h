// The shape of a Tombala card, in one place for every program, library and test: its grid,
// how many numbers it holds, and which column each number belongs in.
#pragma once

namespace tombala::cardfile {

inline constexpr int ROWS = 3;
inline constexpr int COLUMNS = 9;
inline constexpr int NUMBERS_PER_ROW = 5;
inline constexpr int NUMBERS_PER_CARD = ROWS * NUMBERS_PER_ROW;
// The numbers of the game are 1 to HIGHEST_NUMBER.
inline constexpr int HIGHEST_NUMBER = 90;

// The column that `number` belongs in: 1-9 in column 0, 10-19 in column 1, ..., 80-90 in
// column 8. Precondition: 1 <= number <= HIGHEST_NUMBER (not checked: a hot path).
constexpr int columnOf(int number) { return number == HIGHEST_NUMBER ? COLUMNS - 1 : number / 10; }

// The lowest and the highest number of `column` (1 and 9, 10 and 19, ..., 80 and 90).
// Precondition: 0 <= column < COLUMNS.
constexpr int lowestIn(int column) { return column == 0 ? 1 : column * 10; }
constexpr int highestIn(int column) {
  return column == COLUMNS - 1 ? HIGHEST_NUMBER : column * 10 + 9;
}

static_assert(columnOf(1) == 0 && columnOf(9) == 0 && columnOf(10) == 1 && columnOf(89) == 8 &&
              columnOf(90) == 8);
static_assert(highestIn(0) == 9 && lowestIn(8) == 80 && highestIn(8) == HIGHEST_NUMBER);

}  // namespace tombala::cardfile
