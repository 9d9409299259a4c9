// Reading and writing amounts of money in whole kuruş.
#include "amount.h"

#include <algorithm>
#include <cstddef>

#include "messages.h"
#include "wording.h"

namespace tombala::call {
namespace {

constexpr Kurus KURUS_PER_UNIT = 100;

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

Result<Kurus> parseAmount(std::string_view text) {
  if (text.empty()) return Failure{tr("the amount is empty")};
  if (text.find(',') != std::string_view::npos) {
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    // TRANSLATORS: {2} is the amount with a dot for the comma: the dot is the decimal mark
    // in every language, since a comma separates the prizes of a list.
    return Failure{fill(tr("{1} is not an amount: write its decimals after a dot, as {2} (a "
                           "comma separates the prizes)"),
                        {tombala::quoted(text), dotted})};
  }
  if (text.front() == '-') {
    return Failure{
        fill(tr("{1} is not an amount: an amount is never negative"), {tombala::quoted(text)})};
  }
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view decimals =
      dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() || !allDigits(whole) || !allDigits(decimals) ||
      (dot != std::string_view::npos && decimals.empty())) {
    return Failure{fill(tr("{1} is not an amount such as 5 or 2.50"), {tombala::quoted(text)})};
  }
  if (decimals.size() > 2) {
    return Failure{fill(tr("{1} has more than two decimals: an amount goes to the hundredth, "
                           "as 2.50"),
                        {tombala::quoted(text)})};
  }
  // Leading zeros are no part of the value; past them, more digits than the bound has is
  // more than the bound, and fewer fit Kurus with room to spare.
  const std::string_view digits =
      whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  const Kurus bound = MAX_AMOUNT / KURUS_PER_UNIT;
  Kurus amount = 0;
  bool tooBig = digits.size() > std::to_string(bound).size();
  if (!tooBig) {
    for (const char digit : digits) amount = amount * 10 + (digit - '0');
    for (std::size_t i = 0; i < 2; ++i) {
      amount = amount * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    }
    tooBig = amount > MAX_AMOUNT;
  }
  if (tooBig) {
    return Failure{fill(tr("{1} is more than the largest amount, {2}"),
                        {tombala::quoted(text), amountText(MAX_AMOUNT)})};
  }
  return amount;
}

std::string amountText(Kurus amount) {
  const bool negative = amount < 0;
  // In unsigned arithmetic, so that the lowest Kurus has its digits too.
  const std::uint64_t size =
      negative ? ~static_cast<std::uint64_t>(amount) + 1 : static_cast<std::uint64_t>(amount);
  std::string text = negative ? "-" : "";
  text += std::to_string(size / KURUS_PER_UNIT);
  if (const std::uint64_t hundredths = size % KURUS_PER_UNIT; hundredths != 0) {
    text += hundredths < 10 ? ".0" : ".";
    text += std::to_string(hundredths);
  }
  return text;
}

std::string_view defaultCurrency(Language language) {
  return language == Language::TURKISH ? "\u20ba" : "";
}

std::string formatAmount(Kurus amount, std::string_view currency, Language language) {
  const bool negative = amount < 0;
  std::string digits = amountText(amount);
  if (negative) digits.erase(0, 1);
  const std::size_t dot = digits.find('.');
  if (dot == std::string::npos) digits += ".00";
  const std::string sign = negative ? "-" : "";
  if (currency.empty()) return sign + digits;
  if (language == Language::TURKISH) return sign + digits + " " + std::string(currency);
  return sign + std::string(currency) + digits;
}

}  // namespace tombala::call
