// Fuzzes every console prompt with arbitrary standard input. The first input byte picks
// the prompt, the next sixteen its bounds, and the rest is what the user types.
//
// Each input runs its prompt twice. Here, on the typed text followed by a valid answer,
// so that the prompt must return and the fuzzer sees the code it reached. Then in a
// forked child on the bare text as its real standard input, where the prompt must either
// return an answer that meets its rule or, once the input has ended, end the process with
// status 1 and the ended-input message. A prompt that hangs ends as a libFuzzer timeout.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "forked_child.h"
#include "prompt.h"
#include "text_convert.h"

namespace tombala {
namespace {

using ::tombala::fuzzing::waitStatusOfForked;

enum class Prompt {
  WORD,
  LINE,
  INT,
  LONG,
  REAL,
  YES_NO,
  INT_SKIP_LINE,
  LONG_SKIP_LINE,
  REAL_SKIP_LINE,
  YES_NO_SKIP_LINE,
  SKIP_LINE,
  WHOLE_NUMBER,
  BOUNDED_WORD,
  COUNT
};

constexpr std::size_t HEADER_SIZE = 17;
constexpr const char* ENDED_INPUT = "Error: input ended before a valid answer was given.\n";
constexpr std::size_t WORD_LIMIT = 16;

// One prompt with ordered bounds for each kind of range.
struct Case {
  Prompt prompt = Prompt::WORD;
  std::pair<int, int> ints;
  std::pair<long, long> longs;
  std::pair<double, double> reals;
};

template <typename T>
T valueAt(const std::array<std::uint8_t, HEADER_SIZE>& header, std::size_t offset) {
  T value{};
  std::memcpy(&value, header.data() + offset, sizeof value);
  return value;
}

template <typename T>
std::pair<T, T> ordered(T a, T b) {
  return b < a ? std::pair{b, a} : std::pair{a, b};
}

Case caseOf(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, HEADER_SIZE> header{};
  if (size > 0) std::memcpy(header.data(), data, std::min(size, HEADER_SIZE));
  Case c;
  c.prompt = static_cast<Prompt>(header[0] % static_cast<unsigned>(Prompt::COUNT));
  c.ints = ordered(valueAt<int>(header, 1), valueAt<int>(header, 5));
  c.longs = ordered(valueAt<long>(header, 1), valueAt<long>(header, 9));
  auto real = [&](std::size_t offset) {
    const auto x = valueAt<double>(header, offset);
    return x == x ? x : 0.0;  // NaN bounds admit no answer at all
  };
  c.reals = ordered(real(1), real(9));
  return c;
}

// The first word of `text` for which `wanted` holds, the words split as stream
// extraction splits them in the C locale.
std::optional<std::string> firstWordWhere(const std::string& text,
                                          bool (*wanted)(const std::string&)) {
  std::istringstream in(text);
  for (std::string word; in >> word;) {
    if (wanted(word)) return word;
  }
  return std::nullopt;
}

bool anyWord(const std::string& /*word*/) { return true; }

bool yesOrNoWord(const std::string& word) {
  const int first = std::tolower(static_cast<unsigned char>(word[0]));
  return first == 'y' || first == 'n';
}

// What readWholeNumber must make of a first word: a sign and digits within int, or else
// a refusal; no word at all is an ended input.
std::string checkedWholeNumber(const std::string& typed) {
  const std::string word = firstWordWhere(typed, anyWord).value_or("");
  const WholeNumberAnswer answer = readWholeNumber();
  if (word.empty()) return answer.reading == Reading::ENDED ? "" : "no word but not ENDED";
  const std::size_t digits = word[0] == '+' || word[0] == '-' ? 1 : 0;
  bool whole = word.size() > digits;
  for (std::size_t i = digits; i < word.size(); ++i)
    whole = whole && word[i] >= '0' && word[i] <= '9';
  if (whole) {
    errno = 0;
    const long value = std::strtol(word.c_str(), nullptr, 10);
    whole = errno != ERANGE && value >= INT_MIN && value <= INT_MAX;
    if (whole) {
      return answer.reading == Reading::ANSWERED && answer.value == value
                 ? ""
                 : "a whole number not read as its value";
    }
  }
  return answer.reading == Reading::REJECTED ? "" : "a word that is no whole number not REJECTED";
}

// What promptWordOfAtMost must make of a first word: itself, or a refusal holding its
// first WORD_LIMIT + 1 bytes.
std::string checkedBoundedWord(const std::string& typed) {
  const std::string word = firstWordWhere(typed, anyWord).value_or("");
  const WordAnswer answer = promptWordOfAtMost("b: ", WORD_LIMIT);
  if (word.empty()) return answer.reading == Reading::ENDED ? "" : "no word but not ENDED";
  if (word.size() > WORD_LIMIT) {
    return answer.reading == Reading::REJECTED && answer.word == word.substr(0, WORD_LIMIT + 1)
               ? ""
               : "a long word not REJECTED with its first bytes";
  }
  return answer.reading == Reading::ANSWERED && answer.word == word ? "" : "the word not returned";
}

template <typename T>
std::string inRange(T value, std::pair<T, T> bounds) {
  return bounds.first <= value && value <= bounds.second ? "" : "an answer outside the range";
}

// Runs the case's prompt on standard input, which starts with `typed`, and returns the
// rule its answer breaks, or the empty text.
std::string checkedPrompt(const Case& c, const std::string& typed) {
  switch (c.prompt) {
    case Prompt::WORD:
      return promptWord("w: ") == firstWordWhere(typed, anyWord).value_or("")
                 ? ""
                 : "promptWord did not return the first word";
    case Prompt::LINE:
      return promptLine("l: ") == typed.substr(0, typed.find('\n'))
                 ? ""
                 : "promptLine did not return the first line";
    case Prompt::INT:
      return inRange(promptIntInRange("i", c.ints.first, c.ints.second), c.ints);
    case Prompt::LONG:
      return inRange(promptLongInRange("l", c.longs.first, c.longs.second), c.longs);
    case Prompt::REAL:
      return inRange(promptRealInRange("r", c.reals.first, c.reals.second), c.reals);
    case Prompt::INT_SKIP_LINE:
      return inRange(promptIntInRangeAndSkipLine("i", c.ints.first, c.ints.second), c.ints);
    case Prompt::LONG_SKIP_LINE:
      return inRange(promptLongInRangeAndSkipLine("l", c.longs.first, c.longs.second), c.longs);
    case Prompt::REAL_SKIP_LINE:
      return inRange(promptRealInRangeAndSkipLine("r", c.reals.first, c.reals.second), c.reals);
    case Prompt::YES_NO:
    case Prompt::YES_NO_SKIP_LINE: {
      const bool yes =
          c.prompt == Prompt::YES_NO ? promptYesNo("yn?") : promptYesNoAndSkipLine("yn?");
      const std::optional<std::string> word = firstWordWhere(typed, yesOrNoWord);
      if (!word) return "a yes/no answer without a word starting with y or n";
      return yes == (std::tolower(static_cast<unsigned char>((*word)[0])) == 'y')
                 ? ""
                 : "a yes/no answer that is not the first y/n word's";
    }
    case Prompt::WHOLE_NUMBER:
      return checkedWholeNumber(typed);
    case Prompt::BOUNDED_WORD:
      return checkedBoundedWord(typed);
    case Prompt::SKIP_LINE:
    case Prompt::COUNT:
      skipRestOfLine();
      return "";
  }
  return "";
}

// A valid answer for the case's prompt, typed after the fuzzed text so that the prompt
// returns in this process; empty for the prompts that always return.
std::string validAnswer(const Case& c) {
  switch (c.prompt) {
    case Prompt::INT:
    case Prompt::INT_SKIP_LINE:
      return intToText(c.ints.first);
    case Prompt::LONG:
    case Prompt::LONG_SKIP_LINE:
      return longToText(c.longs.first);
    case Prompt::REAL:
    case Prompt::REAL_SKIP_LINE: {
      std::array<char, 40> text{};
      std::snprintf(text.data(), text.size(), "%.17g", c.reals.first);
      return text.data();
    }
    case Prompt::YES_NO:
    case Prompt::YES_NO_SKIP_LINE:
      return "y";
    default:
      return "";
  }
}

// Points std::cin at a string and std::cout at a discarding buffer while it lives.
class ConsoleSwap {
 public:
  explicit ConsoleSwap(const std::string& input)
      : in_(input),
        savedIn_(std::cin.rdbuf(in_.rdbuf())),
        savedOut_(std::cout.rdbuf(out_.rdbuf())) {
    std::cin.clear();
  }
  ConsoleSwap(const ConsoleSwap&) = delete;
  ConsoleSwap& operator=(const ConsoleSwap&) = delete;
  ~ConsoleSwap() {
    std::cin.rdbuf(savedIn_);
    std::cout.rdbuf(savedOut_);
    std::cin.clear();
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  std::streambuf* savedIn_;
  std::streambuf* savedOut_;
};

// An anonymous in-memory file, closed when it goes.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("prompt-fuzz", 0)) {
    if (fd_ < 0) std::abort();
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { close(fd_); }

