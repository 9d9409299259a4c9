// Prompts on the standard streams, with the repeating ones bounded by the end of input.
#include "prompt.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>

namespace tombala {
namespace {

// An answer can no longer come: this is the user's input, not a bug, so it gets a
// message of its own and a failing status.
[[noreturn]] void exitOnEndedInput() {
  std::cerr << "Error: input ended before a valid answer was given." << std::endl;
  std::exit(1);
}

// A word for a repeating prompt; it never comes back empty.
std::string readAnswer(const std::string& promptText) {
  std::string word = promptWord(promptText);
  if (word.empty()) exitOnEndedInput();
  return word;
}

// The word's leading integer as strtol reads it (0 when there is none), or nothing when
// its digits lie beyond the range of long.
std::optional<long> leadingLong(const std::string& word) {
  errno = 0;
  const long value = std::strtol(word.c_str(), nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

template <typename Number, typename Convert>
Number promptInRange(const std::string& prompt, Number low, Number high, Convert convert) {
  for (;;) {
    std::cout << prompt << " between " << low << " and " << high << ": ";
    const std::optional<Number> value = convert(readAnswer(""));
    if (value && low <= *value && *value <= high) return *value;
  }
}

// Ends a prompt whose answer was typed on a line of its own.
template <typename Answer>
Answer skippingRestOfLine(Answer answer) {
  skipRestOfLine();
  return answer;
}

}  // namespace

std::string promptWord(const std::string& prompt) {
  std::cout << prompt << std::flush;
  std::string word;
  std::cin >> word;
  return word;
}

std::string promptLine(const std::string& prompt) {
  std::cout << prompt << std::flush;
  std::string line;
  std::getline(std::cin, line);
  return line;
}

int promptIntInRange(const std::string& prompt, int low, int high) {
  return promptInRange(prompt, low, high, [](const std::string& word) -> std::optional<int> {
    const std::optional<long> value = leadingLong(word);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(*value);
  });
}

long promptLongInRange(const std::string& prompt, long low, long high) {
  return promptInRange(prompt, low, high, leadingLong);
}

double promptRealInRange(const std::string& prompt, double low, double high) {
  // NaN fails both comparisons in promptInRange, so it is asked for again.
  return promptInRange(prompt, low, high, [](const std::string& word) -> std::optional<double> {
    return std::strtod(word.c_str(), nullptr);
  });
}

bool promptYesNo(const std::string& prompt) {
  for (;;) {
    const std::string word = readAnswer(prompt + " ");
    const int first = std::tolower(static_cast<unsigned char>(word[0]));
    if (first == 'y' || first == 'n') return first == 'y';
  }
}

void skipRestOfLine() { std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n'); }

int promptIntInRangeAndSkipLine(const std::string& prompt, int low, int high) {
  return skippingRestOfLine(promptIntInRange(prompt, low, high));
}

long promptLongInRangeAndSkipLine(const std::string& prompt, long low, long high) {
  return skippingRestOfLine(promptLongInRange(prompt, low, high));
}

double promptRealInRangeAndSkipLine(const std::string& prompt, double low, double high) {
  return skippingRestOfLine(promptRealInRange(prompt, low, high));
}

bool promptYesNoAndSkipLine(const std::string& prompt) {
  return skippingRestOfLine(promptYesNo(prompt));
}

}  // namespace tombala
