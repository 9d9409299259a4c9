// What a room plays by beyond its cards and prizes: prizes given only to claims that hold,
// the phones' marking, and calls on a timer. Each is an option of tombala-call, kept in the
// game log's header so that --resume plays by it again; without them a game plays as before.
#pragma once

#include <optional>

namespace tombala::call {

enum class Marking {
  AUTO,  // a card's page marks the numbers called
  SELF,  // the player taps the numbers heard; the phone marks nothing by itself
};

inline constexpr int MIN_EVERY_SECONDS = 2;
inline constexpr int MAX_EVERY_SECONDS = 600;
inline constexpr int DEFAULT_CLAIM_WAIT_SECONDS = 10;

struct RoomRules {
  // A card wins a prize only when it is claimed (from its phone or by the host) and the claim
  // holds; without, the game gives every prize by itself.
  bool claims = false;
  // With claims: a claim holds whenever its prize is still open, not only while the call that
  // completed it is the latest.
  bool lateClaims = false;
  Marking marking = Marking::AUTO;
  // The seconds between calls made by the timer (MIN_EVERY_SECONDS to MAX_EVERY_SECONDS), in
  // seeded and random games; nothing: the host calls each number.
  std::optional<int> every{};
  // With claims and the timer: how long a claim that holds stops the timer after the call it
  // counts for, at most once a call.
  int claimWait = DEFAULT_CLAIM_WAIT_SECONDS;
  bool operator==(const RoomRules&) const = default;
};

}  // namespace tombala::call
