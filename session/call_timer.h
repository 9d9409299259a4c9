// The timer of a room that plays on a timer (RoomRules::every): when its next number is due,
// kept apart from any clock so that every time comes in from the caller (a test's or the
// session's own).
#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace tombala::call {

enum class TimerState {
  OFF,      // no timer: none set, a manual game, or a game that is over
  RUNNING,  // the next number is called at due()
  PAUSED,   // the host paused it, or the game has just opened; go() starts it
  HELD,     // as RUNNING, the next call kept later than `every` by a claim that held
};

// Each game opens PAUSED (start()), so that nothing is called before the host says go (the
// room may still be sitting down); go() calls the next number `every` after it; each call,
// made by the timer or by the host, sets the next one `every` after it; the end of the game
// turns it OFF (stop()) and the night's next game opens it PAUSED again. A timer made without
// `every` stays OFF whatever it is told.
class CallTimer {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  // `every`: the seconds between calls (RoomRules::every), nothing for no timer;
  // `claimWait`: the seconds that a claim which holds keeps the next call away from the call it
  // counts for (RoomRules::claimWait).
  CallTimer(std::optional<int> every, int claimWait);

  // A game opens (or resumes) at `now` with `calls` calls made before it: PAUSED until go().
  // Forgets the claims held in any game before.
  void start(TimePoint now, int calls = 0);
  // Call `call` (1 the first) was made at `now`: while RUNNING or HELD the next is due `every`
  // after it (RUNNING); while PAUSED it stays paused. Kept for claimHeld().
  void called(int call, TimePoint now);
  // The last call was taken back at `now`: RUNNING or HELD re-arms from now (RUNNING); PAUSED
  // stays paused; OFF (a game that was over and is open again) starts RUNNING from now.
  void undone(TimePoint now);
  // The game is over: OFF until the next start().
  void stop();
  // Each returns false and changes nothing unless RUNNING or HELD (pause) or PAUSED (go); go's
  // next call is due `every` after `now`.
  bool pause();
  bool go(TimePoint now);
  // A claim for call `call` held: the next call comes no sooner than `claimWait` after call
  // `call` was made (after the start for a call made before it). Only the first claim that
  // holds for each call counts, so that a stream of claims never stops the game; returns
  // whether this one moved the next call (HELD then). Changes nothing unless RUNNING or HELD.
  bool claimHeld(int call);

  TimerState state() const { return state_; }
  // The time of the next call: only while RUNNING or HELD.
  std::optional<TimePoint> due() const;
  // Whether the next call is due at `now`.
  bool isDue(TimePoint now) const { return armed() && now >= due_; }
  // Whether the timer is ever armed.
  bool exists() const { return every_.has_value(); }

 private:
  bool armed() const { return state_ == TimerState::RUNNING || state_ == TimerState::HELD; }

  std::optional<Clock::duration> every_;
  Clock::duration claimWait_;
  TimerState state_ = TimerState::OFF;
  TimePoint due_{};
  TimePoint started_{};
  // For each call of this run from the first (index call - 1): when it was made, and whether a
  // claim for it has held the timer; calls before the start count as made at the start.
  struct Made {
    TimePoint at;
    bool held = false;
  };
  std::vector<Made> calls_;
};

}  // namespace tombala::call
