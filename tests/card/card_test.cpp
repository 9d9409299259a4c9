// The card module: column ordering, the card text, pool handling, drawing and layout.
#include "card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "card_rules.h"
#include "fresh_process.h"
#include "random_source.h"
#include "test_files.h"

namespace tombala {
namespace {

using ::tombala::testing::checkCardFile;
using ::tombala::testing::expectInFreshProcess;

using GridRows = std::array<std::array<const char*, 9>, 3>;

// Each of the 27 cells is overwritten, so the rows must spell out all nine texts: a shorter row
// would leave null pointers to be copied into the grid.
CardGrid gridOf(const GridRows& rows) {
  CardGrid grid(3, 9, std::string(EMPTY_CELL));
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 9; ++c)
      grid[r][c] = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }
  return grid;
}

// Keeps the given order, so position i of the list is index i of the pool, which the removal cases
// rely on.
NumberPool poolOf(const std::vector<int>& numbers) {
  NumberPool pool;
  for (const int n : numbers) pool.pushBack(n);
  return pool;
}

// Reads by index and leaves the pool as it was, so a test can look at it between two steps, as the
// layout trace test does after sorting.
std::vector<int> contentsOf(const NumberPool& pool) {
  std::vector<int> numbers;
  numbers.reserve(static_cast<std::size_t>(pool.size()));
  for (int i = 0; i < pool.size(); ++i) numbers.push_back(pool[i]);
  return numbers;
}

// Ordering swaps the two texts of a column and leaves the gap in its row: 9, gap, 3 becomes 3,
// gap, 9. A column with one number or with three is not touched.
TEST(OrderColumnsTest, OrdersOnlyTwoNumberColumns) {
  const struct {
    std::array<const char*, 3> column;
    std::array<const char*, 3> ordered;
  } cases[] = {
      {{"9", "", "3"}, {"3", "", "9"}},      // rows 0 and 2
      {{"", "85", "90"}, {"", "85", "90"}},  // already ascending
      {{"89", "", "85"}, {"85", "", "89"}}, {{"47", "41", ""}, {"41", "47", ""}},  // rows 0 and 1
      {{"", "58", "51"}, {"", "51", "58"}},                                        // rows 1 and 2
      {{"", "7", ""}, {"", "7", ""}},      // a single number stays where it is
      {{"3", "2", "1"}, {"3", "2", "1"}},  // no empty cell: left alone
      {{"", "", ""}, {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column[0]) + "|" + c.column[1] + "|" + c.column[2]);
    // The first and the last column, so that a loop stopping short at either edge is noticed.
    for (int column : {0, 8}) {
      CardGrid grid(3, 9, std::string(EMPTY_CELL));
      for (int r = 0; r < 3; ++r) grid[r][column] = c.column[static_cast<std::size_t>(r)];
      orderColumns(grid);
      for (int r = 0; r < 3; ++r)
        EXPECT_EQ(grid[r][column], c.ordered[static_cast<std::size_t>(r)]);
    }
  }
}

// The text writeCard gives for `grid`, which it reorders in place.
std::string writtenCard(CardGrid& grid) {
  std::ostringstream out;
  writeCard(grid, out);
  return out.str();
}

TEST(WriteCardTest, WritesRightAdjustedFieldsAndTwoEmptyLines) {
  CardGrid grid = gridOf({{
      {"", "12", "", "31", "", "51", "", "72", "85"},
      {"7", "", "29", "", "44", "", "63", "", ""},
      {"", "18", "", "35", "", "57", "", "77", "90"},
  }});
  // Each cell takes four characters, blank ones included, so a line is 9 * 4 = 36 long and keeps
  // its trailing spaces. The 12 in column 1 therefore follows four blanks and two more for its own
  // padding.
  EXPECT_EQ(writtenCard(grid),
            "      12      31      51      72  85\n"
            "   7      29      44      63        \n"
            "      18      35      57      77  90\n"
            "\n"
            "\n");
}

TEST(WriteCardTest, OrdersColumnsBeforeWriting) {
  CardGrid grid = gridOf({{
      {"9", "", "", "", "", "", "", "", "89"},
      {"", "", "", "", "", "", "", "", ""},
      {"3", "", "", "", "", "", "", "", "85"},
  }});
  EXPECT_EQ(writtenCard(grid),
            "   3                              85\n"
            "                                    \n"
            "   9                              89\n\n\n");
  EXPECT_EQ(grid[0][0], "3");  // the grid itself is reordered
}