  int fd() const { return fd_; }

  void write(const std::string& text) const {
    if (pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) std::abort();
  }

  std::string read() const {
    std::string text(static_cast<std::size_t>(lseek(fd_, 0, SEEK_END)), '\0');
    if (pread(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) std::abort();
    return text;
  }

 private:
  int fd_;
};

// The ended-input path leaves through std::exit; this keeps libFuzzer's exit report, which
// treats any exit as a bug, from running in the child.
void exitAtOnce(int status, void* /*unused*/) { _exit(status); }

// The child's outcome: the empty text when it returned a good answer or, for a repeating
// prompt, ended on ended input; otherwise what went wrong.
std::string runInChild(const Case& c, const std::string& typed) {
  const bool repeats = !validAnswer(c).empty();
  const MemoryFile in;
  const MemoryFile err;
  in.write(typed);
  const int status = waitStatusOfForked([&] {
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull < 0 || dup2(in.fd(), 0) < 0 || dup2(devNull, 1) < 0 || dup2(err.fd(), 2) < 0) {
      _exit(3);
    }
    on_exit(exitAtOnce, nullptr);
    const std::string broken = checkedPrompt(c, typed);
    std::cerr << broken;
    _exit(broken.empty() ? 0 : 2);
  });
  const std::string written = err.read();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && written.empty()) return "";
  if (repeats && WIFEXITED(status) && WEXITSTATUS(status) == 1 && written == ENDED_INPUT) {
    return "";
  }
  return "status " + std::to_string(status) + ", standard error: " + written;
}

void require(const std::string& broken, const char* where) {
  if (broken.empty()) return;
  std::fprintf(stderr, "%s: %s\n", where, broken.c_str());
  std::abort();
}

void fuzzOne(const std::uint8_t* data, std::size_t size) {
  const Case c = caseOf(data, size);
  const std::string typed =
      size > HEADER_SIZE
          ? std::string(reinterpret_cast<const char*>(data) + HEADER_SIZE, size - HEADER_SIZE)
          : std::string();
  const std::string answer = validAnswer(c);
  {
    const std::string withAnswer = answer.empty() ? typed : typed + "\n" + answer + "\n";
    const ConsoleSwap console(withAnswer);
    require(checkedPrompt(c, withAnswer), "in process");
  }
  require(runInChild(c, typed), "in a child on the bare input");
}

}  // namespace
}  // namespace tombala

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tombala::fuzzOne(data, size);
  return 0;
}
