// One game at the prompt: each command read, written to the log and synced, applied to the
// game and shown by every view. Driven by tests with their own input and views.
#pragma once

#include <string>
#include <vector>

#include "game.h"
#include "game_log.h"
#include "game_view.h"
#include "shuffle.h"

namespace tombala::call {

// Tells `view` what one event changed in `game`, through the one of its calls that fits the
// event's kind: the way the session shows an event, and the web view a resumed game's history.
void showChange(GameView& view, const Game& game, const EventChange& change);

class GameSession {
 public:
  // `views` must outlive the session. `header` is that of the log `log` goes on with; the
  // game is the one the log holds (new or replayed).
  GameSession(Game game, const LogHeader& header, GameLogWriter log, SessionInfo info,
              std::vector<GameView*> views);

  // Opens the views on the game and runs commands from `input` until quit, the end of the
  // input, a stop signal, or a failure. Returns how it ended; on FAILED, error() says why
  // (a log that cannot be written, an output or the input that failed).
  [[nodiscard]] Ending run(LineSource& input);

  const Game& game() const { return game_; }
  const std::string& error() const { return error_; }

 private:
  // Runs commands until the session ends; `run` opens and closes the views around it.
  Ending loop(LineSource& input);
  // Each returns false when the game must end with FAILED.
  bool execute(const InputLine& line);
  // Writes `event` to the log, applies it to the game and shows the change.
  bool apply(const LogEvent& event);
  bool callNumber(int number);
  bool undo();
  bool changePlay(bool play, const std::string& list);
  void check(int card);
  bool viewsFailed();
  template <typename Show>
  void show(Show&& show) {
    for (GameView* view : views_) show(*view);
  }

  Game game_;
  GameLogWriter log_;
  SessionInfo info_;
  std::vector<GameView*> views_;
  CallOrder order_{};
  bool quit_ = false;
  std::string error_;
};

}  // namespace tombala::call
