// Writing the game log line by line with write(2) and fsync, and reading it back strictly.
#include "game_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <utility>

#include "shuffle.h"
#include "text_convert.h"

namespace tombala::call {
namespace {

// Keeps a game on disk as a text log: a six-line header, then one line for each call or undo.
// GameLogWriter creates a log or resumes one, and syncs the file after each text it writes.
// readGameLog replays the lines, stops at the first fault with its line number, and forgives only
// a last line that is cut off or unreadable. The goodLength it returns is what resume needs to cut
// that line away before new events follow.
constexpr std::string_view TITLE = "# tombala-call game log";
constexpr std::string_view EVENTS_START = "calls";

std::string modeText(const LogHeader& header) {
  switch (header.mode) {
    case Mode::SEED:
      return "seed " + std::to_string(header.seed);
    case Mode::RANDOM:
      return "random " + std::to_string(header.seed);
    case Mode::MANUAL:
      return "manual";
  }
  // Reached only by a Mode value outside the named ones.
  return "manual";
}

bool readUnsigned(std::string_view text, std::uint64_t& value) {
  // One way to write each value: no sign, no leading zero.
  if (text.empty() || text.size() > 20 || (text.front() == '0' && text.size() > 1)) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports a value beyond 64 bits as an error; stopping before the end means that
  // something other than digits follows, as in "12x".
  return error == std::errc() && end == text.data() + text.size();
}

// The value after "<key> " on `line`, or nothing when the line has another key.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
  // At least one character must follow the space, so "set " has no value. The test for the space
  // keeps "calls 5" from matching the key "call".
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

// An event line without its newline, or nothing when it does not read as one.
std::optional<LogEvent> parseEvent(std::string_view line) {
  if (line == "undo") return LogEvent{0};
  const auto number = valueOf(line, "call");
  std::uint64_t value = 0;
  if (!number || !readUnsigned(*number, value) || value < 1 || value > NUMBERS) {
    return std::nullopt;
  }
  return LogEvent{static_cast<int>(value)};
}

// Reads errno, so it must be called before another system call can overwrite the reason.
std::string systemReason() { return std::strerror(errno); }

}  // namespace

std::string formatHeader(const LogHeader& header) {
  std::string text(TITLE);
  text += "\nversion " + header.version + "\n";
  text += "cards " + (header.cardFile.empty() ? std::string("none") : header.cardFile) + "\n";
  text += "set " + (header.setCode.empty() ? std::string("none") : header.setCode) + "\n";
  text += "mode " + modeText(header) + "\n";
  text += std::string(EVENTS_START) + "\n";
  return text;
}

// Number 0 stands for an undo, which parseEvent reads back the same way; real calls start at 1.
std::string formatEvent(const LogEvent& event) {
  return event.number == 0 ? "undo\n" : "call " + std::to_string(event.number) + "\n";
}

GameLogRead readGameLog(std::string_view text, const std::string& name) {
  GameLogContents contents;
  int lineNumber = 0;
  std::size_t offset = 0;
  // Captures by reference, so the message names the line being read at the moment of failure.
  auto fail = [&](const std::string& what) {
    return GameLogRead{std::nullopt, name + ":" + std::to_string(lineNumber) + ": " + what};
  };

  // The header: six complete lines in a fixed order.
  const std::array<std::string_view, 6> keys = {"", "version", "cards", "set", "mode", ""};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ++lineNumber;
    const std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) {
      return fail(offset == text.size() ? "the header ends early; this is not a whole game log"
                                        : "the header line is cut off");
    }
    const std::string_view line = text.substr(offset, end - offset);
    offset = end + 1;
    if (i == 0) {
      if (line != TITLE) return fail("not a tombala-call game log");
      continue;
    }
    if (i == keys.size() - 1) {
      if (line != EVENTS_START) return fail("expected the line 'calls' that ends the header");
      continue;
    }
    const auto value = valueOf(line, keys[i]);
    if (!value) return fail("expected the header line '" + std::string(keys[i]) + " ...'");
    auto& header = contents.header;
    if (keys[i] == "version") {
      header.version = *value;
    } else if (keys[i] == "cards") {
      if (*value != "none") header.cardFile = *value;
    } else if (keys[i] == "set") {
      if (*value != "none") header.setCode = *value;
      // Can be judged here because the fixed order puts the cards line before the set line: both
      // are named or both are "none".
      if (header.cardFile.empty() != header.setCode.empty()) {
        return fail("the header names a card file without a set code, or a set code without one");
      }
    } else if (*value == "manual") {
      header.mode = Mode::MANUAL;
    } else {
      const auto seed = valueOf(*value, "seed");
      const auto random = valueOf(*value, "random");
      // readUnsigned stores the number in header.seed as it checks it: "seed 42" leaves 42 there.
      // A value cannot match both keys, so the mode chosen below belongs to the number read.
      if (!(seed && readUnsigned(*seed, header.seed)) &&
          !(random && readUnsigned(*random, header.seed))) {
        return fail("the mode is not 'seed N', 'random N' or 'manual'");
      }
      header.mode = seed ? Mode::SEED : Mode::RANDOM;
    }
  }

  // The events, replayed on the numbers alone to check that they make a possible game.
  const bool drawn = contents.header.mode != Mode::MANUAL;
  // The seed fixes the whole order of a drawn game, so each logged call can be compared with it. A
  // manual game has no order to compare with.
  const CallOrder order = drawn ? callOrder(contents.header.seed) : CallOrder{};
  std::array<bool, NUMBERS + 1> called{};
  std::vector<int> calls;
  contents.goodLength = offset;
  while (offset < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', offset);
    const std::string_view line =
        text.substr(offset, end == std::string_view::npos ? std::string_view::npos : end - offset);
    const auto event = parseEvent(line);
    const bool last = end == std::string_view::npos || end + 1 == text.size();
    // A line without its newline is not accepted even if it parses, since "call 1" may be the
    // start of "call 17". At the end of the text the line is dropped and reading succeeds; an
    // unreadable line further up refuses the whole log.
    if (end == std::string_view::npos || !event) {
      if (!last) return fail("damaged line; the log cannot be trusted");
      contents.dropped = "line " + std::to_string(lineNumber) + " '" +
                         printableText(line.substr(0, 40)) + "' " +
                         (end == std::string_view::npos ? "was cut off" : "is damaged");
      break;
    }
    if (event->number == 0) {
      if (calls.empty()) return fail("undo with no call to take back");
      // The undo frees the number and shortens `calls`, so in a drawn game the next call must be
      // that same number again.
      called[static_cast<std::size_t>(calls.back())] = false;
      calls.pop_back();
    } else {
      const auto number = static_cast<std::size_t>(event->number);
      // Must come before the look into `order`: once every number is called, any further call
      // fails here, so `order` is not read past its last place.
      if (called[number]) return fail(std::to_string(event->number) + " is called twice");
      if (drawn && order[calls.size()] != event->number) {
        return fail("call " + std::to_string(calls.size() + 1) + " of this game is " +
                    std::to_string(order[calls.size()]) + ", not " + std::to_string(event->number));
      }
      called[number] = true;
      calls.push_back(event->number);
    }
    contents.events.push_back(*event);
    offset = end + 1;
    // Moves on only after an accepted event, so it points just past that event's newline and
    // leaves a dropped line outside.
    contents.goodLength = offset;
  }
  return {std::move(contents), {}};
}

