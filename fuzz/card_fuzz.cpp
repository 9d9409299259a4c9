// Fuzzes the card pipeline with the seed: whatever the seed, the cards made from it must
// read back through the card file reader, which checks every rule of a Tombala card. The input's
// first four bytes are the seed and the fifth picks how many cards to make. The generator is seeded
// once per process, so each input makes its cards in a forked child.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "card.h"
#include "card_file.h"
#include "forked_child.h"
#include "random_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t seed = 0;
  if (size > 0) std::memcpy(&seed, data, std::min(size, sizeof seed));
  const int cards = size > sizeof seed ? 1 + data[sizeof seed] % 32 : 1;

  const int status = tombala::fuzzing::waitStatusOfForked([&] {
    tombala::RandomSource::seedOnce(static_cast<int>(seed));
    std::ostringstream text;
    for (int i = 0; i < cards; ++i) tombala::makeCard(text);
    std::istringstream written(text.str());
    tombala::cardfile::CardReader reader(written, "cards");
    tombala::cardfile::Card card{};
    while (reader.next(card)) {
    }
    std::string broken = reader.error();
    if (broken.empty() && reader.cardCount() != cards) {
      broken = std::to_string(reader.cardCount()) + " cards read back";
    }
    if (broken.empty()) _exit(0);
    std::fprintf(stderr, "seed %u, %d cards: %s\n", seed, cards, broken.c_str());
    _exit(2);
  });
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the cards of seed %u failed (wait status %d)\n", seed, status);
    std::abort();
  }
  return 0;
}
