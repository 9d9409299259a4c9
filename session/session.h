// One night at the prompt, a game at a time: each command of the host and each claim from a
// phone takes one path, in one order: decided on the night (decide), written to the log and
// synced, applied (apply), shown by every view and answered; next opens the night's next game
// in the same log. Driven by tests with their own input and views.
// Threads: a session is the game's thread's alone. That thread makes it, calls every member
// below, and through them the log, the timer and every view (the web view among them). The
// room's server runs on threads of its own and never calls the session: each of its threads
// hands a phone's claim into the claim inbox (ClaimInbox::push, safe from any thread, never
// waiting for the game); the inbox's wake-up ends the game's thread's wait for the host's
// line, and that thread takes the claims, decides, logs and shows them, and answers each
// through its ClaimAnswer, which carries the reply back to the server's thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "call_timer.h"
#include "claim_inbox.h"
#include "game.h"
#include "game_log.h"
#include "game_view.h"
#include "night_fold.h"
#include "shuffle.h"

namespace tombala::call {

// Tells `view` what one event changed in `game`, through the one of its calls that fits the
// event's kind: the way the session shows an event, and the web view a resumed game's history.
// Called on the thread that owns `view` and `game` (the game's).
// An OPENING is told as nextGame with the game it opened; the night's end tells nothing (the
// session closes the views).
void showChange(GameView& view, const Game& game, const EventChange& change);

// What a night went through before the session: the current game's opening and each game
// before it (earlier[0] game 1).
struct NightSoFar {
  std::optional<GameOpening> current;        // nothing: the header's first game
  std::vector<GameBefore> earlier{};         // as many as current->number - 1
  std::vector<int> bogeys{};                 // the card of each bogey of the night so far
  std::vector<std::string> names{};          // the cards' names so far, as Night::names
  std::optional<std::vector<int>> paying{};  // the current game's, as Night::paying
};

// How long after call K + 1 was made a phone's claim that names call K still counts for it.
inline constexpr std::chrono::seconds CLAIM_GRACE{2};

// The call that a phone's claim counts for: `shown`, the call its page last showed, when that
// is the call before the latest (`latest`, made at `latestMade`; nothing when that is not
// known, as for a call made before a resume) and the claim `arrived` at most CLAIM_GRACE
// after it was made; otherwise the latest. A pure function; the session calls it on the game's
// thread as it takes the claims out of the inbox.
int claimCountsFor(int shown, Wait::Clock::time_point arrived, int latest,
                   std::optional<Wait::Clock::time_point> latestMade);

class GameSession {
 public:
  // `views` must outlive the session. `header` is that of the log `log` goes on with; the
  // game is the current one of the night the log holds (new or replayed), `night` what came
  // before it. The session fills in info.opening. Made on the game's thread, which alone calls
  // the members below.
  GameSession(Game game, const LogHeader& header, GameLogWriter log, SessionInfo info,
              std::vector<GameView*> views, NightSoFar night = {});

  // Opens the views on the game and runs commands from `input` until quit, the end of the
  // input, a stop signal, or a failure, on the calling thread (the game's): the claims of the
  // inbox (takeClaims) are taken on it too, between the host's lines. Returns how it ended; on
  // FAILED, error() says why (a log that cannot be written, an output or the input that failed).
  [[nodiscard]] Ending run(LineSource& input);

  // What the timer reads the time from; steady_clock::now unless a test sets a clock of its
  // own before run(). Each Wait's `until` is a time of this clock; read on the game's thread.
  using ClockRead = std::function<Wait::Clock::time_point()>;
  void setClock(ClockRead clock) { clock_ = std::move(clock); }

  // What the claims' code calls once it has decided that a claim for call `call` (1 the
  // first) of the current game holds, on the game's thread: with the timer running, the
  // next call comes no sooner than RoomRules::claimWait after call `call` was made, for the
  // first claim that holds for each call only (CallTimer::claimHeld); without a timer, or
  // paused, nothing changes. The views are told of the timer's new time.
  void claimHeld(int call);

