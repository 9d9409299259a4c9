// The room's bounds on a clock of the test's own: any 60 s, not a minute of the clock's, the
// per-card, room-wide and per-client bounds apart; and who a request's client is.
#include "rate_limit.h"

#include <gtest/gtest.h>

namespace tombala::web {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point START = Clock::time_point{} + std::chrono::hours(5);

TEST(ClaimLimitsTest, ABoundHoldsOverAnySixtySeconds) {
  // Two claims of card 3 a minute, one wrong key a minute; each step at START + `at`.
  ClaimLimits limits(2, 1, 100);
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
  ClaimLimits limits(0, 0, 0);
  EXPECT_FALSE(limits.claimAllowed(1, START));
  EXPECT_FALSE(limits.wrongKeyAllowed(START));
  EXPECT_FALSE(limits.clientAllowed("192.0.2.1", START));
}

TEST(ClaimLimitsTest, TheClientIsThePeerOrFromALoopbackPeerItsRealIp) {
  const struct {
    const char* peer;
    const char* realIp;
    const char* client;
  } cases[] = {
      {"203.0.113.5", "", "203.0.113.5"},
      {"203.0.113.5", "198.51.100.1", "203.0.113.5"},  // a direct client cannot forge it
      {"2001:db8::1", "198.51.100.1", "2001:db8::/64"},
      {"127.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"127.0.0.2", "198.51.100.1", "198.51.100.1"},
      {"::1", "198.51.100.1", "198.51.100.1"},
      {"::ffff:127.0.0.1", "198.51.100.1", "198.51.100.1"},
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "not an address", "127.0.0.1"},
      {"127.0.0.1", "198.51.100.1, 10.0.0.1", "127.0.0.1"},
      // IPv6 by its /64, whatever the address within it; an IPv4 one mapped as itself.
      {"2001:db8:1:2:3:4:5:6", "", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff:ffff:ffff:ffff", "", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "", "2001:db8:1:3::/64"},
      {"::1", "2001:DB8:1:2::9", "2001:db8:1:2::/64"},
      {"fe80::1%eth0", "", "fe80::/64"},
      {"::ffff:203.0.113.5", "", "203.0.113.5"},
      {"::1", "::ffff:198.51.100.1", "198.51.100.1"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.peer) + " with " + test.realIp);
    EXPECT_EQ(clientOf(test.peer, test.realIp), test.client);
  }
}

TEST(ClaimLimitsTest, AClientBeyondItsBoundIsRefusedUntilItsWindowClears) {
  // Two wrong keys a client a minute, the room's bound out of the way; each step a client's
  // peer, its wrong key taken when allowed.
  ClaimLimits limits(1, 1000, 2);
  const struct {
    milliseconds at;
    const char* peer;
    bool allowed;
  } steps[] = {
      {seconds(0), "203.0.113.5", true},
      {seconds(10), "203.0.113.5", true},
      {seconds(20), "203.0.113.5", false},
      {seconds(20), "203.0.113.6", true},  // another client is untouched
      {seconds(21), "2001:db8:1:2::1", true},
      {seconds(22), "2001:db8:1:2:8000::9", true},
      {seconds(23), "2001:db8:1:2::77", false},  // one /64, one client
      {seconds(23), "2001:db8:1:3::1", true},
      {milliseconds(59'999), "203.0.113.5", false},
      {seconds(60), "203.0.113.5", true},  // its first is a whole minute old
      {seconds(61), "203.0.113.5", false},
      {seconds(70), "203.0.113.5", true},
      {seconds(500), "203.0.113.5", true},  // forgotten after a quiet minute
      {seconds(500), "203.0.113.5", true},
      {seconds(500), "203.0.113.5", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.at.count()) + " ms, " + step.peer);
    const Clock::time_point now = START + step.at;
    const std::string client = clientOf(step.peer, "");
    EXPECT_EQ(limits.clientAllowed(client, now), step.allowed);
    if (limits.clientAllowed(client, now)) limits.takeClientWrongKey(client, now);
  }
  EXPECT_TRUE(limits.wrongKeyAllowed(START + seconds(500)));
}

TEST(ClaimLimitsTest, AKeyIsLookedAtOnlyWhileTheRoomsBoundAndItsClientsHold) {
  // Three wrong keys a minute for the room, two a client; each step's wrong key taken when
  // its key may be looked at.
  ClaimLimits limits(1, 3, 2);
  const struct {
    milliseconds at;
    const char* client;
    bool allowed;
  } steps[] = {
      {seconds(0), "203.0.113.5", true},    {seconds(1), "203.0.113.5", true},
      {seconds(2), "203.0.113.5", false},  // its own bound
      {seconds(2), "203.0.113.6", true},   // the room's third
      {seconds(3), "203.0.113.7", false},  // the room's bound: a new client waits too
      {seconds(3), "2001:db8::/64", false}, {milliseconds(59'999), "203.0.113.7", false},
      {seconds(60), "203.0.113.7", true},  // the room's first is a whole minute old
      {seconds(60), "203.0.113.8", false},  {seconds(61), "203.0.113.8", true},
      {seconds(61), "203.0.113.5", false},  // its own are old, the room's are not
      {seconds(62), "203.0.113.5", true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.at.count()) + " ms, " + step.client);
    const Clock::time_point now = START + step.at;
    EXPECT_EQ(limits.keyAllowed(step.client, now), step.allowed);
    if (limits.keyAllowed(step.client, now)) limits.takeWrongKeyOf(step.client, now);
  }
}

TEST(ClaimLimitsTest, BeyondTheMostClientsTheOthersShareOneCount) {
  ClaimLimits limits(1, 1'000'000, 1);
  const auto client = [](std::size_t i) {
    return "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1";
  };
  for (std::size_t i = 0; i < ClaimLimits::MOST_CLIENTS; ++i) {
    ASSERT_TRUE(limits.clientAllowed(client(i), START)) << client(i);
    limits.takeClientWrongKey(client(i), START);
  }
  const struct {
    milliseconds at;
    std::string client;
    bool allowed;
  } steps[] = {
      {seconds(1), client(0), false},    // each counted one has its own
      {seconds(1), "192.0.2.1", true},   // the first beyond them takes the shared count
      {seconds(1), "192.0.2.2", false},  // and every other then waits with it
      {seconds(2), "192.0.2.1", false},
      // A minute after, the counted ones are idle and forgotten: new clients get their own,
      // though the shared count is still full.
      {seconds(60), "192.0.2.2", true},
      {seconds(60), "192.0.2.3", true},
      {seconds(60), "192.0.2.2", false},
      {seconds(60), client(0), true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.at.count()) + " ms, " + step.client);
    const Clock::time_point now = START + step.at;
    EXPECT_EQ(limits.clientAllowed(step.client, now), step.allowed);
    if (limits.clientAllowed(step.client, now)) limits.takeClientWrongKey(step.client, now);
  }
}

}  // namespace
}  // namespace tombala::web
