// The full screen's layout for terminal sizes: the rectangles of common sizes, and over every
// size the number that never shrinks as the terminal grows and parts that never overlap.
#include "screen_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tombala::call {

void PrintTo(const Rectangle& r, std::ostream* out) {  // NOLINT(readability-identifier-naming)
  *out << "{top " << r.top << ", left " << r.left << ", " << r.height << " x " << r.width << "}";
}

namespace {

std::string sizeName(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Worked out by hand: the number's cell is the tallest whose seven cells across (two digits and
// the cell between) fit at four columns for every three rows, at most two columns a row.
TEST(ScreenLayoutTest, CommonSizesGetTheseRectangles) {
  const struct {
    int width;
    int height;
    bool full;
    Rectangle number;
    int cellWidth;
    int cellHeight;
    Rectangle board;
    Rectangle prizes;
    Rectangle panel;
  } cases[] = {
      // 34 columns beside the board, 15 rows above the prizes and a panel of 4.
      {80, 24, true, {1, 3, 15, 28}, 4, 3, {1, 34, 11, 45}, {16, 0, 3, 80}, {19, 0, 4, 80}},
      // Compact: 17 rows would take cells 3 rows tall, but 74x20, the smallest full screen,
      // draws the number 10 rows tall, so no smaller terminal draws it taller.
      {60, 20, false, {4, 16, 10, 28}, 4, 2, {}, {}, {18, 0, 1, 60}},
      // 74 columns and 31 rows for the number: cells of 10 x 6; the panel takes 5 rows.
      {120, 40, true, {1, 2, 30, 70}, 10, 6, {1, 74, 11, 45}, {31, 0, 3, 120}, {34, 0, 5, 120}},
      {200, 60, true, {1, 7, 50, 140}, 20, 10, {1, 154, 11, 45}, {51, 0, 3, 200}, {54, 0, 5, 200}},
      // The smallest full screen: 28 columns beside the board, the board's 11 rows.
      {74, 20, true, {1, 0, 10, 28}, 4, 2, {1, 28, 11, 45}, {12, 0, 3, 74}, {15, 0, 4, 74}},
      // One column short of it, however tall: no taller than 74 columns draw it (15 rows).
      {73, 60, false, {22, 15, 15, 42}, 6, 3, {}, {}, {58, 0, 1, 73}},
      {40, 12, false, {3, 13, 5, 14}, 2, 1, {}, {}, {10, 0, 1, 40}},
      // Seven columns and five rows: cells of one column; fewer: the number as text.
      {7, 8, false, {1, 0, 5, 7}, 1, 1, {}, {}, {6, 0, 1, 7}},
      {12, 4, false, {1, 5, 1, 2}, 0, 0, {}, {}, {2, 0, 1, 12}},
      {12, 3, false, {}, 0, 0, {}, {}, {1, 0, 1, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sizeName(c.width, c.height));
    const ScreenLayout layout = screenLayout(c.width, c.height);
    EXPECT_EQ(layout.full, c.full);
    EXPECT_EQ(layout.count, (Rectangle{0, 0, 1, c.width}));
    EXPECT_EQ(layout.number, c.number);
    EXPECT_EQ(layout.cellWidth, c.cellWidth);
    EXPECT_EQ(layout.cellHeight, c.cellHeight);
    EXPECT_EQ(layout.board, c.board);
    EXPECT_EQ(layout.prizes, c.prizes);
    EXPECT_EQ(layout.panel, c.panel);
    EXPECT_EQ(layout.input, (Rectangle{c.height - 1, 0, 1, c.width}));
  }
}

// With a timer shown, its line goes a row under the board where the rows beside the number
// leave one, right under it where they leave exactly one, else to the right of the top line
// (36 columns, the count keeping 24 at least); nothing else moves.
TEST(ScreenLayoutTest, TheTimerGoesUnderTheBoardOrOnTheTopLine) {
  const struct {
    int width;
    int height;
    Rectangle count;
    Rectangle timer;
  } cases[] = {
      {80, 24, {0, 0, 1, 80}, {13, 34, 1, 45}},    // 15 rows beside the number, 11 of the board
      {120, 40, {0, 0, 1, 120}, {13, 74, 1, 45}},  // 30 rows
      {200, 60, {0, 0, 1, 200}, {13, 154, 1, 45}},
      {74, 22, {0, 0, 1, 74}, {12, 28, 1, 45}},  // 12 rows: the one under the board
      {74, 20, {0, 0, 1, 38}, {0, 38, 1, 36}},   // the board's 11 rows alone
      {75, 21, {0, 0, 1, 39}, {0, 39, 1, 36}},   // a panel of 5 rows, 11 above it
      {60, 20, {0, 0, 1, 24}, {0, 24, 1, 36}},   // compact
      {59, 20, {0, 0, 1, 59}, {}},               // too narrow for both
      {80, 1, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(sizeName(c.width, c.height));
    const ScreenLayout with = screenLayout(c.width, c.height, true);
    const ScreenLayout without = screenLayout(c.width, c.height);
    EXPECT_EQ(with.count, c.count);
    EXPECT_EQ(with.timer, c.timer);
    EXPECT_TRUE(without.timer.empty());
    EXPECT_EQ(without.count, (c.height >= 2 ? Rectangle{0, 0, 1, c.width} : Rectangle{}));
    for (const auto& [a, b] : {std::pair{with.number, without.number},
                               {with.board, without.board},
                               {with.prizes, without.prizes},
                               {with.panel, without.panel},
                               {with.input, without.input}}) {
      EXPECT_EQ(a, b);
    }
  }
}

TEST(ScreenLayoutTest, TheTinyTerminalsKeepTheInputLineFirst) {
  EXPECT_EQ(screenLayout(0, 0).input, Rectangle{});
  const ScreenLayout one = screenLayout(30, 1);
  EXPECT_EQ(one.input, (Rectangle{0, 0, 1, 30}));
  EXPECT_TRUE(one.count.empty());
  EXPECT_TRUE(one.panel.empty());
  const ScreenLayout two = screenLayout(30, 2);
  EXPECT_EQ(two.count, (Rectangle{0, 0, 1, 30}));
  EXPECT_EQ(two.input, (Rectangle{1, 0, 1, 30}));
  EXPECT_TRUE(two.number.empty());
}

bool overlap(const Rectangle& a, const Rectangle& b) {
  return !a.empty() && !b.empty() && a.top < b.top + b.height && b.top < a.top + a.height &&
         a.left < b.left + b.width && b.left < a.left + a.width;
}

TEST(ScreenLayoutTest, GrowingNeverShrinksTheNumberAndNothingOverlaps) {
  for (int width = 0; width <= 200; ++width) {
    for (int height = 0; height <= 60; ++height) {
      for (const bool timer : {false, true}) {
        SCOPED_TRACE(sizeName(width, height) + (timer ? " with a timer" : ""));
        const ScreenLayout layout = screenLayout(width, height, timer);
        // One more column or one more row never draws a smaller number.
        EXPECT_GE(screenLayout(width + 1, height).number.height, layout.number.height);
        EXPECT_GE(screenLayout(width, height + 1).number.height, layout.number.height);
        EXPECT_EQ(layout.full, width >= 74 && height >= 20);
        const std::vector<Rectangle> parts = {layout.count,  layout.number, layout.board,
                                              layout.prizes, layout.panel,  layout.input,
                                              layout.timer};
        for (std::size_t i = 0; i < parts.size(); ++i) {
          const Rectangle& part = parts[i];
          if (part.empty()) continue;
          EXPECT_TRUE(part.top >= 0 && part.left >= 0 && part.top + part.height <= height &&
                      part.left + part.width <= width)
              << "part " << i << " leaves the terminal";
          for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(overlap(part, parts[j])) << "parts " << i << " and " << j << " overlap";
          }
        }
        if (layout.cellHeight > 0) {
          // The digits fill the rectangle, and a cell is never wider than square (two columns a
          // row) nor, beyond the smallest, narrower than four columns for three rows.
          EXPECT_EQ(layout.number.height, 5 * layout.cellHeight);
          EXPECT_EQ(layout.number.width, 7 * layout.cellWidth);
          EXPECT_LE(layout.cellWidth, 2 * layout.cellHeight);
          if (layout.cellWidth > 1) {
            EXPECT_GE(3 * layout.cellWidth, 4 * layout.cellHeight);
          }
        }
        if (layout.full) {
          EXPECT_GE(layout.panel.height, 4);  // a card's title and its three rows
          EXPECT_GE(layout.number.height, 10);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tombala::call
