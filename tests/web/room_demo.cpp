// A test-only program for the browser test: serves a night of the seeded game of
// synthetic_game.h on 127.0.0.1 and posts its events as told on standard input, one command a
// line:
//   calls K      post the game's events through call K (and the prizes it plays for)
//   undo         take the last call back (the next "calls" calls it again)
//   play N, drop N   put card N in play or take it out
//   next [LIST]  open the next game of the night for LIST (default prizes without), calling
//                the seeded order again from its first call
//   abandon      the host gives the game up;  night-over   the night ends
//   name N TEXT  card N named TEXT (the rest of the line; nothing: no name)
//   price AMOUNT [CURRENCY]   the night has a price (parseAmount's), which the pages' money
//                counts for every game: each card in play at a game's first call pays it
//   programme N LIST   the night has a programme of N games, the next being LIST
//   key N        prints "key K7Q2-M9XD", card N's key (as printed) in a room with claims
//   timer running S, timer paused, timer off   post the caller's timer state (S seconds to the
//                next call), as a state frame without an id
// The game is the caller's own (call::Game) on the cards, giving its prizes by itself; the state
// frame after each command holds what the pages draw (call::screenState), in a room with claims
// the places claimable now too; LIST of next and programme may carry amounts
// (parsePricedPrizes). Every game opens with its game event and a play of every card.
// It prints "port P" once listening and "done N" (the commands done so far) after each command;
// the end of the input or "quit" ends it. Usage: room_demo PORT CALLS [en|tr|- [CARDFILE [GAME
// [ROOM]]]] (PORT 0 picks a free port; a language makes /say/ speak and the pages use it; CARDFILE
// names another reference card file than seed-1-40-cards.txt; GAME is the night's name,
// "game 1" without it; ROOM "claims" takes claims, "taps" has the players mark, "claims+taps"
// both). With claims the keys are those of a fixed secret (32 bytes of 7), the phones' tokens
// those of the secret and GAME, and the game's answer is simple: a claim holds for card 17
// (the seeded first çinko's) and for no other, answered at once from a thread of its own.

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "card_key.h"
#include "card_token.h"
#include "messages.h"
#include "player_name.h"
#include "priced_prizes.h"
#include "screen_state.h"
#include "server.h"
#include "speech.h"
#include "synthetic_game.h"
#include "web_view.h"

namespace {

using tombala::PrizeKind;
using tombala::PrizeList;
using tombala::call::LogEvent;
using tombala::web::EventType;
using tombala::web::GameEvent;

// Plays the night on the caller's own night (call::Night, changed by call::apply) over the
// seeded calls, and posts its events to `server` as the caller's web view does, each followed
// by the state frame of what the pages draw (call::screenState) and each card's own night.
class Night {
 public:
  Night(tombala::web::Server& server, const tombala::testing::SyntheticGame& seeded)
      : server_(server),
        night_(tombala::call::Game(tombala::call::CardSet()), tombala::call::GameOpening{}) {
    for (const tombala::cardfile::Card& card : seeded.cards) cards_.add(card);
    for (const GameEvent& event : seeded.events) {
      if (event.type == EventType::CALL) order_.push_back(event.number);
    }
  }

  // Opens the next game (the first when none is open) for `list`, every card in play.
  void open(const tombala::call::PricedPrizes& list, bool claims) {
    using tombala::call::GameOpening;
    std::vector<tombala::call::GameBefore> before = night_.earlier;
    std::vector<int> bogeys = night_.bogeys;
    GameOpening opening;
    if (number_ > 0) {
      before.push_back({night_.opening, night_.game.prizes(), abandoned_ || !night_.game.isOver(),
                        night_.game.calls()});
      played_.push_back(pricedGame());
      opening.number = night_.opening.number + 1;
    }
    ++number_;
    opening.prizes = list.prizes;
    claims_ = claims;
    night_ = tombala::call::Night(
        tombala::call::Game(tombala::call::CardSet(cards_), std::nullopt, list.prizes), opening,
        std::move(before), std::move(bogeys));
    list_ = list;
    paying_.clear();
    news_.clear();
    abandoned_ = false;
    GameEvent event{EventType::GAME, 0, 0, PrizeKind::FIRST_CINKO, {}};
    event.game = number_;
    event.prizes = list.prizes;
    server_.post(event);
    GameEvent play{EventType::PLAY, 0, 0, PrizeKind::FIRST_CINKO, {}};
    for (int card = 1; card <= cards_.size(); ++card) play.cards.push_back(card);
    server_.post(play);
  }

