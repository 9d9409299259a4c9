// Uniform random integers and reals from one process-wide, once-seeded 15-bit generator.
#pragma once

#include <cstdint>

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
  RandomSource();

  // Seeds the generator with `seed` (taken modulo 2^32) unless it is already seeded.
  static void seedOnce(int seed);

  // A value in [0, 1) in steps of 1/32768.
  double uniformReal();

  // A value in [0, limit) for a positive `limit`, (limit, 0] for a negative one.
  int uniformInt(int limit);

  // A value in [low, high]. Precondition: low <= high.
  int uniformInt(int low, int high);

  // A value in [min(low, high), max(low, high)).
  double uniformReal(double low, double high);
};

}  // namespace tombala
