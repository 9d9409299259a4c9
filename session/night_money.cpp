// The night's account from the night itself, and its lines.
#include "night_money.h"

#include <algorithm>

#include "amount.h"
#include "card_list.h"
#include "messages.h"
#include "name_text.h"
#include "player_name.h"
#include "priced_prizes.h"
#include "split.h"

namespace tombala::call {
namespace {

// Works out a night's money from the night itself and turns it into text. accountOf gathers the
// earlier games and the current one as PaidGame values, with one name key for each entry of the
// night's names, and hands both to nightAccount. The account it returns then goes to accountLines
// for the lines of each player, or to nightAccountText for the closing sentence. Nothing is kept
// between calls, so the account follows the night as it stands when asked.
PaidGame paidGame(const GameOpening& opening, Kurus price, std::vector<int> paying,
                  std::vector<Prize> prizes) {
  PricedPrizes list = opening.money.empty() ? withoutMoney(opening.prizes)
                                            : PricedPrizes{opening.prizes, opening.money};
  return {std::move(list), price, std::move(paying), std::move(prizes)};
}

}  // namespace

// The current game is added after the earlier ones, so the list keeps the order of play. Its
// paying cards may not be set yet, and then it counts with no payers. A night without a price
// gives nothing, which callers test before showing money.
std::optional<NightAccount> accountOf(const Night& night) {
  if (!night.price) return std::nullopt;
  std::vector<PaidGame> games;
  games.reserve(night.earlier.size() + 1);
  for (const GameBefore& before : night.earlier) {
    games.push_back(paidGame(before.opening, *night.price, before.paying, before.prizes));
  }
  games.push_back(paidGame(night.opening, *night.price, night.paying.value_or(std::vector<int>{}),
                           night.game.prizes()));
  std::vector<std::string> keys;
  keys.reserve(night.names.size());
  // Keys stay in step with names by position, so an unnamed card still gets an entry, an empty
  // one, rather than being skipped.
  for (const std::string& name : night.names) {
    keys.push_back(name.empty() ? std::string() : nameKey(name));
  }
  return nightAccount(games, keys);
}

std::vector<std::string> accountLines(const NightAccount& account, std::string_view currency,
                                      Language language, std::span<const std::string> names) {
  const auto amount = [&](Kurus value) { return formatAmount(value, currency, language); };
  // Cards are indices from 0, and names may be shorter than the card count or empty; a card past
  // its end counts as unnamed.
  const auto nameOf = [&](int card) {
    const auto at = static_cast<std::size_t>(card);
    return at < names.size() ? std::string_view(names[at]) : std::string_view();
  };
  // TRANSLATORS: {1} a card or a player, {2} what they won, {3} what they paid in, {4} the
  // balance.
  const char* pattern = tr("{1}: won {2}, paid in {3}, balance {4}");
  std::vector<std::string> lines = {tr("The night's money so far:")};
  for (const PlayerAccount& player : account.players) {
    // A player holding cards 1-3 gets one total line and then three indented lines, one a card; a
    // player with a single card gets just the first line.
    const bool several = player.cards.size() > 1;
    const std::string who =
        several ? fill(tr("{1} (cards {2})"),
                       {std::string(nameOf(player.cards.front())), formatCardList(player.cards)})
                : cardNameLabel(player.cards.front(), nameOf(player.cards.front()));
    lines.push_back(
        fill(pattern, {who, amount(player.won), amount(player.paid), amount(player.balance())}));
    if (!several) continue;
    for (const int card : player.cards) {
      // The totals of one card are looked up by its index, not by its position in the player's
      // list; a card without an entry gets no line.
      const auto one = std::find_if(account.cards.begin(), account.cards.end(),
                                    [&](const CardAccount& each) { return each.card == card; });
      if (one == account.cards.end()) continue;
      lines.push_back("  " + fill(pattern, {cardNameLabel(card, {}), amount(one->won),
                                            amount(one->paid), amount(one->balance())}));
    }
  }
  return lines;
}

std::string nightAccountText(const NightAccount& account, std::string_view currency,
                             Language language) {
  const auto amount = [&](Kurus value) { return formatAmount(value, currency, language); };
  return fill(tr("The night's account: paid in {1} = won {2} + not given {3} + left to the host "
                 "{4}."),
              {amount(account.paidIn), amount(account.won), amount(account.notGiven),
               amount(account.leftToHost)}) +
         " " +
         tr("A shared prize is split equally; the kuru\u015f that do not divide go one each to the "
            "sharing cards, by card number.");
}

}  // namespace tombala::call
