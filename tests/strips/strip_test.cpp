// The strip sampler against expectations counted here by other means: every strip holds 1 to
// 90 once on cards that obey the card rules, and on fixed seeds the two-number columns, the
// row layouts and the deal of the numbers fall as often as their exact counts say, within
// bounds that a fair sampler passes and a biased one does not. The check of a block of cards.
#include "strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bounded_draw.h"
#include "card_file.h"

namespace tombala::strips {
namespace {

using cardfile::Card;
using cardfile::COLUMNS;
using cardfile::ROWS;

// Enough strips for each statistic below to tell a bias of a few percent from chance; an
// unoptimised build draws them ten times slower, so there fewer suffice for the rules.
constexpr int STATISTICS_STRIPS = 20000;

using ColumnCounts = std::array<int, COLUMNS>;

// How many cards of a strip hold two numbers in each column, from the sizes of the columns
// alone: 9, 10 (seven times) and 11 numbers over six cards of one or two each.
ColumnCounts twoNumberCards() {
  ColumnCounts counts{};
  for (int c = 0; c < COLUMNS; ++c) {
    counts[static_cast<std::size_t>(c)] = cardfile::highestIn(c) - cardfile::lowestIn(c) + 1 - 6;
  }
  return counts;
}

// The ways to choose the two-number columns of `cards` cards, six each, so that column c has
// needs[c] of them: row by row over the 84 choices of six columns (the sampler goes column by
// column over the cards), counted with a memo.
class ShapeCounter {
 public:
  std::uint64_t count(int cards, const ColumnCounts& needs) {
    if (cards == 0) {
      for (const int need : needs) {
        if (need != 0) return 0;
      }
      return 1;
    }
    auto key = static_cast<std::uint64_t>(cards);
    for (const int need : needs) key = key * 8 + static_cast<std::uint64_t>(need);
    if (const auto found = memo_.find(key); found != memo_.end()) return found->second;
    std::uint64_t total = 0;
    for (const unsigned set : sixColumnSets()) {
      ColumnCounts after = needs;
      bool fits = true;
      for (std::size_t c = 0; c < COLUMNS; ++c) {
        if ((set >> c & 1U) != 0) fits = fits && --after[c] >= 0;
      }
      if (fits) total += count(cards - 1, after);
    }
    memo_.emplace(key, total);
    return total;
  }

  // The 84 sets of six of the nine columns, as bit masks.
  static std::vector<unsigned> sixColumnSets() {
    std::vector<unsigned> sets;
    for (unsigned set = 0; set < (1U << COLUMNS); ++set) {
      if (__builtin_popcount(set) == 6) sets.push_back(set);
    }
    return sets;
  }