// The width of 4 is a minimum: 12345 takes five characters and pushes the 7 one place to the
// right. The 3 by 2 grid also shows that the line length follows the grid, with 8 blanks for an
// empty row.
TEST(WriteCardTest, LongerTextWidensItsFieldAsAStreamWidthDoes) {
  CardGrid grid(3, 2, std::string(EMPTY_CELL));
  grid[0][0] = "12345";
  grid[0][1] = "7";
  EXPECT_EQ(writtenCard(grid), "12345   7\n        \n        \n\n\n");
}

// Records the text that has reached the buffer at each flush.
class FlushRecorder : public std::stringbuf {
 public:
  // Each entry is the whole text so far, not just the part added since the previous flush.
  std::vector<std::string> flushed;

 protected:
  // Flushing an ostream ends up here. Returning 0 reports success; -1 would set badbit on the
  // stream and stop the output that follows.
  int sync() override {
    flushed.push_back(str());
    return 0;
  }
};

TEST(WriteCardTest, FlushesEveryLine) {
  CardGrid grid = gridOf({{
      {"1", "", "", "", "", "", "", "", ""},
      {"", "", "", "", "", "", "", "", ""},
      {"", "", "", "", "", "", "", "", ""},
  }});
  FlushRecorder recorder;
  std::ostream out(&recorder);
  writeCard(grid, out);
  writeCard(grid, out);
  // Two cards of five lines with one flush each. This has to be an ASSERT, because the checks
  // below index up to entry 9.
  ASSERT_EQ(recorder.flushed.size(), 10U);
  const std::string firstLine = "   1" + std::string(32, ' ') + "\n";
  const std::string blankLine = std::string(36, ' ') + "\n";
  EXPECT_EQ(recorder.flushed[0], firstLine);
  EXPECT_EQ(recorder.flushed[2], firstLine + blankLine + blankLine);
  // Entry 4 is the complete first card, so entry 9 must be that text twice.
  EXPECT_EQ(recorder.flushed[4], firstLine + blankLine + blankLine + "\n\n");
  EXPECT_EQ(recorder.flushed[9], recorder.flushed[4] + recorder.flushed[4]);
}

TEST(WriteCardTest, FailedStreamGetsNothing) {
  CardGrid grid(3, 9, std::string(EMPTY_CELL));
  std::ostringstream out;
  // Set before the call, so the stream refuses the very first field; writeCard is expected to
  // return normally.
  out.setstate(std::ios::badbit);
  writeCard(grid, out);
  EXPECT_EQ(out.str(), "");
}

