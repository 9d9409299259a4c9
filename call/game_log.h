// The game log: a header naming the card file, its set code, the mode and the cards in play
// at the start, then one line per call, undo, play or drop, each written and synced before it
// is announced, so that a crash loses nothing announced and --resume can replay the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game.h"

namespace tombala::call {

enum class Mode { SEED, RANDOM, MANUAL };

struct LogHeader {
  std::string version;   // of the program that started the game
  std::string cardFile;  // the real path of the file read; empty when the game has no cards
  std::string setCode;   // of the card file; empty when the game has no cards
  Mode mode = Mode::SEED;
  std::uint64_t seed = 0;  // SEED and RANDOM: the order is callOrder(seed)
  // The cards in play at the start (indices from 0, ascending, each once), or nothing when
  // every card of the file is; logs written before cards could be left out have no such line.
  std::optional<std::vector<int>> inPlay;
  bool operator==(const LogHeader&) const = default;
};

enum class EventKind { CALL, UNDO, PLAY, DROP };

struct LogEvent {
  EventKind kind = EventKind::CALL;
  int number = 0;          // CALL: 1..90
  std::vector<int> cards;  // PLAY, DROP: indices from 0, ascending, each once, at least one
  bool operator==(const LogEvent&) const = default;

  static LogEvent call(int number) { return {EventKind::CALL, number, {}}; }
  static LogEvent undo() { return {EventKind::UNDO, 0, {}}; }
  static LogEvent play(std::vector<int> cards) { return {EventKind::PLAY, 0, std::move(cards)}; }
  static LogEvent drop(std::vector<int> cards) { return {EventKind::DROP, 0, std::move(cards)}; }
};

// The header's text, ending with the line that opens the events. Precondition: the names
// hold no newline (the caller refuses such names as user input).
std::string formatHeader(const LogHeader& header);
// An event's line, with its newline: "call 15", "undo", "play 1-20,25", "drop 3".
std::string formatEvent(const LogEvent& event);

// A game read back from its log and replayed.
struct LoadedGame {
  LogHeader header;
  std::vector<LogEvent> events;
  Game game{CardSet{}};
  std::size_t goodLength = 0;  // bytes up to and including the last line kept
  std::string dropped;         // when the last line was cut: what it was; else empty
};

struct GameLogLoad {
  std::optional<LoadedGame> loaded;
  std::string error;  // empty on success; otherwise the message, without "Error: "
};

// Gives the cards of the game that `header` describes (an empty set when it names no card
// file), or nothing with `error` set.
using CardLoader =
    std::function<std::optional<CardSet>(const LogHeader& header, std::string& error)>;

// Reads a whole log and replays it on the cards that `loadCards` gives. Every header line must
// be present and written the one way the writer writes it; then every event must be too, and
// together they must make a possible game: each call a number 1..90 not called at that point
// (in a seeded or random game, the next number of the order), each undo after a call, each
// play or drop naming cards of the file, and after the game is over only undo. Only a last
// line without its newline is a cut write: it is left out and described in `dropped`.
// Anything else wrong gives "<name>:<line>: <what>", the name made safe by printableText; an
// error of `loadCards` is given as is.
[[nodiscard]] GameLogLoad loadGameLog(std::string_view text, const std::string& name,
                                      const CardLoader& loadCards);

// Appends a game's events to its log file, which it holds open, locked (flock) against any
// other tombala-call, and written with O_APPEND; closed and unlocked on destruction. Every
// write is followed by fsync, so a line returned from as written survives a crash.
class GameLogWriter {
 public:
  // Creates `path`, which must not exist yet, writes `header` and syncs the file and its
  // folder. Failure: no writer and `error` set ("cannot create ...: <reason>").
  [[nodiscard]] static std::optional<GameLogWriter> create(const std::string& path,
                                                           const LogHeader& header,
                                                           std::string& error);
  // Opens the existing log `path` to go on with it, locks it and reads it whole into `text`.
  // Refused with `error` set: a log in use by another tombala-call, a folder, anything but a
  // regular file, a file over 16 MiB, and whatever the system refuses.
  [[nodiscard]] static std::optional<GameLogWriter> open(const std::string& path, std::string& text,
                                                         std::string& error);

  GameLogWriter(GameLogWriter&& other) noexcept;
  GameLogWriter& operator=(GameLogWriter&& other) noexcept;
  GameLogWriter(const GameLogWriter&) = delete;
  GameLogWriter& operator=(const GameLogWriter&) = delete;
  ~GameLogWriter();

  // Cuts the log back to `length` bytes (dropping a cut last line) and syncs it; false with
  // `error` set when the system refuses.
  [[nodiscard]] bool cutTo(std::size_t length, std::string& error);
  // Writes and syncs one event's line; false with `error` set when the system refuses.
  [[nodiscard]] bool write(const LogEvent& event, std::string& error);
  const std::string& path() const { return path_; }

 private:
  GameLogWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  [[nodiscard]] bool writeAll(const std::string& text, std::string& error);

  int fd_ = -1;
  std::string path_;
};

}  // namespace tombala::call
