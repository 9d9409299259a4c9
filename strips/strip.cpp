// The strip sampler's tables (the shapes' completion counts and the row layouts, built once),
// the draw itself, the strip's text and the check of a block of cards.
#include "strip.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "bounded_draw.h"
#include "card_text.h"
#include "fail_fast.h"
#include "messages.h"
#include "text_convert.h"

namespace tombala::strips {
namespace {

using cardfile::COLUMNS;
using cardfile::ROWS;

constexpr int TWO_NUMBER_COLUMNS = cardfile::NUMBERS_PER_CARD - COLUMNS;  // six per card
constexpr int ONE_NUMBER_COLUMNS = COLUMNS - TWO_NUMBER_COLUMNS;
constexpr int LONGEST_COLUMN = 11;  // 80-90

// A column of n numbers over six cards of one or two each has n - 6 cards with two.
constexpr bool twoNumberCardsFitTheColumns() {
  for (int c = 0; c < COLUMNS; ++c) {
    const int size = cardfile::highestIn(c) - cardfile::lowestIn(c) + 1;
    if (size > LONGEST_COLUMN ||
        TWO_NUMBER_CARDS[static_cast<std::size_t>(c)] != size - CARDS_PER_STRIP) {
      return false;
    }
  }
  return true;
}
static_assert(twoNumberCardsFitTheColumns());

// How many two-number columns each card still needs, in one order or another.
using Needs = std::array<int, CARDS_PER_STRIP>;

// One way to pick a column's two-number cards from a state: the cards at the set bits of
// `positions` in the state's order (most needs first), leading to state `next`; the choices of
// a state cover [previous upTo, upTo) of its completions.
struct Choice {
  unsigned positions = 0;
  int next = 0;
  std::uint64_t upTo = 0;
};

struct State {
  std::uint64_t completions = 0;
  std::vector<Choice> choices;  // only those with completions
};

// A card's row layout against its columns: the row of the number of each one-number column
// and the row left empty in each two-number column, both in column order.
struct Layout {
  std::array<std::uint8_t, ONE_NUMBER_COLUMNS> single{};
  std::array<std::uint8_t, TWO_NUMBER_COLUMNS> emptyOfPair{};
};

class Tables {
 public:
  Tables() {
    Needs start{};
    start.fill(TWO_NUMBER_COLUMNS);
    start_ = stateOf(0, start);
    expects(states_[static_cast<std::size_t>(start_)].completions > 0, "strips: no shape counted");
    buildLayouts();
  }

  int start() const { return start_; }
  const State& state(int index) const { return states_[static_cast<std::size_t>(index)]; }
  const std::vector<Layout>& layouts() const { return layouts_; }

 private:
  // The index of the state of `needs` (sorted here) before column `column`, counted and
  // stored with its choices on first sight.
  int stateOf(int column, Needs needs) {
    std::sort(needs.begin(), needs.end(), std::greater<>());
    auto key = static_cast<std::uint32_t>(column);
    for (const int need : needs) key = key * (TWO_NUMBER_COLUMNS + 1) + static_cast<unsigned>(need);
    if (const auto found = index_.find(key); found != index_.end()) return found->second;

    State state;
    if (column == COLUMNS) {
      state.completions = needs[0] == 0 ? 1 : 0;
    } else {
      for (unsigned positions = 0; positions < (1U << CARDS_PER_STRIP); ++positions) {
        if (std::popcount(positions) != TWO_NUMBER_CARDS[static_cast<std::size_t>(column)]) {
          continue;
        }
        Needs after = needs;
        bool possible = true;
        for (std::size_t p = 0; p < after.size(); ++p) {
          if ((positions >> p & 1U) == 0) continue;
          possible = possible && after[p] > 0;
          --after[p];
        }
        if (!possible) continue;
        const int next = stateOf(column + 1, after);
        const std::uint64_t ways = states_[static_cast<std::size_t>(next)].completions;
        if (ways == 0) continue;
        state.completions += ways;
        state.choices.push_back({positions, next, state.completions});
      }
    }
    states_.push_back(std::move(state));
    const int index = static_cast<int>(states_.size()) - 1;
    index_.emplace(key, index);
    return index;
  }

  // Every way to give the three one-number columns a row each and the six two-number columns
  // an empty row each so that every row holds five numbers.
  void buildLayouts() {
    constexpr int CHOICES = 19683;  // 3^9: a row for each of the nine columns
    for (int code = 0; code < CHOICES; ++code) {
      Layout layout;
      std::array<int, ROWS> inRow{};
      inRow.fill(TWO_NUMBER_COLUMNS);
      int rest = code;
      for (std::uint8_t& row : layout.single) {
        row = static_cast<std::uint8_t>(rest % ROWS);
        rest /= ROWS;
        ++inRow[row];
      }
      for (std::uint8_t& row : layout.emptyOfPair) {
        row = static_cast<std::uint8_t>(rest % ROWS);
        rest /= ROWS;
        --inRow[row];
      }
      if (std::all_of(inRow.begin(), inRow.end(),
                      [](int n) { return n == cardfile::NUMBERS_PER_ROW; })) {
        layouts_.push_back(layout);
      }
    }
    expects(layouts_.size() == LAYOUTS_PER_CARD, "strips: the row layouts were miscounted");
  }

