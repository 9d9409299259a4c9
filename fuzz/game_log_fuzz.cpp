// Fuzzes the game log's reading and replay with arbitrary text, on three cards when the header
// names a card file. What it accepts must be exactly the text the writer makes of it up to the
// kept length, may leave out only a last line without its newline, and must leave the game as
// the events say (a broken precondition of Game would end the run through failFast).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "card_file.h"
#include "game.h"
#include "game_log.h"

namespace {

using namespace tombala::call;

tombala::cardfile::Card card(int offset) {
  // Rows of five numbers, one a column, each in its decade: offset 1..3 keeps them apart.
  tombala::cardfile::Card made{};
  for (int row = 0; row < 3; ++row) {
    for (int column = row; column < row + 5; ++column) {
      made[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] =
          column * 10 + offset + row * 3 + (column == 0 ? 1 : 0);
    }
  }
  return made;
}

Result<CardSet> threeCards(const LogHeader& header) {
  CardSet cards;
  if (header.cardFile.empty()) return cards;
  for (const int offset : {0, 1, 2}) cards.add(card(offset));
  return cards;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result<LoadedGame> read = loadGameLog(text, "fuzz.log", threeCards);
  if (!read) {
    if (read.error().rfind("fuzz.log:", 0) != 0) std::abort();
    return 0;
  }
  const LoadedGame& loaded = *read;
  std::string written = formatHeader(loaded.header);
  for (std::size_t at = 0; at < loaded.earlier.size(); ++at) {
    for (const LogEvent& event : loaded.earlier[at].events) written += formatEvent(event);
    written += formatOpening(
        at + 1 < loaded.earlier.size() ? loaded.earlier[at + 1].opening : loaded.opening,
        loaded.earlier[at].abandoned);
  }
  int calls = 0;
  for (const LogEvent& event : loaded.events) {
    written += formatEvent(event);
    if (event.kind == EventKind::CALL) ++calls;
    if (event.kind == EventKind::UNDO) --calls;
  }
  if (written != text.substr(0, loaded.goodLength)) std::abort();
  if (loaded.game.callCount() != calls) std::abort();
  const std::string_view cut = text.substr(loaded.goodLength);
  std::string_view rest = cut;
  if (rest.rfind("abandoned\n", 0) == 0) rest.remove_prefix(10);
  if (loaded.dropped.empty() != cut.empty() || rest.find('\n') != std::string_view::npos) {
    std::abort();
  }
  return 0;
}
