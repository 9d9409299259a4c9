// The seeded call order and the operating system's seed.
#include "shuffle.h"

#include <numeric>
#include <utility>

namespace tombala::call {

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
