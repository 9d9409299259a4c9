// Fuzzes the prompt's command reader with arbitrary lines, in drawn and in manual games.
// Every line must give a command that keeps its rules: a number only in a manual game and
// within 1..90, a card number from 1 for check and claim, a prize only for claim, a list of
// one word for play and drop, the rest of the line for name (read then as a naming of the
// cards of a file of 100, which takes any text), and a refusal of one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "command.h"
#include "name_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tombala::call::CommandKind;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  for (const bool manual : {false, true}) {
    const tombala::call::Command command = tombala::call::parseCommand(line, manual);
    const bool numberOk = command.kind == CommandKind::NUMBER
                              ? manual && command.number >= 1 && command.number <= 90
                          : command.kind == CommandKind::CHECK || command.kind == CommandKind::CLAIM
                              ? command.number >= 1
                              : command.number == 0;
    const bool prizeOk = command.kind == CommandKind::CLAIM || !command.prize;
    const bool messageOk = (command.kind == CommandKind::REFUSED) != command.message.empty() &&
                           command.message.find('\n') == std::string_view::npos;
    // PLAY and DROP carry one word, NEXT_GAME one word or none (its prizes), NAME the rest of
    // its line, the rest nothing.
    const bool listed = command.kind == CommandKind::PLAY || command.kind == CommandKind::DROP;
    const bool oneWord = command.list.find_first_of(" \t\r\n") == std::string::npos;
    const bool listOk = listed                                   ? !command.list.empty() && oneWord
                        : command.kind == CommandKind::NEXT_GAME ? oneWord
                        : command.kind == CommandKind::NAME      ? !command.list.empty()
                                                                 : command.list.empty();
    if (command.kind == CommandKind::NAME) {
      static_cast<void>(tombala::call::parseNaming(command.list, 100));
    }
    const bool kindOk = command.kind != (manual ? CommandKind::NEXT : CommandKind::NUMBER);
    if (!numberOk || !messageOk || !kindOk || !listOk || !prizeOk) std::abort();
  }
  return 0;
}
