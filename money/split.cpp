// Splitting a game's prize money among the cards that won it.
#include "split.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "fail_fast.h"

namespace tombala::call {

// Works in two passes: the first gathers the winning cards of each place, whatever order the
// entries come in; the second walks the places in list order, which puts `winnings` by place, then
// by card. Each place adds its value to `worth` and then to either `won` or `notGiven`, so `worth`
// equals their sum.
GameMoney splitGame(const PricedPrizes& list, Kurus price, int cardsAtFirstCall,
                    std::span<const Prize> prizes) {
  expects(list.prizes.size() == list.money.size(), "splitGame: not one money entry a prize");
  expects(price >= 0 && price <= MAX_AMOUNT, "splitGame: a price outside the amounts");
  expects(cardsAtFirstCall >= 0, "splitGame: a negative count of cards");
  const std::size_t places = list.prizes.size();
  // The cards of each place, merged over the entries that name it.
  std::vector<std::vector<int>> winners(places);
  for (const Prize& prize : prizes) {
    expects(prize.place >= 1 && static_cast<std::size_t>(prize.place) <= places,
            "splitGame: a prize of no place of the list (" + std::to_string(prize.place) + ")");
    expects(!prize.cards.empty() && std::is_sorted(prize.cards.begin(), prize.cards.end()) &&
                std::adjacent_find(prize.cards.begin(), prize.cards.end()) == prize.cards.end(),
            "splitGame: a prize's cards are not ascending, each once");
    std::vector<int>& cards = winners[static_cast<std::size_t>(prize.place - 1)];
    std::vector<int> merged;
    // Both ranges must be ascending here: the check above covers the entry's cards, and the union
    // keeps `cards` so. A card that two entries of one place name counts once and takes one share:
    // {2, 5} with {5, 9} gives {2, 5, 9}.
    std::set_union(cards.begin(), cards.end(), prize.cards.begin(), prize.cards.end(),
                   std::back_inserter(merged));
    cards = std::move(merged);
  }
  GameMoney money;
  money.pot = price * cardsAtFirstCall;
  for (std::size_t place = 0; place < places; ++place) {
    const Kurus value = placeValue(list.money[place], money.pot);
    money.worth += value;
    const std::vector<int>& cards = winners[place];
    if (cards.empty()) {
      money.notGivenPlaces.push_back(static_cast<int>(place) + 1);
      money.notGiven += value;
      continue;
    }
    const auto sharing = static_cast<Kurus>(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
      // The first value % sharing cards get one more: 100 among 3 cards gives 34, 33 and 33. The
      // amounts add up to `value` exactly.
      const Kurus amount = value / sharing + (static_cast<Kurus>(i) < value % sharing ? 1 : 0);
      money.winnings.push_back({static_cast<int>(place) + 1, cards[i], amount});
      money.won += amount;
    }
  }
  return money;
}

}  // namespace tombala::call