// Covers the first, a middle and the last index. Removing index 2 must give 10, 20, 40, 50;
// filling the gap with the last number would give 10, 20, 50, 40.
TEST(RemoveAtTest, KeepsTheOrderOfTheRest) {
  const struct {
    int index;
    std::vector<int> left;
  } cases[] = {
      {0, {20, 30, 40, 50}},
      {2, {10, 20, 40, 50}},
      {4, {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    NumberPool pool = poolOf({10, 20, 30, 40, 50});
    removeAt(pool, c.index);
    EXPECT_EQ(contentsOf(pool), c.left);
  }
}

TEST(RemoveAtDeathTest, BadIndexIsFatal) {
  // Each EXPECT_EXIT runs its call in a child process, so this pool keeps its three numbers and
  // both messages give 2 as the highest index. Index 3, equal to the size, is the first one past
  // the end.
  NumberPool pool = poolOf({10, 20, 30});
  EXPECT_EXIT(removeAt(pool, 3), ::testing::ExitedWithCode(1),
              "^Illegal vector index: 3 max index = 2\n$");
  EXPECT_EXIT(removeAt(pool, -1), ::testing::ExitedWithCode(1),
              "^Illegal vector index: -1 max index = 2\n$");
}

TEST(DrawDistinctPairDeathTest, EmptyOrReversedRangeIsFatal) {
  // With low >= high there is no second number to draw, so the draw would never end.
  for (const auto& [low, high] : {std::pair{5, 5}, std::pair{9, 1}}) {
    SCOPED_TRACE(std::to_string(low) + ", " + std::to_string(high));
    int first = 0;
    int second = 0;
    EXPECT_EXIT(drawDistinctPair(low, high, 0, first, second), ::testing::ExitedWithCode(1),
                "^drawDistinctPair needs low < high\n$");
  }
}

// The inputs include an empty pool, a single number, fifteen numbers in fully descending order and
// a repeated number, which must survive: 3, 1, 3, 2 becomes 1, 2, 3, 3.
TEST(SortAscendingTest, SortsSmallestFirst) {
  const std::vector<std::vector<int>> inputs = {
      {},
      {5},
      {2, 1},
      {1, 2, 3},
      {90, 81, 73, 70, 63, 58, 57, 47, 41, 38, 24, 23, 15, 6, 2},
      {6, 2, 15, 24, 23, 38, 47, 41, 58, 57, 63, 70, 73, 81, 90},
      {3, 1, 3, 2},
  };
  for (const std::vector<int>& input : inputs) {
    NumberPool pool = poolOf(input);
    sortAscending(pool);
    std::vector<int> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contentsOf(pool), expected);
  }
}

// Steps past five newlines for each card, so the result includes the two empty lines that end the
// last one. For an empty text find gives npos, which wraps to 0 when 1 is added, and the result is
// empty.
std::string firstCardsOf(const std::string& fileName, int cards) {
  const std::string text = ::tombala::testing::readFile(::tombala::testing::dataFile(fileName));
  std::size_t end = 0;
  for (int line = 0; line < cards * 5; ++line) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// The value the generator seeded with `seed` yields after `used` values.
int valueAfter(std::uint32_t seed, int used) {
  // A separate generator, so working out the expected value takes nothing from the sequence under
  // test. With `used` at 0 it yields the first value of the seed.
  Rand15 reference(seed);
  for (int i = 0; i < used; ++i) reference.next();
  return reference.next();
}

// The groups share one random sequence, so they must be drawn in the order 1, 30, 60 to match the
// trace. The result holds five slots for each, 15 numbers in all.
std::vector<int> drawAllGroups() {
  std::vector<int> slots;
  for (const int start : {1, 30, 60}) {
    std::array<int, 5> n{};
    drawGroup(start, n[0], n[1], n[2], n[3], n[4]);
    slots.insert(slots.end(), n.begin(), n.end());
  }
  return slots;
}

// The first card of seed 1 step by step, as the reference trace records it.
struct SeedOneTrace {
  std::vector<int> slots;   // the three groups' numbers in slot order
  std::vector<int> sorted;  // the pool after sorting
  // Stays at -1 when the trace has no usable line for it, which the test of the trace reader
  // reports as not above 0.
  int drawingValues = -1;   // generator values consumed while drawing
  int layoutValues = -1;    // and while laying out
};

// The numbers after the colon of the trace line that starts with `label`, in order; empty
// when no line starts with it.
std::vector<int> numbersAfter(const std::string& trace, const std::string& label) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can only match at the start of the line, and the colon
    // keeps a label from matching a longer one that begins with the same words.
    if (line.rfind(label + ":", 0) != 0) continue;
    std::string rest = line.substr(label.size() + 1);
    for (char& c : rest) {
      // Blanking everything but digits makes the separators irrelevant: "2, 6 | 15" reads as 2, 6,
      // 15. A minus sign is lost as well, so only non-negative numbers can be read.
      if (c < '0' || c > '9') c = ' ';
    }
    std::istringstream fields(rest);
    std::vector<int> numbers;
    for (int n = 0; fields >> n;) numbers.push_back(n);
    return numbers;
  }
  return {};
}

SeedOneTrace readSeedOneTrace() {
  const std::string trace =
      ::tombala::testing::readFile(::tombala::testing::dataFile("seed-1-first-card-trace.txt"));
  SeedOneTrace t;
  t.slots = numbersAfter(trace, "groups drawn in slot order");
  t.sorted = numbersAfter(trace, "sorted pool");
  const std::vector<int> used = numbersAfter(trace, "generator values used");
  // Drawing comes first and layout second. With any other number of values both fields keep their
  // -1.
  if (used.size() == 2) {
    t.drawingValues = used[0];
    t.layoutValues = used[1];
  }
  return t;
}

