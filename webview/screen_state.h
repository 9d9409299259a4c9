// What the room's pages draw of the night, decided here once: the game's places and their
// winners, the places a claim can win now, the banner, the game's end, the night's scores and
// the timer's state. The pages draw it and decide nothing of the game.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "call_timer.h"
#include "game.h"
#include "night.h"

namespace tombala::call {

// The longest a banner stands after its latest prize came; the next call or undo ends it
// sooner.
inline constexpr std::chrono::seconds BANNER_SECONDS{6};

// What the pages draw beside the current game (`game`) of the night.
struct NightShown {
  int game = 1;                                   // the current game's number, 1 the first
  std::span<const std::vector<Prize>> earlier{};  // the prizes of each game before it
  std::span<const int> bogeys{};  // the card (index) of each bogey of the night, once a bogey
  // The places (1 the first) given or joined since the latest call or undo, in the order they
  // came (newsAfter keeps them): a claim in the grace after a call that counts for the call
  // before is among them, as a prize its own call gave.
  std::span<const int> news{};
  bool claims = false;     // the room takes claims from the phones
  bool abandoned = false;  // the game was given up unfinished
  bool nightOver = false;  // the host ended the night
  TimerState timer = TimerState::OFF;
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

struct ScreenState {
  int game = 1;                    // as NightShown::game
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
  // made a bogey.
  std::vector<CardScore> scores;
  bool scoresFinal = false;  // the night is over: not "so far"
  TimerState timer = TimerState::OFF;
  bool operator==(const ScreenState&) const = default;
};

// The screens' state of `game`, the current game of `night`. A pure function.
ScreenState screenState(const Game& game, const NightShown& night);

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
// (claimsJson).
std::string screenJson(const ScreenState& state);

}  // namespace tombala::call
