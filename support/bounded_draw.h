// The one bounded draw of the seeded programs: a uniform integer below a bound from
// std::mt19937_64, written out here so that a seed gives the same values with every compiler
// and standard library (std::uniform_int_distribution may differ between them).
#pragma once

#include <cstdint>
#include <random>

namespace tombala {

// A uniform draw from [0, bound): takes the engine's next 64-bit value x, rejects it while
// x >= 2^64 - (2^64 mod bound), and returns x mod bound. Precondition: bound >= 1.
std::uint64_t boundedDraw(std::mt19937_64& engine, std::uint64_t bound);

}  // namespace tombala