 private:
  std::unordered_map<std::uint64_t, std::uint64_t> memo_;  // by cards and needs, 3 bits each
};

// The bit mask of the columns of `card` that hold two numbers.
unsigned pairColumns(const Card& card) {
  unsigned set = 0;
  for (std::size_t c = 0; c < COLUMNS; ++c) {
    int held = 0;
    for (const auto& row : card) held += row[c] != 0 ? 1 : 0;
    if (held == 2) set |= 1U << c;
  }
  return set;
}

// A card's row layout against its columns, as a number below 3^9: the rows of the numbers of
// its three one-number columns, then the rows left empty in its six two-number columns, each
// in column order. It says where the numbers go whichever columns hold two.
int layoutCode(const Card& card) {
  int singles = 0;
  int empties = 0;
  for (std::size_t c = 0; c < COLUMNS; ++c) {
    int held = 0;
    int single = 0;
    int empty = 0;
    for (std::size_t r = 0; r < ROWS; ++r) {
      if (card[r][c] != 0) {
        ++held;
        single = static_cast<int>(r);
      } else {
        empty = static_cast<int>(r);
      }
    }
    if (held == 1) singles = singles * 3 + single;
    if (held == 2) empties = empties * 3 + empty;
  }
  return singles * 729 + empties;
}

// Every layout code that gives each row five numbers: all 3^9 choices of the rows, kept when
// the one-number columns in a row and the two-number columns not empty there make five.
std::vector<int> fittingLayouts() {
  std::vector<int> codes;
  for (int code = 0; code < 19683; ++code) {
    std::array<int, ROWS> inRow{6, 6, 6};  // every two-number column reaches every row...
    int rest = code;
    for (int column = 0; column < COLUMNS; ++column, rest /= 3) {
      const auto row = static_cast<std::size_t>(rest % 3);
      inRow[row] += column < 6 ? -1 : 1;  // ...but the one it leaves empty
    }
    if (inRow == std::array<int, ROWS>{5, 5, 5}) codes.push_back(code);
  }
  return codes;
}

// The number of ways to lay out a card whose two-number columns are `set` by brute force
// over a row for each column (the one of a lone number, the empty one of a pair).
int layoutsOfColumns(unsigned set) {
  int fitting = 0;
  for (int code = 0; code < 19683; ++code) {
    std::array<int, ROWS> inRow{};
    int rest = code;
    for (unsigned c = 0; c < COLUMNS; ++c, rest /= 3) {
      const int row = rest % 3;
      for (int r = 0; r < ROWS; ++r) {
        const bool held = (set >> c & 1U) != 0 ? r != row : r == row;
        inRow[static_cast<std::size_t>(r)] += held ? 1 : 0;
      }
    }
    fitting += inRow == std::array<int, ROWS>{5, 5, 5} ? 1 : 0;
  }
  return fitting;
}

// Pearson's statistic of `observed` against `expected` counts.
double chiSquare(const std::vector<double>& observed, const std::vector<double>& expected) {
  double sum = 0;
  for (std::size_t i = 0; i < observed.size(); ++i) {
    const double d = observed[i] - expected[i];
    sum += d * d / expected[i];
  }
  return sum;
}

// A bound that a fair sampler's statistic with `freedom` degrees of freedom stays below
// except about once in a hundred million seeds: six standard deviations above the mean.
double chiSquareBound(int freedom) { return freedom + 6 * std::sqrt(2.0 * freedom); }

std::vector<Strip> drawStrips(std::uint64_t seed, int count) {
  std::mt19937_64 engine(seed);
  std::vector<Strip> strips;
  strips.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) strips.push_back(drawStrip(engine));
  return strips;
}

// The sampler's strips of two fixed seeds, drawn once for every statistic.
class StripStatisticsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    strips_ = new std::vector<Strip>(drawStrips(2026, STATISTICS_STRIPS / 2));
    const std::vector<Strip> more = drawStrips(7, STATISTICS_STRIPS / 2);
    strips_->insert(strips_->end(), more.begin(), more.end());
  }
  static void TearDownTestSuite() {
    delete strips_;
    strips_ = nullptr;
  }
  static const std::vector<Strip>& strips() { return *strips_; }

 private:
  static std::vector<Strip>* strips_;
};

std::vector<Strip>* StripStatisticsTest::strips_ = nullptr;

TEST(StripTest, EveryStripHoldsEachNumberOnceOnCardsThatObeyTheRules) {
  std::mt19937_64 engine(1);
  for (int s = 0; s < 5000; ++s) {
    const Strip strip = drawStrip(engine);
    std::array<int, cardfile::HIGHEST_NUMBER + 1> seen{};
    for (std::size_t i = 0; i < strip.size(); ++i) {
      ASSERT_EQ(cardfile::brokenRule(strip[i]), "") << "strip " << s << ", card " << i;
      for (const auto& row : strip[i]) {
        for (const int value : row) {
          if (value != 0) ++seen[static_cast<std::size_t>(value)];
        }
      }
    }
    for (int n = 1; n <= cardfile::HIGHEST_NUMBER; ++n) {
      ASSERT_EQ(seen[static_cast<std::size_t>(n)], 1) << "strip " << s << ", number " << n;
    }
  }
}

TEST(StripTest, TheSameEngineStateGivesTheSameStrips) {
  std::mt19937_64 first(99);
  std::mt19937_64 second(99);
  std::mt19937_64 other(100);
  for (int s = 0; s < 10; ++s) {
    const Strip strip = drawStrip(first);
    EXPECT_EQ(strip, drawStrip(second));
    EXPECT_NE(strip, drawStrip(other));
  }
}