  void callThrough(int calls) {
    const tombala::call::Game& game = night_.game;
    while (game.callCount() < calls && !game.isOver()) {
      if (game.callCount() == 0) {
        for (int card = 0; card < game.cards().size(); ++card) {
          if (game.isInPlay(card)) paying_.push_back(card);
        }
      }
      show(LogEvent::call(order_[static_cast<std::size_t>(game.callCount())]));
    }
  }

  void undo() {
    if (night_.game.callCount() > 0) show(LogEvent::undo());
    if (night_.game.callCount() == 0) paying_.clear();
  }

  void cards(EventType type, int card) {
    const std::vector<int> index{card - 1};
    show(type == EventType::PLAY ? LogEvent::play(index) : LogEvent::drop(index));
  }

  void end(EventType type) {
    GameEvent event{type, 0, 0, PrizeKind::FIRST_CINKO, {}};
    event.game = number_;
    server_.post(event);
    if (type == EventType::ABANDONED) {
      abandoned_ = true;
    } else {
      tombala::call::apply(night_, tombala::call::NightEvent::end());
    }
  }

  void timer(tombala::call::TimerState state, std::chrono::steady_clock::time_point due) {
    timer_ = state;
    due_ = due;
  }

  // Card `card` (as printed) named `name`, the empty name taking it away.
  void name(int card, const std::string& name) {
    if (card < 1 || card > cards_.size()) return;
    names_.resize(static_cast<std::size_t>(cards_.size()));
    names_[static_cast<std::size_t>(card - 1)] = name;
    ++namings_;
  }

  // The night's price from the next game on; the current one's too while it has no call.
  void price(tombala::call::Kurus price, std::string currency) {
    price_ = price;
    currency_ = std::move(currency);
  }

  void programme(int games, tombala::call::PricedPrizes next) {
    programme_ = tombala::call::ProgrammeAt{games, std::move(next), false};
  }

  // Tells no banner until the next prize.
  void forgetNews() { bannerEnds_ = {}; }

  // Posts the state frame of what the pages draw now, and each card's own night.
  void postState() {
    tombala::call::NightShown shown;
    shown.news = news_;
    shown.claims = claims_;
    shown.abandoned = abandoned_;
    shown.timer = timer_;
    shown.names = names_;
    shown.namings = namings_;
    std::optional<tombala::call::NightAccount> account;
    if (price_) {
      std::vector<tombala::call::PaidGame> games = played_;
      games.push_back(pricedGame());
      std::vector<std::string> keys;
      keys.reserve(names_.size());
      for (const std::string& name : names_) keys.push_back(tombala::call::nameKey(name));
      account = tombala::call::nightAccount(games, keys);
      shown.money = tombala::call::MoneyAt{&*account, currency_, tombala::messagesLanguage()};
    }
    shown.programme = programme_;
    const tombala::call::ScreenState state = tombala::call::screenState(night_, shown);
    std::optional<tombala::call::ClaimsShown> claims;
    if (state.claimable) claims = tombala::call::ClaimsShown{number_, *state.claimable};
    const tombala::call::ScreenShown screen{tombala::call::screenJson(state), bannerEnds_};
    server_.postState(
        [timer = timer_, due = due_, claims, screen](std::chrono::steady_clock::time_point now) {
          return tombala::call::stateJson(timer, due, std::nullopt, now, claims, screen);
        });
    server_.postCardNight(tombala::call::cardNights(
        std::make_shared<const std::vector<std::string>>(names_), std::move(account), currency_,
        tombala::messagesLanguage(), cards_.size()));
  }

