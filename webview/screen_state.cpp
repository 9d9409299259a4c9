// The screens' state of a night, and its JSON for the state frame.
#include "screen_state.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tombala::call {
namespace {

// Keeps the order of arrival: a place already in the list stays where it is, and a new one goes to
// the end.
void addOnce(std::vector<int>& news, int place) {
  if (std::find(news.begin(), news.end(), place) == news.end()) news.push_back(place);
}

// Cards are indices from 0 inside the program and numbers from 1 on paper, so {0, 2} becomes [1,
// 3]. The order is kept.
std::vector<int> printed(const std::vector<int>& cards) {
  std::vector<int> numbers;
  numbers.reserve(cards.size());
  for (const int index : cards) numbers.push_back(index + 1);
  return numbers;
}

// With no default case, a compiler that checks switches over enums can point out an enumerator
// added later; PLAYING leaves the switch for the last return. The words are part of the JSON the
// pages read.
const char* endId(GameEnd end) {
  switch (end) {
    case GameEnd::OVER:
      return "over";
    case GameEnd::ABANDONED:
      return "abandoned";
    case GameEnd::NIGHT_OVER:
      return "night-over";
    case GameEnd::PLAYING:
      break;
  }
  return "playing";
}

const char* timerId(TimerState timer) {
  switch (timer) {
    case TimerState::RUNNING:
      return "running";
    case TimerState::PAUSED:
      return "paused";
    case TimerState::HELD:
      return "held";
    case TimerState::OFF:
      break;
  }
  return "off";
}

// Lays out every place of the list as open first (call 0, no winners), then fills in those that
// fell. The result therefore has one entry per place, in list order, whatever order the prizes
// came in.
std::vector<PlaceShown> placesOf(const PrizeList& list, const std::vector<Prize>& prizes) {
  std::vector<PlaceShown> places;
  places.reserve(list.size());
  for (std::size_t at = 0; at < list.size(); ++at) {
    places.push_back({static_cast<int>(at) + 1, list[at], 0, {}});
  }
  for (const Prize& prize : prizes) {
    // Not range-checked: each prize's place must lie between 1 and the list's size, and `prizes`
    // must belong to the same game as `list`.
    PlaceShown& place = places[static_cast<std::size_t>(prize.place - 1)];
    place.call = prize.call;
    place.winners = prize.cards;
  }
  return places;
}

// Every game of the night, the current one last, each place with what it gave.
std::vector<RecordGame> recordOf(const Night& night, const std::optional<MoneyAt>& money) {
  std::vector<RecordGame> record;
  const auto add = [&](int number, const GameOpening& opening, const std::vector<Prize>& prizes,
                       bool abandoned, int calls) {
    RecordGame one{number, {}, abandoned, calls};
    for (PlaceShown& place : placesOf(opening.prizes, prizes)) {
      // Stays nothing when the night has no money or the account has no such game, which differs
      // from 0, the sum of a game in the account whose place gave nothing.
      std::optional<Kurus> amount;
      // The account's games are indexed by game number less one: game 3 is games[2].
      const auto at = static_cast<std::size_t>(number - 1);
      if (money && at < money->account->games.size()) {
        // A place can have several winnings, one amount each: two of 2500 for place 1 add up to
        // 5000.
        Kurus sum = 0;
        for (const Winning& winning : money->account->games[at].winnings) {
          if (winning.place == place.place) sum += winning.amount;
        }
        amount = sum;
      }
      // The place is moved only now because the sum above still compares its number.
      one.places.push_back({std::move(place), amount});
    }
    record.push_back(std::move(one));
  };
  for (const GameBefore& before : night.earlier) {
    add(before.opening.number, before.opening, before.prizes, before.abandoned,
        static_cast<int>(before.calls.size()));
  }
  // The current game's list is taken from the game itself, into a copy of the opening, so that
  // `add` reads past and current games in the same way.
  GameOpening current = night.opening;
  current.prizes = night.game.prizeList();
  add(night.opening.number, current, night.game.prizes(), false, night.game.callCount());
  return record;
}

// Returns a reference, so the answer for a negative card or one beyond the span is a static empty
// string that outlives the call. The sign is tested before the cast, which would turn -1 into a
// huge index.
const std::string& nameOf(std::span<const std::string> names, int card) {
  static const std::string none;
  return card >= 0 && static_cast<std::size_t>(card) < names.size()
             ? names[static_cast<std::size_t>(card)]
             : none;
}

// The money of the cards of `scores` and of the named players among them.
MoneyState moneyOf(const MoneyAt& at, const std::vector<CardScore>& scores,
                   std::span<const std::string> names) {
  const NightAccount& account = *at.account;
  // The currency is copied into a string here, as MoneyAt only views it and the state may be kept
  // longer. The whole night's sums are filled in even when `scores` is empty.
  MoneyState money{std::string(at.currency), at.language,       {}, {}, account.paidIn, account.won,
                   account.notGiven,         account.leftToHost};
  // Collected in the order of `scores`, which must ascend by card: the binary search over the
  // players' cards below relies on it.
  std::vector<int> shown;
  for (const CardScore& score : scores) {
    shown.push_back(score.card);
    // The account's cards must be sorted by card for this search. It gives the first card not less
    // than the one sought, perhaps another card or the end, hence the test that follows; a card
    // without an account gets 0 won and 0 paid.
    const auto found =
        std::lower_bound(account.cards.begin(), account.cards.end(), score.card,
                         [](const CardAccount& one, int card) { return one.card < card; });
    const bool has = found != account.cards.end() && found->card == score.card;
    money.cards.push_back(
        {{score.card}, nameOf(names, score.card), has ? found->won : 0, has ? found->paid : 0});
  }
  for (const PlayerAccount& player : account.players) {
    // A player with one card is left out, since that card's own line already tells the same sums.
    // The test also guarantees that front() below has a card to give.
    if (player.key.empty() || player.cards.size() < 2) continue;
    // One card among the scores is enough to bring in the player, with all their cards and their
    // whole sums.
    const bool scored = std::any_of(player.cards.begin(), player.cards.end(), [&](int card) {
      return std::binary_search(shown.begin(), shown.end(), card);
    });
    if (!scored) continue;
    money.players.push_back(
        {player.cards, nameOf(names, player.cards.front()), player.won, player.paid});
  }
  return money;
}

// The names of the cards `state` shows.
std::map<int, std::string> namesShown(const ScreenState& state,
                                      std::span<const std::string> names) {
  std::map<int, std::string> shown;
  if (names.empty()) return shown;
  const auto add = [&](int card) {
    const std::string& name = nameOf(names, card);
    // A card that won several places comes by here several times; emplace keeps its first entry,
    // so each name is held once.
    if (!name.empty()) shown.emplace(card, name);
  };
  for (const PlaceShown& place : state.places) {
    for (const int card : place.winners) add(card);
  }
  // The scores are drawn with their names only at a game's end.
  if (state.end != GameEnd::PLAYING) {
    for (const CardScore& score : state.scores) add(score.card);
  }
  for (const RecordGame& game : state.record) {
    for (const RecordPlace& place : game.places) {
      for (const int card : place.place.winners) add(card);
    }
  }
  return shown;
}

// A share of the pot in hundredths of a percent as "50%", "12.5%" or "0.25%".
std::string shareText(int share) {
  // 1250 gives "12", then a rest of 50 gives ".5" with the last zero dropped: "12.5%". A rest
  // below 10 keeps its leading zero, so 1205 gives "12.05%".
  std::string text = std::to_string(share / 100);
  const int rest = share % 100;
  if (rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text + "%";
}

}  // namespace

ScreenState screenState(const Night& night, const NightShown& shown) {
  const Game& game = night.game;
  ScreenState state;
  state.game = night.opening.number;
  state.calls = game.callCount();
  state.places = placesOf(game.prizeList(), game.prizes());
  if (!game.prizes().empty()) state.newest = game.prizes().back().place;
  const bool ended = night.ended || shown.abandoned;
  // Left as nothing, rather than an empty list, without claims or after the end, so that "no
  // claims taken" differs from "no place can be won now".
  if (shown.claims && !ended) state.claimable = game.claimablePlaces(game.callCount());
  if (!ended) state.banner.assign(shown.news.begin(), shown.news.end());
  state.end = night.ended       ? GameEnd::NIGHT_OVER
              : shown.abandoned ? GameEnd::ABANDONED
              : game.isOver()   ? GameEnd::OVER
                                : GameEnd::PLAYING;
  // One list of prizes per game in playing order, the current one last, so that the scores include
  // what has fallen in the game still going on.
  std::vector<std::vector<Prize>> games;
  games.reserve(night.earlier.size() + 1);
  for (const GameBefore& before : night.earlier) games.push_back(before.prizes);
  games.push_back(game.prizes());
  state.scores = nightScores(games, night.bogeys);
  if (state.end == GameEnd::PLAYING) {
    std::erase_if(state.scores, [](const CardScore& score) { return score.wins.empty(); });
  }
  state.scoresFinal = night.ended;
  state.timer = shown.timer;
  if (night.ended) state.record = recordOf(night, shown.money);
  // The scores' money is drawn only at a game's end, so that a call while a game goes on sends
  // none of it.
  if (shown.money) {
    state.money = moneyOf(*shown.money,
                          state.end == GameEnd::PLAYING ? std::vector<CardScore>() : state.scores,
                          shown.names);
  }
  if (shown.programme) {
    const ProgrammeAt& at = *shown.programme;
    state.programme = ProgrammeState{at.games, at.next.prizes, at.next.money, at.repeats};
  }
  // Must come after the places, the end, the scores and the record are set, as the names are
  // picked from what those hold.
  state.names = namesShown(state, shown.names);
  state.namings = shown.namings;
  return state;
}

std::vector<int> newsAfter(std::vector<int> news, const EventChange& change) {
  switch (change.kind) {
    case EventKind::OPENING:
      news.clear();
      break;
    case EventKind::CALL:
    case EventKind::UNDO:
      // A call or an undo clears the news and then falls through to add what it gave itself. With
      // news [1, 2], a call giving place 3 leaves [3], while a claim giving places 2 and 3 leaves
      // [1, 2, 3].
      news.clear();
      [[fallthrough]];
    case EventKind::PLAY:
    case EventKind::CLAIM:
      for (const Prize& prize : change.given) addOnce(news, prize.place);
      break;
    case EventKind::DROP:
    case EventKind::BOGEY:
    case EventKind::END:
    case EventKind::NAME:
      break;
  }
  return news;
}

std::string screenJson(const ScreenState& state) {
  // Begun as an array on purpose: a default json value is null, and a game without places would
  // then be sent as null instead of []. The ordered type writes keys in the order they are added.
  nlohmann::ordered_json places = nlohmann::ordered_json::array();
  for (const PlaceShown& place : state.places) {
    places.push_back({{"place", place.place},
                      {"kind", prizeId(place.kind)},
                      {"call", place.call},
                      {"winners", printed(place.winners)}});
  }
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (const CardScore& score : state.scores) {
    nlohmann::ordered_json wins = nlohmann::ordered_json::array();
    for (const Win& win : score.wins) {
      wins.push_back({{"game", win.game}, {"kind", prizeId(win.kind)}});
    }
    scores.push_back({{"card", score.card + 1}, {"wins", wins}, {"bogeys", score.bogeys}});
  }
  nlohmann::ordered_json json = {
      {"game", state.game},     {"calls", state.calls},       {"places", places},
      {"newest", state.newest}, {"banner", state.banner},     {"end", endId(state.end)},
      {"scores", scores},       {"final", state.scoresFinal}, {"timer", timerId(state.timer)}};
  if (!state.names.empty()) {
    nlohmann::ordered_json names = nlohmann::ordered_json::object();
    // The map runs by card index, so the keys come out in numeric order, "2" before "10", which
    // sorting them as text would not give.
    for (const auto& [card, name] : state.names) names[std::to_string(card + 1)] = name;
    json["names"] = std::move(names);
  }
  if (state.namings > 0) json["namings"] = state.namings;
  // Reads state.money without a test, so it may be called only where the money is known to be
  // there, as in the money block and for the record's amounts.
  const auto amount = [&](Kurus kurus) {
    return formatAmount(kurus, state.money->currency, state.money->language);
  };
  if (state.money) {
    // A card's line leaves its name to "names"; a player's names the player.
    const auto lines = [&](const std::vector<MoneyLine>& from, bool named) {
      nlohmann::ordered_json all = nlohmann::ordered_json::array();
      for (const MoneyLine& line : from) {
        nlohmann::ordered_json one = {{"cards", printed(line.cards)}};
        if (named) one["name"] = line.name;
        one["won"] = amount(line.won);
        one["paid"] = amount(line.paid);
        // Negative for a card or player that paid more than it won: 0 won and 250 paid gives -250.
        one["balance"] = amount(line.won - line.paid);
        all.push_back(std::move(one));
      }
      return all;
    };
    json["money"] = {{"cards", lines(state.money->cards, false)},
                     {"players", lines(state.money->players, true)},
                     {"paidIn", amount(state.money->paidIn)},
                     {"won", amount(state.money->won)},
                     {"notGiven", amount(state.money->notGiven)},
                     {"leftToHost", amount(state.money->leftToHost)}};
  }
  if (state.programme) {
    const ProgrammeState& programme = *state.programme;
    nlohmann::ordered_json next = nlohmann::ordered_json::array();
    for (std::size_t at = 0; at < programme.next.size(); ++at) {
      // The list of money may be shorter than the list of prizes; a place beyond its end takes a
      // default PrizeMoney.
      const PrizeMoney money =
          at < programme.nextMoney.size() ? programme.nextMoney[at] : PrizeMoney{};
      std::string worth;
      if (money.form == PrizeMoney::Form::FIXED) {
        // A programme can have fixed amounts while the night itself carries no money; they are
        // then written without a symbol, in the English form.
        worth = formatAmount(money.amount, state.money ? state.money->currency : "",
                             state.money ? state.money->language : Language::ENGLISH);
      } else if (money.form == PrizeMoney::Form::SHARE) {
        worth = shareText(money.share);
      }
      next.push_back({{"kind", prizeId(programme.next[at])}, {"amount", worth}});
    }
    json["programme"] = {
        {"games", programme.games}, {"next", next}, {"repeats", programme.repeats}};
  }
  if (!state.record.empty()) {
    nlohmann::ordered_json record = nlohmann::ordered_json::array();
    for (const RecordGame& game : state.record) {
      nlohmann::ordered_json gamePlaces = nlohmann::ordered_json::array();
      for (const RecordPlace& one : game.places) {
        nlohmann::ordered_json place = {{"place", one.place.place},
                                        {"kind", prizeId(one.place.kind)},
                                        {"call", one.place.call},
                                        {"winners", printed(one.place.winners)}};
        // Needs both: the amount itself, and the night's money for the currency and language to
        // write it in.
        if (one.amount && state.money) place["amount"] = amount(*one.amount);
        gamePlaces.push_back(std::move(place));
      }
      record.push_back({{"game", game.game},
                        {"abandoned", game.abandoned},
                        {"calls", game.calls},
                        {"places", gamePlaces}});
    }
    json["record"] = std::move(record);
  }
  // An indent of -1 keeps everything on one line, and false leaves letters such as "ş" as UTF-8
  // instead of escapes. With `replace`, a name holding invalid UTF-8 gets replacement characters
  // where the default handler would throw.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tombala::call
