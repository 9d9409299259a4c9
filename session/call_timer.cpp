// When the timer calls the next number.
#include "call_timer.h"

#include <algorithm>

namespace tombala::call {

// Keeps one deadline, moved by calls, undos, go and held claims, using times the caller passes in.
// Each game begins with start, which rebuilds the per-call records claimHeld measures from.
// Without every_ the state stays OFF and no deadline is reported.
CallTimer::CallTimer(std::optional<int> every, int claimWait)
    : claimWait_(std::chrono::seconds(claimWait)) {
  if (every) every_ = std::chrono::seconds(*every);
}

void CallTimer::start(TimePoint now, int calls) {
  calls_.assign(static_cast<std::size_t>(std::max(calls, 0)), Made{now});
  started_ = now;
  if (!every_) return;
  state_ = TimerState::PAUSED;
}

void CallTimer::called(int call, TimePoint now) {
  // Cuts or pads to call - 1 entries, so the new one lands at index call - 1.
  calls_.resize(static_cast<std::size_t>(std::max(call - 1, 0)), Made{started_});
  calls_.push_back(Made{now});
  if (!armed()) return;
  state_ = TimerState::RUNNING;
  due_ = now + *every_;
}

void CallTimer::undone(TimePoint now) {
  if (!calls_.empty()) calls_.pop_back();
  if (!every_ || state_ == TimerState::PAUSED) return;
  state_ = TimerState::RUNNING;
  due_ = now + *every_;
}

void CallTimer::stop() { state_ = TimerState::OFF; }

bool CallTimer::pause() {
  if (!armed()) return false;
  state_ = TimerState::PAUSED;
  return true;
}

bool CallTimer::go(TimePoint now) {
  // PAUSED is reached only with every_ set, so the dereference below is valid.
  if (state_ != TimerState::PAUSED) return false;
  state_ = TimerState::RUNNING;
  due_ = now + *every_;
  return true;
}

bool CallTimer::claimHeld(int call) {
  if (!armed() || call < 1) return false;
  if (static_cast<std::size_t>(call) > calls_.size())
    calls_.resize(static_cast<std::size_t>(call), Made{started_});
  Made& made = calls_[static_cast<std::size_t>(call - 1)];
  if (made.held) return false;
  // Spent even if the deadline stays: with every 20 and a wait of 10, nothing moves.
  made.held = true;
  const TimePoint held = made.at + claimWait_;
  if (held <= due_) return false;
  due_ = held;
  state_ = TimerState::HELD;
  return true;
}

std::optional<CallTimer::TimePoint> CallTimer::due() const {
  if (!armed()) return std::nullopt;
  return due_;
}

}  // namespace tombala::call