 private:
  static std::vector<int> printed(const std::vector<int>& cards) {
    std::vector<int> numbers;
    numbers.reserve(cards.size());
    for (const int index : cards) numbers.push_back(index + 1);
    return numbers;
  }

  // The current game as the night's money counts it.
  tombala::call::PaidGame pricedGame() const {
    return {list_, price_.value_or(0), paying_, night_.game.prizes()};
  }

  void show(const LogEvent& event) {
    using tombala::call::EventKind;
    const tombala::call::EventChange change =
        tombala::call::apply(night_, tombala::call::NightEvent::of(event));
    const tombala::call::Game& game = night_.game;
    if (change.kind == EventKind::CALL || change.kind == EventKind::UNDO) {
      server_.post({change.kind == EventKind::CALL ? EventType::CALL : EventType::UNDO,
                    change.call,
                    change.number,
                    PrizeKind::FIRST_CINKO,
                    {}});
    } else {
      server_.post({change.kind == EventKind::PLAY ? EventType::PLAY : EventType::DROP, 0, 0,
                    PrizeKind::FIRST_CINKO, printed(change.cards)});
    }
    for (const tombala::call::Prize& prize : change.given) {
      GameEvent given{EventType::PRIZE,
                      game.callCount(),
                      0,
                      prize.kind,
                      printed(prize.cards),
                      prize.place,
                      tombala::prizeOrdinal(game.prizeList(), prize.place)};
      server_.post(given);
    }
    news_ = tombala::call::newsAfter(std::move(news_), change);
    if (!change.given.empty()) {
      bannerEnds_ = std::chrono::steady_clock::now() + tombala::call::BANNER_SECONDS;
    } else if (change.kind == EventKind::CALL || change.kind == EventKind::UNDO) {
      bannerEnds_ = {};
    }
  }

