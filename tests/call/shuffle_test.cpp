// The seeded call order against independently computed orders, and the system's seed.
#include "shuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "call_test_data.h"

namespace tombala::call {
namespace {

// Seed 2's last exchange swaps the first two numbers; 4294967296 and 18446744073709551615,
// cut to their lowest 32 bits, would give the orders of seeds 0 and 4294967295.
TEST(ShuffleTest, GivesTheReferenceOrderOfEverySeed) {
  const auto orders = testing::referenceCallOrders();
  for (const std::uint64_t seed :
       {1ULL, 2ULL, 7ULL, 2026ULL, 4294967296ULL, 18446744073709551615ULL}) {
    EXPECT_EQ(orders.count(seed), 1U) << seed;
  }
  for (const auto& [seed, expected] : orders) {
    SCOPED_TRACE(seed);
    ASSERT_EQ(expected.size(), 90U);
    const CallOrder order = callOrder(seed);
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected);
  }
}

TEST(ShuffleTest, BoundedDrawStaysBelowItsBound) {
  std::mt19937_64 engine(7);
  for (const std::uint64_t bound :
       {std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{90}, (std::uint64_t{1} << 63U) + 1}) {
    SCOPED_TRACE(bound);
    for (int i = 0; i < 1000; ++i) EXPECT_LT(boundedDraw(engine, bound), bound);
  }
}

TEST(ShuffleTest, RejectsTheDrawsThatWouldFavourLowValues) {
  // With bound 2^63 + 1, 2^64 mod bound is 2^63 - 1: every engine value from 2^63 + 1 up is
  // rejected, so each accepted draw equals the engine value that produced it, below 2^63 + 1.
  const std::uint64_t bound = (std::uint64_t{1} << 63U) + 1;
  std::mt19937_64 engine(1);
  std::mt19937_64 shadow(1);
  for (int i = 0; i < 100; ++i) {
    const std::uint64_t draw = boundedDraw(engine, bound);
    std::uint64_t x = shadow();
    while (x >= bound) x = shadow();
    EXPECT_EQ(draw, x);
  }
}

TEST(ShuffleTest, SystemSeedsDiffer) {
  // Two 64-bit seeds from the system's randomness agree with probability 2^-64.
  EXPECT_NE(randomSeed(), randomSeed());
}

TEST(ShuffleDeathTest, BoundZeroIsABug) {
  std::mt19937_64 engine(1);
  EXPECT_EXIT(boundedDraw(engine, 0), ::testing::ExitedWithCode(1), "bound");
}

}  // namespace
}  // namespace tombala::call
