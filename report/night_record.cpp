// The night's record from its games as the log replayed them.
#include "night_record.h"

#include <algorithm>
#include <span>

#include "amount.h"
#include "messages.h"
#include "priced_prizes.h"
#include "split.h"
#include "wording.h"

namespace tombala::report {
namespace {

using call::EventKind;
using call::LogEvent;

// The record of one game, from its opening, its events and the prizes it gave; `bogeys` gets
// the card (index from 0) of each of its bogeys.
GameRecord gameRecord(const call::GameOpening& opening, std::span<const LogEvent> events,
                      const std::vector<call::Prize>& prizes, GameEnd end,
                      std::vector<int>& bogeys) {
  // The initialisers follow the order in which GameRecord declares its fields, so a field put in
  // between shifts those after it. The count of calls stays 0 until the events have been walked.
  GameRecord game{opening.number, opening.mode, opening.seed, opening.prizes, end, 0, {}, {}, {}};
  std::vector<int> calls;  // the numbers standing, in call order
  for (const LogEvent& event : events) {
    if (event.kind == EventKind::CALL) calls.push_back(event.number);
    // An undo takes back the last call still standing: 7, 12, undo, 30 leaves 7 and 30, so call 2
    // is then 30. With nothing standing it is passed over, as pop_back on an empty vector is
    // undefined.
    if (event.kind == EventKind::UNDO && !calls.empty()) calls.pop_back();
    // A later undo takes no bogey back. Only the event's first card counts, kept as printed in the
    // game's record and by index in `bogeys`, which nightRecord hands to nightScores for the whole
    // night.
    if (event.kind == EventKind::BOGEY && !event.cards.empty()) {
      game.bogeys.push_back({event.cards.front() + 1, event.prize, event.number});
      bogeys.push_back(event.cards.front());
    }
  }
  game.calls = static_cast<int>(calls.size());
  std::vector<bool> won(game.prizes.size(), false);
  for (const call::Prize& prize : prizes) {
    GivenPrize given{prize.place, prize.kind, 1, {}, prize.call, 0, {}, {}};
    // Guards the index into `won`: a place outside the game's list keeps ordinal 1 and marks
    // nothing as given.
    if (prize.place >= 1 && prize.place <= static_cast<int>(game.prizes.size())) {
      given.ordinal = prizeOrdinal(game.prizes, prize.place);
      won[static_cast<std::size_t>(prize.place - 1)] = true;
    }
    for (const int card : prize.cards) given.cards.push_back(card + 1);
    // Calls count from 1, so call 3 reads calls[2]. A call outside those standing leaves the
    // number 0.
    if (prize.call >= 1 && prize.call <= game.calls) {
      given.number = calls[static_cast<std::size_t>(prize.call - 1)];
    }
    game.given.push_back(std::move(given));
  }
  // What no prize marked is left over, walked in the list's order; the amount stays empty unless
  // addMoney fills it.
  for (std::size_t at = 0; at < won.size(); ++at) {
    if (won[at]) continue;
    const int place = static_cast<int>(at) + 1;
    game.notGiven.push_back({place, game.prizes[at], prizeOrdinal(game.prizes, place), {}});
  }
  return game;
}

// The money of `game`, played from `opening` at `price` a card with `paying` cards paying it
// and `prizes` given: each prize's amount and shares, each open place's worth, and what each
// card won added to `won` (by index from 0).
void addMoney(GameRecord& game, const call::GameOpening& opening, Kurus price, int paying,
              std::span<const call::Prize> prizes, std::vector<Kurus>& won) {
  const call::PricedPrizes list = opening.money.empty()
                                      ? call::withoutMoney(opening.prizes)
                                      : call::PricedPrizes{opening.prizes, opening.money};
  // Run after gameRecord: the shares worked out here are matched to the prizes and open places it
  // has already put into `game`.
  const call::GameMoney money = call::splitGame(list, price, paying, prizes);
  for (GivenPrize& given : game.given) {
    Kurus sum = 0;
    for (const int card : given.cards) {
      Kurus share = 0;
      for (const call::Winning& winning : money.winnings) {
        // gameRecord made the cards printed numbers while a winning holds the index, hence the 1
        // taken off. A card without a winning keeps a share of 0, so `shares` has one entry for
        // each card and the two can be paired by position.
        if (winning.place == given.place && winning.card == card - 1) share = winning.amount;
      }
      given.shares.push_back(share);
      sum += share;
      const auto at = static_cast<std::size_t>(card - 1);
      // `won` grows only as far as the highest card that won: printed card 3 makes it 3 long. It
      // is carried from game to game, so the sums are the night's and not one game's.
      if (won.size() <= at) won.resize(at + 1, 0);
      won[at] += share;
    }
    // The sum of the shares just listed, so that a prize's amount and its cards' parts agree.
    given.amount = sum;
  }
  for (OpenPlace& open : game.notGiven) {
    // Places count from 1, so the list's money must have an entry for every place up to the last
    // one open.
    open.amount = call::placeValue(list.money[static_cast<std::size_t>(open.place - 1)], money.pot);
  }
}

// The whole numbers of a version "1.2.0", or nothing when it is not written so.
std::optional<std::vector<std::uint64_t>> versionNumbers(std::string_view version) {
  std::vector<std::uint64_t> numbers;
  for (std::size_t from = 0;;) {
    const std::size_t dot = version.find('.', from);
    // After the last dot `dot` is npos, and the huge length that results is cut by substr to what
    // is left of the text.
    const auto number =
        parseWholeNumber(version.substr(from, dot - from), 0, UINT32_MAX, LeadingZeros::ALLOWED);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
    if (dot == std::string_view::npos) return numbers;
    from = dot + 1;
  }
}

}  // namespace

NightRecord nightRecord(const call::LoadedGame& loaded) {
  NightRecord record;
  record.setCode = loaded.header.setCode;
  record.cardCount = loaded.game.cards().size();
  std::vector<std::vector<call::Prize>> prizes;
  std::vector<int> bogeys;
  // The earlier games go in first and the current one last, in `record.games` and `prizes` alike.
  // The money below relies on it: games[at] must belong to earlier[at], and games.back() to the
  // current game.
  for (const call::PlayedGame& played : loaded.earlier) {
    record.games.push_back(gameRecord(played.opening, played.events, played.prizes,
                                      played.abandoned ? GameEnd::ABANDONED : GameEnd::OVER,
                                      bogeys));
    prizes.push_back(played.prizes);
  }
  record.games.push_back(gameRecord(loaded.opening, loaded.events, loaded.game.prizes(),
                                    loaded.game.isOver() ? GameEnd::OVER : GameEnd::PLAYING,
                                    bogeys));
  prizes.push_back(loaded.game.prizes());
  std::vector<Kurus> won;
  // Without a price `won` stays empty and the amounts stay unset, which is how the report formats
  // tell a night without money from one where a card won 0.
  if (const std::optional<Kurus> price = loaded.header.price) {
    record.price = *price;
    record.currency =
        loaded.header.currency.value_or(std::string(call::defaultCurrency(messagesLanguage())));
    for (std::size_t at = 0; at < loaded.earlier.size(); ++at) {
      const call::PlayedGame& played = loaded.earlier[at];
      addMoney(record.games[at], played.opening, *price, static_cast<int>(played.paying.size()),
               played.prizes, won);
    }
    // While the current game has no paying cards set, it is reckoned with 0 of them.
    addMoney(record.games.back(), loaded.opening, *price,
             static_cast<int>(loaded.paying ? loaded.paying->size() : 0), loaded.game.prizes(),
             won);
  }
  for (const call::CardScore& score : call::nightScores(prizes, bogeys)) {
    CardRecord card{score.card + 1, score.wins, score.bogeys, {}};
    if (record.price) {
      // A card with nothing but bogeys can lie beyond the end of `won`; in a night with money it
      // gets 0, not an empty amount.
      const auto at = static_cast<std::size_t>(score.card);
      card.won = at < won.size() ? won[at] : 0;
    }
    record.scores.push_back(std::move(card));
  }
  // Names are filed by printed number, index 16 under 17. Empty ones are left out, so that a
  // lookup finds a name only where there is something to show.
  for (std::size_t card = 0; card < loaded.names.size(); ++card) {
    if (!loaded.names[card].empty()) record.names[static_cast<int>(card) + 1] = loaded.names[card];
  }
  return record;
}

bool isNewerVersion(std::string_view log, std::string_view program) {
  const auto ofLog = versionNumbers(log);
  const auto ofProgram = versionNumbers(program);
  if (!ofLog || !ofProgram) return false;
  const std::size_t length = std::max(ofLog->size(), ofProgram->size());
  for (std::size_t at = 0; at < length; ++at) {
    const std::uint64_t mine = at < ofLog->size() ? (*ofLog)[at] : 0;
    const std::uint64_t theirs = at < ofProgram->size() ? (*ofProgram)[at] : 0;
    // The first difference decides: 1.10.0 against 1.9.5 ends at 10 over 9, compared as numbers
    // and not as text.
    if (mine != theirs) return mine > theirs;
  }
  return false;
}

std::optional<std::string> logVersion(std::string_view text) {
  // The title line is the first line of every header the writer writes.
  const std::string header = call::formatHeader(call::LogHeader{});
  // The newline is kept in the title, so that a first line which merely begins like it does not
  // match.
  const std::string_view title = std::string_view(header).substr(0, header.find('\n') + 1);
  if (!text.starts_with(title)) return std::nullopt;
  text.remove_prefix(title.size());
  constexpr std::string_view KEY = "version ";
  const std::size_t end = text.find('\n');
  // The version line must be complete, newline included. As KEY holds no newline, `end` is at
  // least its length and the subtraction below cannot wrap: "version 1.2.0" has its newline at 13,
  // which leaves 5 characters.
  if (!text.starts_with(KEY) || end == std::string_view::npos) return std::nullopt;
  return std::string(text.substr(KEY.size(), end - KEY.size()));
}

}  // namespace tombala::report
