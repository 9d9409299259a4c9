// Making one Tombala card: drawing its fifteen numbers, placing them in a 3 x 9 grid and
// writing the grid as text.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "card_shape.h"
#include "checked_matrix.h"
#include "checked_vector.h"

namespace tombala {

// A card's numbers not yet placed in its grid.
using NumberPool = CheckedVector<int>;

// 3 rows by 9 columns; a cell holds a number's decimal text or EMPTY_CELL.
using CardGrid = CheckedMatrix<std::string>;

// The text of a cell without a number.
inline constexpr std::string_view EMPTY_CELL;

// The card's shape, as every program has it from cardfile/card_shape.h.
inline constexpr int CARD_ROWS = cardfile::ROWS;
inline constexpr int CARD_COLUMNS = cardfile::COLUMNS;
inline constexpr int NUMBERS_PER_ROW = cardfile::NUMBERS_PER_ROW;
inline constexpr int NUMBERS_PER_CARD = cardfile::NUMBERS_PER_CARD;

// Draws a card's numbers, lays them out and writes the card (five lines) to `out`.
// Writes to a failed stream are ignored; the caller checks the stream's state.
void makeCard(std::ostream& out);

// Draws the five numbers of the group that starts at `groupStart` (1 for 1-29, 30 for
// 30-59, any other value for 60-90) into the slots in order, first decade first: every
// decade of the group gets one or two numbers, and numbers of one decade differ.
void drawGroup(int groupStart, int& num1, int& num2, int& num3, int& num4, int& num5);

// Draws two different numbers from [low, high] into `first` and `second` and returns
// `filled + 2`. Precondition: low < high; otherwise no second number exists and the
// process ends through failFast with "drawDistinctPair needs low < high".
int drawDistinctPair(int low, int high, int filled, int& first, int& second);

// Sorts the pool in place, smallest first.
void sortAscending(NumberPool& pool);

// Places the pool's numbers in a fresh grid, five per row, top row first, and writes
// the card to `out`; the pool is empty on return. The top row and the middle row's first
// number come from columns that hold two numbers.
// Precondition: the pool holds fifteen distinct numbers in ascending order, as
// makeCard draws them: one or two per column, six columns with two.
void layOutCard(NumberPool& pool, std::ostream& out);

// Removes the element at `index` and keeps the order of the rest. A bad index ends the
// process as every checked access does.
void removeAt(NumberPool& pool, int index);

// Puts each column that holds exactly two numbers into ascending order from top to
// bottom; other columns are left as they are. Reads rows 0 to 2 of every column, so the
// grid must have at least three rows.
void orderColumns(CardGrid& grid);

// Orders the grid's columns (see orderColumns) and writes one line per row, each cell
// right-adjusted in a field of four characters, then two empty lines. Every line is
// flushed as it is completed.
void writeCard(CardGrid& grid, std::ostream& out);

}  // namespace tombala