// Guards the two tests below against a trace that reads as nothing, which they would
// otherwise compare against.
TEST(SeedOneTraceTest, ReadsEveryStepOfTheTrace) {
  const SeedOneTrace trace = readSeedOneTrace();
  EXPECT_EQ(trace.slots.size(), 15U);
  EXPECT_EQ(trace.sorted.size(), 15U);
  EXPECT_GT(trace.drawingValues, 0);
  EXPECT_GT(trace.layoutValues, 0);
}

TEST(DrawGroupTest, FollowsTheTraceOfSeedOne) {
  const SeedOneTrace trace = readSeedOneTrace();
  // The draws get a process of their own, so the sequence starts at the first value of seed 1
  // whatever other tests have drawn. An empty text from the lambda means success.
  expectInFreshProcess([&trace]() -> std::string {
    RandomSource::seedOnce(1);
    if (drawAllGroups() != trace.slots) return "the groups differ from the trace";
    // Finds out how many values were used by looking at the next one: over the range 0 to 32767 it
    // is expected to be the plain generator value, so one draw too many or too few shifts it.
    if (RandomSource().uniformInt(0, 32767) != valueAfter(1, trace.drawingValues))
      return "not " + std::to_string(trace.drawingValues) + " values used";
    return "";
  });
}

TEST(DrawGroupTest, SplitsEachGroupOverItsThreeDecades) {
  expectInFreshProcess([]() -> std::string {
    // A fixed seed makes the counts below the same on each run, so the share checks cannot fail by
    // chance now and then.
    RandomSource::seedOnce(12345);
    constexpr int DRAWS = 20000;
    for (const int start : {1, 30, 60}) {
      int firstDecadeTwice = 0;
      int thirdDecadeTwice = 0;
      for (int draw = 0; draw < DRAWS; ++draw) {
        std::array<int, 5> n{};
        drawGroup(start, n[0], n[1], n[2], n[3], n[4]);
        std::array<int, 3> perDecade{};
        int previousDecade = 0;
        for (std::size_t i = 0; i < n.size(); ++i) {
          // Decades of the group: 1-9 (or 30-39, 60-69), then the next two; 90 joins the 80s.
          const int decade = (n[i] == 90 ? 89 : n[i]) / 10 - start / 10;
          // With start 30, 47 gives 4 - 3 = 1; with start 60, 90 counts as 89 and gives 8 - 6 = 2.
          // The comparison with start is needed because 0 in the first group would also come out
          // as decade 0.
          if (n[i] < start || decade < 0 || decade > 2)
            return "out of the group: " + std::to_string(n[i]);
          if (decade < previousDecade) return "slots not in decade order";
          previousDecade = decade;
          ++perDecade[static_cast<std::size_t>(decade)];
          // Slots are in decade order, so two numbers of one decade are neighbours and comparing
          // with the previous slot is enough. Three in a decade fail the split check below.
          if (i > 0 && n[i] == n[i - 1]) return "a decade drew the same number twice";
        }
        // Five numbers over three decades, with one or two in each, can only split in these three
        // ways.
        const bool split221 = perDecade == std::array<int, 3>{2, 2, 1};
        const bool split212 = perDecade == std::array<int, 3>{2, 1, 2};
        const bool split122 = perDecade == std::array<int, 3>{1, 2, 2};
        if (!split221 && !split212 && !split122) return "a split other than 2-2-1, 2-1-2, 1-2-2";
        firstDecadeTwice += perDecade[0] == 2;
        thirdDecadeTwice += perDecade[2] == 2;
      }
      // Expected shares 1/2 and 3/4; the bounds are six standard deviations wide.
      if (std::abs(firstDecadeTwice - DRAWS / 2) > 425) return "first decade share off";
      // The two shares together mean that 1-2-2 comes up half the time and the other splits a
      // quarter each. Here 15000 is expected, with a deviation of sqrt(20000 * 3/4 * 1/4), about
      // 61, and six times that is about 367.
      if (std::abs(thirdDecadeTwice - DRAWS * 3 / 4) > 370) return "third decade share off";
    }
    return "";
  });
}

