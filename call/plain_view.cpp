// The plain lines of a game, written to a file descriptor with write(2) so that a failure is
// seen at once with its reason.
#include "plain_view.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "command.h"
#include "game_text.h"
#include "messages.h"
#include "stop_signal.h"
#include "text_convert.h"
#include "wording.h"
#include "write_everything.h"

namespace tombala::call {

// Turns the events of a game into lines of text and reads the commands that drive it, both on
// plain file descriptors. The event methods only append to pending_; the text goes out when the
// game waits for its next command or closes, so what a command caused is written before the next
// line is read. The line source keeps the bytes it has read beyond the current line and hands them
// out on later calls. The session details stored when the game opens are used by the later events,
// so that event must come first.
std::string shellWord(const std::string& text) {
  // Empty text does not count as plain: unquoted, it would vanish from the command line instead of
  // standing as a word.
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-_./+=:,") == std::string::npos;
  if (plain) return text;
  std::string word;
  if (printableText(text) == text) {
    word.assign(1, '\'');
    // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
  }
  // printableText writes the other bytes as \xNN, which $'...' reads back as those bytes.
  std::string escaped;
  // The text's own backslashes and quotes are escaped before printableText runs, so that the
  // backslashes it adds for \xNN stay single and keep their meaning.
  for (const char c : text) {
    if (c == '\\' || c == '\'') escaped += '\\';
    escaped += c;
  }
  return "$'" + printableText(escaped) + "'";
}

std::string resumeHint(const std::string& logPath) {
  return fill(tr("The game is saved in {1}. To go on with it: tombala-call --resume {2}"),
              {tombala::quoted(logPath), shellWord(logPath)}) +
         "\n";
}

// After the first failure nothing more is written and its reason is kept; the pending text is
// dropped either way, so it cannot pile up.
void PlainView::flush() {
  if (failure_.empty()) {
    if (const int error = writeEverything(fd_, pending_); error != 0) {
      failure_ = tr("cannot write standard output: ") + systemReason(error);
    }
  }
  pending_.clear();
}

void PlainView::prizes(std::span<const Prize> prizes) {
  for (const Prize& prize : prizes) say(prizeLine(prize, info_.setCode) + "\n");
}

void PlainView::opened(const Game& game, const SessionInfo& info) {
  info_ = info;
  say(fill(tr("Game log: {1}"), {tombala::quoted(info.logPath)}) + "\n");
  const int cards = game.cards().size();
  if (!info.resumed) {
    if (!info.cardFile.empty()) {
      say(fill(tr("{1} (set {2}) from {3}."),
               {trCounted(cards, "card", "cards"), info.setCode, tombala::quoted(info.cardFile)}) +
          "\n");
    }
    if (game.inPlayCount() != cards) {
      say(fill(tr("{1} in play."), {trCounted(game.inPlayCount(), "card is", "cards are")}) + "\n");
    }
    say(info.manual ? tr("Type each number as it is drawn from the bag; help lists the commands.")
                    : tr("Press Enter for each number; help lists the commands."));
    say("\n");
    return;
  }
  std::string resumed = fill(tr("Resumed: {1} of 90 called"), {std::to_string(game.callCount())});
  // The list of calls may be empty in a resumed game, and back() needs at least one.
  if (game.callCount() > 0) {
    resumed += fill(tr(", the last {1}"), {std::to_string(game.calls().back())});
  }
  if (game.inPlayCount() != cards) {
    resumed += fill(tr("; {1} of {2} in play"),
                    {trCounted(game.inPlayCount(), "card", "cards"), std::to_string(cards)});
  }
  say(resumed + ".\n");
  for (const Prize& prize : game.prizes()) {
    say(fill(tr("{1} (call {2})"), {prizeLine(prize, info_.setCode), std::to_string(prize.call)}) +
        "\n");
  }
  if (game.isOver()) say(overText(game) + " " + undoOrQuit() + "\n");
}

// The game passed in already holds the new call, which is read as the last of its calls.
void PlainView::called(const Game& game, std::span<const Prize> given) {
  say(fill(tr("Call {1} of 90: {2}"),
           {std::to_string(game.callCount()), std::to_string(game.calls().back())}) +
      "\n");
  prizes(given);
  if (game.isOver()) {
    say(overText(game) + " " + fill(tr("The game log is {1}."), {tombala::quoted(info_.logPath)}) +
        " " + undoOrQuit() + "\n");
  }
}

void PlainView::undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
                       std::span<const Prize> given) {
  // {1} is the position of the call taken back, {3} the count that the game holds now.
  say(fill(tr("Took back call {1}: {2} ({3} of 90 called)."),
           {std::to_string(call), std::to_string(number), std::to_string(game.callCount())}) +
      "\n");
  for (const Prize& prize : takenBack) {
    say(fill(tr("Taken back: {1}"), {prizeLine(prize, info_.setCode)}) + "\n");
  }
  prizes(given);
}

