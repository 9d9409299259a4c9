// The game log: a header naming the card file, its set code and the mode, then one line per
// call or undo, each written and synced before the call is announced, so that a crash loses
// nothing announced and --resume can replay the game exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tombala::call {

enum class Mode { SEED, RANDOM, MANUAL };

struct LogHeader {
  std::string version;   // of the program that started the game
  std::string cardFile;  // absolute path; empty when the game has no cards
  std::string setCode;   // of the card file; empty when the game has no cards
  Mode mode = Mode::SEED;
  std::uint64_t seed = 0;  // SEED and RANDOM: the order is callOrder(seed)
  bool operator==(const LogHeader&) const = default;
};

struct LogEvent {
  int number = 0;  // 1..90 for a call; 0 for an undo
  bool operator==(const LogEvent&) const = default;
};

struct GameLogContents {
  LogHeader header;
  std::vector<LogEvent> events;
  std::size_t goodLength = 0;  // bytes up to and including the last line kept
  std::string dropped;         // when the last line was cut or damaged: what it was; else empty
};

// The header's text, ending with the line that opens the events. Precondition: the names
// hold no newline (the caller refuses such names as user input).
std::string formatHeader(const LogHeader& header);
// An event's line, with its newline.
std::string formatEvent(const LogEvent& event);

// Reads a whole log. Every header line must be present and well-formed; then each event is
// "call N" or "undo", and together they must make a possible game: each call a number 1..90
// not called at that point (in a seeded or random game, the next number of the order), each
// undo after a call. A last line without its newline, or one that does not read as an event,
// is a cut write: it is left out and described in `dropped`. Anything else wrong gives
// "<name>:<line>: <what>" and no contents.
struct GameLogRead {
  std::optional<GameLogContents> contents;
  std::string error;
};
GameLogRead readGameLog(std::string_view text, const std::string& name);

// Appends a game's events to its log file; the file descriptor is closed on destruction.
// Every write is followed by fsync, so a line returned from as written survives a crash.
class GameLogWriter {
 public:
  // Creates `path`, which must not exist yet, writes `header` and syncs the file and its
  // folder. Failure: no writer and `error` set ("cannot create ...: <reason>").
  static std::optional<GameLogWriter> create(const std::string& path, const LogHeader& header,
                                             std::string& error);
  // Opens an existing log to go on with it, first cutting it back to `goodLength` bytes
  // (dropping a damaged last line). Failure as create.
  static std::optional<GameLogWriter> resume(const std::string& path, std::size_t goodLength,
                                             std::string& error);

  GameLogWriter(GameLogWriter&& other) noexcept;
  GameLogWriter& operator=(GameLogWriter&& other) noexcept;
  GameLogWriter(const GameLogWriter&) = delete;
  GameLogWriter& operator=(const GameLogWriter&) = delete;
  ~GameLogWriter();

  // Writes and syncs one event's line; false with `error` set when the system refuses.
  bool write(const LogEvent& event, std::string& error);

 private:
  GameLogWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool writeAll(const std::string& text, std::string& error);

  int fd_ = -1;
  std::string path_;
};

}  // namespace tombala::call
