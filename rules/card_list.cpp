// Reading and writing lists of card numbers.
#include "card_list.h"

#include <iterator>
#include <limits>

#include "fail_fast.h"
#include "messages.h"

namespace tombala::call {

// Keeps sets of card indices as ranges and turns them from and into written lists. The ranges lie
// in an ordered map from first index to last, and adding merges whatever overlaps or touches, so
// the lookups can rely on ranges that stay apart. Parsing takes printed numbers, counted from 1,
// into such a set, which can then be expanded into single indices; formatting goes from ascending
// indices back to text.
void CardList::add(int first, int last) {
  expects(first >= 0 && first <= last, "CardList::add: not a range of indices");
  // The ranges that overlap or touch first..last are merged into it; long long, so that the
  // neighbours of the top of int are no overflow.
  auto at = ranges_.upper_bound(first);
  // Of the ranges starting at or before `first`, only the nearest can reach it. With 0-4 and 8-9
  // held, adding 5-7 steps back to 0-4 and takes its start; the loop then erases both and 0-9 is
  // stored.
  if (at != ranges_.begin() && static_cast<long long>(std::prev(at)->second) + 1 >= first) {
    --at;
    first = at->first;
  }
  while (at != ranges_.end() && at->first <= static_cast<long long>(last) + 1) {
    if (at->second > last) last = at->second;
    at = ranges_.erase(at);
  }
  // The range that held this key, if there was one, is erased by now; emplace would leave an
  // existing entry unchanged.
  ranges_.emplace(first, last);
}

bool CardList::contains(int index) const {
  const auto after = ranges_.upper_bound(index);
  return after != ranges_.begin() && std::prev(after)->second >= index;
}

int CardList::highest() const {
  // rbegin needs an entry. As the ranges never overlap, the last to start is also the last to end.
  expects(!ranges_.empty(), "CardList::highest: the list is empty");
  return ranges_.rbegin()->second;
}

long long CardList::size() const {
  long long count = 0;
  for (const auto& [first, last] : ranges_) count += static_cast<long long>(last) - first + 1;
  return count;
}

std::vector<int> CardList::indices() const {
  std::vector<int> cards;
  cards.reserve(static_cast<std::size_t>(size()));
  for (const auto& [first, last] : ranges_) {
    // Counted apart from the index, so that a range ending at the top of int ends too.
    for (long long card = first; card <= last; ++card) cards.push_back(static_cast<int>(card));
  }
  return cards;
}

std::string noSuchCard(std::uint64_t card, int cardCount) {
  return fill(tr("there is no card {1}: the card file holds {2}"),
              {std::to_string(card), trCounted(cardCount, "card", "cards")});
}

Result<CardList> parseCardRanges(std::string_view text, int cardCount, LeadingZeros zeros) {
  expects(cardCount >= 0, "parseCardRanges: a negative count of cards");
  if (text.empty()) return Failure{tr("the list of cards is empty")};
  // With no upper limit here, a well-written number too high for the file gets the answer that
  // there is no such card.
  constexpr auto ANY = std::numeric_limits<std::uint64_t>::max();
  CardList cards;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    const std::string_view item =
        text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    const std::size_t dash = item.find('-');
    const auto low = parseWholeNumber(item.substr(0, dash), 1, ANY, zeros);
    const auto high = dash == std::string_view::npos
                          ? low
                          : parseWholeNumber(item.substr(dash + 1), 1, ANY, zeros);
    if (!low || !high || *high < *low) {
      return Failure{
          fill(tr("{1} is not a card number or a range of them such as 1-20 (the list {2})"),
               {tombala::quoted(item), tombala::quoted(text)})};
    }
    // Checking the high end covers the low one too, and makes both fit an int. With 40 cards,
    // "38-41" is refused for card 41.
    if (*high > static_cast<std::uint64_t>(cardCount)) return Failure{noSuchCard(*high, cardCount)};
    cards.add(static_cast<int>(*low - 1), static_cast<int>(*high - 1));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return cards;
}

Result<std::vector<int>> parseCardList(std::string_view text, int cardCount, LeadingZeros zeros) {
  const Result<CardList> read = parseCardRanges(text, cardCount, zeros);
  if (!read) return Failure{read.error()};
  // Order and repeats of the text are gone: "5,1-3,2" gives 0, 1, 2, 4.
  return read->indices();
}

std::string formatCardList(std::span<const int> cards) {
  std::string text;
  for (std::size_t i = 0; i < cards.size();) {
    expects(cards[i] >= 0 && (i == 0 || cards[i] > cards[i - 1]),
            "formatCardList: the cards are not ascending indices");
    std::size_t end = i + 1;
    while (end < cards.size() && cards[end] == cards[end - 1] + 1) ++end;
    if (!text.empty()) text += ',';
    text += std::to_string(cards[i] + 1);
    // Only runs of three or more become a range: 0, 1, 2, 4, 5 is written "1-3,5,6". A pair's
    // second card is left to the next pass.
    if (end - i >= 3) {
      text += '-' + std::to_string(cards[end - 1] + 1);
      i = end;
    } else {
      ++i;
    }
  }
  return text;
}

}  // namespace tombala::call
