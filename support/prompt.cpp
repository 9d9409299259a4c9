// Prompts on the standard streams, with the repeating ones bounded by the end of input.
#include "prompt.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>

#include "error_report.h"
#include "wording.h"

namespace tombala {
namespace {

// An answer can no longer come: this is the user's input, not a bug, so it gets a
// message of its own and a failing status.
[[noreturn]] void exitOnEndedInput() {
  std::exit(reportFailure("input ended before a valid answer was given."));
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

bool isWhiteSpace(int c) { return std::isspace(c) != 0; }

// The next character of standard input, left unread, or EOF; a read error is recorded in
// `error` (errno, or 0 when the system gave none) and `failed`.
class InputPeek {
 public:
  int next() {
    const std::istream::int_type c = std::cin.peek();
    if (c != std::istream::traits_type::eof()) return c;
    const int reason = errno;
    if (std::cin.bad() || std::ferror(stdin) != 0) {
      failed_ = true;
      error_ = reason;
    }
    return EOF;
  }
  bool failed() const { return failed_; }
  int error() const { return error_; }

 private:
  bool failed_ = false;
  int error_ = 0;
};

// Skips white space and returns the first other character, left unread, or EOF.
int skipWhiteSpace(InputPeek& input) {
  int c = input.next();
  for (; c != EOF && isWhiteSpace(c); c = input.next()) std::cin.get();
  return c;
}

template <typename Answer>
Answer endedOrFailed(const InputPeek& input) {
  Answer answer;
  answer.reading = input.failed() ? Reading::FAILED : Reading::ENDED;
  answer.error = input.error();
  return answer;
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

WholeNumberAnswer readWholeNumber() {
  InputPeek input;
  int c = skipWhiteSpace(input);
  if (c == EOF) return endedOrFailed<WholeNumberAnswer>(input);

  WholeNumberAnswer answer;
  answer.reading = Reading::REJECTED;
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    std::cin.get();
    c = input.next();
  }
  // Leading zeros are dropped and at most one digit beyond int's is kept, so endless
  // digits cannot grow the text; parseWholeNumber then refuses what lies beyond int.
  constexpr std::size_t KEPT_DIGITS = std::numeric_limits<int>::digits10 + 2;
  std::string digits;
  bool anyDigit = false;
  for (; c >= '0' && c <= '9'; c = input.next()) {
    std::cin.get();
    anyDigit = true;
    if ((c != '0' || !digits.empty()) && digits.size() < KEPT_DIGITS) {
      digits += static_cast<char>(c);
    }
  }
  if (input.failed()) return endedOrFailed<WholeNumberAnswer>(input);
  if (!anyDigit || (c != EOF && !isWhiteSpace(c))) return answer;
  const auto highest = static_cast<std::uint64_t>(std::numeric_limits<int>::max()) +
                       (negative ? 1U : 0U);  // -2147483648 is an int as well
  const std::optional<std::uint64_t> magnitude =
      parseWholeNumber(digits.empty() ? "0" : digits, 0, highest);
  if (!magnitude) return answer;
  answer.reading = Reading::ANSWERED;
  answer.value = negative ? static_cast<int>(-static_cast<long long>(*magnitude))
                          : static_cast<int>(*magnitude);
  return answer;
}

WordAnswer promptWordOfAtMost(const std::string& prompt, std::size_t maxLength) {
  std::cout << prompt << std::flush;
  InputPeek input;
  int c = skipWhiteSpace(input);
  if (c == EOF) return endedOrFailed<WordAnswer>(input);

  WordAnswer answer;
  for (; c != EOF && !isWhiteSpace(c); c = input.next()) {
    std::cin.get();
    const bool tooLong = answer.word.size() >= maxLength;
    answer.word.push_back(static_cast<char>(c));
    if (tooLong) {
      answer.reading = Reading::REJECTED;
      return answer;
    }
  }
  if (input.failed()) return endedOrFailed<WordAnswer>(input);
  answer.reading = Reading::ANSWERED;
  return answer;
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
