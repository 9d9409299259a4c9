// A test-only program for the browser test: serves a night of the seeded game of
// synthetic_game.h on 127.0.0.1 and posts its events as told on standard input, one command a
// line:
//   calls K      post the game's events through call K (and the prizes it plays for)
//   undo         take the last call back (the next "calls" calls it again)
//   play N, drop N   put card N in play or take it out
//   prize KIND PLACE N   card N wins the prize at PLACE (a kind's id) on the last call
//   next [LIST]  open the next game of the night for LIST (default prizes without), calling
//                the seeded order again from its first call
//   abandon      the host gives the game up;  night-over   the night ends
//   key N        prints "key K7Q2-M9XD", card N's key (as printed) in a room with claims
//   timer running S, timer paused, timer off   post the caller's timer state (S seconds to the
//                next call), as a state frame without an id
// In a room with claims the state frame after each command holds the places claimable now
// too, as the caller works them out (call::claimablePlaces) from the prizes posted.
// Every game opens with its game event and a play of every card. A game's seeded prizes are
// posted for the kinds its list holds, each at its place there. It prints "port P" once
// listening and "events E" (the events posted so far) after each command; the end of the
// input or "quit" ends it. Usage: room_demo PORT CALLS [en|tr|- [CARDFILE [GAME [ROOM]]]]
// (PORT 0 picks a free port; a language makes /say/ speak and the pages use it; CARDFILE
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
#include "server.h"
#include "speech.h"
#include "synthetic_game.h"
#include "web_view.h"

namespace {

using tombala::PrizeKind;
using tombala::PrizeList;
using tombala::web::EventType;
using tombala::web::GameEvent;

// Posts the night's events to `server`, keeping this game's own to undo them.
class Night {
 public:
  Night(tombala::web::Server& server, const tombala::testing::SyntheticGame& game)
      : server_(server), game_(game) {}

  void open(const PrizeList& prizes) {
    ++number_;
    prizes_ = prizes;
    posted_.clear();
    seeded_ = 1;  // the seeded play of every card is posted as the game's own below
    won_.assign(prizes.size(), false);
    GameEvent opening{EventType::GAME, 0, 0, PrizeKind::FIRST_CINKO, {}};
    opening.game = number_;
    opening.prizes = prizes;
    post(opening, false);
    post(game_.events.front(), true);
  }

  void callThrough(int calls) {
    for (const std::size_t end = game_.eventsThroughCall(calls); seeded_ < end; ++seeded_) {
      GameEvent event = game_.events[seeded_];
      if (event.type == EventType::PRIZE) {
        event.place = openPlace(event.prize);
        if (event.place == 0) continue;
      }
      post(event, true);
    }
  }

  void undo() {
    while (!posted_.empty() && posted_.back().type != EventType::CALL) {
      if (posted_.back().type == EventType::PRIZE)
        won_[static_cast<std::size_t>(posted_.back().place - 1)] = false;
      posted_.pop_back();
    }
    if (posted_.empty()) return;
    GameEvent undo = posted_.back();
    posted_.pop_back();
    undo.type = EventType::UNDO;
    post(undo, false);
    // The next "calls" calls it again, with its prizes.
    while (seeded_ > 0 && game_.events[seeded_ - 1].type != EventType::CALL) --seeded_;
    if (seeded_ > 1) --seeded_;
  }

  void prize(PrizeKind kind, int place, int card) {
    int call = 0;
    for (const GameEvent& event : posted_) {
      if (event.type == EventType::CALL) call = event.call;
    }
    GameEvent event{EventType::PRIZE, call, 0, kind, {card}};
    event.place = place;
    if (place >= 1 && place <= static_cast<int>(won_.size()))
      won_[static_cast<std::size_t>(place - 1)] = true;
    post(event, true);
  }

  void cards(EventType type, int card) {
    post({type, 0, 0, PrizeKind::FIRST_CINKO, {card}}, false);
  }

  void end(EventType type) {
    GameEvent event{type, 0, 0, PrizeKind::FIRST_CINKO, {}};
    event.game = number_;
    post(event, false);
  }

  long long total() const { return total_; }

  // The places a claim can win after the events posted, as the caller's state frame holds them.
  tombala::call::ClaimsShown claimsShown() const {
    std::vector<tombala::call::Prize> won;
    int call = 0;
    for (const GameEvent& event : posted_) {
      if (event.type == EventType::CALL) call = event.call;
      if (event.type != EventType::PRIZE) continue;
      std::vector<int> cards;
      for (const int card : event.cards) cards.push_back(card - 1);
      won.push_back({event.prize, event.call, cards, event.place});
    }
    return {number_, tombala::call::claimablePlaces(prizes_, won, call)};
  }

 private:
  // The first place of the list for `kind` that is still open, or 0.
  int openPlace(PrizeKind kind) {
    for (std::size_t place = 0; place < prizes_.size(); ++place) {
      if (prizes_[place] == kind && !won_[place]) {
        won_[place] = true;
        return static_cast<int>(place) + 1;
      }
    }
    return 0;
  }

  void post(const GameEvent& event, bool own) {
    server_.post(event);
    if (own) posted_.push_back(event);
    ++total_;
  }

  tombala::web::Server& server_;
  const tombala::testing::SyntheticGame& game_;
  int number_ = 0;
  PrizeList prizes_;
  std::vector<bool> won_;
  std::vector<GameEvent> posted_;  // this game's calls, prizes and first play
  std::size_t seeded_ = 0;         // the seeded events taken so far
  long long total_ = 0;
};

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
    night.open(tombala::defaultPrizes());
    night.callThrough(std::stoi(argv[2]));
    // The timer's state and when its next call is due, counted from when each stream is sent it.
    tombala::call::TimerState timer = tombala::call::TimerState::OFF;
    std::chrono::steady_clock::time_point due{};
    const auto postState = [&] {
      std::optional<tombala::call::ClaimsShown> claims;
      if (options.claims) claims = night.claimsShown();
      server.postState([timer, due, claims](std::chrono::steady_clock::time_point now) {
        return tombala::call::stateJson(timer, due, std::nullopt, now, claims);
      });
    };
    if (options.claims) postState();
    std::cout << "port " << server.port() << std::endl;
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
      } else if (command == "prize") {
        std::string kind;
        int place = 0;
        int card = 0;
        words >> kind >> place >> card;
        night.prize(tombala::parsePrizeList(kind).value().front(), place, card);
      } else if (command == "next") {
        std::string list;
        words >> list;
        night.open(list.empty() ? tombala::defaultPrizes()
                                : tombala::parsePrizeList(list).value_or(tombala::defaultPrizes()));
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
        timer = state == "running"  ? tombala::call::TimerState::RUNNING
                : state == "paused" ? tombala::call::TimerState::PAUSED
                                    : tombala::call::TimerState::OFF;
        due = std::chrono::steady_clock::now() +
              std::chrono::milliseconds(static_cast<long long>(std::stod(seconds) * 1000));
      }
      if (command == "timer" || options.claims) postState();
      std::cout << "events " << night.total() << std::endl;
    }
  } catch (const tombala::web::ServeError& error) {
    std::cerr << "Error: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
