// The plain lines a pipe (and a terminal without a full screen) gets: "Call K of 90: N" and
// the prize lines, so that scripts can drive and read a whole game (fd_line_source.h reads
// their commands).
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
  void claimed(const Game& game, std::span<const Prize> prizes) override;
  void nextGame(const Game& game, const GameOpening& opening, bool abandoned) override;
  void moneyShown(std::span<const std::string> lines) override;
  void scoresShown(std::span<const CardScore> scores, int games, bool playing) override;
  void cardShown(const Game& game, int index) override;
  void boardShown(const Game& game) override;
  void helpShown(const Game& game) override;
  void told(std::string_view message) override;
  void waiting(const Game& game) override;
  // A line when a claim holds the timer, and when an undo reopens a game that was over and its
  // timer runs again; the rest is said by the session's answers to pause and go and by the
  // opening's lines, so that a running timer adds no line to each call.
  void timerChanged(TimerState state, std::chrono::steady_clock::duration left) override;
  void closed(const Game& game, Ending ending) override;
  std::string failure() const override { return failure_; }

 private:
  void say(std::string_view text) { pending_ += text; }
  // The lines of `prizes` just given, then for a list other than the default the prizes
  // still open.
  void prizes(const Game& game, std::span<const Prize> prizes);
  void openPrizes(const Game& game);
  void flush();

  int fd_;
  bool prompts_;
  SessionInfo info_;
  TimerState timer_ = TimerState::OFF;  // as last told
  std::string pending_;
  std::string failure_;
};

}  // namespace tombala::call
