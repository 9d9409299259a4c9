// The stream of game events that a session tells its views (the plain lines of a pipe, the
// full screen of a terminal), and the lines of input it reads the host's commands from.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "call_timer.h"
#include "card_key.h"
#include "game.h"
#include "game_log.h"
#include "night.h"
#include "night_fold.h"
#include "programme.h"
#include "room_rules.h"

namespace tombala::call {

// What every view knows of the session from its start.
struct SessionInfo {
  std::string logPath;   // as given, or the default name
  std::string cardFile;  // as given, or as the log names it; empty without cards
  std::string setCode;   // empty without cards
  bool manual = false;   // the host types the numbers drawn from a bag
  bool resumed = false;  // the game was read back from its log
  // With --serve, the addresses of the room's pages ("http://ADDR:PORT/"), printed before the
  // game opens; the full screen shows them again, as it hides what was printed.
  std::vector<std::string> pages;
  // The game of the night the session opens on (the session fills it in).
  GameOpening opening{};
  // What the resume hint adds after "--resume LOG" (resumeHint), each one word: the options
  // of a resume that the log's header does not say, such as "--serve" "0.0.0.0:9000".
  std::vector<std::string> resumeOptions{};
  // The secret of the card file's keys when its secret file exists (read once at the start).
  std::optional<keys::Secret> keySecret{};
  // What the room plays by, as the log's header keeps it.
  RoomRules rules{};
  // The cards' names as the night holds them (Night::names; the session points it there, and
  // it changes as the host names cards): nothing, or empty, while no card has a name.
  const std::vector<std::string>* names = nullptr;
  // The currency shown beside every amount: --currency, or the language's (defaultCurrency).
  std::string currency{};
  // The night's programme of games (--games, kept in the log's header); nothing without one.
  std::optional<Programme> programme{};

  // The names by card for the game's texts (prizeLine, scoresLines): empty without any.
  std::span<const std::string> cardNames() const {
    return names != nullptr ? std::span<const std::string>(*names) : std::span<const std::string>();
  }

  // Whether the game's numbers are called on a timer: a timer set, in a seeded or random game.
  bool onTimer() const { return rules.every.has_value() && !manual; }

  // Card `index`'s key as printed ("K7Q2-M9XD"), or the empty text without a secret.
  std::string keyShown(int index) const {
    return keySecret ? keys::cardKey(*keySecret, setCode, index + 1LL).shown() : std::string();
  }
};

// How a session ended.
enum class Ending {
  QUIT,         // the host typed quit
  INPUT_ENDED,  // the end of the input
  STOPPED,      // Ctrl-C, SIGTERM or SIGHUP
  FAILED,       // the log or an output failed; the session's error says why
};

// One view of a game. The session calls these in the order things happen, each after the
// game has changed and the change is synced to the log, always with the same game. A view
// never changes the game and never ends the program; when its output fails it remembers why
// and says so through failure(), and the session ends the game.
class GameView {
 public:
  virtual ~GameView() = default;
  // The game as it stands when the session starts: new, or resumed (possibly over).
  virtual void opened(const Game& game, const SessionInfo& info) = 0;
  // A number was called (game.calls().back()) and gave `prizes`; the game may now be over.
  virtual void called(const Game& game, std::span<const Prize> prizes) = 0;
  // Call `call`, which was `number`, was taken back: with it `takenBack`, and a replay of the
  // plays since gave `given`.
  virtual void undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
                      std::span<const Prize> given) = 0;
  // `cards` (indices from 0, ascending) were put in play and won `prizes` at once.
  virtual void played(const Game& game, const std::vector<int>& cards,
                      std::span<const Prize> prizes) = 0;
  // Claims that hold won or joined `prizes` (each with the claimed cards alone; game.prizes()
  // holds every winner of the place), in a game played by claims.
  virtual void claimed(const Game& game, std::span<const Prize> prizes) = 0;
  // `cards` (indices from 0, ascending) were taken out of play.
  virtual void dropped(const Game& game, const std::vector<int>& cards) = 0;
  // A claim from card `index`'s phone was a bogey (logged; the game unchanged). A view that
  // keeps no scores keeps this default, which does nothing.
  virtual void bogeyMade(const Game& /*game*/, int /*index*/) {}
  // The night's next game began: `game` is new (no call, the cards in play as the game before
  // ended), opened as `opening`; with `abandoned`, the game before ended unfinished (its
  // prizes stay won).
  virtual void nextGame(const Game& game, const GameOpening& opening, bool abandoned) = 0;
  // The host asked for the night's scores after `games` games (the current one included, and
  // `playing` while it is not over).
  virtual void scoresShown(std::span<const CardScore> scores, int games, bool playing) = 0;
  // The host asked to see card `index`, the board, or the commands.
  // The night's money after the scores, or at quit its whole account (accountLines,
  // nightAccountText), in a night played for a price. A view that shows no money keeps this
  // default, which does nothing.
  virtual void moneyShown(std::span<const std::string> /*lines*/) {}
  virtual void cardShown(const Game& game, int index) = 0;
  virtual void boardShown(const Game& game) = 0;
  virtual void helpShown(const Game& game) = 0;
  // A refusal or a notice of one line, without its newline.
  virtual void told(std::string_view message) = 0;
  // The session waits for the next command.
  virtual void waiting(const Game& game) = 0;
  // The timer of a game on a timer (RoomRules::every) is now `state`, its next call `left`
  // from now while RUNNING or HELD (zero or more; zero otherwise); PAUSED first, as every game
  // on a timer opens paused until go. Told only in a seeded or random game
  // with a timer: after opened() and nextGame(), and after each change of the timer. A view
  // that shows no timer keeps this default, which does nothing.
  virtual void timerChanged(TimerState /*state*/, std::chrono::steady_clock::duration /*left*/) {}
  // The host asked for the last call (game.calls().back(), the game having one) to be said
  // again; nothing in the game changed. A view that does not speak keeps this default, which
  // does nothing.
  virtual void saidAgain(const Game& /*game*/) {}
  // The night as it stands after opened() and after each change shown (the events above of
  // a change, and a naming's, which none of them tells), so that a view that draws the whole
  // night reads the one night the session keeps. A view that draws no more than the events
  // keeps this default, which does nothing.
  virtual void nightShown(const Night& /*night*/) {}
  // The session ends; after this the view shows nothing more.
  virtual void closed(const Game& game, Ending ending) = 0;
  // Empty while every output went out; otherwise why one failed ("cannot write ...: <reason>").
  virtual std::string failure() const = 0;
};

// One line the host typed.
struct InputLine {
  enum class Kind {
    LINE,      // `text`, without its newline
    TOO_LONG,  // a line over the reader's limit, read to its end and thrown away whole
    ENDED,     // the end of the input
    STOPPED,   // a stop signal came while waiting (see stop_signal.h)
    FAILED,    // the input cannot be read; `text` says why
    WOKEN,     // the wait ended before a line came: its wake-up was notified or its time came
  };
  Kind kind = Kind::ENDED;
  std::string text;
};

// What else ends a wait for the next line, besides a line, the input's end and a stop signal:
// the descriptor `wakeFd` becoming readable (Wakeup::fd(); -1 for none) and the time `until`.
// Either gives WOKEN; a line already waiting is given first.
struct Wait {
  using Clock = std::chrono::steady_clock;
  int wakeFd = -1;
  std::optional<Clock::time_point> until{};
};

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual InputLine next(const Wait& wait) = 0;
  InputLine next() { return next(Wait{}); }
};

// The longest command line a source passes on.
inline constexpr std::size_t MAX_LINE_BYTES = 4096;

}  // namespace tombala::call