std::optional<GameLogWriter> GameLogWriter::create(const std::string& path, const LogHeader& header,
                                                   std::string& error) {
  // O_EXCL makes this fail when the name exists already, so an earlier log is not overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create the game log '" + path + "': " + systemReason();
    return std::nullopt;
  }
  // From here on the writer owns the descriptor, and its destructor closes it on the early return
  // below.
  GameLogWriter writer(fd, path);
  const std::string text = formatHeader(header);
  if (!writer.writeAll(text, error)) return std::nullopt;
  // The new name itself survives a power cut only once its folder is synced.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name such as "game.log" has an empty parent path, which open would refuse.
  if (folder.empty()) folder = ".";
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return writer;
}

std::optional<GameLogWriter> GameLogWriter::resume(const std::string& path, std::size_t goodLength,
                                                   std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot open the game log '" + path + "' to go on with it: " + systemReason();
    return std::nullopt;
  }
  GameLogWriter writer(fd, path);
  // The cut comes before the seek, so that the seek finds the new end. Without the seek, writing
  // would start at the top of the file and overwrite the header. goodLength must come from reading
  // this same file: a length beyond its end would extend it with zero bytes.
  if (::ftruncate(fd, static_cast<off_t>(goodLength)) != 0 || ::lseek(fd, 0, SEEK_END) < 0 ||
      ::fsync(fd) != 0) {
    error = "cannot cut the damaged line from the game log '" + path + "': " + systemReason();
    return std::nullopt;
  }
  return writer;
}

// Leaves -1 in `other`, so that only one of the two objects closes the descriptor.
GameLogWriter::GameLogWriter(GameLogWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

GameLogWriter& GameLogWriter::operator=(GameLogWriter&& other) noexcept {
  if (this != &other) {
    // The file held so far has to be closed before fd_ is replaced, or its descriptor would leak.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

GameLogWriter::~GameLogWriter() {
  if (fd_ >= 0) ::close(fd_);
}

// True means that the line is written and synced; after false, the event must not be taken as
// recorded.
bool GameLogWriter::write(const LogEvent& event, std::string& error) {
  const std::string line = formatEvent(event);
  return writeAll(line, error);
}

bool GameLogWriter::writeAll(const std::string& text, std::string& error) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from `done`, and a signal merely
    // repeats the attempt. A failure after a first part leaves an unfinished line, which
    // readGameLog drops when it is the last.
    const ssize_t written = ::write(fd_, text.c_str() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = "cannot write the game log '" + path_ + "': " + systemReason();
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(fd_) != 0) {
    error = "cannot sync the game log '" + path_ + "': " + systemReason();
    return false;
  }
  return true;
}

}  // namespace tombala::call