TEST(StripTest, TheCountsBehindTheStatisticsMatchTheIssueAndTheHeader) {
  // A card's two-number columns are columns 0-5 with probability 0.0049 in a uniform strip.
  ShapeCounter counter;
  const ColumnCounts needs = twoNumberCards();
  EXPECT_EQ(needs, (ColumnCounts{3, 4, 4, 4, 4, 4, 4, 4, 5}));
  const std::uint64_t all = counter.count(6, needs);
  EXPECT_EQ(all, 51672600U);  // as strip.h says, counted there column by column
  ColumnCounts rest = needs;
  for (std::size_t c = 0; c < 6; ++c) --rest[c];
  const double firstSix = static_cast<double>(counter.count(5, rest)) / static_cast<double>(all);
  EXPECT_NEAR(firstSix, 0.0049, 0.00005);
  // Whatever its columns, a card's rows of five fit the same number of layouts.
  for (const unsigned set : ShapeCounter::sixColumnSets()) {
    ASSERT_EQ(layoutsOfColumns(set), LAYOUTS_PER_CARD) << set;
  }
  EXPECT_EQ(fittingLayouts().size(), static_cast<std::size_t>(LAYOUTS_PER_CARD));
}

TEST_F(StripStatisticsTest, EachCardHoldsTwoNumbersInAColumnAsOftenAsTheColumnSays) {
  // Card k of a strip holds two numbers in column c with probability needs[c] / 6 (3/6 for
  // column 0, 4/6 for columns 1-7, 5/6 for column 8), the same k for every card.
  const ColumnCounts needs = twoNumberCards();
  std::array<ColumnCounts, CARDS_PER_STRIP> twos{};
  for (const Strip& strip : strips()) {
    for (std::size_t k = 0; k < strip.size(); ++k) {
      const unsigned set = pairColumns(strip[k]);
      for (std::size_t c = 0; c < COLUMNS; ++c) twos[k][c] += (set >> c & 1U) != 0 ? 1 : 0;
    }
  }
  const auto n = static_cast<double>(strips().size());
  for (std::size_t k = 0; k < CARDS_PER_STRIP; ++k) {
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      SCOPED_TRACE(::testing::Message() << "card " << k << ", column " << c);
      const double p = needs[c] / 6.0;
      // Six standard deviations of a binomial count.
      EXPECT_NEAR(twos[k][c], n * p, 6 * std::sqrt(n * p * (1 - p)));
    }
  }
}

// Pearson's statistic of how often each set of six two-number columns is a card's among
// `sets`, against its exact share: the strips whose first card has that set among all
// strips, both counted by ShapeCounter. A set that no strip allows fails the test at once.
double columnSetStatistic(const std::vector<unsigned>& sets) {
  ShapeCounter counter;
  const ColumnCounts needs = twoNumberCards();
  const auto all = static_cast<double>(counter.count(CARDS_PER_STRIP, needs));
  std::map<unsigned, double> observed;
  for (const unsigned set : sets) ++observed[set];
  std::vector<double> seen;
  std::vector<double> expected;
  for (const unsigned set : ShapeCounter::sixColumnSets()) {
    ColumnCounts rest = needs;
    for (std::size_t c = 0; c < COLUMNS; ++c) rest[c] -= (set >> c & 1U) != 0 ? 1 : 0;
    seen.push_back(observed[set]);
    expected.push_back(static_cast<double>(sets.size()) *
                       static_cast<double>(counter.count(CARDS_PER_STRIP - 1, rest)) / all);
  }
  EXPECT_EQ(observed.size(), seen.size()) << "a card holds a set of columns no strip allows";
  return chiSquare(seen, expected);
}

constexpr int COLUMN_SETS = 84;  // six of nine columns

TEST_F(StripStatisticsTest, EachSetOfTwoNumberColumnsFallsAsOftenAsItsExactCount) {
  std::vector<unsigned> sets;
  for (const Strip& strip : strips()) {
    for (const Card& card : strip) sets.push_back(pairColumns(card));
  }
  EXPECT_LT(columnSetStatistic(sets), chiSquareBound(COLUMN_SETS - 1));
}

