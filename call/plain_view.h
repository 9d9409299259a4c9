// The plain lines a pipe (and a terminal without a full screen) gets: "Call K of 90: N" and
// the prize lines, so that scripts can drive and read a whole game, and the reader of lines
// from a file descriptor that goes with it.
#pragma once

#include <string>

#include "game_view.h"

namespace tombala::call {

class PlainView : public GameView {
 public:
  // Writes to `fd` (standard output); with `prompts`, also the prompt before each command,
  // for a person at a terminal that gets no full screen.
  PlainView(int fd, bool prompts) : fd_(fd), prompts_(prompts) {}

  void opened(const Game& game, const SessionInfo& info) override;
  void called(const Game& game, std::span<const Prize> prizes) override;
  void undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
              std::span<const Prize> given) override;
  void played(const Game& game, const std::vector<int>& cards,
              std::span<const Prize> prizes) override;
  void dropped(const Game& game, const std::vector<int>& cards) override;
  void cardShown(const Game& game, int index) override;
  void boardShown(const Game& game) override;
  void helpShown(const Game& game) override;
  void told(std::string_view message) override;
  void waiting(const Game& game) override;
  void closed(const Game& game, Ending ending) override;
  std::string failure() const override { return failure_; }

 private:
  void say(std::string_view text) { pending_ += text; }
  void prizes(std::span<const Prize> prizes);
  void flush();

  int fd_;
  bool prompts_;
  SessionInfo info_;
  std::string pending_;
  std::string failure_;
};

// Reads lines from `fd` (standard input), waking up while it waits to see a stop signal.
class FdLineSource : public LineSource {
 public:
  explicit FdLineSource(int fd) : fd_(fd) {}
  InputLine next() override;

 private:
  int fd_;
  std::string buffer_;
  bool ended_ = false;
};

// What a resumable game's views say at the end: "The game is saved in 'game.log'. To go on
// with it: tombala-call --resume game.log", the name in the second written as one word of a
// POSIX shell (bash's $'...' for control characters, so that nothing reaches the terminal).
std::string resumeHint(const std::string& logPath);

// Text that a POSIX shell (bash for $'...') reads back as the same single word, and that
// holds nothing a terminal acts on.
std::string shellWord(const std::string& text);

}  // namespace tombala::call
