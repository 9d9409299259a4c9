// The events of a night's games as the room's screens follow them: one plain value per call,
// undo, prize, play and drop, each game's opening, its abandoning and the night's end, and its
// JSON object, the data of one Server-Sent Event of /events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "prize_kind.h"

namespace tombala::web {

enum class EventType { CALL, UNDO, PRIZE, PLAY, DROP, GAME, ABANDONED, NIGHT_OVER };

using tombala::PrizeKind;

// One event. Which fields count depends on `type`:
// - CALL: `call` is its place K (1 for the first number called), `number` the number;
// - UNDO: the call taken back, its `call` K and `number` (a screen forgets the prizes that
//   call K gave);
// - PRIZE: `prize` its kind, `place` its place in the game's list of prizes (1 the first),
//   `ordinal` which of its kind it is (2 for the second Tombala of "tombala,tombala"; for the
//   voice, not sent: a page counts the prizes of the kind at places before it), `call` the
//   call count when it fell, `cards` the winners;
// - PLAY, DROP: `cards` put in play or taken out;
// - GAME: game `game` of the night (1 the first) opens, playing for `prizes`;
// - ABANDONED: the host gave game `game` up (no prize taken back);
// - NIGHT_OVER: the night has ended; no event follows.
// Cards are numbered as printed (1 the first card of the file), ascending. Each game begins
// with a GAME and no call: a screen starts its board afresh there, and keeps the cards in
// play. The first game begins with no card in play: its GAME is followed by a PLAY of the
// cards in play at the start.
struct GameEvent {
  EventType type = EventType::CALL;
  int call = 0;
  int number = 0;
  PrizeKind prize = PrizeKind::FIRST_CINKO;
  std::vector<int> cards;
  int place = 0;
  int ordinal = 1;
  int game = 0;
  tombala::PrizeList prizes{};
  // PRIZE: the players' names of `cards`, in their order (empty: none), for the voice alone;
  // not sent, as the screens take the names from the state frame.
  std::vector<std::string> names{};
  bool operator==(const GameEvent&) const = default;
};

// The JSON object of `event`, on one line, with the fields of its type only:
//   {"type":"call","call":5,"number":42}      {"type":"undo","call":5,"number":42}
//   {"type":"prize","kind":"first-cinko","place":1,"call":27,"cards":[17]}
//   {"type":"play","cards":[1,2,3]}           {"type":"drop","cards":[3]}
//   {"type":"game","game":2,"prizes":["corners","tombala"]}
//   {"type":"abandoned","game":2}             {"type":"night-over"}
// The kinds are the ids of prizeId (prize_kind.h): "first-cinko", "second-cinko", "tombala",
// "early-five", "corners", "top-row", "middle-row" and "bottom-row".
std::string toJson(const GameEvent& event);

// The data of the "game" event that opens every event stream, before the game's own events
// and without an id: {"set":"229V77","game":"..."}, the set code of the cards and the game's
// name (ServerOptions::game), so that a page left open from another game reloads itself
// while one whose server was restarted on the same game catches up.
std::string gameJson(std::string_view setCode, std::string_view game);

}  // namespace tombala::web
