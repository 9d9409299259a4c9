// tombala-strips' work: a number of strips drawn and written as one card file, to a file
// that takes its name only when complete or to standard output.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>

#include "strip.h"

namespace tombala::strips {

// The most strips a run writes: their cards (six each) stay countable by the other programs,
// which count cards in an int.
inline constexpr std::uint64_t MOST_STRIPS = INT_MAX / CARDS_PER_STRIP;

struct StripsRequest {
  std::uint64_t strips = 0;           // 0 to MOST_STRIPS
  std::optional<std::uint64_t> seed;  // std::mt19937_64's seed; none: from std::random_device
  std::string output = "-";           // the card file, or "-" for the descriptor `outFd`
};

// An engine whose whole state comes from std::random_device (getrandom on Linux), for strips
// that nobody can predict. Throws std::exception when the device cannot be read.
std::mt19937_64 engineFromDevice();

// Writes request.strips strips, a strip after a strip, each drawn by drawStrip from one engine
// (seeded with request.seed, else engineFromDevice()), and returns 0; or writes
// "Error: <what>" and a newline to `err` and returns 1. A file is an OutputFile
// (support/output_file.h): on a failure the name keeps what it held before, and an earlier
// regular file that no temporary file can replace is refused (Unreplaceable::REFUSE), never
// written in place. Zero strips make
// an empty file. Precondition: request.strips <= MOST_STRIPS.
int makeStrips(const StripsRequest& request, int outFd, std::ostream& err);

}  // namespace tombala::strips