// The two-number columns of the usual greedy fill with restarts: every card first gets one
// number of every column, then each column's other numbers, column by column, go one at a
// time to a random card with fewer than 15 numbers and only one of that column; when none is
// left, the strip starts again. Adds the restarts to `restarts`.
std::array<unsigned, CARDS_PER_STRIP> greedyFill(std::mt19937_64& engine, long& restarts) {
  const ColumnCounts needs = twoNumberCards();
  for (;; ++restarts) {
    std::array<int, CARDS_PER_STRIP> held{};
    held.fill(COLUMNS);
    std::array<unsigned, CARDS_PER_STRIP> sets{};
    bool stuck = false;
    for (std::size_t c = 0; c < COLUMNS && !stuck; ++c) {
      for (int extra = 0; extra < needs[c] && !stuck; ++extra) {
        std::array<std::size_t, CARDS_PER_STRIP> open{};
        std::size_t opened = 0;
        for (std::size_t k = 0; k < sets.size(); ++k) {
          if (held[k] < cardfile::NUMBERS_PER_CARD && (sets[k] >> c & 1U) == 0) open[opened++] = k;
        }
        stuck = opened == 0;
        if (stuck) break;
        const std::size_t k = open[boundedDraw(engine, opened)];
        ++held[k];
        sets[k] |= 1U << c;
      }
    }
    if (!stuck) return sets;
  }
}

TEST(StripBoundsTest, RefuseTheGreedyFillWithRestarts) {
  // The fill restarts about 40 times a strip and puts a card's two-number columns on columns
  // 0-5 with probability 0.027 instead of 0.0049, as the issue measured.
  constexpr int GREEDY_STRIPS = 5000;
  std::mt19937_64 engine(2026);
  long restarts = 0;
  std::vector<unsigned> sets;
  for (int s = 0; s < GREEDY_STRIPS; ++s) {
    for (const unsigned set : greedyFill(engine, restarts)) sets.push_back(set);
  }
  EXPECT_NEAR(static_cast<double>(restarts) / GREEDY_STRIPS, 40, 3);
  const double firstSix = static_cast<double>(std::count(sets.begin(), sets.end(), 0x3FU)) /
                          static_cast<double>(sets.size());
  EXPECT_NEAR(firstSix, 0.027, 0.003);
  EXPECT_GT(columnSetStatistic(sets), 10 * chiSquareBound(COLUMN_SETS - 1));
}

TEST_F(StripStatisticsTest, EveryRowLayoutThatFitsACardsColumnsIsEquallyLikely) {
  // Each card's layout among the 1,710 that fit its columns, against 1 / 1,710 each.
  const std::vector<int> codes = fittingLayouts();
  std::vector<double> seen(codes.size());
  for (const Strip& strip : strips()) {
    for (const Card& card : strip) {
      const auto at = std::lower_bound(codes.begin(), codes.end(), layoutCode(card));
      ASSERT_TRUE(at != codes.end() && *at == layoutCode(card));
      ++seen[static_cast<std::size_t>(at - codes.begin())];
    }
  }
  const double cards = static_cast<double>(strips().size()) * CARDS_PER_STRIP;
  const std::vector<double> expected(seen.size(), cards / LAYOUTS_PER_CARD);
  EXPECT_LT(chiSquare(seen, expected), chiSquareBound(LAYOUTS_PER_CARD - 1));
}

