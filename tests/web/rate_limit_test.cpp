// The room's bounds on a clock of the test's own: any 60 s, not a minute of the clock's, and
// the per-card and wrong-key bounds apart.
#include "rate_limit.h"

#include <gtest/gtest.h>

namespace tombala::web {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point START = Clock::time_point{} + std::chrono::hours(5);

TEST(ClaimLimitsTest, ABoundHoldsOverAnySixtySeconds) {
  // Two claims of card 3 a minute, one wrong key a minute; each step at START + `at`.
  ClaimLimits limits(2, 1);
  const struct {
    milliseconds at;
    long long card;  // 0: a wrong key
    bool taken;
  } steps[] = {
      {seconds(0), 3, true},
      {seconds(30), 3, true},
      {seconds(31), 3, false},  // the third within 60 s of the first
      {seconds(31), 4, true},   // another card has its own bound
      {seconds(31), 0, true},   // wrong keys have theirs
      {seconds(32), 0, false},
      {seconds(32), 3, false},  // a guesser's wrong keys do not touch the card's
      {milliseconds(59'999), 3, false},
      {seconds(60), 3, true},  // the first is a whole minute old
      {seconds(61), 3, false},
      {seconds(90), 3, true},  // the second (at 30 s) is
      {milliseconds(90'999), 0, false},
      {seconds(91), 0, true},
      {seconds(500), 3, true},  // a card forgotten after a quiet minute starts afresh
      {seconds(500), 3, true},
      {seconds(500), 3, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.at.count()) + " ms, card " + std::to_string(step.card));
    const Clock::time_point now = START + step.at;
    const bool allowed =
        step.card == 0 ? limits.wrongKeyAllowed(now) : limits.claimAllowed(step.card, now);
    EXPECT_EQ(allowed, step.taken);
    if (!allowed) continue;
    if (step.card == 0) {
      limits.takeWrongKey(now);
    } else {
      limits.takeClaim(step.card, now);
    }
  }
}

TEST(ClaimLimitsTest, ABoundOfNoneTakesNothing) {
  ClaimLimits limits(0, 0);
  EXPECT_FALSE(limits.claimAllowed(1, START));
  EXPECT_FALSE(limits.wrongKeyAllowed(START));
}

}  // namespace
}  // namespace tombala::web
