// Reading the prompt's commands.
#include "command.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "card_shape.h"
#include "messages.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::call {
namespace {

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
  return static_cast<int>(*value);
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// What a command takes after its word.
enum class Takes {
  NOTHING,
  CARD,    // one card number from 1
  LIST,    // one word: a list of cards
  PRIZES,  // nothing, or one word: a list of prizes (help shows the word alone)
  CLAIM,   // one card number from 1, then nothing or one prize
  NAMING,  // a list of cards, then nothing or a name (the rest of the line)
};

// In which games help lists a command.
enum class Listed { ALWAYS, ON_TIMER, BY_CLAIMS, SERVED };

// A command's words, English and Turkish, what it takes, and its meaning in help
// (`overMeaning` in place of it once the game is over, where it differs; `listed` says in
// which games help shows it). The order is help's.
struct Words {
  CommandKind kind;
  std::string_view english;
  std::string_view turkish;
  Takes takes;
  const char* meaning;
  const char* overMeaning = nullptr;
  Listed listed = Listed::ALWAYS;
};

constexpr Words WORDS[] = {
    {CommandKind::CHECK, "check", "kontrol", Takes::CARD, trLater("show card N")},
    {CommandKind::PLAY, "play", "oyna", Takes::LIST, trLater("put cards in play (1-5,8)")},
    {CommandKind::DROP, "drop", "\u00e7\u0131kar", Takes::LIST, trLater("take cards out of play")},
    {CommandKind::BOARD, "board", "tahta", Takes::NOTHING, trLater("show the board")},
    {CommandKind::NEXT_GAME, "next", "sonraki", Takes::PRIZES, trLater("start the next game")},
    {CommandKind::SCORES, "scores", "puanlar", Takes::NOTHING, trLater("show the night's scores")},
    {CommandKind::NAME, "name", "isim", Takes::NAMING, trLater("give the cards a name")},
    {CommandKind::CLAIM, "claim", "iddia", Takes::CLAIM, trLater("claim a prize for card N"),
     nullptr, Listed::BY_CLAIMS},
    {CommandKind::PAUSE, "pause", "dur", Takes::NOTHING, trLater("pause the timer"), nullptr,
     Listed::ON_TIMER},
    {CommandKind::GO, "go", "devam", Takes::NOTHING, trLater("start the timer again"), nullptr,
     Listed::ON_TIMER},
    {CommandKind::AGAIN, "again", "tekrar", Takes::NOTHING, trLater("say the last call again"),
     nullptr, Listed::SERVED},
    {CommandKind::UNDO, "undo", "geri al", Takes::NOTHING, trLater("take back the last call"),
     trLater("reopen: take Tombala back")},
    {CommandKind::HELP, "help", "yard\u0131m", Takes::NOTHING, trLater("show these commands")},
    {CommandKind::QUIT, "quit", "\u00e7\u0131k", Takes::NOTHING, trLater("save and end the night")},
};

// The words of a command that `line` starts with, and what follows them.
struct Match {
  const Words* words = nullptr;
  std::string_view word;  // the command's own spelling of the language it was typed in
  std::string_view rest;  // trimmed
};

// What follows `name` (one or more words apart by single spaces) at the start of `text`
// (trimmed), word by word as foldedForMatching reads them, or nothing when `text` does not
// start with those words.
std::optional<std::string_view> after(std::string_view text, std::string_view name) {
  while (!name.empty()) {
    const std::size_t nameEnd = std::min(name.find(' '), name.size());
    const std::size_t wordEnd = std::min(text.find_first_of(" \t"), text.size());
    if (foldedForMatching(text.substr(0, wordEnd)) != foldedForMatching(name.substr(0, nameEnd)))
      return std::nullopt;
    text = trimmed(text.substr(wordEnd));
    name.remove_prefix(std::min(nameEnd + 1, name.size()));
  }
  return text;
}

std::optional<Match> commandOf(std::string_view text) {
  for (const Words& words : WORDS) {
    for (const std::string_view word : {words.english, words.turkish}) {
      if (const std::optional<std::string_view> rest = after(text, word))
        return Match{&words, word, *rest};
    }
  }
  return std::nullopt;
}

// "LIST" in help, in `language`.
std::string_view listPlaceholder(Language language) {
  return language == Language::TURKISH ? "L\u0130STE" : "LIST";
}

// How help writes `words` in `language`: "check N", "play LIST", "undo".
std::string syntaxOf(const Words& words, Language language) {
  std::string syntax(language == Language::TURKISH ? words.turkish : words.english);
  if (words.takes == Takes::LIST || words.takes == Takes::NAMING)
    syntax.append(" ").append(listPlaceholder(language));
  if (words.takes == Takes::CARD || words.takes == Takes::CLAIM) syntax += " N";
  return syntax;
}

Command refused(std::string message) { return {CommandKind::REFUSED, 0, std::move(message), {}}; }

// The text quoted back in a message: cut at 20 bytes, anything a terminal would act on escaped.
std::string shown(std::string_view text) {
  return text.size() > 20 ? tombala::quoted(text.substr(0, 20)) + "..." : tombala::quoted(text);
}

// check and what follows its word: one card number from 1.
Command cardCommand(CommandKind kind, std::string_view word, std::string_view rest) {
  if (const std::optional<int> card = numberIn(rest, 1, std::numeric_limits<int>::max()))
    return {kind, *card, {}, {}};
  if (numberIn(rest, 0, 0)) {
    return refused(fill(tr("{1} needs a card number from 1 up: there is no card 0."), {word}));
  }
  const std::size_t apart = rest.find_first_of(" \t,");
  const bool range = rest.size() > 1 && rest.find('-', 1) != std::string_view::npos;
  if (apart != std::string_view::npos || range) {
    const std::optional<int> first =
        numberIn(rest.substr(0, rest.find_first_of(" \t,-")), 1, std::numeric_limits<int>::max());
    return refused(fill(tr("{1} shows one card at a time, for example: {1} {2}"),
                        {word, first ? std::to_string(*first) : std::string("17")}));
  }
  return refused(fill(tr("{1} needs a card number, for example: {1} 17"), {word}));
}

// claim and what follows its word: a card number from 1, then nothing or one prize.
Command claimCommand(std::string_view word, std::string_view rest) {
  const std::size_t apart = rest.find_first_of(" \t");
  const std::string_view card = rest.substr(0, apart);
  const std::string_view prize =
      apart == std::string_view::npos ? std::string_view() : trimmed(rest.substr(apart));
  Command command = cardCommand(CommandKind::CLAIM, word, card);
  if (command.kind == CommandKind::REFUSED || prize.empty()) return command;
  const std::optional<PrizeList> named = parsePrizeList(prize);
  if (!named || named->size() != 1) {
    return refused(
        fill(tr("{1} takes a card number and one prize, for example: {1} 17 corners"), {word}));
  }
  command.prize = named->front();
  return command;
}

}  // namespace

