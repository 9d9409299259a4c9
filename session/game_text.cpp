// Text of the board, the cards, the large digits and the announcements.
#include "game_text.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "card_list.h"
#include "card_shape.h"
#include "fail_fast.h"
#include "messages.h"
#include "name_table.h"
#include "name_text.h"
#include "shell_word.h"
#include "wording.h"

namespace tombala::call {
namespace {

using cardfile::COLUMNS;
using cardfile::HIGHEST_NUMBER;

// Each digit on a 3 x 5 grid; '#' is a lit cell.
constexpr std::array<std::array<std::string_view, DIGIT_ROWS>, 10> DIGITS = {{
    {"###", "# #", "# #", "# #", "###"},
    {" # ", "## ", " # ", " # ", "###"},
    {"###", "  #", "###", "#  ", "###"},
    {"###", "  #", "###", "  #", "###"},
    {"# #", "# #", "###", "  #", "  #"},
    {"###", "#  ", "###", "  #", "###"},
    {"###", "#  ", "###", "# #", "###"},
    {"###", "  #", "  #", "  #", "  #"},
    {"###", "# #", "###", "# #", "###"},
    {"###", "# #", "###", "  #", "###"},
}};

// A five-character field holding `number`, in brackets when `called`.
std::string field(int number, bool called) {
  // Both forms are five characters wide, so called and uncalled numbers line up in a column: 7
  // gives " [ 7]" when called and "   7 " when not, and 44 gives " [44]" or "  44 ". The widths
  // hold for one or two digits, which covers 1..90; a longer number would push the rest of its row
  // to the right.
  std::string text = std::to_string(number);
  if (text.size() < 2) text.insert(0, 1, ' ');
  return called ? " [" + text + "]" : "  " + text + " ";
}

// Works in place and takes off spaces only, so it has to run before a newline is added: with "\n"
// at the end it would stop at once. A text of nothing but spaces becomes empty.
void trimEnd(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// The count that chooses between "Card {1} is" and "Cards {1} are". An empty list breaks the
// precondition, because neither form can be said of no cards; callers of playedText, droppedText
// and unchangedText must have at least one card in hand.
long long countOf(const std::vector<int>& cards) {
  expects(!cards.empty(), "game_text: a sentence about no cards");
  return static_cast<long long>(cards.size());
}

// `pattern` (a sentence of trForm's for the count of `cards`) with the cards' list for {1}
// and `second` for {2}.
std::string cardsSentence(const char* pattern, const std::vector<int>& cards,
                          std::string_view second) {
  // `second` may be empty, as unchangedText passes it, when the pattern has no {2} to fill.
  return fill(pattern, {formatCardList(cards), second});
}

}  // namespace

// Tells whether one cell of a large digit is lit, so that a caller can draw the digit in whatever
// characters it likes. For digit 1, row 1 is "## ": columns 0 and 1 are lit and column 2 is not.
bool digitCell(int digit, int row, int column) {
  // The check stands before the casts below: a negative value cast to std::size_t becomes a huge
  // index and would read far outside the table.
  expects(digit >= 0 && digit <= 9 && row >= 0 && row < DIGIT_ROWS && column >= 0 &&
              column < DIGIT_COLUMNS,
          "digitCell: outside the digits' grid");
  return DIGITS[static_cast<std::size_t>(digit)][static_cast<std::size_t>(row)]
               [static_cast<std::size_t>(column)] == '#';
}

std::string boardText(const Game& game) {
  std::string text;
  for (int line = 0; line <= 10; ++line) {
    std::string row;
    for (int column = 0; column < COLUMNS; ++column) {
      const int number = column * 10 + line;
      const bool exists =
          number >= 1 && number <= HIGHEST_NUMBER && cardfile::columnOf(number) == column;
      // A place without a number takes the same five characters as a field, or the columns to its
      // right would shift left.
      row += exists ? field(number, game.isCalled(number)) : std::string(5, ' ');
    }
    // Only the end of the row is trimmed; the blanks before and between numbers hold the columns
    // in place.
    trimEnd(row);
    text += row + "\n";
  }
  return text;
}

std::string roomPagesHeading() {
  return tr("The room's pages (the board at /, each player's card at /card):");
}

std::string notSpokenText(const std::string& reason) {
  return fill(tr("the numbers are not spoken: {1}."), {reason});
}

std::string madeSecretFileText(const std::string& path, const std::string& cards) {
  return fill(tr("made the secret file {1} of the keys of {2}; each card's key shows with "
                 "check N."),
              {tombala::quoted(path), tombala::quoted(cards)});
}

std::string lastLineDroppedText(const std::string& log, const std::string& dropped) {
  return fill(tr("the last line of {1} ({2}) is dropped; the game goes on from the line "
                 "before it."),
              {tombala::quoted(log), dropped});
}

std::string gameStopsText(const std::string& error) {
  return fill(tr("{1}; the game stops here, and every call announced so far is saved."), {error});
}

std::string gameLogText(const std::string& path) {
  return fill(tr("Game log: {1}"), {tombala::quoted(path)});
}

std::string resumedFromText(const std::string& path) {
  return fill(tr("Resumed from {1}."), {tombala::quoted(path)});
}

std::string gameLogIsText(const std::string& path) {
  return fill(tr("The game log is {1}."), {tombala::quoted(path)});
}

std::string cardFileText(int cards, const std::string& setCode, const std::string& file) {
  return fill(tr("{1} (set {2}) from {3}."),
              {trCounted(cards, "card", "cards"), setCode, tombala::quoted(file)});
}

std::string cardFileInPlayText(int cards, const std::string& setCode, const std::string& file,
                               int inPlay) {
  return fill(
      tr("{1} (set {2}) from {3}, {4} in play."),
      {trCounted(cards, "card", "cards"), setCode, tombala::quoted(file), std::to_string(inPlay)});
}

std::string inPlayText(int inPlay) {
  return fill(tr("{1} in play."), {trCounted(inPlay, "card is", "cards are")});
}

// One sentence grown in up to three parts, with its full stop added last: for example "Resumed: 12
// of 90 called, the last 44; 3 cards of 6 in play."
std::string resumedStateText(const Game& game) {
  std::string text = fill(tr("Resumed: {1} of 90 called"), {std::to_string(game.callCount())});
  // With no call yet there is no last number, and back() on an empty list is undefined, so this
  // part is left out.
  if (game.callCount() > 0) {
    text += fill(tr(", the last {1}"), {std::to_string(game.calls().back())});
  }
  // Said only when some cards are out of play; with all of them in, the count would tell the host
  // nothing new.
  if (game.inPlayCount() != game.cards().size()) {
    text += fill(tr("; {1} of {2} in play"), {trCounted(game.inPlayCount(), "card", "cards"),
                                              std::to_string(game.cards().size())});
  }
  return text + ".";
}

// This form also gives the number of calls left after the undo; the shorter one below is for
// places that do not repeat the count.
std::string tookBackText(int call, int number, int called) {
  return fill(tr("Took back call {1}: {2} ({3} of 90 called)."),
              {std::to_string(call), std::to_string(number), std::to_string(called)});
}

std::string tookBackText(int call, int number) {
  return fill(tr("Took back call {1}: {2}."), {std::to_string(call), std::to_string(number)});
}

// Puts prizeLine's own text after "Taken back:", so a prize that an undo removes is named in the
// same words as when it is announced.
std::string takenBackText(const Prize& prize, const PrizeList& prizes, const std::string& setCode,
                          std::span<const std::string> names) {
  return fill(tr("Taken back: {1}"), {prizeLine(prize, prizes, setCode, names)});
}

std::string calledCountText(int called) {
  return fill(tr("{1} of 90 called"), {std::to_string(called)});
}

std::string boardAboveText(int called) {
  return fill(tr("The board is above: {1} of 90 called."), {std::to_string(called)});
}

// "card" follows the page's address directly in the pattern, so `page` must already end in its
// slash; without one the second address would run the two together.
std::string pagesText(const std::string& page) {
  return fill(tr("The board: {1}; each player's card: {1}card"), {page});
}

std::string closesPanelText() { return tr("(Enter closes this panel)"); }

std::string noCallYetText() { return tr("No number called yet"); }

std::string callsBeforeText() { return tr("before:"); }

std::string gameOverLabel() { return tr("GAME OVER"); }

std::string setInPlayText(const std::string& setCode, int inPlay, int cards) {
  return fill(tr("set {1}, {2} of {3} cards in play"),
              {setCode, std::to_string(inPlay), std::to_string(cards)});
}

std::string newPrizeLabel() { return tr("new"); }

std::string inputEndedText() { return tr("The input has ended."); }

namespace {

// The name of card `index` in `names` (Night::names), empty for none.
std::string_view nameIn(std::span<const std::string> names, int index) {
  // `names` may be empty or shorter than the card file, and a card past its end simply has no
  // name. A negative index turns into a huge one here and gives no name either. The view returned
  // points into `names`, so it must not outlive those strings.
  const auto at = static_cast<std::size_t>(index);
  return at < names.size() ? std::string_view(names[at]) : std::string_view();
}

}  // namespace

// The title that both cardTitleLine and cardText begin with. `index` counts from 0 and the printed
// number from 1, so index 4 is "Card 5". A card with a name has patterns of its own, since a
// translation may need to place the name differently; in them the set's code is {3} and not {2}.
std::string cardTitleText(const Game& game, int index, const std::string& setCode,
                          std::span<const std::string> names) {
  const std::string_view name = nameIn(names, index);
  if (!name.empty()) {
    // TRANSLATORS: {1} is a card's number, {2} the name of its player, {3} the set's code.
    return fill(game.isInPlay(index) ? tr("Card {1}, {2} (set {3}), in play")
                                     : tr("Card {1}, {2} (set {3}), not in play"),
                {std::to_string(index + 1), name, setCode});
  }
  return fill(game.isInPlay(index) ? tr("Card {1} (set {2}), in play")
                                   : tr("Card {1} (set {2}), not in play"),
              {std::to_string(index + 1), setCode});
}

// The whole state of a card on one line, its parts joined by semicolons: title, key if there is
// one, then each prize it has won, in the order the game holds them. cardText gives the same facts
// on several lines with the numbers as well.
std::string cardTitleLine(const Game& game, int index, const std::string& setCode,
                          std::string_view key, std::span<const std::string> names) {
  std::string title = cardTitleText(game, index, setCode, names);
  if (!key.empty()) title += fill(tr("; key {1}"), {std::string(key)});
  for (const Prize& prize : game.prizes()) {
    // A prize can be shared, so the card is looked for among all its winners. The list holds
    // positions from 0, the same as `index`, and no 1 is added for the comparison.
    if (std::find(prize.cards.begin(), prize.cards.end(), index) != prize.cards.end()) {
      title += fill(tr("; won {1} on call {2}"),
                    {prizeTitle(prize.kind, prizeOrdinal(game.prizeList(), prize.place)),
                     std::to_string(prize.call)});
    }
  }
  return title;
}

// `needs` is the count of numbers not yet called in one row; 0 means that the row is complete and
// has a wording of its own.
std::string rowNeedsText(int needs) {
  return needs == 0 ? std::string(tr("row full")) : fill(tr("needs {1}"), {std::to_string(needs)});
}

// Draws the card with the fields of the board, so that a called number is in brackets in both,
// then lists the prizes it has won. Every line ends in a newline, the last one too, so a caller
// can write the text as it is.
std::string cardText(const Game& game, int index, const std::string& setCode, std::string_view key,
                     std::span<const std::string> names) {
  std::string text = cardTitleText(game, index, setCode, names) + "\n";
  if (!key.empty()) text += fill(tr("Key {1}"), {key}) + "\n";
  for (int row = 0; row < cardfile::ROWS; ++row) {
    std::string line;
    for (int column = 0; column < COLUMNS; ++column) {
      // A cell of 0 is a blank of the card and not a number; it must not reach field() or
      // isCalled().
      const int number = game.cards().cell(index, row, column);
      line += number == 0 ? std::string(5, ' ') : field(number, game.isCalled(number));
    }
    const int needs = game.rowNeeds(index, row);
    // The line is not trimmed, unlike the board's: its trailing blanks keep "row full" and "needs
    // 2" in one column below each other.
    text += line + "   " + rowNeedsText(needs) + "\n";
  }
  for (const Prize& prize : game.prizes()) {
    for (const int winner : prize.cards) {
      if (winner == index) {
        text += fill(tr("Won {1} on call {2}"),
                     {prizeTitle(prize.kind, prizeOrdinal(game.prizeList(), prize.place)),
                      std::to_string(prize.call)}) +
                "\n";
      }
    }
  }
  return text;
}

// One line for one prize, however many cards share it: the winners are joined with commas after
// the prize's title. The ordinal comes from the prize's place in `prizes`, so this must be the
// list the game was played for, or the title could be wrong.
std::string prizeLine(const Prize& prize, const PrizeList& prizes, const std::string& setCode,
                      std::span<const std::string> names) {
  std::string cards;
  for (std::size_t i = 0; i < prize.cards.size(); ++i) {
    if (i > 0) cards += ", ";
    cards += cardNameLabel(prize.cards[i], nameIn(names, prize.cards[i]));
  }
  return fill(tr("{1}: {2} (set {3})"),
              {prizeTitle(prize.kind, prizeOrdinal(prizes, prize.place)), cards, setCode});
}

// Names the prizes not yet won, in the list's order, as one sentence; the text is empty once every
// prize is won, and the caller must expect that. Places count from 1, as isWon and prizeOrdinal
// take them, so the prize at place 1 is list[0].
std::string openPrizesText(const Game& game) {
  const PrizeList& list = game.prizeList();
  std::vector<std::string> open;
  for (int place = 1; place <= static_cast<int>(list.size()); ++place) {
    if (!game.isWon(place)) {
      open.push_back(
          prizeTitleInText(list[static_cast<std::size_t>(place - 1)], prizeOrdinal(list, place)));
    }
  }
  // This return also protects front() below, which needs at least one element.
  if (open.empty()) return {};
  std::string names = open.front();
  for (std::size_t i = 1; i < open.size(); ++i) {
    // TRANSLATORS: the last two of a list: {1} is "6" or "1, 2", {2} the last of it, as
    // "1, 2 and 3".
    if (i + 1 == open.size()) {
      // The last name is joined to all the names before it as a whole: with three open, `names`
      // goes from "a" to "a, b" and then to "a, b and c". With two, the first step is already the
      // last and gives "a and b"; with one, the loop does not run.
      names = fill(tr("{1} and {2}"), {names, open[i]});
    } else {
      names.append(", ").append(open[i]);
    }
  }
  const auto count = static_cast<long long>(open.size());
  // The opening words depend on whether any prize has been won, and the form within each on how
  // many are open.
  return fill(game.prizes().empty()
                  ? trForm(count, "No prize yet: {1} is open.", "No prize yet: {1} are open.")
                  : trForm(count, "Still open: {1}.", "Still open: {1}."),
              {names});
}

namespace {

// How a game whose last prize fell on call `call` ended, `last` that prize's kind.
std::string endText(PrizeKind last, int call) {
  // Tombala gets its own sentence only when it is the prize that ends the game; a list whose last
  // prize to fall is another kind says that every prize is won.
  return fill(last == PrizeKind::TOMBALA ? tr("Tombala has fallen: the game is over after {1}.")
                                         : tr("Every prize is won: the game is over after {1}."),
              {trCounted(call, "call", "calls")});
}

}  // namespace

// A game ends in one of two ways, and the precondition rules out a game still going on. The game
// holds one Prize for each place won, so equal sizes mean that no place is left open; otherwise
// the numbers ran out first.
std::string overText(const Game& game) {
  expects(game.isOver(), "overText: the game is not over");
  if (game.prizes().size() == game.prizeList().size()) {
    return endText(game.prizes().back().kind, game.callCount());
  }
  return fill(tr("Every number is called: the game is over after {1}."),
              {trCounted(game.callCount(), "call", "calls")});
}

// `inPlay` is the count after the change, since the sentence says how things stand now. `cards`
// must not be empty.
std::string playedText(const std::vector<int>& cards, int inPlay) {
  return cardsSentence(trForm(countOf(cards), "Card {1} is in play now ({2} in play).",
                              "Cards {1} are in play now ({2} in play)."),
                       cards, trCounted(inPlay, "card", "cards"));
}

std::string droppedText(const std::vector<int>& cards, int inPlay) {
  return cardsSentence(trForm(countOf(cards), "Card {1} is out of play now ({2} in play).",
                              "Cards {1} are out of play now ({2} in play)."),
                       cards, trCounted(inPlay, "card", "cards"));
}

// `over` is asked before `manual`, because once a game has ended no number can be called in either
// kind and both get the same prompt. The screen's prompts end in "> " and the plain ones in ": ",
// each with a blank so that typing starts clear of the text.
std::string promptText(PromptView view, bool manual, bool over) {
  if (view == PromptView::SCREEN) {
    return over     ? tr("Game over (next, scores, undo, check N, quit) > ")
           : manual ? tr("Number drawn (help lists the commands) > ")
                    : tr("Enter: next number (help lists the commands) > ");
  }
  return over     ? tr("The game is over (next, scores, undo, check N, quit): ")
         : manual ? tr("Number drawn (help lists the commands): ")
                  : tr("Enter: next number (help lists the commands): ");
}

std::string startHint(bool manual) {
  return manual ? tr("Type each number as it is drawn from the bag; help lists the commands.")
                : tr("Press Enter for each number; help lists the commands.");
}

std::string undoOrQuit() {
  return tr(
      "Type next for the next game, scores for the night's scores, undo to take the last call "
      "back, or quit to end the night.");
}

std::string overPanelHint() {
  return tr(
      "next starts the next game; scores shows the night's scores; undo takes the last call "
      "back; check N shows a card; quit ends the night.");
}

// The path goes in twice: quoted for reading in the sentence, and through shellWord as a word of
// the command the host types. The options follow it in the order given, each as a shell word of
// its own. This text brings its own newline, which most sentences here leave to the caller.
std::string resumeHint(const std::string& logPath, const std::vector<std::string>& options) {
  std::string command = shellWord(logPath);
  for (const std::string& option : options) command.append(" ").append(shellWord(option));
  return fill(tr("The game is saved in {1}. To go on with it: tombala-call --resume {2}"),
              {tombala::quoted(logPath), command}) +
         "\n";
}

std::string overRefusal() {
  return tr(
      "The game is over: next starts the next game, scores shows the night's scores, undo "
      "takes the last call back, check N shows a card, quit ends the night.");
}

// The limit is in bytes and not letters: a Turkish letter such as "ş" takes two bytes in UTF-8, so
// a line can be refused with fewer letters than the number named.
std::string lineTooLongText(std::size_t limit) {
  return fill(tr("That line is longer than {1}; none of it is done. Type the command again."),
              {trCounted(static_cast<long long>(limit), "byte", "bytes")});
}

std::string calledAlreadyText(int number) {
  return fill(tr("{1} is called already; type the number again."), {std::to_string(number)});
}

std::string nextGameHint() {
  return tr(
      "The game is over: next starts the next game (next LIST with other prizes), scores "
      "shows the night's scores, undo takes the last call back, quit ends the night.");
}

// `every` is the timer's whole interval, because go starts the count from the beginning and not
// from where the pause stopped it. The texts that take `left` give the time remaining instead.
std::string timerPausedText(int every) {
  // TRANSLATORS: {1} is the timer's seconds between calls; go is the command's word.
  return fill(tr("The timer is paused: go calls the next number {1} s after it."),
              {std::to_string(every)});
}

std::string timerGoesText(int every) {
  return fill(tr("The timer goes on: the next number in {1} s."), {std::to_string(every)});
}

std::string timerPausedAlreadyText() {
  return tr("The timer is paused already: go starts it again.");
}

std::string timerRunningAlreadyText(long long left) {
  // TRANSLATORS: {1} is the whole seconds to the timer's next call; pause is the command's word.
  return fill(tr("The timer is running: the next number in {1} s (pause stops it)."),
              {std::to_string(left)});
}

std::string noTimerText() {
  return tr("There is no timer in this game: the host calls each number.");
}

std::string timerWaitsText(int every) {
  // TRANSLATORS: {1} is the timer's seconds between calls; go is the command's word.
  return fill(tr("The timer waits: go starts the calls, a number every {1} s (Enter calls one at "
                 "once)."),
              {std::to_string(every)});
}

std::string timerHeldText(long long left) {
  // TRANSLATORS: {1} is the whole seconds to the timer's next call, which a claim put off.
  return fill(tr("A claim holds the timer: the next number in {1} s."), {std::to_string(left)});
}

// The one line that follows the timer's state on the screen. `left` is used only while a call is
// coming, running or held; for a paused timer it is ignored.
std::string timerStatusText(TimerState state, long long left) {
  switch (state) {
    case TimerState::RUNNING:
      // TRANSLATORS: the screen's timer line, at most 36 columns; {1} the whole seconds left.
      return fill(tr("Next number in {1} s"), {std::to_string(left)});
    case TimerState::HELD:
      // TRANSLATORS: the screen's timer line, at most 36 columns; {1} the whole seconds left.
      return fill(tr("Held for a claim: next in {1} s"), {std::to_string(left)});
    case TimerState::PAUSED:
      // TRANSLATORS: the screen's timer line, at most 36 columns; go is the command's word.
      return tr("Timer paused: go starts the calls");
    case TimerState::OFF:
      break;
  }
  // Reached for OFF: a game without a timer gets an empty text, so nothing has to be shown for it.
  return {};
}

std::string recordingsMissingText(const std::string& folder, const std::string& numbers) {
  // TRANSLATORS: {1} is the folder given to --voice, {2} the numbers it has no file for, as
  // "4, 7, 12-20".
  return fill(tr("the recordings in {1} have no {2}; espeak-ng says those numbers."),
              {tombala::quoted(folder), numbers});
}

std::string sameLanguageTwiceText(Language language) {
  // TRANSLATORS: {1} is a language as --lang names it, en or tr.
  return fill(tr("--also-say {1} is the game's own language: give the other one, en or tr"),
              {languageName(language)});
}

std::string saidAgainText(int number) {
  // TRANSLATORS: the answer to again: {1} is the last number called.
  return fill(tr("The pages say {1} again."), {std::to_string(number)});
}

std::string nothingToSayAgainText() {
  return tr("No number is called yet in this game: there is nothing to say again.");
}

std::string noPagesToSpeakText() {
  return tr("again speaks on the room's pages, and this game serves none (--serve).");
}

// `game` is the one being played now, and the next is always one higher: in game 3 the host is
// asked to type next again to start game 4.
std::string abandonAskText(int game) {
  return fill(tr("Game {1} is not over: type next again to abandon it and start game {2}."),
              {std::to_string(game), std::to_string(game + 1)});
}

std::string abandonedText(int game) {
  return fill(tr("Game {1} is abandoned; the prizes it gave stay won."), {std::to_string(game)});
}

// `typed` is tested first and so wins when both flags are set: prizes the host typed replace the
// programme's own, and saying that its last game is played again would then be untrue.
std::string programmeText(int game, int games, bool repeated, bool typed) {
  const std::string number = std::to_string(game);
  const std::string count = std::to_string(games);
  if (typed) {
    return fill(tr("Game {1} of {2} of the programme, played for the prizes typed in place of "
                   "its own."),
                {number, count});
  }
  if (repeated) {
    return fill(tr("Game {1} plays the programme's last game again (it has {2})."),
                {number, count});
  }
  return fill(tr("Game {1} of {2} of the programme."), {number, count});
}

// The prizes are listed in the order of the opening, without ordinals, in the names
// writtenPrizeName gives.
std::string gameBeganText(const GameOpening& opening) {
  std::string names;
  for (const PrizeKind kind : opening.prizes) {
    if (!names.empty()) names += ", ";
    names += writtenPrizeName(kind);
  }
  return fill(tr("Game {1} begins: {2}."), {std::to_string(opening.number), names});
}

// Names the game before as the one undo cannot reach, so it makes sense only from game 2 on; for
// game 1 it would speak of a game 0.
std::string undoStopsText(int game) {
  return fill(tr("Game {1} has no call to take back yet; undo never reaches into game {2}."),
              {std::to_string(game), std::to_string(game - 1)});
}

// `error` opens the sentence and must come without a full stop. `game` is the game the night stays
// at, not the one that failed to begin.
std::string openingNotWrittenText(std::string_view error, int game) {
  return fill(tr("{1}; the next game does not begin, and the night stays at game {2}."),
              {error, std::to_string(game)});
}

std::string unknownPrizesText(std::string_view list) {
  return fill(tr("{1} is not a list of prizes; for example: next first-cinko,second-cinko,tombala"),
              {tombala::quoted(list)});
}

std::string resumedGameText(int game) {
  return fill(tr("The night goes on with game {1}, after the games before it and their scores."),
              {std::to_string(game)});
}

// Gives a heading, then one line for each player with a score. `games` is read only when no game
// is being played, since during one the heading says "so far" in place of a count.
std::vector<std::string> scoresLines(std::span<const CardScore> scores, int games, bool playing,
                                     std::span<const std::string> names) {
  std::vector<std::string> lines = {
      playing ? std::string(tr("The night's scores so far:"))
              : fill(tr("The night's scores after {1}:"), {trCounted(games, "game", "games")})};
  if (scores.empty()) lines.emplace_back(tr("No card has won a prize yet."));
  // One line a player: the cards of one name together, a card without a name by itself.
  int count = static_cast<int>(names.size());
  // The table must have room for every card that has a score, and `names` may be shorter than
  // that: with 3 names and a score for index 7, the count is 8.
  for (const CardScore& score : scores) count = std::max(count, score.card + 1);
  NameTable table(count);
  std::vector<int> cards;
  for (const CardScore& score : scores) {
    cards.push_back(score.card);
    const std::string_view name = nameIn(names, score.card);
    // Only cards with a score are entered, so a named player who has won nothing and has no bogey
    // gets no line.
    if (!name.empty()) table.apply({{score.card}, std::string(name)});
  }
  for (const Player& player : playersOf(table, cards)) {
    // A player with several cards has them listed at the head of the line, and each win then says
    // which card it came from. With one card the label already tells that.
    const bool several = player.cards.size() > 1;
    std::string line =
        several ? fill(tr("{1} (cards {2}):"), {player.name, formatCardList(player.cards)})
                : cardNameLabel(player.cards.front(), player.name) + ":";
    const char* separator = " ";
    int bogeys = 0;
    for (const int card : player.cards) {
      // The result is used without a test against end(). That holds because `cards` was filled
      // from `scores`; playersOf must therefore give back no card that it was not handed.
      const auto score = std::find_if(scores.begin(), scores.end(),
                                      [&](const CardScore& one) { return one.card == card; });
      for (const Win& win : score->wins) {
        line += separator;
        line += several ? fill(tr("{1} in game {2} (card {3})"),
                               {writtenPrizeName(win.kind), std::to_string(win.game),
                                std::to_string(card + 1)})
                        : fill(tr("{1} in game {2}"),
                               {writtenPrizeName(win.kind), std::to_string(win.game)});
        separator = ", ";
      }
      // Bogeys are added up over all the player's cards and written once, after the wins.
      bogeys += score->bogeys;
    }
    if (bogeys > 0) {
      // The separator is still a single blank if the player has no win, so the line reads "Card 5:
      // 2 bogeys" and does not begin with a comma.
      line += separator;
      line += trCounted(bogeys, "bogey", "bogeys");
    }
    lines.push_back(line);
  }
  return lines;
}

namespace {

// "44", "44 and 51", "5, 44 and 51".
std::string numbersText(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string number = std::to_string(numbers[i]);
    // Testing for the first number before the last keeps a single number from being joined to an
    // empty text. For 5, 44, 51 the text grows from "5" to "5, 44" and then to "5, 44 and 51". No
    // numbers give an empty text.
    if (i == 0) {
      text = number;
    } else if (i + 1 == numbers.size()) {
      text = fill(tr("{1} and {2}"), {text, number});
    } else {
      text += ", " + number;
    }
  }
  return text;
}

}  // namespace

// Turns a judgement into one sentence for the player, with the reason whenever the claim fails.
// The judgement counts cards and rows from 0, and each is raised by 1 before it is printed.
std::string claimAnswerText(const ClaimJudgement& judgement, const PrizeList& list) {
  const std::string card = std::to_string(judgement.card + 1);
  std::string prize;
  // A judgement may name no prize, and `prize` then stays empty; NO_PRIZE_OPEN's sentence has no
  // place for one. A place above 0 is a prize of this game's list and gets its ordinal, while a
  // kind without a place, as for one not played for, has only its plain name.
  if (judgement.kind) {
    prize = judgement.place > 0
                ? prizeTitleInText(*judgement.kind, prizeOrdinal(list, judgement.place))
                : std::string(prizeNameInText(*judgement.kind));
  }
  switch (judgement.verdict) {
    case ClaimVerdict::HOLDS:
      return fill(tr("Card {1}'s claim holds: {2}."), {card, prize});
    case ClaimVerdict::NOT_IN_PLAY:
      return fill(trForm(1, "Card {1} is not in play.", "Cards {1} are not in play."), {card});
    case ClaimVerdict::NOT_LISTED:
      return fill(tr("This game plays for no {1}."), {prize});
    case ClaimVerdict::WON_ALREADY: {
      std::vector<int> winners;
      // numbersText prints what it is given, so the positions have to be turned into card numbers
      // here.
      for (const int winner : judgement.winners) winners.push_back(winner + 1);
      return fill(
          trForm(static_cast<long long>(winners.size()), "The {1} is won already (card {2}).",
                 "The {1} is won already (cards {2})."),
          {prize, numbersText(winners)});
    }
    case ClaimVerdict::NO_PRIZE_OPEN:
      return fill(tr("No prize is open to card {1}."), {card});
    case ClaimVerdict::NOT_MET:
      // Without a list of the missing numbers, only how many are needed can be said. When the list
      // is there, it is named in full and its own length, not `needs`, chooses between "number"
      // and "numbers".
      if (judgement.missing.empty()) {
        return fill(trForm(judgement.needs, "Card {1} has no {2}: it still needs {3} more number.",
                           "Card {1} has no {2}: it still needs {3} more numbers."),
                    {card, prize, std::to_string(judgement.needs)});
      }
      {
        const auto missing = static_cast<long long>(judgement.missing.size());
        // Row 0 is a real row and is printed as row 1; a negative row means that the shortfall is
        // not told for one row, and the sentence then speaks of the whole card.
        if (judgement.row >= 0) {
          // TRANSLATORS: {4} (and {3} below) the numbers still missing, as "5" or "5, 44 and 51".
          return fill(
              trForm(missing, "Card {1} has no {2}: row {3} still needs the number {4}.",
                     "Card {1} has no {2}: row {3} still needs the numbers {4}."),
              {card, prize, std::to_string(judgement.row + 1), numbersText(judgement.missing)});
        }
        return fill(trForm(missing, "Card {1} has no {2}: it still needs the number {3}.",
                           "Card {1} has no {2}: it still needs the numbers {3}."),
                    {card, prize, numbersText(judgement.missing)});
      }
    case ClaimVerdict::TOO_LATE:
      // Both calls are named so that the player can see the delay: `metAt` is when the prize was
      // complete, `call` the latest one.
      return fill(tr("Card {1}'s {2} came with call {3}; the latest call is {4}: too late."),
                  {card, prize, std::to_string(judgement.metAt), std::to_string(judgement.call)});
  }
  return {};
}

std::string claimForAnotherGameText(int sent, int current) {
  return fill(tr("That claim was for game {1}, which is over; game {2} is played now."),
              {std::to_string(sent), std::to_string(current)});
}

std::string claimsOffText() {
  return tr(
      "This game gives every prize by itself; claims are taken only in a game started "
      "with --claims.");
}

std::string noCardToClaimText() {
  return tr("This game has no card file, so there is no card to claim for.");
}

std::string claimNotSavedText() {
  return tr("The claim could not be saved, so the game stops here; tell the host.");
}

std::string nothingToUndoText() { return tr("There is no call to take back."); }

std::string noCardsToPlayText() {
  return tr("This game has no card file, so there are no cards to put in or out of play.");
}

std::string noCardToCheckText() {
  return tr("This game has no card file, so there is no card to check.");
}

// `why` comes in without a full stop, which the pattern adds.
std::string nothingChangesText(std::string_view why) {
  return fill(tr("Nothing changes: {1}."), {why});
}

// Answers a play or drop that would change nothing. `play` says which of the two was asked, and so
// which state the cards are in already. The list must not be empty.
std::string unchangedText(bool play, const std::vector<int>& cards) {
  const long long count = countOf(cards);
  return cardsSentence(
      play ? trForm(count, "Card {1} is in play already.", "Cards {1} are in play already.")
           : trForm(count, "Card {1} is not in play.", "Cards {1} are not in play."),
      cards, {});
}

// `card` is printed as it is given, so it must be the number counted from 1 that was typed, unlike
// ClaimJudgement::card, which counts from 0.
std::string noSuchCardText(int card, int cardCount) {
  return fill(tr("There is no card {1}: the card file holds {2}."),
              {std::to_string(card), trCounted(cardCount, "card", "cards")});
}

// Goes through the calls in order and writes each prize under the call that gave it, stopping at
// the one that completes the list. `prizes` must be sorted by call, because it is walked once,
// side by side with the numbers.
std::string claimReport(std::span<const int> numbers, std::span<const Prize> prizes,
                        const PrizeList& list, int cardCount, std::optional<long long> inPlay,
                        const std::string& setCode) {
  const std::string calls = trCounted(static_cast<long long>(numbers.size()), "call", "calls");
  const std::string cards = trCounted(cardCount, "card", "cards");
  // Without `inPlay` the sentence names only the size of the card file; with it, how many of those
  // cards were checked.
  std::string text = inPlay ? fill(tr("Checking {1} on {2} of {3} (set {4})."),
                                   {calls, std::to_string(*inPlay), cards, setCode})
                            : fill(tr("Checking {1} on {2} (set {3})."), {calls, cards, setCode});
  text += "\n";
  std::size_t next = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int call = static_cast<int>(i) + 1;
    text += fill(tr("Call {1}: {2}"), {std::to_string(call), std::to_string(numbers[i])}) + "\n";
    // A loop and not a single test, since one call can give several prizes. `next` only moves
    // forward, so a prize out of order would hold back all those after it.
    for (; next < prizes.size() && prizes[next].call == call; ++next) {
      text += prizeLine(prizes[next], list, setCode) + "\n";
      // The game goes on until as many prizes have been written as the list has: with three in the
      // list, the report ends at the third, when `next` is 2.
      if (next + 1 < list.size()) continue;
      text += endText(prizes[next].kind, call);
      if (i + 1 < numbers.size()) {
        // The numbers left over once the game has ended: with 20 numbers and the last prize on
        // call 17, `i` is 16 and 3 remain. They are counted for the reader but not listed.
        const auto after = static_cast<long long>(numbers.size() - i - 1);
        text.append(" ").append(fill(
            trForm(after, "The {1} after it is not checked.", "The {1} after it are not checked."),
            {trCounted(after, "number", "numbers")}));
      }
      return text + "\n";
    }
  }
  // Reached only when the numbers run out with a prize still open. The usual list has a sentence
  // that speaks of Tombala; any other list gets one that speaks of every prize.
  return text +
         fill(list == defaultPrizes() ? tr("No Tombala after {1}.")
                                      : tr("Not every prize is won after {1}."),
              {calls}) +
         "\n";
}

