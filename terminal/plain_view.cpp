// The plain lines of a game, written to a file descriptor with write(2) so that a failure is
// seen at once with its reason.
#include "plain_view.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "command.h"
#include "error_report.h"
#include "game_text.h"
#include "messages.h"
#include "wording.h"
#include "write_everything.h"

namespace tombala::call {

// Turns each event of a game into lines of text gathered in pending_, and writes them out together
// when waiting() or closed() calls flush(). The event methods do no output themselves, so what
// several events say between two commands leaves in order. opened() has to come first, as it fills
// info_, from which later methods take the card names, the log's path and the timer's rules. The
// first write error is kept as failure_, and from then on text is dropped.
void PlainView::flush() {
  if (failure_.empty()) {
    if (const int error = writeEverything(fd_, pending_); error != 0) {
      failure_ = standardOutputFailure(error);
    }
  }
  // Cleared after a failure too, or the text would grow with each event for the rest of the run.
  pending_.clear();
}

void PlainView::prizes(const Game& game, std::span<const Prize> prizes) {
  for (const Prize& prize : prizes)
    say(prizeLine(prize, game.prizeList(), info_.setCode, info_.cardNames()) + "\n");
  // With no prizes given nothing is said at all, so an ordinary call does not repeat the open
  // ones.
  if (!prizes.empty()) openPrizes(game);
}

void PlainView::openPrizes(const Game& game) {
  // The default three are known to every player and told as they always were.
  if (game.prizeList() == defaultPrizes() || game.isOver()) return;
  say(openPrizesText(game) + "\n");
}

void PlainView::opened(const Game& game, const SessionInfo& info) {
  // Stored before any line is made, because the prize lines below read info_, not the parameter.
  info_ = info;
  say(gameLogText(info.logPath) + "\n");
  const int cards = game.cards().size();
  if (!info.resumed) {
    if (!info.cardFile.empty()) {
      say(cardFileText(cards, info.setCode, info.cardFile) + "\n");
    }
    if (game.inPlayCount() != cards) say(inPlayText(game.inPlayCount()) + "\n");
    openPrizes(game);
    say(startHint(info.manual) + "\n");
    if (info.onTimer()) say(timerWaitsText(*info.rules.every) + "\n");
    return;
  }
  if (info.opening.number > 1) say(resumedGameText(info.opening.number) + "\n");
  say(resumedStateText(game) + "\n");
  for (const Prize& prize : game.prizes()) {
    // Each prize carries its own call here, as the calls are not told again: one with call 33 ends
    // in "(call 33)".
    say(prizeLine(prize, game.prizeList(), info_.setCode, info_.cardNames()) + " (" +
        callWording(std::to_string(prize.call)) + ")\n");
  }
  // Called directly, not through prizes(), so that the open prizes are listed even when none has
  // fallen yet.
  openPrizes(game);
  if (game.isOver()) {
    say(overText(game) + " " + undoOrQuit() + "\n");
  } else if (info.onTimer()) {
    say(timerWaitsText(*info.rules.every) + "\n");
  }
}

void PlainView::called(const Game& game, std::span<const Prize> given) {
  // Needs the new call already in `game`, since back() of an empty list is undefined. A 33rd call
  // of 58 reads "Call 33 of 90: 58".
  say(callCountWording(std::to_string(game.callCount())) + ": " +
      std::to_string(game.calls().back()) + "\n");
  prizes(game, given);
  if (game.isOver()) {
    say(overText(game) + " " + gameLogIsText(info_.logPath) + " " + undoOrQuit() + "\n");
  }
}

void PlainView::undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
                       std::span<const Prize> given) {
  say(tookBackText(call, number, game.callCount()) + "\n");
  for (const Prize& prize : takenBack) {
    say(takenBackText(prize, game.prizeList(), info_.setCode, info_.cardNames()) + "\n");
  }
  prizes(game, given);
}