TEST(LayOutCardTest, FollowsTheTraceOfSeedOne) {
  const SeedOneTrace trace = readSeedOneTrace();
  expectInFreshProcess([&trace]() -> std::string {
    RandomSource::seedOnce(1);
    NumberPool pool = poolOf(drawAllGroups());
    sortAscending(pool);
    if (contentsOf(pool) != trace.sorted) return "the sorted pool differs from the trace";
    std::ostringstream card;
    layOutCard(pool, card);
    // Laying out takes each number out of the pool as it is placed, so anything left is a number
    // missing from the card.
    if (pool.size() != 0) return "the pool is not empty after the layout";
    if (card.str() != firstCardsOf("seed-1-40-cards.txt", 1)) return "card differs:\n" + card.str();
    const int used = trace.drawingValues + trace.layoutValues;
    // The total has no share for sorting, so this also fails if sorting takes values from the
    // generator.
    if (RandomSource().uniformInt(0, 32767) != valueAfter(1, used))
      return "not " + std::to_string(trace.layoutValues) + " values used in the layout";
    return "";
  });
}

// Lays out `numbers` many times and checks every card, the pair rule's top row among them.
std::string layOutRepeatedly(const std::vector<int>& numbers) {
  std::ostringstream cards;
  constexpr int CARDS = 2000;
  for (int i = 0; i < CARDS; ++i) {
    // The layout empties its pool, so each card needs a new one.
    NumberPool pool = poolOf(numbers);
    layOutCard(pool, cards);
    if (pool.size() != 0) return "the pool is not empty after the layout";
  }
  // Also confirms that exactly 2000 cards were written.
  return checkCardFile(cards.str(), CARDS);
}

// Each list has to be one that tombala could draw, with five numbers in each of 1-29, 30-59 and
// 60-90 and six columns holding two; otherwise the checker would reject each card whatever the
// layout did.
TEST(LayOutCardTest, TopRowTakesOnlyTwoNumberColumns) {
  const struct {
    const char* name;
    std::vector<int> numbers;
  } cases[] = {
      // 90 shares column 8 with 85, which passes the pair rule only by the 90 reset.
      {"90 with an 80s partner", {1, 5, 12, 21, 27, 33, 38, 44, 56, 59, 62, 68, 71, 85, 90}},
      // 90 alone in column 8: only the free phase can place it.
      {"90 alone", {1, 5, 12, 21, 27, 33, 38, 44, 56, 59, 62, 68, 71, 77, 90}},
      // no 90 and a lone 80s number: it counts 1 and waits for the free phase.
      {"lone 80s", {1, 5, 12, 21, 27, 33, 38, 44, 56, 59, 62, 68, 71, 77, 84}},
      // no 90, column 8 holds a pair.
      {"80s pair", {1, 12, 17, 21, 27, 33, 38, 44, 56, 59, 62, 68, 71, 80, 89}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> numbers = c.numbers;
    expectInFreshProcess([&numbers]() -> std::string {
      RandomSource::seedOnce(777);
      return layOutRepeatedly(numbers);
    });
  }
}

TEST(MakeCardTest, MatchesTheReferenceFilesForSeedsZeroAndOne) {
  for (const int seed : {0, 1}) {
    SCOPED_TRACE(seed);
    expectInFreshProcess([seed]() -> std::string {
      RandomSource::seedOnce(seed);
      std::ostringstream cards;
      // All 40 cards continue one sequence, so a card that uses a wrong number of values also
      // spoils the ones after it.
      for (int i = 0; i < 40; ++i) makeCard(cards);
      const std::string expected = ::tombala::testing::readFile(
          ::tombala::testing::dataFile("seed-" + std::to_string(seed) + "-40-cards.txt"));
      // Checked first so that a file that reads as nothing is not reported as a difference in the
      // cards.
      if (expected.empty()) return "the reference file is missing";
      return cards.str() == expected ? "" : "the cards differ:\n" + cards.str();
    });
  }
}

TEST(MakeCardTest, EveryCardObeysTheRules) {
  expectInFreshProcess([]() -> std::string {
    RandomSource::seedOnce(2026);
    std::ostringstream cards;
    constexpr int CARDS = 20000;
    // Unlike the fixed lists above, these numbers are newly drawn for each card, so drawing,
    // sorting and layout are checked together.
    for (int i = 0; i < CARDS; ++i) makeCard(cards);
    return checkCardFile(cards.str(), CARDS);
  });
}

}  // namespace
}  // namespace tombala
