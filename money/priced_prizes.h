// A game's prizes with the money each gives: a fixed amount or a share of the game's pot, as
// --prizes, `next LIST` and a programme's lines write them ("early-five=5,tombala=50%").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "amount.h"
#include "prize_kind.h"
#include "prize_money.h"
#include "result.h"

namespace tombala::call {

// A game's list of prizes (prize_kind.h) and the money of each of its places.
struct PricedPrizes {
  PrizeList prizes;
  std::vector<PrizeMoney> money;  // by place - 1: as many as `prizes`
  bool operator==(const PricedPrizes&) const = default;
};

// `prizes` with no money on any place.
PricedPrizes withoutMoney(const PrizeList& prizes);

// The list `text` writes: prizes separated by commas, each a kind as parsePrizeList reads it
// (spaces around it ignored), alone or followed by "=" and a fixed amount as parseAmount
// reads it ("tombala=50", "corners=2.50") or a share of the pot, such an amount and "%"
// ("tombala=50%", "corners=12.5%"). A text without any "=" gives exactly parsePrizeList's
// list, with no money. Refused with the reason: an empty text or prize, a name that is no
// kind's (a lone number after an amount: with the hint that a comma separates prizes and a
// dot the decimals), an amount parseAmount refuses, a share when no card price is set
// (`priceSet` false), and shares that add up to more than the whole pot.
Result<PricedPrizes> parsePricedPrizes(std::string_view text, bool priceSet);

// The ids and amounts of `list` as parsePricedPrizes reads them back ("early-five=5,
// corners=2.50,tombala=50%", without spaces); formatPrizeList's text for a list without money.
// Precondition: as many money entries as prizes (a bug otherwise).
std::string formatPricedPrizes(const PricedPrizes& list);

// What a place of `money` gives from a pot of `pot` (>= 0): its fixed amount, its share of
// the pot rounded down to the kuruş, or 0 for a prize without money.
Kurus placeValue(const PrizeMoney& money, Kurus pot);

}  // namespace tombala::call