  // Takes the claims of `inbox` (which must outlive the session) as they come: each decided
  // (decide of a PhoneClaim), logged, shown and answered at once, even while the host types.
  // Call it before run(), on the game's thread; the server's threads only push into `inbox`.
  void takeClaims(ClaimInbox& inbox) { inbox_ = &inbox; }

  const Night& night() const { return night_; }
  const Game& game() const { return night_.game; }
  const GameOpening& opening() const { return night_.opening; }
  const std::string& error() const { return error_; }

 private:
  // Runs commands until the session ends; `run` opens and closes the views around it.
  Ending loop(LineSource& input);
  // What the wait for the host's next line also ends on: what comes from another thread and
  // the time of the session's next step of its own.
  Wait nextWait() const;
  // What a wake-up did: nothing to show, something shown (the prompt is shown again), or a
  // failure that ends the game (error() says why).
  enum class Woke { NOTHING, SHOWN, FAILED };
  // Does what the wait was woken for.
  Woke woken();
  // Each returns false when the game must end with FAILED.
  bool execute(const InputLine& line);
  // A command of the host's: decided; refused in words (`why`: the reason a list did not
  // read), or its events written and synced, applied and shown.
  bool carryOut(const NightCommand& command, std::string_view why = {});
  // Applies an event decided (the call's time kept for the claims' grace) and says what it
  // changed; showEvent shows the change and keeps the timer to it.
  EventChange applyEvent(const NightEvent& event);
  void showEvent(const EventChange& change);
  // The timer's part: woken's step that makes the call due as Enter does (NOTHING when none
  // is due), its upkeep after an event of `kind` changed the game, pause and go at the
  // prompt, and the views told of it when it changed since they were last told.
  Woke timerDue();
  void timerAfter(EventKind kind);
  void pauseOrGo(bool pause);
  void showTimer();
  void check(int card);
  // A claim to settle: the host's (no answer) or a phone's, with the answer it waits for.
  struct ClaimToSettle {
    NightCommand command;
    web::ClaimAnswer answer{};
  };
  // Decides the claims one after the other on the night (each applied as it is decided, so
  // that the next sees it: a second card joins), writes their events in one write and syncs
  // them, then shows each and answers it; a write that fails answers every claim that it was
  // not saved. The host's claim goes this way as a batch of one.
  Woke settleClaims(std::vector<ClaimToSettle> claims);
  // Takes the claims waiting in the inbox on the game's thread and settles them.
  Woke takePhoneClaims();
  // Opens the next game with the prizes of `list` (as typed; empty: those of the game now),
  // once asked twice while the game is not over. Refusals, and an opening that the log
  // refuses, are told and leave the night as it was.
  void nextGame(const std::string& list);
  void showScores();
  // name LIST [NAME]: `text` read by parseNaming, decided, logged, applied and answered;
  // false when the log cannot be written.
  bool name(const std::string& text);
  // again: the last call said again on the room's pages, the game and its log unchanged.
  void sayAgain();
  bool viewsFailed();
  template <typename Show>
  void show(Show&& show) {
    for (GameView* view : views_) show(*view);
  }

  Night night_;
  GameLogWriter log_;
  SessionInfo info_;
  std::vector<GameView*> views_;
  ClaimInbox* inbox_ = nullptr;
  // When each call of the current game was made in this run, by call - 1 (nothing for those
  // replayed from the log).
  std::vector<std::optional<Wait::Clock::time_point>> callTimes_;
  CallTimer timer_;
  ClockRead clock_ = [] { return Wait::Clock::now(); };
  // What the views were last told of the timer: its state and its due time while running.
  std::optional<std::pair<TimerState, std::optional<Wait::Clock::time_point>>> timerShown_{};
  bool abandonAsked_ = false;  // the command before was next in a game not over
  bool quit_ = false;
  std::string error_;
};

}  // namespace tombala::call
