// The order in which a game calls the 90 numbers: a Fisher-Yates shuffle driven by
// std::mt19937_64 with a bounded draw written out here, so that a seed gives the same order
// with every compiler and standard library.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "card_shape.h"

namespace tombala::call {

using CallOrder = std::array<int, cardfile::HIGHEST_NUMBER>;

// A uniform draw from [0, bound): takes the engine's next 64-bit value x, rejects it while
// x >= 2^64 - (2^64 mod bound), and returns x mod bound. Precondition: bound >= 1.
std::uint64_t boundedDraw(std::mt19937_64& engine, std::uint64_t bound);

// The 90 numbers in the order a game seeded with `seed` calls them: the list 1..90 shuffled
// by exchanging, for i from 89 down to 1, element i with element boundedDraw(i + 1).
CallOrder callOrder(std::uint64_t seed);

// A seed from the operating system's randomness (std::random_device, getrandom on Linux),
// for a game that nobody can predict. Never derived from the clock.
std::uint64_t randomSeed();

}  // namespace tombala::call