// Each reason reads only its own fields of `refused`, so whoever refuses a command must fill in
// those that its sentence needs. `why` is used only for a list or a name that could not be read,
// and is ignored for the rest.
std::string refusalText(const Refused& refused, std::string_view why) {
  switch (refused.reason) {
    case Refusal::OVER_NEXT:
      return nextGameHint();
    case Refusal::CALLED_ALREADY:
      return calledAlreadyText(refused.number);
    case Refusal::UNDO_STOPS:
      return undoStopsText(refused.game);
    case Refusal::NOTHING_TO_UNDO:
      return nothingToUndoText();
    case Refusal::NO_CARDS:
      return noCardsToPlayText();
    case Refusal::LIST_UNREAD:
      return nothingChangesText(why);
    case Refusal::UNCHANGED:
      // `refused.cards` must hold at least one card here, as unchangedText chooses its wording by
      // their count.
      return unchangedText(refused.play, refused.cards);
    case Refusal::CLAIMS_OFF:
      return claimsOffText();
    case Refusal::NO_CARD_TO_CLAIM:
      return noCardToClaimText();
    case Refusal::NO_SUCH_CARD:
      return noSuchCardText(refused.card, refused.count);
    case Refusal::ANOTHER_GAME:
      return claimForAnotherGameText(refused.game, refused.current);
    case Refusal::ABANDON_ASK:
      return abandonAskText(refused.game);
    case Refusal::NO_CARDS_TO_NAME:
      return tr("This game has no card file, so there are no cards to name.");
    case Refusal::NAME_UNREAD:
      return nothingChangesText(why);
    // Every reason without a case of its own is answered as a command refused because the game is
    // over. A new Refusal with another meaning needs its own case above, or the host is told the
    // wrong thing.
    default:
      return overRefusal();
  }
}

}  // namespace tombala::call
