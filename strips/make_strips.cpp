// Drawing the strips into their output, and the engine seeded from the system's randomness.
#include "make_strips.h"

#include <array>
#include <exception>
#include <optional>

#include "card_text.h"
#include "error_report.h"
#include "fail_fast.h"
#include "output_file.h"
#include "wording.h"

namespace tombala::strips {
namespace {

// Draws strips one at a time and streams their text either to a descriptor or to a file that is
// committed at the end. Both outputs share one writing loop, and each failure, thrown or returned,
// ends as a message on the error stream and status 1.
constexpr std::size_t STRIP_BYTES = CARDS_PER_STRIP * cardfile::CARD_TEXT_BYTES;

// Writes the strips to `out` and returns whether every write succeeded so far.
bool writeStrips(const StripsRequest& request, std::ostream& out) {
  // One engine serves the whole run: seeding it again for each strip would repeat the same strip
  // whenever request.seed is set.
  std::mt19937_64 engine = request.seed ? std::mt19937_64(*request.seed) : engineFromDevice();
  std::string text;
  text.reserve(STRIP_BYTES);
  // A failed write ends the loop before another strip is drawn; with zero strips nothing is
  // written and the result is still true.
  for (std::uint64_t made = 0; made < request.strips && out; ++made) {
    text.clear();
    appendStrip(drawStrip(engine), text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace

std::mt19937_64 engineFromDevice() {
  std::random_device device;
  // The engine's state is 312 64-bit words; seed_seq spreads 624 32-bit values over it.
  std::array<std::uint32_t, 624> words{};
  for (std::uint32_t& word : words) word = device();
  std::seed_seq sequence(words.begin(), words.end());
  return std::mt19937_64(sequence);
}

int makeStrips(const StripsRequest& request, int outFd, std::ostream& err) {
  expects(request.strips <= MOST_STRIPS, "makeStrips: more strips than MOST_STRIPS");
  try {
    if (request.output == "-") {
      DescriptorBuffer buffer;
      buffer.attach(outFd);
      std::ostream out(&buffer);
      // The flush is part of success, since bytes still held in the buffer could fail to reach the
      // descriptor after the last write.
      if (writeStrips(request, out) && out.flush()) return 0;
      return reportFailure(
          "could not write the cards to standard output: " + systemReason(buffer.error()), err);
    }
    const std::string shown = quoted(request.output);
    OutputFile file(request.output, Unreplaceable::REFUSE, shown);
    if (file.refusedUnsafe()) {
      return reportFailure(file.unsafeRefusal(shown), err);
    }
    if (!file.isOpen()) {
      return reportFailure("cannot open " + shown + " for writing: " + systemReason(file.error()),
                           err);
    }
    const std::string left = file.whatFailureLeaves();
    // The && keeps commit() from running after a failed write, and an exception skips it too, so
    // an incomplete file is not committed.
    if (writeStrips(request, file.stream()) && file.commit()) return 0;
    return reportFailure("could not write the cards to " + shown + ": " +
                             systemReason(file.error()) + (left.empty() ? "" : "; " + left),
                         err);
  } catch (const std::exception& error) {  // std::random_device unreadable, memory exhausted
    return reportFailure(error.what(), err);
  }
}

}  // namespace tombala::strips
