// The bounds on claims and on guessed keys: how many a card, and the whole room, may send in any
// minute, counted over the times given so that a test drives them on a clock of its own.
#pragma once

#include <chrono>
#include <deque>
#include <unordered_map>

namespace tombala::web {

using Clock = std::chrono::steady_clock;

// At most `most` events in any `window`: a log of the times taken, each forgotten once it is a
// whole window old. Holds at most `most` times. Times must not go backwards from one call to
// the next (a steady clock's).
class SlidingLimit {
 public:
  // Precondition: most >= 0 (0 takes nothing).
  SlidingLimit(int most, Clock::duration window);

  // Whether one more event at `now` stays within the bound.
  bool allows(Clock::time_point now) const;
  // Counts an event at `now`; only after allows(now) gave true (a bug otherwise).
  void take(Clock::time_point now);
  // Whether nothing taken is less than a window old at `now`: the limit can be forgotten.
  bool idle(Clock::time_point now) const;

 private:
  int most_;
  Clock::duration window_;
  std::deque<Clock::time_point> taken_;
};

// The room's two bounds, each over any 60 s: claims with a card's right key, per card; and
// wrong keys (of a claim or of a card's data), for the whole room. The two never touch, so
// that a guesser's wrong keys never stop a player's claims.
class ClaimLimits {
 public:
  // Preconditions: both >= 0.
  ClaimLimits(int claimsPerCardPerMinute, int wrongKeysPerMinute);

  // Whether card `card`, with its right key, may claim at `now`.
  bool claimAllowed(long long card, Clock::time_point now) const;
  // Counts a claim of `card`; only after claimAllowed gave true.
  void takeClaim(long long card, Clock::time_point now);
  // Whether a wrong key at `now` is still answered as one (404) rather than with 429.
  bool wrongKeyAllowed(Clock::time_point now) const;
  // Counts a wrong key answered; only after wrongKeyAllowed gave true.
  void takeWrongKey(Clock::time_point now);

 private:
  int perCard_;
  std::unordered_map<long long, SlidingLimit> cards_;  // only cards claimed in the last minute
  SlidingLimit wrongKeys_;
};

}  // namespace tombala::web
