// What a place of a game's list gives in money, held in whole kuruş: the terms the rules of
// a night keep with each game's opening, and the money library reads, writes and splits.
#pragma once

#include <cstdint>

namespace tombala::call {

// An amount of money in kuruş: 150050 is 1500.50. Never held in floating point.
using Kurus = std::int64_t;

// The largest amount a host may type: 10,000,000.00, so that a price times every card of a
// file (at most INT_MAX) and a night's sums of such stay far inside Kurus.
inline constexpr Kurus MAX_AMOUNT = 1'000'000'000;

// The whole pot as a share: shares are held in hundredths of a percent, 50% as 5000.
inline constexpr int WHOLE_POT = 10'000;

// What one place of a game's list gives its winners.
struct PrizeMoney {
  enum class Form { NONE, FIXED, SHARE };
  Form form = Form::NONE;  // NONE: the prize gives no money
  Kurus amount = 0;        // FIXED: the amount, 0 to MAX_AMOUNT
  int share = 0;           // SHARE: hundredths of a percent of the pot, 0 to WHOLE_POT
  bool operator==(const PrizeMoney&) const = default;
};

}  // namespace tombala::call