// The row layouts of a card whose two-number columns are `set`, by the card rules alone: every
// choice of five of the nine columns for each of the three rows, kept when each column of `set`
// is reached by two rows and every other column by one; each as its layoutCode, sorted.
std::vector<int> layoutsByRowsOfFive(unsigned set) {
  std::vector<unsigned> fives;
  for (unsigned row = 0; row < (1U << COLUMNS); ++row) {
    if (__builtin_popcount(row) == 5) fives.push_back(row);
  }
  std::vector<int> codes;
  for (const unsigned top : fives) {
    for (const unsigned middle : fives) {
      for (const unsigned bottom : fives) {
        Card card{};
        bool fits = true;
        for (std::size_t c = 0; c < COLUMNS && fits; ++c) {
          const std::array<unsigned, ROWS> rows{top, middle, bottom};
          int held = 0;
          for (std::size_t r = 0; r < ROWS; ++r) {
            const bool here = (rows[r] >> c & 1U) != 0;
            card[r][c] = here ? 1 : 0;
            held += here ? 1 : 0;
          }
          fits = held == ((set >> c & 1U) != 0 ? 2 : 1);
        }
        if (fits) codes.push_back(layoutCode(card));
      }
    }
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

TEST_F(StripStatisticsTest, EveryRowLayoutIsDrawnAsOftenAsItsShare) {
  // Counted from the rules, not from the sampler's table: 1,710 layouts, the same codes for
  // any columns. Each must fall to 1 / 1,710 of the cards within six standard deviations of a
  // binomial count, as the two-number columns do: a layout never drawn is far outside.
  const std::vector<int> codes = layoutsByRowsOfFive(0x3FU);
  ASSERT_EQ(codes.size(), 1710U);
  EXPECT_EQ(layoutsByRowsOfFive(0x1F8U), codes);
  std::vector<int> seen(codes.size());
  for (const Strip& strip : strips()) {
    for (const Card& card : strip) {
      const auto at = std::lower_bound(codes.begin(), codes.end(), layoutCode(card));
      ASSERT_TRUE(at != codes.end() && *at == layoutCode(card)) << "a layout no rule allows";
      ++seen[static_cast<std::size_t>(at - codes.begin())];
    }
  }
  const double cards = static_cast<double>(strips().size()) * CARDS_PER_STRIP;
  const double p = 1.0 / static_cast<double>(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_NEAR(seen[i], cards * p, 6 * std::sqrt(cards * p * (1 - p))) << "layout " << codes[i];
  }
}

TEST_F(StripStatisticsTest, EveryNumberFallsToEachOfTheSixCardsEvenly) {
  std::vector<double> seen(static_cast<std::size_t>(cardfile::HIGHEST_NUMBER) * CARDS_PER_STRIP);
  for (const Strip& strip : strips()) {
    for (std::size_t k = 0; k < strip.size(); ++k) {
      for (const auto& row : strip[k]) {
        for (const int value : row) {
          if (value != 0) ++seen[static_cast<std::size_t>(value - 1) * CARDS_PER_STRIP + k];
        }
      }
    }
  }
  const std::vector<double> expected(seen.size(),
                                     static_cast<double>(strips().size()) / CARDS_PER_STRIP);
  EXPECT_LT(chiSquare(seen, expected),
            chiSquareBound(cardfile::HIGHEST_NUMBER * (CARDS_PER_STRIP - 1)));
}

// The card of `strip` that holds `number`, or strip.size().
std::size_t cardHolding(const Strip& strip, int number) {
  for (std::size_t k = 0; k < strip.size(); ++k) {
    for (const auto& row : strip[k]) {
      if (std::find(row.begin(), row.end(), number) != row.end()) return k;
    }
  }
  return strip.size();
}

// The cell of the highest number on `card`.
int& highestCell(Card& card) {
  int* highest = &card[0][0];
  for (auto& row : card) {
    for (int& value : row) highest = value > *highest ? &value : highest;
  }
  return *highest;
}

TEST(StripFaultTest, NamesTheFirstNumberMissingOrRepeatedAndTheCardsThatHoldIt) {
  std::mt19937_64 engine(5);
  const Strip strip = drawStrip(engine);
  const std::size_t one = cardHolding(strip, 1);
  const std::size_t other = (one + 1) % CARDS_PER_STRIP;    // its highest number is 80 or more
  const auto cardText = [](std::size_t a, std::size_t b) {  // cards from 7, in order
    return std::to_string(7 + std::min(a, b)) + " and " + std::to_string(7 + std::max(a, b));
  };

  Strip repeated = strip;
  int& high = highestCell(repeated[other]);
  const int dropped = high;
  high = 1;  // 1 on two cards, `dropped` on none: 1 comes first
  Strip missing = strip;
  highestCell(missing[other]) = 0;
  Strip tripled = strip;
  tripled[(one + 1) % CARDS_PER_STRIP] = strip[one];
  tripled[(one + 2) % CARDS_PER_STRIP] = strip[one];
  std::array<std::size_t, 3> holders = {one, (one + 1) % 6, (one + 2) % 6};
  std::sort(holders.begin(), holders.end());

  const struct {
    const char* what;
    Strip cards;
    std::string fault;
  } cases[] = {
      {"a strip", strip, ""},
      {"1 also in place of another number", repeated, "1 is on cards " + cardText(one, other)},
      {"a number taken out", missing, std::to_string(dropped) + " is on none of them"},
      {"one card three times", tripled,
       "1 is on cards " + std::to_string(7 + holders[0]) + ", " + std::to_string(7 + holders[1]) +
           " and " + std::to_string(7 + holders[2])},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stripFault(c.cards, 7), c.fault);
  }
}

}  // namespace
}  // namespace tombala::strips
