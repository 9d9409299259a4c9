// The night's money as the host and the room see it: the account of a night played for a
// price, a pure function of the night, and its lines for the terminal.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "account.h"
#include "language.h"
#include "night_fold.h"

namespace tombala::call {

// The account of `night` (nightAccount) over its games so far, the current one among them:
// each game's list with the money of its opening, the night's price, the cards in play at its
// first call paying it (none before that call) and the prizes it gave; the cards of one name
// (nameKey, Turkish case folding) are one player. Nothing for a night without a price.
std::optional<NightAccount> accountOf(const Night& night);

// The money of `account` as the scores show it, line by line without newlines, the amounts in
// `currency` as formatAmount writes them in `language`: a title, then for each player (in
// the order of their first cards) what they won, paid in and their balance ("Card 6, Zeynep:
// won ₺20.00, paid in ₺10.00, balance ₺10.00"; "Ayşe (cards 1-3): ..." followed by one line
// for each of the cards), `names` (Night::names) naming the cards.
std::vector<std::string> accountLines(const NightAccount& account, std::string_view currency,
                                      Language language, std::span<const std::string> names);

// The night's whole account in one sentence, and how a split goes: "The night's account: paid
// in ₺80.00 = won ₺60.00 + not given ₺15.00 + left to the host ₺5.00. A shared prize is split
// equally; the kuruş that do not divide go one each to the sharing cards, by card number."
std::string nightAccountText(const NightAccount& account, std::string_view currency,
                             Language language);

}  // namespace tombala::call
