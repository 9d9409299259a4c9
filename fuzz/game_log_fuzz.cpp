// Fuzzes the game log reader with arbitrary text. What it accepts must replay on a game
// without a single broken precondition, must be exactly the text the writer makes of it up to
// the kept length, and may leave out one last line only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game.h"
#include "game_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tombala::call;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const GameLogRead read = readGameLog(text, "fuzz.log");
  if (!read.contents) {
    if (read.error.rfind("fuzz.log:", 0) != 0) std::abort();
    return 0;
  }
  const GameLogContents& contents = *read.contents;
  std::string written = formatHeader(contents.header);
  Game game{CardSet{}};
  for (const LogEvent& event : contents.events) {
    written += formatEvent(event);
    // Game fails fast on an impossible call or undo, which the reader must have refused.
    if (event.number == 0) {
      game.undo();
    } else {
      game.call(event.number);
    }
  }
  if (written != text.substr(0, contents.goodLength)) std::abort();
  const std::string_view rest = text.substr(contents.goodLength);
  const bool oneLineLeft =
      rest.find('\n') == std::string_view::npos || rest.find('\n') == rest.size() - 1;
  if (contents.dropped.empty() != rest.empty() || !oneLineLeft) std::abort();
  return 0;
}