  std::map<std::uint32_t, int> index_;
  std::vector<State> states_;
  std::vector<Layout> layouts_;
  int start_ = 0;
};

const Tables& tables() {
  static const Tables built;
  return built;
}

// Bit c of a card's entry: its column c holds two numbers.
using Shape = std::array<unsigned, CARDS_PER_STRIP>;

// For each card and column, the rows of the column's numbers on that card, top first; one
// number has the same row twice.
using Rows = std::array<std::array<std::array<std::uint8_t, 2>, COLUMNS>, CARDS_PER_STRIP>;

// The shape, column by column, each choice weighted by the shapes that complete it.
Shape drawShape(const Tables& table, std::mt19937_64& engine) {
  // `order` keeps the cards sorted by their needs, most first, as the table's states are.
  Needs needs{};
  needs.fill(TWO_NUMBER_COLUMNS);
  std::array<int, CARDS_PER_STRIP> order{0, 1, 2, 3, 4, 5};
  Shape shape{};
  int stateIndex = table.start();
  for (int column = 0; column < COLUMNS; ++column) {
    const State& state = table.state(stateIndex);
    const std::uint64_t draw = boundedDraw(engine, state.completions);
    const Choice& choice = *std::find_if(state.choices.begin(), state.choices.end(),
                                         [draw](const Choice& c) { return draw < c.upTo; });
    for (std::size_t p = 0; p < order.size(); ++p) {
      if ((choice.positions >> p & 1U) == 0) continue;
      const auto card = static_cast<std::size_t>(order[p]);
      --needs[card];
      shape[card] |= 1U << static_cast<unsigned>(column);
    }
    // Insertion sort: six cards, nearly in order already, and no buffer to allocate.
    for (std::size_t i = 1; i < order.size(); ++i) {
      const int card = order[i];
      std::size_t j = i;
      for (; j > 0 &&
             needs[static_cast<std::size_t>(order[j - 1])] < needs[static_cast<std::size_t>(card)];
           --j) {
        order[j] = order[j - 1];
      }
      order[j] = card;
    }
    stateIndex = choice.next;
  }
  return shape;
}

// Each card's row layout, uniform among those that fit its columns.
Rows drawLayouts(const Tables& table, const Shape& shape, std::mt19937_64& engine) {
  Rows rows{};
  for (std::size_t card = 0; card < rows.size(); ++card) {
    const Layout& layout = table.layouts()[boundedDraw(engine, LAYOUTS_PER_CARD)];
    std::size_t single = 0;
    std::size_t pair = 0;
    for (std::size_t c = 0; c < COLUMNS; ++c) {
      if ((shape[card] >> c & 1U) == 0) {
        rows[card][c] = {layout.single[single], layout.single[single]};
        ++single;
        continue;
      }
      const int empty = layout.emptyOfPair[pair++];
      rows[card][c] = {static_cast<std::uint8_t>(empty == 0 ? 1 : 0),
                       static_cast<std::uint8_t>(empty == 2 ? 1 : 2)};
    }
  }
  return rows;
}

// The deal: each column's numbers shuffled and handed out in card order into the rows, one
// or two each, two in ascending order downwards.
Strip deal(const Rows& rows, std::mt19937_64& engine) {
  Strip strip{};
  std::array<int, LONGEST_COLUMN> numbers{};
  for (int c = 0; c < COLUMNS; ++c) {
    const int low = cardfile::lowestIn(c);
    const int count = cardfile::highestIn(c) - low + 1;
    for (int i = 0; i < count; ++i) numbers[static_cast<std::size_t>(i)] = low + i;
    for (int i = count - 1; i >= 1; --i) {
      std::swap(numbers[static_cast<std::size_t>(i)],
                numbers[boundedDraw(engine, static_cast<std::uint64_t>(i) + 1)]);
    }
    const auto column = static_cast<std::size_t>(c);
    std::size_t next = 0;
    for (std::size_t card = 0; card < strip.size(); ++card) {
      const auto [top, bottom] = rows[card][column];
      if (top == bottom) {
        strip[card][top][column] = numbers[next++];
        continue;
      }
      const int first = numbers[next++];
      const int second = numbers[next++];
      strip[card][top][column] = std::min(first, second);
      strip[card][bottom][column] = std::max(first, second);
    }
  }
  return strip;
}

}  // namespace

Strip drawStrip(std::mt19937_64& engine) {
  const Tables& table = tables();
  const Shape shape = drawShape(table, engine);
  const Rows rows = drawLayouts(table, shape, engine);
  return deal(rows, engine);
}

void appendStrip(const Strip& strip, std::string& text) {
  for (const cardfile::Card& card : strip) cardfile::appendCardText(card, text);
}

std::string stripFault(std::span<const cardfile::Card> cards, long long firstCard) {
  expects(cards.size() <= 64, "stripFault: at most 64 cards at a time");
  // For each number, a bit for each card that holds it.
  std::array<std::uint64_t, cardfile::HIGHEST_NUMBER + 1> holders{};
  for (std::size_t i = 0; i < cards.size(); ++i) {
    for (const auto& row : cards[i]) {
      for (const int value : row) {
        if (value >= 1 && value <= cardfile::HIGHEST_NUMBER) {
          holders[static_cast<std::size_t>(value)] |= std::uint64_t{1} << i;
        }
      }
    }
  }
  for (int number = 1; number <= cardfile::HIGHEST_NUMBER; ++number) {
    std::uint64_t on = holders[static_cast<std::size_t>(number)];
    if (std::popcount(on) == 1) continue;
    if (on == 0) return fill(tr("{1} is on none of them"), {intToText(number)});
    std::string list;
    for (int left = std::popcount(on); on != 0; on &= on - 1, --left) {
      list += std::to_string(firstCard + std::countr_zero(on));
      if (left > 1) list += left == 2 ? tr(" and ") : ", ";
    }
    return fill(tr("{1} is on cards {2}"), {intToText(number), list});
  }
  return "";
}

}  // namespace tombala::strips