void PlainView::claimed(const Game& game, std::span<const Prize> given) {
  prizes(game, given);
  // The game's end is said once, with the claim that made the last place fall.
  const bool fell =
      !given.empty() && !game.prizes().empty() && game.prizes().back() == given.back();
  // If `given` changes the second of three prizes, back() is still the third, `fell` is false and
  // the end is not told again.
  if (game.isOver() && fell) say(overText(game) + " " + undoOrQuit() + "\n");
}

void PlainView::played(const Game& game, const std::vector<int>& cards,
                       std::span<const Prize> given) {
  say(playedText(cards, game.inPlayCount()) + "\n");
  prizes(game, given);
  if (game.isOver()) say(overText(game) + " " + undoOrQuit() + "\n");
}

void PlainView::dropped(const Game& game, const std::vector<int>& cards) {
  say(droppedText(cards, game.inPlayCount()) + "\n");
}

void PlainView::nextGame(const Game& game, const GameOpening& opening, bool abandoned) {
  // `opening` describes the new game, so the abandoned one is the number before: opening 3 tells
  // of game 2.
  if (abandoned) say(abandonedText(opening.number - 1) + "\n");
  say(gameBeganText(opening) + "\n");
  if (game.inPlayCount() != game.cards().size()) say(inPlayText(game.inPlayCount()) + "\n");
  say(startHint(info_.manual) + "\n");
  if (info_.onTimer()) say(timerWaitsText(*info_.rules.every) + "\n");
}

void PlainView::timerChanged(TimerState state, std::chrono::steady_clock::duration left) {
  // The state is recorded before the early return, so that the next change is compared with the
  // real last one even when nothing is said.
  const TimerState before = std::exchange(timer_, state);
  if (state == before || !info_.rules.every) return;
  if (state == TimerState::HELD) {
    // Rounded up, so that 4.2 seconds left reads 5 and a wait not yet over never reads 0.
    say(timerHeldText(std::chrono::ceil<std::chrono::seconds>(left).count()) + "\n");
  } else if (state == TimerState::RUNNING && before == TimerState::OFF) {
    say(timerGoesText(*info_.rules.every) + "\n");
  }
}

void PlainView::moneyShown(std::span<const std::string> lines) {
  for (const std::string& line : lines) say(line + "\n");
}

void PlainView::scoresShown(std::span<const CardScore> scores, int games, bool playing) {
  for (const std::string& line : scoresLines(scores, games, playing, info_.cardNames()))
    say(line + "\n");
}

void PlainView::cardShown(const Game& game, int index) {
  // No line end is added, so cardText has to bring its own.
  say(cardText(game, index, info_.setCode, info_.keyShown(index), info_.cardNames()));
}

void PlainView::boardShown(const Game& game) {
  say(boardText(game) + calledCountText(game.callCount()) + "\n");
}

void PlainView::helpShown(const Game& game) {
  for (const std::string& line : helpLines(info_.manual, game.isOver(), info_.onTimer(),
                                           info_.rules.claims, !info_.pages.empty()))
    say("  " + line + "\n");
}

void PlainView::told(std::string_view message) {
  say(message);
  say("\n");
}

void PlainView::waiting(const Game& game) {
  if (prompts_) {
    say(promptText(PromptView::PLAIN, info_.manual, game.isOver()));
  }
  // Must run without prompts too: a script waiting for the answer to its command would otherwise
  // never see it.
  flush();
}

void PlainView::closed(const Game& /*game*/, Ending ending) {
  switch (ending) {
    case Ending::QUIT:
      say(resumeHint(info_.logPath, info_.resumeOptions));
      break;
    case Ending::INPUT_ENDED:
      // The line break comes first because no typed Enter has ended the prompt's line.
      say(std::string("\n")
              .append(inputEndedText())
              .append(" ")
              .append(resumeHint(info_.logPath, info_.resumeOptions)));
      break;
    case Ending::STOPPED:
      say(std::string("\n").append(resumeHint(info_.logPath, info_.resumeOptions)));
      break;
    case Ending::FAILED:
      break;
  }
  // Reached for FAILED as well, so lines still pending are written although no hint is added.
  flush();
}

}  // namespace tombala::call
