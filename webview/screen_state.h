// What the room's pages draw of the night, decided here once: the game's places and their
// winners, the places a claim can win now, the banner, the game's end, the night's scores and
// the timer's state. The pages draw it and decide nothing of the game.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "account.h"
#include "call_timer.h"
#include "game.h"
#include "language.h"
#include "night.h"
#include "night_fold.h"
#include "priced_prizes.h"

namespace tombala::call {

// The longest a banner stands after its latest prize came; the next call or undo ends it
// sooner.
inline constexpr std::chrono::seconds BANNER_SECONDS{6};

// The night's money as the pages show it: its account so far (money/account.h) and the
// currency's symbol, the amounts written in `language` (formatAmount).
struct MoneyAt {
  const NightAccount* account = nullptr;  // never null in a MoneyAt given
  std::string_view currency{};
  Language language = Language::ENGLISH;
};

// Where the night stands in its programme of games (--games): how many games it lists, and
// the prizes of the game after the current one (programmeGame of the next number), `repeats`
// when that is the programme's last line again.
struct ProgrammeAt {
  int games = 0;  // 1 or more
  PricedPrizes next;
  bool repeats = false;
};

// What the pages draw beside the night (Night: its current game, the games before, the
// bogeys and its end).
struct NightShown {
  // The places (1 the first) given or joined since the latest call or undo, in the order they
  // came (newsAfter keeps them): a claim in the grace after a call that counts for the call
  // before is among them, as a prize its own call gave.
  std::span<const int> news{};
  bool claims = false;     // the room takes claims from the phones
  bool abandoned = false;  // the current game was given up unfinished
  TimerState timer = TimerState::OFF;
  // The cards' names by index (empty: no name; a card beyond the span has none), as
  // Night::names holds them: only those of the cards the state shows are taken.
  std::span<const std::string> names{};
  // How many times the names changed so far (as the view counts them): a card's page asks for
  // its own night again when it changes.
  int namings = 0;
  std::optional<MoneyAt> money{};          // nothing: a night without a price
  std::optional<ProgrammeAt> programme{};  // nothing: a night without a programme
};

// How the game stands as its pages say it, the first that holds of: the night is over, the
// game was abandoned, the game is over (Game::isOver), it goes on.
enum class GameEnd { PLAYING, OVER, ABANDONED, NIGHT_OVER };

// One place of the game's list.
struct PlaceShown {
  int place = 0;  // 1 the first
  PrizeKind kind = PrizeKind::FIRST_CINKO;
  int call = 0;              // the call it fell with; 0 while open
  std::vector<int> winners;  // the cards (indices, ascending) that won it; none while open
  bool operator==(const PlaceShown&) const = default;
};

// A card's or a player's money over the night so far (a player: one with a name and several
// cards, whose cards' lines do not show the sum).
struct MoneyLine {
  std::vector<int> cards;  // one card, or a player's cards (indices, ascending)
  std::string name;        // the player's name; empty for a card without one
  Kurus won = 0;
  Kurus paid = 0;
  bool operator==(const MoneyLine&) const = default;
};

// The night's money as the pages draw it: every card of the scores, and each player with
// a name and several cards among them; the whole night's sums (paidIn == won + notGiven +
// leftToHost).
struct MoneyState {
  std::string currency;
  Language language = Language::ENGLISH;
  std::vector<MoneyLine> cards;
  std::vector<MoneyLine> players;
  Kurus paidIn = 0;
  Kurus won = 0;
  Kurus notGiven = 0;
  Kurus leftToHost = 0;
  bool operator==(const MoneyState&) const = default;
};

// One place of a game of the record: as PlaceShown, and what it gave (nothing without money).
struct RecordPlace {
  PlaceShown place;
  std::optional<Kurus> amount{};
  bool operator==(const RecordPlace&) const = default;
};

// One game of the night's record: its number, its places, and whether it was abandoned.
struct RecordGame {
  int game = 1;
  std::vector<RecordPlace> places;
  bool abandoned = false;
  int calls = 0;
  bool operator==(const RecordGame&) const = default;
};

// The next game of the programme as the board shows it at a game's end.
struct ProgrammeState {
  int games = 0;
  std::vector<PrizeKind> next;
  std::vector<PrizeMoney> nextMoney;  // by place - 1
  bool repeats = false;
  bool operator==(const ProgrammeState&) const = default;
};

struct ScreenState {
  int game = 1;                    // the current game's number, 1 the first
  int calls = 0;                   // the calls made in the game
  std::vector<PlaceShown> places;  // every place of the list, in the list's order
  int newest = 0;                  // the place of the latest prize to fall, 0 before any
  // In a room by claims, while the game is neither abandoned nor the night over: the places a
  // claim for the latest call can win now (Game::claimablePlaces); nothing otherwise. A page
  // shows a place's button to a card in play that is not among its winners.
  std::optional<std::vector<ClaimablePlace>> claimable;
  // The places to tell across the board and on every phone now (NightShown::news), none once
  // the game was abandoned or the night is over.
  std::vector<int> banner;
  GameEnd end = GameEnd::PLAYING;
  // The night's scores with the current game's prizes (nightScores): every card that won or
  // made a bogey; while the game goes on only those that won, as the pages draw no more then
  // (a phone its own wins) and bogeys, which any phone can make, would grow every frame.
  std::vector<CardScore> scores;
  bool scoresFinal = false;  // the night is over: not "so far"
  TimerState timer = TimerState::OFF;
  // The names of the cards this state shows (the places' winners, and but while the game
  // goes on the scores', the record's), by index; none for a card without a name.
  std::map<int, std::string> names;
  int namings = 0;                          // NightShown::namings
  std::optional<MoneyState> money;          // with NightShown::money
  std::optional<ProgrammeState> programme;  // with NightShown::programme
  // Once the night is over: every game of it, the current one last; empty before.
  std::vector<RecordGame> record;
  bool operator==(const ScreenState&) const = default;
};

// The screens' state of `night` with what `shown` adds. A pure function. Only what is shown
// of the cards is taken, so that the state stays a few KiB however many cards play: the
// names, the money and the record hold only the cards that won or made a bogey, and while
// the game goes on (GameEnd::PLAYING) only the names of its places' winners and none of the
// scores' money, which the pages draw at a game's end. Preconditions
// (bugs otherwise): the money's account is of this night (a game of it for each game so far).
ScreenState screenState(const Night& night, const NightShown& shown);

// The news after `change` (as Game::apply gives it) when `news` was the news before it
// (NightShown::news): a call or an undo starts it again with the places it gave; a play and a
// claim add the places they gave or joined (each place once); a game's opening starts it
// empty; a drop, a bogey and the night's end change nothing.
std::vector<int> newsAfter(std::vector<int> news, const EventChange& change);

// `state` on one line, the cards as printed (1 the first), holding places and winners and never
// anything of every card:
// {"game":1,"calls":13,"places":[{"place":1,"kind":"early-five","call":13,"winners":[1,3]},
// {"place":2,"kind":"tombala","call":0,"winners":[]}],"newest":1,"banner":[1],
// "end":"playing","scores":[{"card":1,"wins":[{"game":1,"kind":"early-five"}],"bogeys":0}],
// "final":false,"timer":"off"}; "end" one of playing, over, abandoned, night-over; "timer" one
// of off, running, paused, held. The places claimable go in the state frame's "claims"
// (claimsJson). Then, each only when it holds anything:
//   "names":{"17":"Ayşe"} by card as printed; "namings":2 (NightShown::namings);
//   "money":{"cards":[{"cards":[17],"won":"₺5.00","paid":"₺2.50","balance":"₺2.50"}],
//   "players":[{"cards":[17,18],"name":"Ayşe",...as a card's...}],"paidIn":"₺10.00","won":"₺5.00",
//   "notGiven":"₺0.00","leftToHost":"₺5.00"} with every amount as formatAmount writes it;
//   "programme":{"games":6,"next":[{"kind":"tombala","amount":"₺50.00"}],"repeats":false},
//   an amount "50%" for a share of the pot and "" for a prize without money;
//   "record":[{"game":1,"abandoned":false,"calls":40,"places":[{"place":1,"kind":"tombala",
//   "call":40,"winners":[17],"amount":"₺50.00"}]}], "amount" only with money.
std::string screenJson(const ScreenState& state);

}  // namespace tombala::call