void PlainView::played(const Game& game, const std::vector<int>& cards,
                       std::span<const Prize> given) {
  say(playedText(cards, game.inPlayCount()) + "\n");
  prizes(given);
  if (game.isOver()) say(overText(game) + " " + undoOrQuit() + "\n");
}

void PlainView::dropped(const Game& game, const std::vector<int>& cards) {
  say(droppedText(cards, game.inPlayCount()) + "\n");
}

void PlainView::cardShown(const Game& game, int index) {
  say(cardText(game, index, info_.setCode));
}

void PlainView::boardShown(const Game& game) {
  say(boardText(game) + fill(tr("{1} of 90 called"), {std::to_string(game.callCount())}) + "\n");
}

void PlainView::helpShown(const Game& game) {
  for (const std::string& line : helpLines(info_.manual, game.isOver())) say("  " + line + "\n");
}

void PlainView::told(std::string_view message) {
  say(message);
  say("\n");
}

void PlainView::waiting(const Game& game) {
  if (prompts_) {
    say(game.isOver()  ? tr("The game is over (undo, check N, quit): ")
        : info_.manual ? tr("Number drawn (help lists the commands): ")
                       : tr("Enter: next number (help lists the commands): "));
  }
  // The flush does not depend on prompts_: a script at a pipe must see the results before it sends
  // its next line.
  flush();
}

void PlainView::closed(const Game& /*game*/, Ending ending) {
  switch (ending) {
    case Ending::QUIT:
      say(resumeHint(info_.logPath));
      break;
    case Ending::INPUT_ENDED:
      // The newline first ends the line on which a prompt may still stand; STOPPED does the same.
      say(std::string("\n")
              .append(tr("The input has ended."))
              .append(" ")
              .append(resumeHint(info_.logPath)));
      break;
    case Ending::STOPPED:
      say(std::string("\n").append(resumeHint(info_.logPath)));
      break;
    // No hint is added after a failure, but what was pending is still flushed below.
    case Ending::FAILED:
      break;
  }
  flush();
}

InputLine FdLineSource::next() {
  for (;;) {
    // A stop signal ends the game even with lines still waiting in the buffer.
    if (stopSignal() != 0) return {InputLine::Kind::STOPPED, {}};
    // Lines already in the buffer are handed out before more is read, as one read can bring
    // several.
    const std::size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      InputLine line{InputLine::Kind::LINE, buffer_.substr(0, newline)};
      // The line leaves the buffer before its length is checked, so one that is too long is
      // skipped whole and the next call starts after it.
      buffer_.erase(0, newline + 1);
      if (line.text.size() > MAX_LINE_BYTES) return {InputLine::Kind::TOO_LONG, {}};
      return line;
    }
    // A last line without a newline still counts; the call after it finds the buffer empty and
    // reports the end.
    if (ended_) {
      if (buffer_.empty()) return {InputLine::Kind::ENDED, {}};
      InputLine line{
          buffer_.size() > MAX_LINE_BYTES ? InputLine::Kind::TOO_LONG : InputLine::Kind::LINE,
          std::move(buffer_)};
      // A moved-from string holds an unspecified value, and the next call relies on an empty one.
      buffer_.clear();
      if (line.kind == InputLine::Kind::TOO_LONG) line.text.clear();
      return line;
    }
    pollfd wanted{fd_, POLLIN, 0};
    // The wait ends after 200 ms at the latest, so a stop signal is noticed even when no input
    // comes.
    const int ready = ::poll(&wanted, 1, 200);
    if (ready < 0 && errno != EINTR) {
      return {InputLine::Kind::FAILED, tr("cannot read standard input: ") + systemReason(errno)};
    }
    // A timeout or an interrupted wait goes back to the check for a stop signal.
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      return {InputLine::Kind::FAILED, tr("cannot read standard input: ") + systemReason(errno)};
    }
    // Zero bytes mean the end of the input; the loop then hands out what is left in the buffer.
    if (got == 0) {
      ended_ = true;
      continue;
    }
    // A line beyond the limit is kept only as far as needed to know it is too long.
    const std::size_t newlineAt = buffer_.size();
    buffer_.append(chunk, static_cast<std::size_t>(got));
    if (buffer_.find('\n', newlineAt) == std::string::npos && buffer_.size() > 2 * MAX_LINE_BYTES) {
      // One byte over the limit remains, so the line is still found too long once its newline
      // comes, however much of it was dropped.
      buffer_.resize(MAX_LINE_BYTES + 1);
    }
  }
}

}  // namespace tombala::call
