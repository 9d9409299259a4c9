// The bounds on claims and on guessed keys: how many a card, a client and the whole room may
// send in any minute, counted over the times given so that a test drives them on a clock of its
// own; and who a request's client is.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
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

// Who a request comes from, as the bounds count it: the peer's address `peer` (numeric, as the
// socket gives it), or, when the peer is loopback (isLoopbackAddress: the reverse proxy on this
// machine) and `realIp` (the request's one X-Real-IP field, empty: none) is a numeric address,
// that address instead; a direct client cannot forge it. IPv4 whole ("203.0.113.5", an
// IPv4-mapped IPv6 address as its IPv4 one); IPv6 by its /64, which one host holds whole
// ("2001:db8:1:2::/64"). A peer that is no address is returned as given. Behind a proxy that
// sets no X-Real-IP every request is one client, the proxy's.
std::string clientOf(std::string_view peer, std::string_view realIp);

// The room's three bounds, each over any 60 s: claims with a card's right key, per card; wrong
// keys (of a claim or of a card's data), for the whole room; and wrong keys per client.
// A phone that holds its card's token (server.h's TokenOf) is never held by the last two: its
// right key passes whatever others send, from any address, its own too. What anyone else
// sees: while the room's bound and its client's hold, a wrong key is answered 404 as a card
// that does not exist and a right key passes (the phone then gets its token); beyond either,
// every key, right or wrong, is answered 429 without being looked at, until the oldest wrong
// key counted is 60 s old. So nobody tells right keys from wrong more than
// wrongKeysPerMinute times a minute, from one address or from many (60: every key of one
// card tried in about 35,000 years), one client at most wrongKeysPerClientPerMinute of them; a
// flood of wrong keys makes only the phones that come without a token wait. At most MOST_CLIENTS
// clients are counted apart; beyond them (reached only when the room's bound is higher: each
// counted client had a wrong key judged in the last minute) every other client shares one
// more count of the same bound, so that the map never grows beyond MOST_CLIENTS.
class ClaimLimits {
 public:
  static constexpr std::size_t MOST_CLIENTS = 2048;

  // Preconditions: all >= 0 (0 takes nothing: for the last, no key at all).
  ClaimLimits(int claimsPerCardPerMinute, int wrongKeysPerMinute, int wrongKeysPerClientPerMinute);

  // Whether card `card`, with its right key, may claim at `now`.
  bool claimAllowed(long long card, Clock::time_point now) const;
  // Counts a claim of `card`; only after claimAllowed gave true.
  void takeClaim(long long card, Clock::time_point now);
  // Whether the room's bound of wrong keys still holds at `now`: a key may be judged.
  bool wrongKeyAllowed(Clock::time_point now) const;
  // Counts a wrong key answered; only after wrongKeyAllowed gave true.
  void takeWrongKey(Clock::time_point now);
  // Whether `client` (clientOf) may send a key at `now`: false once its wrong keys of the last
  // 60 s (or the shared count's, for a client beyond MOST_CLIENTS) reach the bound.
  bool clientAllowed(const std::string& client, Clock::time_point now) const;
  // Counts a wrong key of `client`; only after clientAllowed gave true. Clients with none in
  // the last minute are forgotten.
  void takeClientWrongKey(const std::string& client, Clock::time_point now);
  // Whether a key that `client` sends at `now` without its card's token is looked at at all:
  // while both the room's bound (wrongKeyAllowed) and the client's own (clientAllowed) hold.
  bool keyAllowed(const std::string& client, Clock::time_point now) const;
  // Counts a wrong key of `client` to the room and to the client; only after keyAllowed gave
  // true.
  void takeWrongKeyOf(const std::string& client, Clock::time_point now);

 private:
  // The count of `client`: its own, the shared one, or null for a client that would get its own.
  const SlidingLimit* clientLimit(const std::string& client, Clock::time_point now) const;

  int perCard_;
  std::unordered_map<long long, SlidingLimit> cards_;  // only cards claimed in the last minute
  SlidingLimit wrongKeys_;
  int perClient_;
  // Only clients with a wrong key in the last minute (and idle ones not yet swept), at most
  // MOST_CLIENTS.
  std::unordered_map<std::string, SlidingLimit> clients_;
  SlidingLimit crowd_;  // every client beyond MOST_CLIENTS
  Clock::time_point swept_{};
};

}  // namespace tombala::web
