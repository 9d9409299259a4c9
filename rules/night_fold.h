// The night as a fold over its events: what it is after the events so far (Night), the one
// function that says what a command or a claim may do to it (decide) and the one that applies
// what was decided (apply). Played live, replayed from a log and shown again, a night goes
// through these two alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game.h"
#include "game_opening.h"
#include "night.h"
#include "prize_money.h"
#include "shuffle.h"

namespace tombala::call {

// A game of the night before the current one.
struct GameBefore {
  GameOpening opening;
  std::vector<Prize> prizes{};  // what it gave, in the order they fell
  bool abandoned = false;       // ended by the next game's opening before it was over
  std::vector<int> calls{};     // the numbers it called, in order
  // The cards in play at its first call, which pay its price (ascending); kept only in a night
  // with a price, empty for a game ended before its first call.
  std::vector<int> paying{};
  bool operator==(const GameBefore&) const = default;
};

// Where a night stands: its current game and that game's opening (and order of calls), the
// games before it, the card of each bogey of the night (in the order they were made), the
// cards' names and whether the night has ended. Changed only by apply.
struct Night {
  // A night whose current game is `current`, opened by `currentOpening`, after `before` (as
  // many as currentOpening.number - 1; a bug otherwise) and with the bogeys `bogeysSoFar`.
  Night(Game current, GameOpening currentOpening, std::vector<GameBefore> before = {},
        std::vector<int> bogeysSoFar = {});

  Game game;
  GameOpening opening;
  CallOrder order{};  // callOrder(opening.seed) in a seeded or random game; zeros when manual
  std::vector<GameBefore> earlier;
  std::vector<int> bogeys;
  // The name of each card by index, as the namings so far gave them (empty: none); empty as a
  // whole until the first naming, then as long as the file. nameOf reads it.
  std::vector<std::string> names{};
  // What a card costs for one game, in a night played for money (nothing otherwise), and the
  // cards in play at the current game's first call, which pay it (nothing before that call;
  // an undo of the first call takes them back). Kept only in a night with a price.
  std::optional<Kurus> price{};
  std::optional<std::vector<int>> paying{};
  bool ended = false;

  // The name of card `index` (from 0), empty for none. Precondition: index >= 0.
  const std::string& nameOf(int index) const;
};

// One change of a night: an event of its current game (a LogEvent: a call, an undo, a play, a
// drop, a claim that holds, a bogey), a game's opening (EventKind::OPENING), which ends the
// game before, unfinished where `abandons`, or the night's end (EventKind::END, which no log
// holds: a night read back from its log goes on).
struct NightEvent {
  LogEvent event{};       // its kind says which; OPENING and END use nothing else of it
  GameOpening opening{};  // OPENING: the game it opens
  bool abandons = false;  // OPENING: the game before was not over ("abandoned" before it)
  EventKind kind() const { return event.kind; }
  bool operator==(const NightEvent&) const = default;

