// The caller's loop over the commands of a night's games.
#include "session.h"

#include <algorithm>
#include <utility>

#include "card_list.h"
#include "command.h"
#include "fail_fast.h"
#include "game_text.h"

namespace tombala::call {

// Runs a night's games as a loop in which each turn prompts the views, waits for a line or the
// timer, and acts on what came. Commands that change the current game become a LogEvent and go
// through apply(), which writes the log, changes game_, then informs the views and the timer.
// Moving on to another game has its own path in nextGame(). A refused command is told to the views
// and counts as handled, while false from execute() or apply() ends the run as FAILED with the
// reason in error_.
void showChange(GameView& view, const Game& game, const EventChange& change) {
  switch (change.kind) {
    case EventKind::CALL:
      view.called(game, change.given);
      break;
    case EventKind::UNDO:
      view.undone(game, change.call, change.number, change.takenBack, change.given);
      break;
    case EventKind::PLAY:
      view.played(game, change.cards, change.given);
      break;
    case EventKind::DROP:
      view.dropped(game, change.cards);
      break;
  }
}

GameSession::GameSession(Game game, const LogHeader& header, GameLogWriter log, SessionInfo info,
                         std::vector<GameView*> views, NightSoFar night)
    : game_(std::move(game)),
      log_(std::move(log)),
      info_(std::move(info)),
      views_(std::move(views)),
      earlier_(std::move(night.earlier)),
      timer_(info_.onTimer() ? info_.rules.every : std::nullopt, info_.rules.claimWait) {
  info_.opening = night.current ? *night.current : firstOpening(header);
  // Game 3 needs exactly two entries in earlier_. showScores() relies on this, as it adds the
  // current game and reports the size as the number of games.
  expects(static_cast<int>(earlier_.size()) == info_.opening.number - 1,
          "GameSession: the prizes of every game before the current one");
  // The order rests on the seed alone, so a resumed game gets the same order again and callCount()
  // is enough to find its next number.
  if (info_.opening.mode != Mode::MANUAL) order_ = callOrder(info_.opening.seed);
}

Ending GameSession::run(LineSource& input) {
  show([&](GameView& view) { view.opened(game_, info_); });
  if (!game_.isOver()) timer_.start(clock_(), game_.callCount());
  showTimer();
  const Ending ending = loop(input);
  show([&](GameView& view) { view.closed(game_, ending); });
  // A view can fail on the last command or while closing, after the loop's own test. Without this
  // second test such a run would still report QUIT or INPUT_ENDED.
  if (ending != Ending::FAILED && viewsFailed()) return Ending::FAILED;
  return ending;
}

Ending GameSession::loop(LineSource& input) {
  bool prompt = true;
  for (;;) {
    if (prompt) show([&](GameView& view) { view.waiting(game_); });
    // View failures are looked for once per turn here, so the command handlers don't have to
    // report them.
    if (viewsFailed()) return Ending::FAILED;
    const InputLine line = input.next(nextWait());
    prompt = true;
    switch (line.kind) {
      case InputLine::Kind::WOKEN: {
        const Woke woke = woken();
        if (woke == Woke::FAILED) return Ending::FAILED;
        // A wake that called no number leaves the screen as it was, so the prompt is not repeated.
        prompt = woke == Woke::SHOWN;
        break;
      }
      case InputLine::Kind::LINE:
      case InputLine::Kind::TOO_LONG:
        if (!execute(line)) return Ending::FAILED;
        if (quit_) return Ending::QUIT;
        break;
      case InputLine::Kind::ENDED:
        return Ending::INPUT_ENDED;
      case InputLine::Kind::STOPPED:
        return Ending::STOPPED;
      case InputLine::Kind::FAILED:
        error_ = line.text;
        return Ending::FAILED;
    }
  }
}

Wait GameSession::nextWait() const {
  Wait wait;
  wait.until = timer_.due();
  return wait;
}

GameSession::Woke GameSession::woken() { return timerDue(); }

GameSession::Woke GameSession::timerDue() {
  // Waking is no proof that the time has come, so the deadline is tested again. The isOver() test
  // comes first so that no number is looked up for a finished game.
  if (game_.isOver() || !timer_.isDue(clock_())) return Woke::NOTHING;
  // callCount() doubles as the index of the next number: after 5 calls, order_[5] is the sixth.
  return callNumber(order_[static_cast<std::size_t>(game_.callCount())]) ? Woke::SHOWN
                                                                         : Woke::FAILED;
}

// Must run after game_.apply(), since it reads the new call count and isOver(). The stop comes
// last so that a call which ends the game does not leave the timer running.
void GameSession::timerAfter(EventKind kind) {
  if (!timer_.exists()) return;
  if (kind == EventKind::CALL) timer_.called(game_.callCount(), clock_());
  if (kind == EventKind::UNDO) timer_.undone(clock_());
  if (game_.isOver()) timer_.stop();
  showTimer();
}

void GameSession::claimHeld(int call) {
  timer_.claimHeld(call);
  showTimer();
}

void GameSession::pauseOrGo(bool pause) {
  if (!timer_.exists()) {
    show([](GameView& view) { view.told(noTimerText()); });
    return;
  }
  const int every = *info_.rules.every;
  std::string told;
  if (pause) {
    told = timer_.pause() ? timerPausedText(every) : timerPausedAlreadyText();
  } else if (timer_.go(clock_())) {
    told = timerGoesText(every);
  } else {
    // Rounds up, so 2.3 seconds left is told as 3, and a deadline that has just passed is told as
    // 0. Reading due() untested relies on a running timer having a deadline.
    const auto left = std::chrono::ceil<std::chrono::seconds>(*timer_.due() - clock_());
    told = timerRunningAlreadyText(std::max<long long>(left.count(), 0));
  }
  show([&](GameView& view) { view.told(told); });
  showTimer();
}

void GameSession::showTimer() {
  if (!timer_.exists()) return;
  const std::pair shown{timer_.state(), timer_.due()};
  // Compares state and deadline rather than the time left, which differs at each reading of the
  // clock. Callers can therefore call this freely and views hear only of real changes.
  if (timerShown_ == shown) return;
  timerShown_ = shown;
  const Wait::Clock::duration left =
      shown.second ? std::max(*shown.second - clock_(), Wait::Clock::duration::zero())
                   : Wait::Clock::duration::zero();
  show([&](GameView& view) { view.timerChanged(shown.first, left); });
}

bool GameSession::viewsFailed() {
  for (const GameView* view : views_) {
    if (!view->failure().empty()) {
      // Keeps a reason that is already there, so the first failure is the one reported.
      if (error_.empty()) error_ = view->failure();
      return true;
    }
  }
  return false;
}

bool GameSession::apply(const LogEvent& event) {
  // The log comes first: if the write fails, game_ and the views are untouched and nothing has
  // been shown that the log lacks.
  const Result<Done> written = log_.write(event);
  if (!written) {
    error_ = written.error();
    return false;
  }
  const EventChange change = game_.apply(event);
  show([&](GameView& view) { showChange(view, game_, change); });
  timerAfter(change.kind);
  return true;
}

bool GameSession::execute(const InputLine& line) {
  if (line.kind == InputLine::Kind::TOO_LONG) {
    show([](GameView& view) { view.told(lineTooLongText(MAX_LINE_BYTES)); });
    return true;
  }
  const Command command = parseCommand(line.text, info_.manual);
  const bool over = game_.isOver();
  // Any parsed command withdraws a pending question about abandoning the game, and only NEXT_GAME
  // puts it back below. Asking for the next game, then the board, then the next game thus asks
  // again. A number called by the timer does not pass here and leaves the question open.
  const bool abandonAsked = std::exchange(abandonAsked_, false);
  switch (command.kind) {
    case CommandKind::NEXT:
      if (over) {
        show([](GameView& view) { view.told(nextGameHint()); });
        return true;
      }
      return callNumber(order_[static_cast<std::size_t>(game_.callCount())]);
    case CommandKind::NUMBER:
      if (over) break;
      if (game_.isCalled(command.number)) {
        show([&](GameView& view) { view.told(calledAlreadyText(command.number)); });
        return true;
      }
      return callNumber(command.number);
    case CommandKind::CHECK:
      check(command.number);
      return true;
    case CommandKind::PLAY:
    case CommandKind::DROP:
      if (over) break;
      return changePlay(command.kind == CommandKind::PLAY, command.list);
    case CommandKind::BOARD:
      show([&](GameView& view) { view.boardShown(game_); });
      return true;
    case CommandKind::UNDO:
      return undo();
    case CommandKind::HELP:
      show([&](GameView& view) { view.helpShown(game_); });
      return true;
    case CommandKind::QUIT:
      quit_ = true;
      return true;
    case CommandKind::NEXT_GAME:
      abandonAsked_ = abandonAsked;
      nextGame(command.list);
      return true;
    case CommandKind::SCORES:
      showScores();
      return true;
    case CommandKind::PAUSE:
    case CommandKind::GO:
      // Without a timer, pauseOrGo() answers that there is none, even when the game is over.
      if (over && timer_.exists()) break;
      pauseOrGo(command.kind == CommandKind::PAUSE);
      return true;
    case CommandKind::REFUSED:
      show([&](GameView& view) { view.told(command.message); });
      return true;
  }
  // Reached by the commands that break out of the switch because the game is over.
  show([](GameView& view) { view.told(overRefusal()); });
  return true;
}

bool GameSession::callNumber(int number) { return apply(LogEvent::call(number)); }

bool GameSession::undo() {
  // Undo stays within the current game. With no calls made, game 3 is told that undo stops there,
  // while game 1 has nothing to undo.
  if (game_.callCount() == 0 && info_.opening.number > 1) {
    show([&](GameView& view) { view.told(undoStopsText(info_.opening.number)); });
    return true;
  }
  if (game_.callCount() == 0) {
    show([](GameView& view) { view.told(nothingToUndoText()); });
    return true;
  }
  return apply(LogEvent::undo());
}

bool GameSession::changePlay(bool play, const std::string& list) {
  const int count = game_.cards().size();
  if (count == 0) {
    show([](GameView& view) { view.told(noCardsToPlayText()); });
    return true;
  }
  const CardListRead read = parseCardList(list, count);
  if (!read.error.empty()) {
    show([&](GameView& view) { view.told(nothingChangesText(read.error)); });
    return true;
  }
  // Only cards whose state really changes go into the event. If indexes 2 and 3 are to be played
  // and 2 already is, just 3 is logged; if none is left, no event is written.
  std::vector<int> changed;
  for (const int index : read.cards) {
    if (game_.isInPlay(index) != play) changed.push_back(index);
  }
  if (changed.empty()) {
    show([&](GameView& view) { view.told(unchangedText(play, read.cards)); });
    return true;
  }
  return apply(play ? LogEvent::play(changed) : LogEvent::drop(changed));
}

void GameSession::nextGame(const std::string& list) {
  // Without a list the next game keeps this game's prizes.
  std::optional<PrizeList> prizes = info_.opening.prizes;
  if (!list.empty()) prizes = parsePrizeList(list);
  if (!prizes) {
    abandonAsked_ = false;
    show([&](GameView& view) { view.told(unknownPrizesText(list)); });
    return;
  }
  const bool abandoning = !game_.isOver();
  // A game still going is abandoned only when the command comes a second time.
  if (abandoning && !abandonAsked_) {
    abandonAsked_ = true;
    show([&](GameView& view) { view.told(abandonAskText(info_.opening.number)); });
    return;
  }
  abandonAsked_ = false;
  const std::uint64_t seed = info_.opening.mode == Mode::RANDOM ? randomSeed() : 0;
  GameOpening opening = nextOpening(info_.opening, std::move(*prizes), seed);
  // Nothing of the current game has changed yet, so a failed write is told and play goes on,
  // unlike in apply(), where it ends the run.
  if (const Result<Done> written = log_.writeOpening(opening, abandoning); !written) {
    show([&](GameView& view) {
      view.told(openingNotWrittenText(written.error(), info_.opening.number));
    });
    return;
  }
  // The order matters: the old prizes are saved before game_ is replaced, and opening is read
  // before it is moved from. Assigning into game_ keeps its address, which WebView holds on to.
  earlier_.push_back(game_.prizes());
  game_ = gameAfter(game_, opening.prizes);
  info_.opening = std::move(opening);
  order_ = info_.opening.mode != Mode::MANUAL ? callOrder(info_.opening.seed) : CallOrder{};
  show([&](GameView& view) { view.nextGame(game_, info_.opening, abandoning); });
  timer_.start(clock_());
  showTimer();
}

void GameSession::showScores() {
  // Works on a copy, so the unfinished game's prizes never enter earlier_.
  std::vector<std::vector<Prize>> games = earlier_;
  games.push_back(game_.prizes());
  const std::vector<CardScore> scores = nightScores(games);
  show([&](GameView& view) { view.scoresShown(scores, static_cast<int>(games.size())); });
}

// `card` counts from 1 as printed, and must be at least 1; card 1 is shown as index 0.
void GameSession::check(int card) {
  const int count = game_.cards().size();
  if (count == 0) {
    show([](GameView& view) { view.told(noCardToCheckText()); });
  } else if (card > count) {
    show([&](GameView& view) { view.told(noSuchCardText(card, count)); });
  } else {
    show([&](GameView& view) { view.cardShown(game_, card - 1); });
  }
}

}  // namespace tombala::call
