// Reading the prompt's commands.
#include "command.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

#include "card_shape.h"
#include "messages.h"
#include "wording.h"

namespace tombala::call {
namespace {

// Turns one line typed at the prompt into a Command without touching the game. parseCommand trims
// the line, deals with an empty line and with numbers first, then compares the first word with the
// known commands; what it cannot accept comes back as REFUSED with a message to show. The manual
// flag decides what an empty line or a number means. Lists of cards or prizes are passed on as
// text, so their content still has to be checked by whoever carries out the command.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The value of `text` when it is the digits of a number from `low` to `high`.
std::optional<int> numberIn(std::string_view text, int low, int high) {
  const auto value = parseWholeNumber(text, static_cast<std::uint64_t>(low),
                                      static_cast<std::uint64_t>(high), LeadingZeros::ALLOWED);
  if (!value) return std::nullopt;
  // The cast cannot overflow, because the value is at most `high`, itself an int.
  return static_cast<int>(*value);
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool sameWord(std::string_view word, std::string_view command) {
  if (word.size() != command.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only the typed word is lowered, so `command` must be given in lower case. tolower is
    // undefined for a negative char, hence the cast.
    if (std::tolower(static_cast<unsigned char>(word[i])) != command[i]) return false;
  }
  return true;
}

Command refused(std::string message) { return {CommandKind::REFUSED, 0, std::move(message), {}}; }

// The text quoted back in a message: cut at 20 bytes, anything a terminal would act on escaped.
std::string shown(std::string_view text) {
  return text.size() > 20 ? tombala::quoted(text.substr(0, 20)) + "..." : tombala::quoted(text);
}

}  // namespace

Command parseCommand(std::string_view line, bool manual) {
  const std::string_view text = trimmed(line);
  if (text.empty()) {
    if (manual) return refused(tr("Type the number drawn from the bag (1 to 90), or help."));
    return {CommandKind::NEXT, 0, {}, {}};
  }
  // A sign with anything after it counts as an attempt at a number, so "-5" is answered as one
  // rather than as an unknown command. A lone sign falls through to the words below.
  if (isDigits(text) || ((text.front() == '-' || text.front() == '+') && text.size() > 1)) {
    if (!manual) {
      return refused(
          tr("The numbers are drawn here: press Enter for the next one (help lists the "
             "commands)."));
    }
    const std::optional<int> value = numberIn(text, 1, cardfile::HIGHEST_NUMBER);
    if (!value)
      return refused(fill(tr("{1} is not a number from 1 to 90; type it again."), {shown(text)}));
    return {CommandKind::NUMBER, *value, {}, {}};
  }
  // The word ends at the first blank or tab. Without one, substr takes the whole text and `rest`
  // stays empty; "play  1-5" gives "play" and "1-5".
  const std::size_t space = text.find_first_of(" \t");
  const std::string_view word = text.substr(0, space);
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : trimmed(text.substr(space));
  const struct {
    std::string_view name;
    CommandKind kind;
  } simple[] = {{"board", CommandKind::BOARD},
                {"undo", CommandKind::UNDO},
                {"help", CommandKind::HELP},
                {"quit", CommandKind::QUIT}};
  for (const auto& entry : simple) {
    if (!sameWord(word, entry.name)) continue;
    if (!rest.empty()) return refused(fill(tr("{1} takes nothing after it."), {entry.name}));
    return {entry.kind, 0, {}, {}};
  }
  if (sameWord(word, "scores")) {
    if (!rest.empty()) return refused(fill(tr("{1} takes nothing after it."), {"scores"}));
    return {CommandKind::SCORES, 0, {}, {}};
  }
  if (sameWord(word, "next")) {
    // An empty `rest` passes this test, so a bare "next" is accepted with empty text.
    if (rest.find_first_of(" \t\n\v\f\r") != std::string_view::npos) {
      return refused(tr("next takes one list of prizes, for example: next corners,tombala"));
    }
    return {CommandKind::NEXT_GAME, 0, {}, std::string(rest)};
  }
  if (sameWord(word, "check")) {
    // Any positive int is accepted here; whether the card file holds such a card is left to the
    // caller.
    const std::optional<int> card = numberIn(rest, 1, std::numeric_limits<int>::max());
    if (!card) return refused(tr("check needs a card number, for example: check 17"));
    return {CommandKind::CHECK, *card, {}, {}};
  }
  for (const CommandKind kind : {CommandKind::PLAY, CommandKind::DROP}) {
    const std::string_view name = kind == CommandKind::PLAY ? "play" : "drop";
    if (!sameWord(word, name)) continue;
    // Unlike "next", these two need a list. A blank inside it is refused, as the list format has
    // none.
    if (rest.empty() || rest.find_first_of(" \t\n\v\f\r") != std::string_view::npos) {
      return refused(fill(tr("{1} needs a list of cards, for example: {1} 1-20,25"), {name}));
    }
    return {kind, 0, {}, std::string(rest)};
  }
  if (manual) {
    return refused(
        fill(tr("{1} is not a number from 1 to 90 nor a command; type the number again, or help."),
             {shown(text)}));
  }
  return refused(fill(tr("Unknown command {1}; help lists the commands."), {shown(text)}));
}

std::vector<std::string> helpLines(bool manual, bool over) {
  std::vector<std::string> lines;
  if (!over) {
    lines.push_back(manual ? std::string("N          ") + tr("call number N, as drawn")
                           : std::string("Enter      ") + tr("draw the next number"));
  }
  const std::string_view undo =
      over ? tr("reopen: take Tombala back") : tr("take back the last call");
  const std::pair<std::string_view, std::string_view> commands[] = {
      {"check N", tr("show card N")},
      {"play LIST", tr("put cards in play (1-5,8)")},
      {"drop LIST", tr("take cards out of play")},
      {"board", tr("show the board")},
      {"undo", undo},
      {"help", tr("show these commands")},
      {"quit", tr("save the game and stop")}};
  for (const auto& [command, meaning] : commands) {
    std::string line(command);
    // Pads to 11 characters, the width of the N and Enter texts above. A longer command would be
    // cut here, so the three widths must change together.
    line.resize(11, ' ');
    lines.push_back(line + std::string(meaning));
  }
  return lines;
}

}  // namespace tombala::call
