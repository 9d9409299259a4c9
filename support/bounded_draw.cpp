// The bounded draw by rejection of the engine's highest values.
#include "bounded_draw.h"

#include <limits>

#include "fail_fast.h"

namespace tombala {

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

}  // namespace tombala