  tombala::web::Server& server_;
  tombala::call::CardSet cards_;
  std::vector<int> order_;  // the seeded calls
  tombala::call::Night night_;
  int number_ = 0;
  // The pages show the places claimable, as in a room by claims; the game gives its prizes by
  // itself all the same.
  bool claims_ = false;
  std::vector<int> news_;
  std::chrono::steady_clock::time_point bannerEnds_{};
  bool abandoned_ = false;
  tombala::call::TimerState timer_ = tombala::call::TimerState::OFF;
  std::chrono::steady_clock::time_point due_{};
  std::vector<std::string> names_;
  int namings_ = 0;
  std::optional<tombala::call::Kurus> price_;
  std::string currency_;
  tombala::call::PricedPrizes list_;
  std::vector<int> paying_;  // the cards in play at the current game's first call
  std::vector<tombala::call::PaidGame> played_;  // the games before, for the money
  std::optional<tombala::call::ProgrammeAt> programme_;
};

// The prizes `list` writes with their amounts, the default prizes for an empty or bad one.
tombala::call::PricedPrizes pricedOr(const std::string& list) {
  if (!list.empty()) {
    auto read = tombala::call::parsePricedPrizes(list, true);
    if (read) return *read;
  }
  return tombala::call::withoutMoney(tombala::defaultPrizes());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: room_demo PORT CALLS [en|tr|- [CARDFILE [GAME]]]\n";
    return 2;
  }
  const tombala::testing::SyntheticGame game =
      argc > 4 ? tombala::testing::syntheticGame(argv[4]) : tombala::testing::syntheticGame();
  std::unique_ptr<tombala::speech::Speaker> speaker;
  tombala::web::ServerOptions options;
  if (argc > 3 && std::string(argv[3]) != "-") {
    tombala::setUpMessages(tombala::languageNamed(argv[3]).value_or(tombala::Language::ENGLISH),
                           TOMBALA_CATALOGUES);
    speaker = std::make_unique<tombala::speech::Speaker>();
  }
  options.port = static_cast<unsigned short>(std::stoi(argv[1]));
  options.game = argc > 5 ? argv[5] : "game 1";
  const std::string room = argc > 6 ? argv[6] : "";
  options.claims = room.find("claims") != std::string::npos;
  options.selfMarking = room.find("taps") != std::string::npos;
  const tombala::keys::Secret secret(tombala::keys::Secret::Bytes{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                  7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                                                  7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
  const auto keyOf = [&](long long card) {
    return tombala::keys::cardKey(secret, game.setCode, card);
  };
  tombala::web::ClaimDesk desk;
  desk.keyOf = [&](long long card, std::string_view key) {
    const auto parsed = tombala::keys::parseKey(key);
    return card >= 1 && card <= static_cast<long long>(game.cards.size()) && parsed &&
           tombala::keys::sameKey(*parsed, keyOf(card));
  };
  desk.tokenOf = [&](long long card) {
    return tombala::keys::cardToken(secret, game.setCode, options.game, card);
  };
  desk.tokenFits = [&](long long card, std::string_view token) {
    return card >= 1 && card <= static_cast<long long>(game.cards.size()) &&
           tombala::keys::sameToken(desk.tokenOf(card), token);
  };
  desk.take = [](const tombala::web::ClaimRequest& claim, tombala::web::ClaimAnswer answer) {
    const bool holds = claim.card == 17;
    const std::string prize = claim.prize ? tombala::prizeId(*claim.prize) : "a prize";
    std::thread([holds, answer = std::move(answer),
                 message = "Card " + std::to_string(claim.card) + (holds ? " has " : " has no ") +
                           prize + " on call " + std::to_string(claim.call)] {
      answer({holds, message});
    }).detach();
  };
  try {
    tombala::web::Server server(
        options,
        [&game](long long number) -> std::optional<tombala::cardfile::Card> {
          if (number < 1 || number > static_cast<long long>(game.cards.size())) return {};
          return game.cards[static_cast<std::size_t>(number - 1)];
        },
        game.setCode, speaker.get(), options.claims ? desk : tombala::web::ClaimDesk{});
    Night night(server, game);
    night.open(tombala::call::withoutMoney(tombala::defaultPrizes()), options.claims);
    night.callThrough(std::stoi(argv[2]));
    // As a caller resumed: what it had told before it started is no news.
    night.forgetNews();
    night.postState();
    std::cout << "port " << server.port() << std::endl;
    int done = 0;
    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command == "calls") {
        int calls = 0;
        words >> calls;
        night.callThrough(calls);
      } else if (command == "undo") {
        night.undo();
      } else if (command == "play" || command == "drop") {
        int card = 0;
        words >> card;
        night.cards(command == "play" ? EventType::PLAY : EventType::DROP, card);
      } else if (command == "next") {
        std::string list;
        words >> list;
        night.open(pricedOr(list), options.claims);
      } else if (command == "name") {
        int card = 0;
        words >> card;
        std::string name;
        std::getline(words >> std::ws, name);
        night.name(card, name);
      } else if (command == "price") {
        std::string amount;
        std::string currency;
        words >> amount >> currency;
        const auto price = tombala::call::parseAmount(amount);
        night.price(price ? *price : 0, currency);
      } else if (command == "programme") {
        int games = 0;
        std::string list;
        words >> games >> list;
        night.programme(games, pricedOr(list));
      } else if (command == "abandon") {
        night.end(EventType::ABANDONED);
      } else if (command == "night-over") {
        night.end(EventType::NIGHT_OVER);
      } else if (command == "key") {
        long long card = 0;
        words >> card;
        std::cout << "key " << keyOf(card).shown() << std::endl;
        continue;
      } else if (command == "timer") {
        std::string state;
        std::string seconds = "0";
        words >> state >> seconds;
        night.timer(
            state == "running"  ? tombala::call::TimerState::RUNNING
            : state == "paused" ? tombala::call::TimerState::PAUSED
                                : tombala::call::TimerState::OFF,
            std::chrono::steady_clock::now() +
                std::chrono::milliseconds(static_cast<long long>(std::stod(seconds) * 1000)));
      }
      night.postState();
      std::cout << "done " << ++done << std::endl;
    }
  } catch (const tombala::web::ServeError& error) {
    std::cerr << "Error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
