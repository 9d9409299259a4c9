// Money as the caller counts it: whole kuruş (hundredths of the unit) in an integer, read from
// what a host types and written as the room sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "language.h"
#include "prize_money.h"
#include "result.h"

namespace tombala::call {

// The amount `text` writes: decimal digits, then optionally a dot and one or two digits ("5",
// "2.50", "1500.5", "0.05"), in every language (a comma separates prizes), at most
// MAX_AMOUNT. Refused with the reason: an empty text, a comma (with the hint to write a dot), a
// minus sign, more than two decimals, anything else that is not such digits, and more than
// MAX_AMOUNT.
Result<Kurus> parseAmount(std::string_view text);

// The form parseAmount reads back: whole amounts without decimals ("50"), others with two
// ("2.50", "0.05"); a minus before a negative amount.
std::string amountText(Kurus amount);

// The currency shown when the host names none: "₺" in Turkish, none in English.
std::string_view defaultCurrency(Language language);

// `amount` as the room sees it, always with two decimals after a dot, a minus before a
// negative amount: in English the currency just before the digits ("₺2.50", "$1500.00",
// "-₺5.00"), in Turkish after them and a space ("2.50 ₺", "-5.00 ₺"); without a currency the
// digits alone ("2.50").
std::string formatAmount(Kurus amount, std::string_view currency, Language language);

}  // namespace tombala::call
