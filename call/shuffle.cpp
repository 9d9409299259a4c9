// The seeded call order and the operating system's seed.
#include "shuffle.h"

#include <limits>
#include <numeric>
#include <utility>

#include "fail_fast.h"

namespace tombala::call {

std::uint64_t boundedDraw(std::mt19937_64& engine, std::uint64_t bound) {
  if (bound == 0) failFast("boundedDraw: the bound must be at least 1");
  // 2^64 mod bound, computed in 64 bits: (2^64 - bound) mod bound is the same residue.
  const std::uint64_t excess = (std::uint64_t{0} - bound) % bound;
  // Values from 2^64 - excess upwards would make the low residues more likely.
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - excess;  // last accepted
  std::uint64_t x = engine();
  while (excess != 0 && x > limit) x = engine();
  return x % bound;
}

CallOrder callOrder(std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  CallOrder order{};
  std::iota(order.begin(), order.end(), 1);
  for (int i = cardfile::HIGHEST_NUMBER - 1; i >= 1; --i) {
    const auto j = boundedDraw(engine, static_cast<std::uint64_t>(i) + 1);
    std::swap(order[static_cast<std::size_t>(i)], order[j]);
  }
  return order;
}

std::uint64_t randomSeed() {
  std::random_device device;
  std::uint64_t seed = 0;
  // random_device yields 32-bit values; two of them fill the 64-bit seed.
  for (int half = 0; half < 2; ++half) seed = (seed << 32U) | (device() & 0xFFFFFFFFU);
  return seed;
}

}  // namespace tombala::call
