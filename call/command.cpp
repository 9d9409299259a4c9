// Reading the prompt's commands.
#include "command.h"

#include <cctype>
#include <charconv>

#include "text_convert.h"

namespace tombala::call {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// The value of a line of digits, or -1 when it is beyond 9 digits (too big for any use).
int digitsValue(std::string_view digits) {
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.size() > 9) return -1;
  return value;
}

bool sameWord(std::string_view word, std::string_view command) {
  if (word.size() != command.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(word[i])) != command[i]) return false;
  }
  return true;
}

Command refused(std::string message) { return {CommandKind::REFUSED, 0, std::move(message)}; }

// The text quoted back in a message: cut at 20 bytes, anything a terminal would act on escaped.
std::string quoted(std::string_view text) {
  return "'" + printableText(text.substr(0, 20)) + (text.size() > 20 ? "...'" : "'");
}

}  // namespace

Command parseCommand(std::string_view line, bool manual) {
  const std::string_view text = trimmed(line);
  if (text.empty()) {
    if (manual) return refused("Type the number drawn from the bag (1 to 90), or help.");
    return {CommandKind::NEXT, 0, {}};
  }
  if (isDigits(text) || ((text.front() == '-' || text.front() == '+') && text.size() > 1)) {
    if (!manual) {
      return refused(
          "The numbers are drawn here: press Enter for the next one (help lists the "
          "commands).");
    }
    const int value = isDigits(text) ? digitsValue(text) : -1;
    if (value < 1 || value > 90) {
      return refused(quoted(text) + " is not a number from 1 to 90; type it again.");
    }
    return {CommandKind::NUMBER, value, {}};
  }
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
    if (!rest.empty()) return refused(std::string(entry.name) + " takes nothing after it.");
    return {entry.kind, 0, {}};
  }
  if (sameWord(word, "check")) {
    const int card = isDigits(rest) ? digitsValue(rest) : -1;
    if (card < 1) return refused("check needs a card number, for example: check 17");
    return {CommandKind::CHECK, card, {}};
  }
  if (manual) {
    return refused(quoted(text) +
                   " is not a number from 1 to 90 nor a command; type the number again, or help.");
  }
  return refused("Unknown command " + quoted(text) + "; help lists the commands.");
}

std::string helpText(bool manual) {
  std::string text = manual ? "  N          call number N (1 to 90), as drawn from the bag\n"
                            : "  Enter      draw the next number\n";
  text +=
      "  check N    show card N with its called numbers marked\n"
      "  board      show the board of called numbers\n"
      "  undo       take back the last call\n"
      "  help       show these commands\n"
      "  quit       save the game and stop (resume it later with --resume)\n";
  return text;
}

}  // namespace tombala::call
