// Drawing, placing and writing the numbers of one Tombala card.
#include "card.h"

#include <algorithm>
#include <utility>

#include "fail_fast.h"
#include "random_source.h"
#include "text_convert.h"

namespace tombala {
namespace {

constexpr std::size_t FIELD_WIDTH = 4;

// The whole top row and the first number of the middle row are placed by the pair rule.
constexpr int PAIR_PHASE_PLACEMENTS = NUMBERS_PER_ROW + 1;

using cardfile::columnOf;

// The pair rule's count for the pool number at `index`: a scan of the pool from front to
// back that counts every number of the same decade and, for an 80s number with 90 on the
// card, restarts from 2 at every number of another decade. Only where the scan ends
// matters, so it is computed from there: with 90 on the card, 2 plus the 80s numbers at
// the pool's end, which is 2 while 90, the largest, is still in it; otherwise the run of
// same-decade neighbours around `index`, since the pool is ascending.
int decadeMatches(const NumberPool& pool, int index, bool ninetyOnCard) {
  const int decade = pool[index] / 10;
  const int n = pool.size();
  if (ninetyOnCard && decade == 8) {
    int trailing = 0;
    while (trailing < n && pool[n - 1 - trailing] / 10 == decade) ++trailing;
    return trailing < n ? 2 + trailing : n;
  }
  int first = index;
  while (first > 0 && pool[first - 1] / 10 == decade) --first;
  int last = index;
  while (last + 1 < n && pool[last + 1] / 10 == decade) ++last;
  return last - first + 1;
}

}  // namespace

void makeCard(std::ostream& out) {
  NumberPool pool;
  pool.reserve(NUMBERS_PER_CARD);  // one allocation instead of four while it fills
  for (const int groupStart : {1, 30, 60}) {
    int num1 = 0;
    int num2 = 0;
    int num3 = 0;
    int num4 = 0;
    int num5 = 0;
    drawGroup(groupStart, num1, num2, num3, num4, num5);
    for (const int number : {num1, num2, num3, num4, num5}) pool.pushBack(number);
  }
  sortAscending(pool);
  layOutCard(pool, out);
}

void drawGroup(int groupStart, int& num1, int& num2, int& num3, int& num4, int& num5) {
  // The group's decades are [groupStart, a - 1], [a, b - 1] and [b, c].
  int a = 70;
  int b = 80;
  int c = 90;
  if (groupStart == 1) {
    a = 10;
    b = 20;
    c = 29;
  } else if (groupStart == 30) {
    a = 40;
    b = 50;
    c = 59;
  }

  RandomSource random;
  int filled = 0;
  if (random.uniformInt(1, 2) == 1) {
    filled = drawDistinctPair(groupStart, a - 1, 0, num1, num2);
  } else {
    num1 = random.uniformInt(groupStart, a - 1);
    filled = 1;
  }

  if (filled == 1) {
    filled = drawDistinctPair(a, b - 1, 1, num2, num3);
  } else if (random.uniformInt(1, 2) == 1) {
    filled = drawDistinctPair(a, b - 1, 2, num3, num4);
  } else {
    num3 = random.uniformInt(a, b - 1);
    filled = 3;
  }

  if (filled == 3) {
    drawDistinctPair(b, c, 3, num4, num5);
  } else {
    num5 = random.uniformInt(b, c);
  }
}

int drawDistinctPair(int low, int high, int filled, int& first, int& second) {
  expects(low < high, "drawDistinctPair needs low < high");
  RandomSource random;
  first = random.uniformInt(low, high);
  second = random.uniformInt(low, high);
  while (second == first) second = random.uniformInt(low, high);
  return filled + 2;
}

void sortAscending(NumberPool& pool) {
  // Insertion sort: a drawn pool is ascending but for the two numbers of a decade, so this
  // costs about one pass; a bubble sort's fifteen passes took a fifth of a card's time.
  for (int i = 1; i < pool.size(); ++i) {
    const int value = pool[i];
    int j = i;
    for (; j > 0 && pool[j - 1] > value; --j) pool[j] = pool[j - 1];
    pool[j] = value;
  }
}

void layOutCard(NumberPool& pool, std::ostream& out) {
  CardGrid grid(CARD_ROWS, CARD_COLUMNS, std::string(EMPTY_CELL));
  const bool ninetyOnCard = pool[NUMBERS_PER_CARD - 1] == 90;
  int pairPlacements = 0;

  for (int row = 0; row < CARD_ROWS; ++row) {
    int placedInRow = 0;
    while (placedInRow < NUMBERS_PER_ROW) {
      // Every attempt costs one draw, whether or not it places a number.
      RandomSource random;
      const int index = random.uniformInt(0, pool.size() - 1);
      const int value = pool[index];
      std::string& cell = grid[row][columnOf(value)];
      const bool pairPhase = row < 2 && pairPlacements < PAIR_PHASE_PLACEMENTS;
      if (cell != EMPTY_CELL) continue;
      if (pairPhase && decadeMatches(pool, index, ninetyOnCard) != 2) continue;

      cell = intToText(value);
      removeAt(pool, index);
      ++placedInRow;
      if (pairPhase) ++pairPlacements;
    }
  }
  writeCard(grid, out);
}

void removeAt(NumberPool& pool, int index) {
  static_cast<void>(pool[index]);  // a bad index is fatal even where nothing would move
  for (int i = index; i < pool.size() - 1; ++i) pool[i] = pool[i + 1];
  pool.popBack();
}

void orderColumns(CardGrid& grid) {
  for (int c = 0; c < grid.numColumns(); ++c) {
    const bool empty0 = grid[0][c] == EMPTY_CELL;
    const bool empty1 = grid[1][c] == EMPTY_CELL;
    const bool empty2 = grid[2][c] == EMPTY_CELL;
    if (empty0 + empty1 + empty2 != 1) continue;  // not a two-number column

    int a = 1;  // the two numbers sit in rows a < b
    int b = 2;
    if (!empty0) {
      a = 0;
      b = empty1 ? 2 : 1;
    }
    if (grid[a][c] > grid[b][c]) std::swap(grid[a][c], grid[b][c]);
  }
}

void writeCard(CardGrid& grid, std::ostream& out) {
  orderColumns(grid);
  // Each line is composed whole and written with one flush, as a stream writes the cells
  // with a field width of four and right adjustment: a longer text widens its field.
  std::string line;
  for (int r = 0; r < grid.numRows(); ++r) {
    const CheckedVector<std::string>& row = grid[r];
    line.assign(static_cast<std::size_t>(row.size()) * FIELD_WIDTH + 1, ' ');
    line.back() = '\n';
    std::size_t fieldEnd = 0;
    for (int c = 0; c < row.size(); ++c) {
      const std::string& text = row[c];
      if (text.size() > FIELD_WIDTH) line.insert(fieldEnd, text.size() - FIELD_WIDTH, ' ');
      fieldEnd += std::max(FIELD_WIDTH, text.size());
      text.copy(line.data() + fieldEnd - text.size(), text.size());
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size())).flush();
  }
  out.put('\n').flush();
  out.put('\n').flush();
}

}  // namespace tombala
