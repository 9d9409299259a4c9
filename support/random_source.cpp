// The process-wide generator behind every RandomSource, and its once-only seeding.
#include "random_source.h"

#include <cmath>
#include <ctime>

namespace tombala {
namespace {

bool seeded = false;
Rand15 generator;

void seedIfFirst(std::uint32_t seed) {
  if (seeded) return;
  seeded = true;
  generator.seed(seed);
}

}  // namespace

RandomSource::RandomSource() {
  if (!seeded) seedIfFirst(static_cast<std::uint32_t>(std::time(nullptr)));
}

void RandomSource::seedOnce(int seed) { seedIfFirst(static_cast<std::uint32_t>(seed)); }

double RandomSource::uniformReal() { return generator.next() / static_cast<double>(Rand15::RANGE); }

int RandomSource::uniformInt(int limit) { return static_cast<int>(uniformReal() * limit); }

int RandomSource::uniformInt(int low, int high) {
  // The width is computed in 64 bits so that the full int range does not overflow;
  // a 15-bit fraction times a 33-bit width is exact in a double.
  const auto width = static_cast<std::int64_t>(high) - low + 1;
  return static_cast<int>(low +
                          static_cast<std::int64_t>(uniformReal() * static_cast<double>(width)));
}

double RandomSource::uniformReal(double low, double high) {
  const double smaller = low < high ? low : high;
  return smaller + uniformReal() * std::fabs(high - low);
}

}  // namespace tombala
