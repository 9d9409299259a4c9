// Uniform random integers and reals from one process-wide, once-seeded 15-bit generator.
#pragma once

#include <cstdint>
#include <ctime>

namespace tombala {

// Linear congruential generator: state <- state * 214013 + 2531011 (mod 2^32); each
// value is bits 16 to 30 of the new state, so every value lies in [0, 32767].
// The same seed always gives the same sequence.
class Rand15 {
 public:
  static constexpr int RANGE = 32768;  // values lie in [0, RANGE)

  explicit Rand15(std::uint32_t seed = 1) : state_(seed) {}

  void seed(std::uint32_t seed) { state_ = seed; }

  int next() {
    state_ = state_ * 214013U + 2531011U;
    return static_cast<int>((state_ >> 16) & 0x7FFFU);
  }

 private:
  std::uint32_t state_;
};

// A handle on the process-wide Rand15. The generator is seeded exactly once per
// process: by the first seedOnce() or, failing that, by the first construction, which
// uses the calendar time in whole seconds. Later seeding requests are ignored, so
// processes whose first construction falls in the same second draw the same values.
// Every draw consumes exactly one generator value. Not safe for concurrent use.
class RandomSource {
 public:
  RandomSource() {
    if (!seeded_) seedIfFirst(static_cast<std::uint32_t>(std::time(nullptr)));
  }

  // Seeds the generator with `seed` (taken modulo 2^32) unless it is already seeded.
  static void seedOnce(int seed) { seedIfFirst(static_cast<std::uint32_t>(seed)); }

  // A value in [0, 1) in steps of 1/32768.
  double uniformReal() { return generator_.next() / static_cast<double>(Rand15::RANGE); }

  // A value in [0, limit) for a positive `limit`, (limit, 0] for a negative one.
  int uniformInt(int limit) { return static_cast<int>(scaledDraw(limit)); }

  // A value in [low, high]. Precondition: low <= high.
  int uniformInt(int low, int high) {
    // 64 bits, so that the width of the full int range does not overflow.
    return static_cast<int>(low + scaledDraw(static_cast<std::int64_t>(high) - low + 1));
  }

  // A value in [min(low, high), max(low, high)).
  double uniformReal(double low, double high);

 private:
  // The card path constructs a source and draws from it dozens of times per card, so the
  // state lives here, where those calls can be inlined. The integer draws scale in 64-bit
  // integers: a 15-bit value times a 33-bit width is exact there as in a double, so the
  // truncated quotient equals uniformReal() * width truncated.
  static void seedIfFirst(std::uint32_t seed);

  // The next value times `width`, divided by the range and truncated toward zero.
  static std::int64_t scaledDraw(std::int64_t width) {
    return generator_.next() * width / Rand15::RANGE;
  }

  static inline bool seeded_ = false;
  static inline Rand15 generator_ = Rand15();  // unseeded until the first construction
};

}  // namespace tombala
