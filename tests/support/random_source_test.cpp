// The 15-bit generator against reference values, and the once-only seeding of the
// process-wide RandomSource, each seeding case in a fresh process.
#include "random_source.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fresh_process.h"
#include "test_files.h"

namespace tombala {
namespace {

using ::tombala::testing::expectInFreshProcess;

// One row of the reference file: a seed and the first values the generator yields from it, in
// order.
struct FirstValues {
  int seed;
  std::vector<int> values;
};

// Lines of the form "seed: v1 v2 ... v10".
std::vector<FirstValues> referenceValues() {
  // A file that cannot be opened leaves the table empty, which the check for four rows in the
  // first test reports.
  std::vector<FirstValues> table;
  std::ifstream in(::tombala::testing::dataFile("generator-first-values.txt"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    FirstValues row;
    char colon = 0;
    // Reading into a char takes the colon and skips blanks, so "0: 38 7719" gives seed 0, then 38
    // and 7719. The loop below ends when the line has no further number.
    fields >> row.seed >> colon;
    for (int value = 0; fields >> value;) row.values.push_back(value);
    table.push_back(row);
  }
  return table;
}

TEST(Rand15Test, MatchesTheReferenceValues) {
  const std::vector<FirstValues> table = referenceValues();
  ASSERT_EQ(table.size(), 4U);
  for (const FirstValues& row : table) {
    SCOPED_TRACE(row.seed);
    ASSERT_EQ(row.values.size(), 10U);
    Rand15 generator(static_cast<std::uint32_t>(row.seed));
    for (const int value : row.values) EXPECT_EQ(generator.next(), value);
  }
}

TEST(Rand15Test, UnseededStartsFromOne) {
  Rand15 unseeded;
  EXPECT_EQ(unseeded.next(), 41);
}

TEST(Rand15Test, SeedsOneSecondApartStartThreeOrFourApart) {
  // 4294967294 is the highest seed here because seed + 1 must still fit in 32 bits without
  // wrapping to 0.
  for (const std::uint32_t seed : {0U, 1U, 1766361600U, 1798070399U, 4294967294U}) {
    SCOPED_TRACE(seed);
    const int first = Rand15(seed).next();
    const int next = Rand15(seed + 1).next();
    // The first value may pass the top of the range and start again from 0. Adding RANGE keeps the
    // difference from going negative: from 32766 to 1 it is (1 - 32766 + 32768) % 32768 = 3.
    const int difference = (next - first + Rand15::RANGE) % Rand15::RANGE;
    EXPECT_TRUE(difference == 3 || difference == 4) << difference;
  }
}

TEST(RandomSourceTest, SeededDrawsFollowTheGenerator) {
  for (const FirstValues& row : referenceValues()) {
    SCOPED_TRACE(row.seed);
    // The process-wide source can be seeded only once, so each row needs its own process. The
    // lambda returns an empty string for success and otherwise the reason for the failure.
    expectInFreshProcess([&row]() -> std::string {
      RandomSource::seedOnce(row.seed);
      RandomSource random;
      for (const int value : row.values) {
        // A span as wide as the generator's own range passes its values through unscaled, so they
        // can be compared directly with the reference.
        const int drawn = random.uniformInt(0, Rand15::RANGE - 1);
        if (drawn != value) return "drew " + std::to_string(drawn);
      }
      return "";
    });
  }
}

TEST(RandomSourceTest, CoinSwitchesAtHalfTheRange) {
  // Seed 0 yields 38 7719 21238 2437 8855 11797 8365 32285 10450 30612.
  expectInFreshProcess([]() -> std::string {
    RandomSource::seedOnce(0);
    RandomSource random;
    std::string coins;
    for (int i = 0; i < 10; ++i) coins += std::to_string(random.uniformInt(1, 2));
    // A draw below 16384 gives 1 and any other gives 2. Only 21238, 32285 and 30612 reach that
    // half, hence the 2s in places 3, 8 and 10.
    return coins == "1121111212" ? "" : "coins " + coins;
  });
}

TEST(RandomSourceTest, EveryDrawConsumesOneValue) {
  // Seed 1 yields 41 18467 6334 26500 19169 ...
  expectInFreshProcess([]() -> std::string {
    RandomSource::seedOnce(1);
    RandomSource random;
    // A range of one value has a known result but must still use up 41; the next check would
    // otherwise see 41 in place of 18467.
    if (random.uniformInt(0, 0) != 0) return "uniformInt(0, 0) is not 0";
    if (random.uniformInt(0, 32767) != 18467) return "uniformInt(0, 0) did not consume";
    if (random.uniformReal() != 6334 / 32768.0) return "uniformReal()";
    // Scales by multiplying before dividing: 2650000 / 32768 is 80 in whole numbers.
    if (random.uniformInt(100) != 26500 * 100 / 32768) return "uniformInt(limit)";
    // The bounds are given in reverse, and the result still counts up from the smaller one, to
    // about 3.34.
    if (random.uniformReal(5.0, 1.0) != 1.0 + 19169 / 32768.0 * 4.0)
      return "uniformReal(low, high)";
    return "";
  });
}

TEST(RandomSourceTest, LaterConstructionsAndSeedsDoNotReseed) {
  expectInFreshProcess([]() -> std::string {
    RandomSource::seedOnce(1);
    RandomSource::seedOnce(0);
    // Each temporary object draws from the same shared generator, so the second one continues with
    // 18467 instead of starting again at 41.
    if (RandomSource().uniformInt(0, 32767) != 41) return "the second seedOnce reseeded";
    if (RandomSource().uniformInt(0, 32767) != 18467) return "a construction reseeded";
    return "";
  });
}

TEST(RandomSourceTest, FirstConstructionSeedsWithTheTimeInSeconds) {
  expectInFreshProcess([]() -> std::string {
    // The clock may tick during the construction, so every second from before to after is accepted
    // as the seed.
    const auto before = static_cast<std::uint32_t>(std::time(nullptr));
    RandomSource random;
    const auto after = static_cast<std::uint32_t>(std::time(nullptr));
    RandomSource::seedOnce(1);  // too late: no effect
    const int first = random.uniformInt(0, 32767);
    const int second = random.uniformInt(0, 32767);
    for (std::uint32_t seed = before; seed <= after; ++seed) {
      Rand15 expected(seed);
      // The && draws the second value only after the first has matched, which keeps both in order.
      // Checking two draws makes a chance match unlikely.
      if (expected.next() == first && expected.next() == second) return "";
    }
    return "draws do not follow a seed between " + std::to_string(before) + " and " +
           std::to_string(after);
  });
}

}  // namespace
}  // namespace tombala
