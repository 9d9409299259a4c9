// The order in which a game calls the 90 numbers: a Fisher-Yates shuffle driven by
// std::mt19937_64 with support's boundedDraw, so that a seed gives the same order with every
// compiler and standard library.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "bounded_draw.h"
#include "card_shape.h"

namespace tombala::call {

using CallOrder = std::array<int, cardfile::HIGHEST_NUMBER>;

// The 90 numbers in the order a game seeded with `seed` calls them: the list 1..90 shuffled
// by exchanging, for i from 89 down to 1, element i with element boundedDraw(i + 1).
CallOrder callOrder(std::uint64_t seed);

// A seed from the operating system's randomness (std::random_device, getrandom on Linux),
// for a game that nobody can predict. Never derived from the clock.
std::uint64_t randomSeed();

}  // namespace tombala::call
