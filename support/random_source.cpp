// The process-wide generator's once-only seeding and the real draws off the card path.
#include "random_source.h"

#include <cmath>

namespace tombala {

void RandomSource::seedIfFirst(std::uint32_t seed) {
  if (seeded_) return;
  seeded_ = true;
  generator_.seed(seed);
}

double RandomSource::uniformReal(double low, double high) {
  const double smaller = low < high ? low : high;
  return smaller + uniformReal() * std::fabs(high - low);
}

}  // namespace tombala
