// The call timer's steps on a clock of the test's own: each step at a time in seconds from
// the opening, and when the next call is due after it.
#include "call_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tombala::call {
namespace {

using Clock = CallTimer::Clock;
const Clock::time_point T0{};  // the game's opening

Clock::time_point at(double seconds) {
  return T0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// One step: what is done at `time`, what it answers (for pause, go and claim), and the timer
// after it (`due` in seconds from the opening, -1 for none).
enum class Do { START, CALL, UNDO, STOP, PAUSE, GO, CLAIM };
struct Step {
  Do what;
  double time;
  int call;  // CALL, CLAIM: the call; START: the calls made before
  bool answer;
  TimerState state;
  double due;
};

void run(CallTimer& timer, const std::vector<Step>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    bool answer = true;
    switch (step.what) {
      case Do::START:
        timer.start(at(step.time), step.call);
        break;
      case Do::CALL:
        timer.called(step.call, at(step.time));
        break;
      case Do::UNDO:
        timer.undone(at(step.time));
        break;
      case Do::STOP:
        timer.stop();
        break;
      case Do::PAUSE:
        answer = timer.pause();
        break;
      case Do::GO:
        answer = timer.go(at(step.time));
        break;
      case Do::CLAIM:
        answer = timer.claimHeld(step.call);
        break;
    }
    EXPECT_EQ(answer, step.answer);
    EXPECT_EQ(timer.state(), step.state);
    if (step.due < 0) {
      EXPECT_FALSE(timer.due());
    } else {
      ASSERT_TRUE(timer.due());
      EXPECT_EQ(*timer.due(), at(step.due));
      EXPECT_FALSE(timer.isDue(at(step.due - 0.001)));
      EXPECT_TRUE(timer.isDue(at(step.due)));
    }
  }
}

constexpr TimerState RUNNING = TimerState::RUNNING;
constexpr TimerState PAUSED = TimerState::PAUSED;
constexpr TimerState OFF = TimerState::OFF;
constexpr TimerState HELD = TimerState::HELD;

// Every 8 s, a claim keeping the next call 10 s from its call.
TEST(CallTimerTest, CallsPausesGoesAndHoldsForClaimsOncePerCall) {
  CallTimer timer(8, 10);
  EXPECT_EQ(timer.state(), OFF);
  run(timer, {
                 // The game opens paused: nothing is due until go.
                 {Do::START, 0, 0, true, PAUSED, -1},
                 {Do::GO, 0, 0, true, RUNNING, 8},
                 {Do::CALL, 8, 1, true, RUNNING, 16},
                 // The host's Enter before the timer: the next is 8 s after it.
                 {Do::CALL, 11, 2, true, RUNNING, 19},
                 // A claim for call 2 holds: no call before 11 + 10.
                 {Do::CLAIM, 12, 2, true, HELD, 21},
                 // A second claim for call 2 holds nothing more.
                 {Do::CLAIM, 13, 2, false, HELD, 21},
                 {Do::CALL, 21, 3, true, RUNNING, 29},
                 // A claim for call 1, long past, moves nothing, and neither does a later one.
                 {Do::CLAIM, 22, 1, false, RUNNING, 29},
                 {Do::PAUSE, 23, 0, true, PAUSED, -1},
                 {Do::PAUSE, 24, 0, false, PAUSED, -1},
                 // A claim while paused changes nothing, and is not spent.
                 {Do::CLAIM, 24, 3, false, PAUSED, -1},
                 // The host calls while paused: it stays paused.
                 {Do::CALL, 25, 4, true, PAUSED, -1},
                 {Do::GO, 40, 0, true, RUNNING, 48},
                 {Do::GO, 41, 0, false, RUNNING, 48},
                 // Undo re-arms from now.
                 {Do::UNDO, 42, 0, true, RUNNING, 50},
                 // Call 4 again: a claim for it counts from the new call.
                 {Do::CALL, 44, 4, true, RUNNING, 52},
                 {Do::CLAIM, 45, 4, true, HELD, 54},
                 // A held timer pauses as a running one does.
                 {Do::PAUSE, 46, 0, true, PAUSED, -1},
             });
}

TEST(CallTimerTest, StopsAtTheGamesEndAndStartsWithTheNext) {
  CallTimer timer(5, 10);
  run(timer, {
                 {Do::START, 0, 0, true, PAUSED, -1},
                 {Do::GO, 0, 0, true, RUNNING, 5},
                 {Do::CALL, 5, 1, true, RUNNING, 10},
                 {Do::STOP, 6, 0, true, OFF, -1},
                 {Do::PAUSE, 7, 0, false, OFF, -1},
                 {Do::GO, 7, 0, false, OFF, -1},
                 {Do::CLAIM, 7, 1, false, OFF, -1},
                 // Undo reopens the game over: running again from now.
                 {Do::UNDO, 9, 0, true, RUNNING, 14},
                 {Do::STOP, 10, 0, true, OFF, -1},
                 // The night's next game opens paused too, and goes on go.
                 {Do::START, 20, 0, true, PAUSED, -1},
                 {Do::GO, 20, 0, true, RUNNING, 25},
                 {Do::PAUSE, 21, 0, true, PAUSED, -1},
                 {Do::STOP, 22, 0, true, OFF, -1},
                 {Do::START, 30, 0, true, PAUSED, -1},
                 {Do::GO, 30, 0, true, RUNNING, 35},
                 // A claim for call 1 of this game counts from its own call, not the last game's.
                 {Do::CALL, 31, 1, true, RUNNING, 36},
                 {Do::CLAIM, 32, 1, true, HELD, 41},
             });
}

TEST(CallTimerTest, AResumedGameCountsItsEarlierCallsFromTheStart) {
  CallTimer timer(5, 10);
  run(timer, {
                 // Resumed, it waits for go as a new game does.
                 {Do::START, 100, 7, true, PAUSED, -1},
                 {Do::GO, 100, 0, true, RUNNING, 105},
                 {Do::CLAIM, 101, 7, true, HELD, 110},
                 {Do::CALL, 110, 8, true, RUNNING, 115},
             });
}

TEST(CallTimerTest, AnUndoWhilePausedLeavesItPaused) {
  CallTimer timer(8, 10);
  run(timer, {
                 {Do::START, 0, 0, true, PAUSED, -1},
                 {Do::GO, 0, 0, true, RUNNING, 8},
                 {Do::CALL, 8, 1, true, RUNNING, 16},
                 {Do::CALL, 16, 2, true, RUNNING, 24},
                 {Do::PAUSE, 17, 0, true, PAUSED, -1},
                 {Do::UNDO, 18, 0, true, PAUSED, -1},
                 {Do::UNDO, 19, 0, true, PAUSED, -1},
                 // Only go starts it again, a whole interval on.
                 {Do::GO, 30, 0, true, RUNNING, 38},
             });
}

TEST(CallTimerTest, WithoutEveryItIsNeverArmed) {
  CallTimer timer(std::nullopt, 10);
  EXPECT_FALSE(timer.exists());
  run(timer, {
                 {Do::START, 0, 0, true, OFF, -1},
                 {Do::CALL, 1, 1, true, OFF, -1},
                 {Do::UNDO, 2, 0, true, OFF, -1},
                 {Do::PAUSE, 3, 0, false, OFF, -1},
                 {Do::GO, 3, 0, false, OFF, -1},
                 {Do::CLAIM, 3, 1, false, OFF, -1},
             });
}

}  // namespace
}  // namespace tombala::call
