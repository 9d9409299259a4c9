// Reading and writing the prizes of a game with their amounts and shares of the pot.
#include "priced_prizes.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "fail_fast.h"
#include "messages.h"
#include "wording.h"

namespace tombala::call {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool isNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

PricedPrizes withoutMoney(const PrizeList& prizes) {
  // One default entry for each prize keeps both vectors the same length, which formatPricedPrizes
  // insists on.
  return {prizes, std::vector<PrizeMoney>(prizes.size())};
}

// Cuts the text at its commas and handles one item a turn. The loop has no condition, so an empty
// text, or the nothing after a trailing comma, still goes through parsePrizeList as an item
// instead of being skipped.
Result<PricedPrizes> parsePricedPrizes(std::string_view text, bool priceSet) {
  PricedPrizes list;
  Kurus shares = 0;           // in hundredths of a percent, as PrizeMoney::share
  std::string_view previous;  // the prize before, for the hint on a comma in an amount
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    const std::string_view item =
        text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    const std::size_t equals = item.find('=');
    // Without an equals sign the count is npos, and the name is the whole item.
    const std::string_view name = trimmed(item.substr(0, equals));
    const std::optional<PrizeList> kind = parsePrizeList(name);
    // Exactly one kind is needed, because each item adds one prize and one money entry.
    if (!kind || kind->size() != 1) {
      const std::size_t previousEquals = previous.find('=');
      // Catches a decimal comma: "tombala=2,50" arrives as "tombala=2" and then "50", and the hint
      // offers "tombala=2.50". For the first item `previous` is empty, so the general message is
      // given.
      if (isNumber(trimmed(item)) && previousEquals != std::string_view::npos &&
          isNumber(trimmed(previous.substr(previousEquals + 1)))) {
        const std::string joined =
            std::string(trimmed(previous)) + "," + std::string(trimmed(item));
        std::string dotted = joined;
        dotted[dotted.rfind(',')] = '.';
        return Failure{fill(tr("{1}: a comma separates the prizes, so write the decimals of an "
                               "amount after a dot, as {2}"),
                            {tombala::quoted(joined), dotted})};
      }
      return Failure{fill(tr("{1} is not a prize: name one of {2}"),
                          {tombala::quoted(name), prizeKindsText()})};
    }
    PrizeMoney money;
    if (equals != std::string_view::npos) {
      std::string_view value = trimmed(item.substr(equals + 1));
      // The percent sign must go before parseAmount, which takes only digits and a dot. Spaces
      // were trimmed before that, so "50 %" leaves "50 " and is refused.
      const bool share = value.ends_with('%');
      if (share) value.remove_suffix(1);
      const Result<Kurus> amount = parseAmount(value);
      if (!amount) {
        // TRANSLATORS: {1} is the prize as typed ('tombala=2.505'), {2} why its amount is refused.
        return Failure{
            fill(tr("prize {1}: {2}"), {tombala::quoted(trimmed(item)), amount.error()})};
      }
      if (share && !priceSet) {
        return Failure{fill(tr("prize {1} is a share of the pot, which needs the price of a card "
                               "(--price)"),
                            {tombala::quoted(trimmed(item))})};
      }
      if (share) {
        // parseAmount's hundredths serve as hundredths of a percent here: "12.5" gives 1250, the
        // share 12.5%.
        shares += *amount;
        money = {PrizeMoney::Form::SHARE, 0, static_cast<int>(*amount)};
      } else {
        money = {PrizeMoney::Form::FIXED, *amount, 0};
      }
    }
    list.prizes.push_back(kind->front());
    list.money.push_back(money);
    if (comma == std::string_view::npos) break;
    previous = item;
    from = comma + 1;
  }
  // Checked once all items are read, so the message gives the full sum: two shares of 60% make
  // 12000, shown as 120. Fixed amounts do not count towards it, and exactly the whole pot passes.
  if (shares > WHOLE_POT) {
    // TRANSLATORS: {1} is the sum of the shares, such as 120 or 100.50.
    return Failure{fill(tr("the shares of the pot add up to {1}%, more than the whole pot"),
                        {amountText(shares)})};
  }
  return list;
}

std::string formatPricedPrizes(const PricedPrizes& list) {
  expects(list.prizes.size() == list.money.size(),
          "formatPricedPrizes: not one money entry for each prize");
  std::string text;
  for (std::size_t place = 0; place < list.prizes.size(); ++place) {
    if (!text.empty()) text += ',';
    text += prizeId(list.prizes[place]);
    const PrizeMoney& money = list.money[place];
    if (money.form == PrizeMoney::Form::NONE) continue;
    // Appended piece by piece: g++ 12 at -O3 takes "=" + a returned string for an overlap.
    text += '=';
    // Both forms are held in hundredths, so one function writes both. A share of 1250 becomes
    // "12.50%", which reads back as 1250.
    text += amountText(money.form == PrizeMoney::Form::FIXED ? money.amount : money.share);
    if (money.form == PrizeMoney::Form::SHARE) text += '%';
  }
  return text;
}

// Each place is rounded down by itself, so shares that add up to the whole pot or less never give
// out more than the pot.
Kurus placeValue(const PrizeMoney& money, Kurus pot) {
  expects(pot >= 0, "placeValue: a negative pot");
  switch (money.form) {
    case PrizeMoney::Form::NONE:
      return 0;
    case PrizeMoney::Form::FIXED:
      return money.amount;
    case PrizeMoney::Form::SHARE:
      // pot * share / WHOLE_POT rounded down, without the product that could overflow.
      return pot / WHOLE_POT * money.share + pot % WHOLE_POT * money.share / WHOLE_POT;
  }
  // Reached only by a value outside the enumerators. With no default case, a compiler can warn
  // when a new form is not handled here.
  failFast("placeValue: no such form of prize money");
}

}  // namespace tombala::call