  static NightEvent of(LogEvent event) { return {std::move(event), {}, false}; }
  static NightEvent opened(GameOpening opening, bool abandons) {
    return {{EventKind::OPENING, 0, {}}, std::move(opening), abandons};
  }
  static NightEvent end() { return {{EventKind::END, 0, {}}, {}, false}; }
};

// The host's commands that change a night, each as read and parsed at the prompt, and the
// claims from the phones.
struct CallNumber {  // a number typed (1..90)
  int number = 0;
};
struct CallNext {};  // Enter or next: the next number of the game's order
struct UndoCall {};  // undo
struct ChangePlay {  // play LIST or drop LIST
  bool play = true;
  // The cards named (indices from 0, each below the file's count); nothing when the list did
  // not read (the reader says why).
  std::optional<std::vector<int>> cards;
};
struct HostClaim {  // claim N [PRIZE]: counts for the latest call, never a bogey
  int card = 0;     // as typed, from 1
  std::optional<PrizeKind> prize{};
};
struct PhoneClaim {                  // a claim from a card's phone
  long long card = 0;                // as sent, from 1
  std::optional<PrizeKind> prize{};  // nothing: the first place for which it holds
  int game = 0;                      // the game its page showed; 0 when it did not say
  int call = 0;                      // the call it counts for (claimCountsFor, or the latest)
};
struct NextGame {  // next [PRIZES]
  PrizeList prizes;
  std::uint64_t randomSeed = 0;     // drawn already; only a random night plays it
  bool abandonConfirmed = false;    // the command before was next in this game, not over
  std::vector<PrizeMoney> money{};  // as GameOpening::money
};
struct NameCards {  // name LIST [NAME]: the cards of LIST given NAME, or their names taken away
  // The cards named (indices from 0, ascending, each once, each below the file's count);
  // nothing when the list did not read (the reader says why).
  std::optional<std::vector<int>> cards;
  std::string name{};  // as checkName keeps it; empty: take the names away
};
struct EndNight {};  // quit
struct Logged {      // "this happened": an event read back from a log
  NightEvent event;
};
struct LoggedAbandon {};  // the log's line "abandoned", which the next game's opening follows

using NightCommand = std::variant<CallNumber, CallNext, UndoCall, ChangePlay, HostClaim, PhoneClaim,
                                  NextGame, EndNight, Logged, LoggedAbandon, NameCards>;

// Why decide refused a command, or left a claim without a prize.
enum class Refusal {
  NIGHT_ENDED,       // anything after the night's end
  GAME_OVER,         // a call typed, a play or a drop once the game is over
  OVER_NEXT,         // Enter or next once the game is over: next GAME is what opens the next
  CALLED_ALREADY,    // number: the number typed
  UNDO_STOPS,        // no call to undo in a later game of the night; game: its number
  NOTHING_TO_UNDO,   // no call to undo in the night's first game
  NO_CARDS,          // play or drop without a card file
  LIST_UNREAD,       // play or drop of a list that did not read
  UNCHANGED,         // every card named is in play already (play) or not (drop); cards: them
  CLAIMS_OFF,        // a claim in a game not played by claims
  NO_CARD_TO_CLAIM,  // the host's claim without a card file
  NO_SUCH_CARD,      // card: the card named (at most INT_MAX); count: the file's cards
  ANOTHER_GAME,      // a phone's claim from a page of game `game`, not the current `current`
  NOT_HELD,          // a claim that does not hold: judgement says why
  ABANDON_ASK,       // next in a game not over, not confirmed; game: its number
  // A log's event that this night could not have gone through:
  BEGINS_BEFORE_OVER,    // game `game` opens while game `current` is neither over nor abandoned
  CANNOT_FOLLOW,         // game `game` has not the number, mode or seed after game `current`
  ABANDONED_OVER,        // "abandoned" in a game that is over
  AFTER_OVER,            // a call, play or drop after the game was over
  CLAIM_WITHOUT_CLAIMS,  // a claim or bogey in a game not played by claims
  CLAIM_NOT_MADE,        // a claim or bogey for call `call`, which is not made yet
  CLAIM_DOES_NOT_HOLD,   // the claim of card `card` (from 1) for call `call` does not hold
  CALLED_TWICE,          // number: called already in this game
  OUT_OF_ORDER,          // call `call` of the game is `expected`, not `number`
  UNDO_WITHOUT_CALL,     // an undo with no call to take back
  // A naming (NameCards):
  NO_CARDS_TO_NAME,  // without a card file
  NAME_UNREAD,       // the list or the name did not read
  NAMED_ALREADY,     // every card named has that name already (or none, to take it away);
                     // cards: them
};

struct Refused {
  Refusal reason = Refusal::GAME_OVER;
  int number = 0;    // CALLED_ALREADY, CALLED_TWICE, OUT_OF_ORDER
  int game = 0;      // UNDO_STOPS, ABANDON_ASK, ANOTHER_GAME, BEGINS_BEFORE_OVER, CANNOT_FOLLOW
  int current = 0;   // ANOTHER_GAME, BEGINS_BEFORE_OVER, CANNOT_FOLLOW: the current game
  int card = 0;      // NO_SUCH_CARD, CLAIM_DOES_NOT_HOLD
  int count = 0;     // NO_SUCH_CARD
  int call = 0;      // CLAIM_NOT_MADE, CLAIM_DOES_NOT_HOLD, OUT_OF_ORDER
  int expected = 0;  // OUT_OF_ORDER
  std::vector<int> cards{};  // UNCHANGED, NAMED_ALREADY
  bool play = false;         // UNCHANGED: a play, not a drop
  std::string name{};        // NAMED_ALREADY: the name they have (empty: none)
  bool operator==(const Refused&) const = default;
};

// What a command comes to: the events it causes, in order (to be logged, then applied one
// after the other), or the refusal and no event; a phone's claim that does not hold and
// claims what its card does not have is both refused (NOT_HELD) and a BOGEY event. A claim
// judged (HostClaim, PhoneClaim past the checks of the card and the game) has its judgement,
// which its answer is worded from.
struct Decision {
  std::vector<NightEvent> events;
  std::optional<Refused> refused{};
  std::optional<ClaimJudgement> judgement{};
  bool operator==(const Decision&) const = default;
};

// The one statement of what a night allows. A pure function of the night: the same night
// and command give the same decision. The logged events are admitted by the rules that made
// them: a call of a number 1..90 not called in its game (in a seeded or random game the next
// of the order), an undo after a call, a play or drop of cards of the file, claims and
// bogeys in a game by claims for a call made, each claim holding when replayed, after a game
// is over only undo, claims, bogeys or the next game's opening, and an opening with the next
// number, the night's mode (a seeded night plays seed N + 1 after seed N) after a game over
// or abandoned. Preconditions (bugs otherwise): a Logged event of a kind other than END, a
// PLAY or DROP of cards of the file, a logged CLAIM or BOGEY naming a card of the file; the
// cards of a ChangePlay below the file's count; a PhoneClaim's call from 0 to the latest; a
// Logged or commanded NAME's cards of the file. A naming is admitted at any point of a night
// not ended, the game over or not, and only where it changes a card's name (spelt otherwise
// counts as a change).
Decision decide(const Night& night, const NightCommand& command);

// Applies `event` to `night` (Game::apply for an event of the game; an OPENING moves the
// current game among those before and opens the next on the same cards, with the cards in
// play as the game before ended; a NAME sets the names of its cards, which an undo never
// touches; END ends the night) and says what it changed (NAME: the cards whose name changed).
// Precondition: decide admitted the event on this night (Game::apply's preconditions; an OPENING's
// number the next; nothing after END).
EventChange apply(Night& night, const NightEvent& event);

}  // namespace tombala::call