Command parseCommand(std::string_view line, bool manual) {
  const std::string_view text = trimmed(line);
  if (text.empty()) {
    if (manual) return refused(tr("Type the number drawn from the bag (1 to 90), or help."));
    return {CommandKind::NEXT, 0, {}, {}};
  }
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
  if (const std::optional<Match> match = commandOf(text)) {
    const CommandKind kind = match->words->kind;
    const std::string_view word = match->word;
    const std::string_view rest = match->rest;
    switch (match->words->takes) {
      case Takes::NOTHING:
        if (!rest.empty()) return refused(fill(tr("{1} takes nothing after it."), {word}));
        return {kind, 0, {}, {}};
      case Takes::CARD:
        return cardCommand(kind, word, rest);
      case Takes::CLAIM:
        return claimCommand(word, rest);
      case Takes::LIST:
        if (rest.empty() || rest.find_first_of(" \t\n\v\f\r") != std::string_view::npos) {
          return refused(fill(tr("{1} needs a list of cards, for example: {1} 1-20,25"), {word}));
        }
        return {kind, 0, {}, std::string(rest)};
      case Takes::NAMING:
        if (rest.empty()) {
          return refused(fill(tr("{1} needs a list of cards and a name, for example: {1} 1-6 "
                                 "Ay\u015fe"),
                              {word}));
        }
        return {kind, 0, {}, std::string(rest)};
      case Takes::PRIZES:
        if (rest.find_first_of(" \t\n\v\f\r") != std::string_view::npos) {
          return refused(
              fill(tr("{1} takes one list of prizes, for example: {1} corners,tombala"), {word}));
        }
        return {kind, 0, {}, std::string(rest)};
    }
  }
  if (manual) {
    return refused(
        fill(tr("{1} is not a number from 1 to 90 nor a command; type the number again, or help."),
             {shown(text)}));
  }
  return refused(fill(tr("Unknown command {1}; help lists the commands."), {shown(text)}));
}

std::vector<CommandWords> commandWords() {
  std::vector<CommandWords> words;
  for (const Words& command : WORDS) words.push_back({command.english, command.turkish});
  return words;
}

std::vector<std::string> helpLines(bool manual, bool over, bool timer, bool claims, bool served) {
  const Language language = messagesLanguage();
  std::vector<std::pair<std::string, std::string_view>> entries;
  if (!over) {
    entries.emplace_back(manual ? "N" : "Enter",
                         manual ? tr("call number N, as drawn") : tr("draw the next number"));
  }
  for (const Words& words : WORDS) {
    if ((words.listed == Listed::ON_TIMER && !timer) ||
        (words.listed == Listed::BY_CLAIMS && !claims) ||
        (words.listed == Listed::SERVED && !served)) {
      continue;
    }
    entries.emplace_back(
        syntaxOf(words, language),
        tr(over && words.overMeaning != nullptr ? words.overMeaning : words.meaning));
  }
  int column = 11;
  for (const auto& entry : entries) column = std::max(column, columnsOf(entry.first) + 1);
  std::vector<std::string> lines;
  for (const auto& [syntax, meaning] : entries) {
    const auto pad = static_cast<std::size_t>(column - columnsOf(syntax));
    lines.push_back(syntax + std::string(pad, ' ') + std::string(meaning));
  }
  return lines;
}

}  // namespace tombala::call
