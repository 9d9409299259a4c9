// Reading and writing lists of card numbers.
#include "card_list.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "fail_fast.h"
#include "messages.h"

namespace tombala::call {

// Turns typed lists such as "1-20,25" into sorted card indices, and indices back into such text.
// Printed numbers count from 1 and indices from 0, so parsing subtracts one and formatting adds it
// back. The parser stops at the first bad item and returns no cards, only a message, even when
// earlier items were good.
CardListRead parseCardList(std::string_view text, int cardCount, LeadingZeros zeros) {
  if (text.empty()) return {{}, tr("the list of cards is empty")};
  constexpr auto ANY = std::numeric_limits<std::uint64_t>::max();
  std::vector<int> cards;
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
      return {{},
              fill(tr("{1} is not a card number or a range of them such as 1-20 (the list {2})"),
                   {tombala::quoted(item), tombala::quoted(text)})};
    }
    // Since low is at most high, this one check bounds both ends: the casts to int below cannot
    // overflow, and a huge range is refused before any of it is stored.
    if (*high > static_cast<std::uint64_t>(cardCount)) {
      return {{},
              fill(tr("there is no card {1}: the card file holds {2}"),
                   {std::to_string(*high), trCounted(cardCount, "card", "cards")})};
    }
    for (auto card = static_cast<int>(*low); card <= static_cast<int>(*high); ++card) {
      cards.push_back(card - 1);
    }
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // Overlapping items repeat cards: "3-5,4" gives 2, 3, 4, 3. unique drops only neighbours, so the
  // sort must come first.
  std::sort(cards.begin(), cards.end());
  cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
  return {std::move(cards), {}};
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
    // Indices 0, 1, 2, 4, 5 give "1-3,5,6": a run of two is written one number per pass.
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
