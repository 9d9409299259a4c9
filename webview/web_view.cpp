// The night's events as the room's screens follow them: cards numbered as printed, each prize
// an event of its own after the call, undo or play that gave it, each game opened by its own.
#include "web_view.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "card_shape.h"
#include "card_token.h"
#include "messages.h"
#include "night_money.h"
#include "session.h"

namespace tombala::call {
namespace {

// The game counts cards from 0 and the printed cards count from 1, so {0, 16} becomes {1, 17}. The
// order is kept, and an empty list stays empty.
std::vector<int> printed(const std::vector<int>& cards) {
  std::vector<int> numbers;
  numbers.reserve(cards.size());
  for (const int index : cards) numbers.push_back(index + 1);
  return numbers;
}

}  // namespace

// The lookup given to the server captures this and can be run by the server's threads. server_ is
// declared last in the class, so cardsMutex_ and cards_ exist before it starts and are destroyed
// only after it: keep it last.
WebView::WebView(web::ServerOptions options, std::string setCode, speech::Speaker* speaker,
                 web::ClaimDesk desk)
    : server_(
          std::move(options), [this](long long number) { return card(number); }, std::move(setCode),
          speaker, std::move(desk)) {}

WebView::~WebView() = default;

void WebView::setHistory(const CardSet& cards, const LoadedGame& loaded) {
  // Only kept here: opened() replays it and then drops it. A second call before that replaces the
  // first.
  history_.emplace(History{cards, loaded.header, nightEvents(loaded)});
}

// Copies the cells out under the lock, so the caller holds nothing of cards_ once closed() or the
// next opened() changes it.
std::optional<cardfile::Card> WebView::card(long long number) {
  const std::lock_guard lock(cardsMutex_);
  // The range is checked on the long long, before the cast to int below, so that a huge number
  // cannot wrap round to a card that exists.
  if (!cards_ || number < 1 || number > cards_->size()) return std::nullopt;
  const int index = static_cast<int>(number - 1);
  cardfile::Card card{};
  for (int row = 0; row < cardfile::ROWS; ++row) {
    for (int column = 0; column < cardfile::COLUMNS; ++column) {
      card[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          cards_->cell(index, row, column);
    }
  }
  return card;
}

void WebView::postPrizes(std::span<const Prize> prizes, const Game& game) {
  for (const Prize& prize : prizes) {
    // The event carries the game's call count as it is now; claimed() takes prize.call instead, as
    // a claimed place may have fallen at an earlier call.
    web::GameEvent event{web::EventType::PRIZE,
                         game.callCount(),
                         0,
                         prize.kind,
                         printed(prize.cards),
                         prize.place,
                         prizeOrdinal(game.prizeList(), prize.place)};
    event.names = namesOf(prize.cards);
    server_.post(std::move(event));
  }
}

// Gives one entry a card, in the order of `cards`, so that names and cards pair up by position:
// with 10 names, cards {2, 40} give the third name and an empty one. Before the first nightShown()
// there are no names to give and the whole list is empty.
std::vector<std::string> WebView::namesOf(const std::vector<int>& cards) const {
  std::vector<std::string> names;
  if (!namesPosted_) return names;
  for (const int card : cards) {
    const auto at = static_cast<std::size_t>(card);
    names.push_back(at < namesPosted_->size() ? (*namesPosted_)[at] : std::string());
  }
  return names;
}

void WebView::postCards(web::EventType type, const std::vector<int>& cards) {
  // The zeros and FIRST_CINKO only fill fields for which a play or a drop has no value.
  server_.post({type, 0, 0, PrizeKind::FIRST_CINKO, printed(cards)});
}

// Posted even when no card is in play, with an empty list.
void WebView::postInPlay(const Game& game) {
  std::vector<int> inPlay;
  for (int index = 0; index < game.cards().size(); ++index) {
    if (game.isInPlay(index)) inPlay.push_back(index);
  }
  postCards(web::EventType::PLAY, inPlay);
}

void WebView::postOpening(const GameOpening& opening) {
  web::GameEvent event{web::EventType::GAME, 0, 0, PrizeKind::FIRST_CINKO, {}};
  event.game = opening.number;
  event.prizes = opening.prizes;
  server_.post(event);
}

// The night's run before, event by event on a night of its own (the fold that the log's
// replay and the session's play go through), shown as the session showed it then.
void WebView::replayHistory() {
  History& history = *history_;
  // By the room's rules too: a game by claims gives its prizes only to the claims it replays.
  Night night = startNight(CardSet(history.cards), history.header);
  postOpening(night.opening);
  postInPlay(night.game);
  // Each change goes through this view with the game as it stood at that event, so a replayed
  // night posts by the same methods as a live one.
  replayNight(night, history.events, [this](const Night& now, const EventChange& change) {
    showChange(*this, now.game, change);
  });
  // `history` dangles from here on. The night below was started on its own copy of the cards.
  history_.reset();
  // What the run before told is no news to this one.
  bannerEnds_ = {};
  nightShown(night);
}

NightAdds WebView::sessionAdds(const Night& night) const {
  NightAdds adds;
  adds.names = night.names;
  adds.account = accountOf(night);
  adds.currency = currency_;
  if (programme_) {
    // The programme is asked for the game after the current one: during game 3, what is passed on
    // is game 4's prizes.
    const ProgrammeGame next = programmeGame(*programme_, night.opening.number + 1);
    adds.programme =
        ProgrammeAt{static_cast<int>(programme_->size()), next.game.prizes, next.repeated};
  }
  return adds;
}

// Brings names, screen state, claims and card pages up to date, in that order: the count of
// namings goes into the screen state, and the claims are read from it. The adds come from the
// function set by setNightAdds() if there is one, else from the session's own.
void WebView::nightShown(const Night& night) {
  NightAdds adds = adds_ ? adds_(night) : sessionAdds(night);
  const Language language = messagesLanguage();
  // The comparison with both ends given also sees a change of length, such as a name added at the
  // end.
  if (!namesPosted_ || !std::equal(namesPosted_->begin(), namesPosted_->end(), adds.names.begin(),
                                   adds.names.end())) {
    // The first list is no change: namings_ stays 0 for it and becomes 1 when a later list
    // differs.
    if (namesPosted_) ++namings_;
    // A new vector takes the place of the old one, which is never altered: the server's thread may
    // still be reading it through its own pointer.
    namesPosted_ =
        std::make_shared<const std::vector<std::string>>(adds.names.begin(), adds.names.end());
  }
  NightShown shown;
  shown.news = news_;
  shown.namings = namings_;
  shown.claims = night.game.rules().claims;
  shown.timer = timerState_;
  shown.names = adds.names;
  // MoneyAt points into adds.account, so the account may be moved away only after screenState()
  // has run, as the last statement here does.
  if (adds.account) shown.money = MoneyAt{&*adds.account, adds.currency, language};
  shown.programme = adds.programme;
  shown_ = screenState(night, shown);
  std::optional<ClaimsShown> claims;
  if (shown_->claimable) claims = ClaimsShown{shown_->game, *shown_->claimable};
  ScreenShown screen{screenJson(*shown_), bannerEnds_};
  // A change that the pages draw nothing of (a bogey while the game goes on, a card that was
  // in play already) sends no frame: each one goes to every stream.
  const bool same = screen_ && claims == claims_ && screen.json == screen_->json &&
                    screen.bannerEnds == screen_->bannerEnds;
  // Both are stored before postState(), which copies them from the members.
  claims_ = std::move(claims);
  screen_ = std::move(screen);
  if (!same) postState();
  // Posted even when the frame is the same, since the card pages' answers are built from names and
  // account and not from the frame.
  server_.postCardNight(cardNights(namesPosted_, std::move(adds.account), adds.currency, language,
                                   night.game.cards().size()));
}

void WebView::keepNews(EventKind kind, std::span<const Prize> given) {
  EventChange change;
  change.kind = kind;
  change.given.assign(given.begin(), given.end());
  news_ = newsAfter(std::move(news_), change);
  // An event with prizes restarts the banner's time, whatever its kind. A call or undo without any
  // ends it at once, while a play or claim without any leaves a running banner alone.
  if (!given.empty()) {
    bannerEnds_ = std::chrono::steady_clock::now() + BANNER_SECONDS;
  } else if (kind == EventKind::CALL || kind == EventKind::UNDO) {
    bannerEnds_ = {};
  }
}

void WebView::opened(const Game& game, const SessionInfo& info) {
  // Set before the replay, which ends in nightShown(): sessionAdds() reads both there.
  currency_ = info.currency;
  programme_ = info.programme;
  if (history_) {
    replayHistory();
  } else {
    postOpening(info.opening);
    postInPlay(game);
  }
  // The lock is taken only for the copy, after all the posting, so card lookups do not wait for a
  // long replay.
  const std::lock_guard lock(cardsMutex_);
  cards_ = game.cards();
}

void WebView::nextGame(const Game& /*game*/, const GameOpening& opening, bool abandoned) {
  if (abandoned) {
    web::GameEvent event{web::EventType::ABANDONED, 0, 0, PrizeKind::FIRST_CINKO, {}};
    // The opening is already the new game's: when game 4 opens, the abandoned one is 3. Its event
    // goes out before the opening.
    event.game = opening.number - 1;
    server_.post(event);
  }
  postOpening(opening);
  news_.clear();
  bannerEnds_ = {};
}

// The number is posted before the prizes it gave. The game must already hold the call, as
// calls().back() needs at least one.
void WebView::called(const Game& game, std::span<const Prize> prizes) {
  server_.post(
      {web::EventType::CALL, game.callCount(), game.calls().back(), PrizeKind::FIRST_CINKO, {}});
  postPrizes(prizes, game);
  keepNews(EventKind::CALL, prizes);
}

// Prizes taken back get no event of their own; only those given by the undo are posted after it.
void WebView::undone(const Game& game, int call, int number, std::span<const Prize> /*takenBack*/,
                     std::span<const Prize> given) {
  server_.post({web::EventType::UNDO, call, number, PrizeKind::FIRST_CINKO, {}});
  postPrizes(given, game);
  keepNews(EventKind::UNDO, given);
}

void WebView::played(const Game& game, const std::vector<int>& cards,
                     std::span<const Prize> prizes) {
  postCards(web::EventType::PLAY, cards);
  postPrizes(prizes, game);
  keepNews(EventKind::PLAY, prizes);
}

void WebView::claimed(const Game& game, std::span<const Prize> prizes) {
  // Each place with every card that won it so far, so that a card joining a place already
  // fallen reaches the pages with the winners before it.
  for (const Prize& given : prizes) {
    // The prizes passed in only say which places changed; the winners come from the game's own
    // list. If card 3 won place 1 and card 8 joins it, the event lists both, with the call kept
    // for that place.
    for (const Prize& prize : game.prizes()) {
      if (prize.place != given.place) continue;
      web::GameEvent event{web::EventType::PRIZE,
                           prize.call,
                           0,
                           prize.kind,
                           printed(prize.cards),
                           prize.place,
                           prizeOrdinal(game.prizeList(), prize.place)};
      event.names = namesOf(prize.cards);
      server_.post(std::move(event));
    }
  }
  keepNews(EventKind::CLAIM, prizes);
}

void WebView::dropped(const Game& /*game*/, const std::vector<int>& cards) {
  postCards(web::EventType::DROP, cards);
}

void WebView::closed(const Game& /*game*/, Ending ending) {
  // Any other ending posts no event, but the cards are dropped either way, so that card() finds
  // none.
  if (ending == Ending::QUIT) {
    server_.post({web::EventType::NIGHT_OVER, 0, 0, PrizeKind::FIRST_CINKO, {}});
  }
  const std::lock_guard lock(cardsMutex_);
  cards_.reset();
}

void WebView::timerChanged(TimerState state, std::chrono::steady_clock::duration left) {
  timerState_ = state;
  // The time left becomes a fixed due time, so that each frame can work out its own remainder when
  // it is sent.
  timerDue_ = std::chrono::steady_clock::now() + left;
  // The timer's state is part of what the screens draw too.
  if (shown_) {
    shown_->timer = state;
    screen_->json = screenJson(*shown_);
  }
  postState();
}

void WebView::saidAgain(const Game& game) {
  // The count goes on across calls and games: 23 said twice and then 40 once gives 1, 2, 3.
  // Starting again at 1 for 40 could repeat the last "said" a page saw, and it would stay silent.
  again_ = SaidAgain{game.calls().back(), again_ ? again_->count + 1 : 1,
                     std::chrono::steady_clock::now()};
  postState();
}

void WebView::postState() {
  // Everything is captured by value, so the function can run later on another thread while the
  // session changes the members. Only `now` comes from the caller.
  server_.postState([state = timerState_, due = timerDue_, again = again_, claims = claims_,
                     screen = screen_](std::chrono::steady_clock::time_point now) {
    return stateJson(state, due, again, now, claims, screen);
  });
}

namespace {

// The seconds from `from` to `to` in whole tenths, rounded down and never below 0, as "7.2":
// by hand, as the locale set up might write a decimal comma.
std::string tenthsText(std::chrono::steady_clock::time_point from,
                       std::chrono::steady_clock::time_point to) {
  // Whole division drops the rest: 7290 ms is 72 tenths, written "7.2", and 40 ms is "0.0".
  const long long tenths = std::max<long long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count() / 100, 0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string stateJson(TimerState state, std::chrono::steady_clock::time_point due,
                      const std::optional<SaidAgain>& again,
                      std::chrono::steady_clock::time_point now,
                      const std::optional<ClaimsShown>& claims,
                      const std::optional<ScreenShown>& screen) {
  std::string json = timerJson(state, due, now);
  if (again) {
    // Each part takes off the closing brace, adds its fields and puts the brace back, so every
    // text built so far must end in exactly that brace.
    json.pop_back();
    json += R"(,"again":)" + std::to_string(again->number) + R"(,"said":)" +
            std::to_string(again->count) + R"(,"ago":)" + tenthsText(again->at, now) + "}";
  }
  if (claims) {
    json.pop_back();
    json += R"(,"claims":)" + claimsJson(*claims) + "}";
  }
  if (screen) {
    // The two times run opposite ways: "ago" counts from the past to `now`, "bannerFor" from `now`
    // to the end ahead.
    json.pop_back();
    json += R"(,"screen":)" + screen->json + R"(,"bannerFor":)" +
            tenthsText(now, screen->bannerEnds) + "}";
  }
  return json;
}

std::string claimsJson(const ClaimsShown& claims) {
  std::string json = R"({"game":)" + std::to_string(claims.game) + R"(,"places":[)";
  for (const ClaimablePlace& place : claims.places) {
    // The last character tells whether a comma is due: '[' right after the list opens, '}' after a
    // place. The winners below use '[' in the same way.
    if (json.back() == '}') json += ',';
    json += R"({"place":)" + std::to_string(place.place) + R"(,"kind":")" +
            std::string(prizeId(place.kind)) + R"(","winners":[)";
    for (const int card : place.winners) {
      if (json.back() != '[') json += ',';
      json += std::to_string(card + 1);
    }
    json += "]}";
  }
  return json + "]}";
}

std::string timerJson(TimerState state, std::chrono::steady_clock::time_point due,
                      std::chrono::steady_clock::time_point now) {
  switch (state) {
    case TimerState::RUNNING:
    case TimerState::HELD:  // the board counts down to the held call as to any other
      return R"({"type":"timer","state":"running","in":)" + tenthsText(now, due) + "}";
    case TimerState::PAUSED:
      return R"({"type":"timer","state":"paused"})";
    case TimerState::OFF:
      break;
  }
  return R"({"type":"timer","state":"off"})";
}

web::Server::CardNightJson cardNights(std::shared_ptr<const std::vector<std::string>> names,
                                      std::optional<NightAccount> account, std::string currency,
                                      Language language, long long count) {
  // What the cards' own pages ask for, held for the server's thread: the account, and where
  // each card with a player of several cards finds it.
  struct Own {
    std::shared_ptr<const std::vector<std::string>> names;
    std::optional<NightAccount> account;
    std::unordered_map<int, std::size_t> playerOf;
    std::string currency;
    Language language = Language::ENGLISH;
    long long count = 0;
  };
  auto own = std::make_shared<Own>();
  // Null becomes an empty list, so the function returned can read names without testing the
  // pointer.
  own->names = names ? std::move(names) : std::make_shared<const std::vector<std::string>>();
  own->currency = std::move(currency);
  own->language = language;
  own->count = count;
  if (account) {
    // Moved in first, as playerOf then holds positions in this very list of players.
    own->account = std::move(*account);
    for (std::size_t at = 0; at < own->account->players.size(); ++at) {
      const PlayerAccount& player = own->account->players[at];
      // For a player with a single card the totals would only repeat the card's own line.
      if (player.key.empty() || player.cards.size() < 2) continue;
      // emplace keeps the first player found, should a card stand under two.
      for (const int card : player.cards) own->playerOf.emplace(card, at);
    }
  }
  return [own = std::shared_ptr<const Own>(std::move(own))](long long number) {
    if (number < 1 || number > own->count) return std::string();
    CardNight mine;
    mine.card = static_cast<int>(number - 1);
    if (static_cast<std::size_t>(mine.card) < own->names->size()) {
      mine.name = (*own->names)[static_cast<std::size_t>(mine.card)];
    }
    if (own->account) {
      const std::vector<CardAccount>& cards = own->account->cards;
      // The binary search needs the account's cards in ascending order of index.
      const auto found =
          std::lower_bound(cards.begin(), cards.end(), mine.card,
                           [](const CardAccount& one, int index) { return one.card < index; });
      // A card the account lacks gets zero amounts and not a missing entry, so in a night with
      // money every card has its line.
      mine.money =
          found != cards.end() && found->card == mine.card ? *found : CardAccount{mine.card, 0, 0};
      if (const auto player = own->playerOf.find(mine.card); player != own->playerOf.end()) {
        mine.player = own->account->players[player->second];
      }
    }
    return cardNightJson(mine, own->currency, own->language);
  };
}

std::string cardNightJson(const CardNight& night, std::string_view currency, Language language) {
  const auto line = [&](const std::vector<int>& cards, Kurus won, Kurus paid) {
    // The balance is won less paid, so it is negative for a card that cost more than it won. The
    // ordered JSON writes the keys in the order given here.
    return nlohmann::ordered_json{{"cards", printed(cards)},
                                  {"won", formatAmount(won, currency, language)},
                                  {"paid", formatAmount(paid, currency, language)},
                                  {"balance", formatAmount(won - paid, currency, language)}};
  };
  nlohmann::ordered_json json = {{"card", night.card + 1}, {"name", night.name}};
  // A single card goes in as a list of one, so that "money" and "player" have the same shape.
  if (night.money) json["money"] = line({night.card}, night.money->won, night.money->paid);
  if (night.player)
    json["player"] = line(night.player->cards, night.player->won, night.player->paid);
  // With -1 the text stays on one line. Bytes in a name that are not valid UTF-8 are written as
  // the replacement character; by default dump() would throw on them.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

web::KeyCheck keyCheck(const keys::Secret& secret, std::string setCode, long long cardCount) {
  // Keeps its own copies of the secret and set code, and works out the card's key afresh at each
  // check. Text that does not parse as a key is refused before that.
  return [secret, setCode = std::move(setCode), cardCount](long long card, std::string_view key) {
    if (card < 1 || card > cardCount) return false;
    const std::optional<keys::CardKey> typed = keys::parseKey(key);
    return typed && keys::sameKey(keys::cardKey(secret, setCode, card), *typed);
  };
}

web::ClaimDesk claimDesk(const keys::Secret& secret, std::string setCode, long long cardCount,
                         ClaimInbox& inbox, std::string night) {
  // The set code is copied here, as it is moved into keyCheck() further down.
  web::TokenOf tokenOf = [secret, setCode, night = std::move(night)](long long card) {
    return keys::cardToken(secret, setCode, night, card);
  };
  // Holds a copy of tokenOf, so that both work after the original is moved into the desk. The
  // range comes first: a number outside the file is refused before any token is worked out.
  web::TokenCheck tokenFits = [tokenOf, cardCount](long long card, std::string_view token) {
    return card >= 1 && card <= cardCount && keys::sameToken(tokenOf(card), token);
  };
  return {keyCheck(secret, std::move(setCode), cardCount),
          [&inbox](const web::ClaimRequest& claim, web::ClaimAnswer answer) {
            inbox.push(claim, std::move(answer));
          },
          std::move(tokenOf), std::move(tokenFits)};
}

std::string gameName(const LogHeader& header) {
  return header.game.empty() ? newGameName() : header.game;
}

}  // namespace tombala::call
