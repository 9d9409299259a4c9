// The full screen through ncurses: everything is drawn from the game on each event and on each
// resize, so a view never shows anything but the game as it stands.
#include "screen_view.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "card_shape.h"
#include "command.h"
#include "game_text.h"
#include "messages.h"
#include "plain_view.h"
#include "stop_signal.h"
#include "text_convert.h"
#include "wording.h"
#include "write_everything.h"

namespace tombala::call {
namespace {

using cardfile::COLUMNS;
using cardfile::HIGHEST_NUMBER;
using cardfile::ROWS;

// The colour pairs.
constexpr short CALLED = 1;
constexpr short LATEST = 2;
constexpr short PRIZE = 3;
constexpr short NEWEST_PRIZE = 4;
constexpr short DIGITS = 5;

constexpr int BOARD_WIDTH = COLUMNS * 5;
constexpr int BOARD_ROWS = 11;
constexpr int PANEL_ROWS = 5;
constexpr int PRIZE_ROWS = 3;
// The full layout needs the board beside at least the smallest digits, and every band.
constexpr int FULL_WIDTH = BOARD_WIDTH + 2 + 14;
// Status line, board, prizes, panel and input line: 1 + 11 + 3 + 5 + 1 = 21 rows.
constexpr int FULL_HEIGHT = 1 + BOARD_ROWS + PRIZE_ROWS + PANEL_ROWS + 1;

// The screen that the exit handler leaves, if one is taken.
bool gScreenTaken = false;  // NOLINT(readability-identifier-naming)

// Gives the terminal back when the program exits while the screen is still taken. The flag is
// shared with leave(), so that endwin() is not called again for a screen already left.
extern "C" void leaveScreenAtExit() {
  if (gScreenTaken) {
    gScreenTaken = false;
    endwin();
  }
}

// The first `width` columns of `text`, each UTF-8 sequence taken as one column.
std::string clipped(std::string_view text, int width) {
  std::size_t at = 0;
  for (int column = 0; column < width && at < text.size(); ++column) {
    const std::size_t length = firstUtf8Sequence(text.substr(at)).length;
    // A length of 0 is stepped over as one byte, so the loop moves on whatever the text holds.
    at += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, at));
}

// Counts by the same rule as clipped(), so that a text measured here and cut there agree on its
// width.
int columnsOf(std::string_view text) {
  int count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t length = firstUtf8Sequence(text.substr(at)).length;
    at += length == 0 ? 1 : length;
  }
  return count;
}

// Text is cut to `width`, so it does not run into its neighbour or wrap onto the next row. The
// attributes are set back afterwards, so that they do not carry over to what is drawn next.
void put(int row, int column, std::string_view text, attr_t attributes, int width) {
  if (width <= 0 || row < 0 || column < 0) return;
  attrset(attributes);
  mvaddstr(row, column, clipped(text, width).c_str());
  attrset(A_NORMAL);
}

// Pads to two columns so that marked cells line up: "[ 7]" is as wide as "[17]".
std::string twoWide(int number) {
  std::string text = std::to_string(number);
  return text.size() < 2 ? " " + text : text;
}

}  // namespace

// Returns null when the terminal cannot carry a full screen. The tests come before newterm(), so a
// refusal by one of them leaves the terminal's screen as it was.
std::unique_ptr<ScreenView> ScreenView::open() {
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return nullptr;
  int problem = 0;
  // With a place for the error given, setupterm() returns on failure; with a null pointer there it
  // would print a message and end the program.
  if (setupterm(nullptr, STDOUT_FILENO, &problem) != OK) return nullptr;
  const char* cursorMove = tigetstr("cup");
  // terminfo gives (char*)-1 for a name that is no string capability.
  const bool addressable =
      cursorMove != nullptr &&
      cursorMove != reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
  // This terminal description served only the test for cursor movement; newterm() loads its own.
  del_curterm(cur_term);
  if (!addressable) return nullptr;
  // The codeset is that of the locale in force, so the locale must be set before this call.
  // Without UTF-8 the large digits are drawn as reversed spaces instead of block characters.
  const bool blocks = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // newterm() reports failure by returning null, where initscr() would end the program.
  if (newterm(nullptr, stdout, stdin) == nullptr) return nullptr;
  // The static makes the registration happen once, however often a screen is opened.
  static const bool registered = std::atexit(leaveScreenAtExit) == 0;
  static_cast<void>(registered);
  gScreenTaken = true;
  const char* noColor = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as not set.
  bool colours = has_colors() && (noColor == nullptr || *noColor == '\0');
  if (colours && start_color() == OK) {
    // Makes -1 stand for the terminal's own background, which the DIGITS pair uses.
    use_default_colors();
    init_pair(CALLED, COLOR_BLACK, COLOR_GREEN);
    init_pair(LATEST, COLOR_BLACK, COLOR_YELLOW);
    init_pair(PRIZE, COLOR_YELLOW, COLOR_BLUE);
    init_pair(NEWEST_PRIZE, COLOR_BLACK, COLOR_YELLOW);
    init_pair(DIGITS, COLOR_CYAN, -1);
  } else {
    // Reached without colours and also when start_color() fails; brackets, bold and reverse video
    // then do the marking.
    colours = false;
  }
  // Keys arrive at once instead of after Enter, while Ctrl-C still raises its signal.
  cbreak();
  // next() draws the typed text itself, so an echo from the terminal would spoil the screen.
  noecho();
  keypad(stdscr, TRUE);
  // wgetch() gives up after 200 ms, so that next() can look for a stop signal.
  wtimeout(stdscr, 200);
  return std::unique_ptr<ScreenView>(new ScreenView(colours, blocks));
}

ScreenView::ScreenView(bool colours, bool blocks) : colours_(colours), blocks_(blocks) {}

ScreenView::~ScreenView() { leave(); }

// May be called repeatedly: closed() and the destructor both do so, and only the first call acts.
// Clearing gScreenTaken keeps the exit handler from ending the screen again.
void ScreenView::leave() {
  if (!active_) return;
  active_ = false;
  gScreenTaken = false;
  // An empty screen first, so that nothing of the game can reach the terminal's normal screen
  // (tmux carries lines across when a window has grown while the game ran).
  erase();
  refresh();
  endwin();
}

// The prizes of an event are the last ones in the game's list, so the first new one is at total
// minus new: 3 prizes with 1 new give index 2. game_ must already point to the game after the
// event. Without new prizes the mark stays where it was.
void ScreenView::newPrizes(std::span<const Prize> prizes) {
  if (!prizes.empty()) newestPrize_ = game_->prizes().size() - prizes.size();
}

void ScreenView::opened(const Game& game, const SessionInfo& info) {
  // Only the address is kept, so the game must still exist whenever the screen is drawn, also on a
  // resize.
  game_ = &game;
  info_ = info;
  // When the game already has prizes, the last of them is marked as the newest.
  newestPrize_ = game.prizes().empty() ? 0 : game.prizes().size() - 1;
  panel_ = Panel::MESSAGE;
  panelLines_ = {fill(info.resumed ? tr("Resumed from {1}.") : tr("Game log: {1}."),
                      {tombala::quoted(info.logPath)})};
  if (!info.cardFile.empty()) {
    panelLines_.push_back(
        fill(tr("{1} (set {2}) from {3}, {4} in play."),
             {trCounted(game.cards().size(), "card", "cards"), info.setCode,
              tombala::quoted(info.cardFile), std::to_string(game.inPlayCount())}));
  }
  if (!info.pages.empty()) {
    panelLines_.push_back(
        fill(tr("The board: {1}; each player's card: {1}card"), {info.pages.front()}));
  }
  panelLines_.emplace_back(
      info.manual ? tr("Type each number as it is drawn from the bag; help lists the commands.")
                  : tr("Press Enter for each number; help lists the commands."));
}

void ScreenView::called(const Game& game, std::span<const Prize> prizes) {
  game_ = &game;
  newPrizes(prizes);
  // A call closes whatever panel was open; only the end of the game puts a message in its place.
  panel_ = Panel::NONE;
  if (game.isOver()) {
    panel_ = Panel::MESSAGE;
    panelLines_ = {overText(game),
                   tr("undo takes the last call back; check N shows a card; quit ends the game.")};
  }
}

void ScreenView::undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
                        std::span<const Prize> given) {
  game_ = &game;
  newPrizes(given);
  // An index one past the last prize marks none as new. Otherwise, after taking back a call that
  // gave no prize, an older prize would keep its mark.
  if (given.empty()) newestPrize_ = game.prizes().size();
  panel_ = Panel::MESSAGE;
  panelLines_ = {
      fill(tr("Took back call {1}: {2}."), {std::to_string(call), std::to_string(number)})};
  for (const Prize& prize : takenBack)
    panelLines_.push_back(fill(tr("Taken back: {1}"), {prizeLine(prize, info_.setCode)}));
}

void ScreenView::played(const Game& game, const std::vector<int>& cards,
                        std::span<const Prize> prizes) {
  game_ = &game;
  newPrizes(prizes);
  panel_ = Panel::MESSAGE;
  panelLines_ = {playedText(cards, game.inPlayCount())};
  for (const Prize& prize : prizes) panelLines_.emplace_back(prizeLine(prize, info_.setCode));
}

void ScreenView::dropped(const Game& game, const std::vector<int>& cards) {
  game_ = &game;
  panel_ = Panel::MESSAGE;
  panelLines_ = {droppedText(cards, game.inPlayCount())};
}

// Only the index is stored; drawPanel() reads the card from the game each time, so its marks
// follow the calls.
void ScreenView::cardShown(const Game& game, int index) {
  game_ = &game;
  panel_ = Panel::CARD;
  panelCard_ = index;
}

void ScreenView::boardShown(const Game& game) {
  game_ = &game;
  panel_ = Panel::MESSAGE;
  panelLines_ = {
      fill(tr("The board is above: {1} of 90 called."), {std::to_string(game.callCount())})};
}

void ScreenView::helpShown(const Game& game) {
  game_ = &game;
  panel_ = Panel::HELP;
  panelLines_ = helpLines(info_.manual, game.isOver());
  panelLines_.emplace_back(tr("(Enter closes this panel)"));
}

void ScreenView::told(std::string_view message) {
  panel_ = Panel::MESSAGE;
  panelLines_ = {std::string(message)};
}

// The event methods only record what to show. The drawing happens here, once they are done and
// before the next key is read.
void ScreenView::waiting(const Game& game) {
  game_ = &game;
  draw();
}

void ScreenView::closed(const Game& /*game*/, Ending ending) {
  // The screen must be left first, so that the text below lands on the terminal's normal screen
  // and stays there.
  leave();
  std::string text;
  if (ending == Ending::INPUT_ENDED) text = std::string(tr("The input has ended.")) + " ";
  if (ending != Ending::FAILED) text += resumeHint(info_.logPath);
  if (const int error = writeEverything(STDOUT_FILENO, text); error != 0) {
    failure_ = tr("cannot write standard output: ") + systemReason(error);
  }
}

// Collects keys into input_ until Enter completes a line, redrawing the input row as it grows.
// Resizes and the closing of a panel are dealt with here and do not reach the caller.
InputLine ScreenView::next() {
  for (;;) {
    if (stopSignal() != 0) return {InputLine::Kind::STOPPED, {}};
    const int key = wgetch(stdscr);
    // ERR is usually just the 200 ms running out; going round again checks for a stop signal.
    if (key == ERR) continue;
    if (key == KEY_RESIZE) {
      // ncurses has already adopted the new size when it delivers this key, so draw() finds it in
      // LINES and COLS.
      draw();
      continue;
    }
    if (key == '\n' || key == '\r' || key == KEY_ENTER) {
      // Enter on an empty line closes a card or help panel instead of being passed on, so it does
      // not also ask for a number. A message panel does not hold it back.
      if (input_.empty() && !tooLong_ && (panel_ == Panel::CARD || panel_ == Panel::HELP)) {
        panel_ = Panel::NONE;
        draw();
        continue;
      }
      // A line that is too long is returned without its text, so that a cut-off command is not
      // carried out.
      InputLine line = tooLong_ ? InputLine{InputLine::Kind::TOO_LONG, {}}
                                : InputLine{InputLine::Kind::LINE, input_};
      input_.clear();
      tooLong_ = false;
      return line;
    }
    // Ctrl-D ends the input only on an empty line; after typed text it has no effect.
    if (key == 4 && input_.empty()) return {InputLine::Kind::ENDED, {}};
    if (key == KEY_BACKSPACE || key == 127 || key == 8) {
      // Back over one UTF-8 character: its continuation bytes, then its first.
      while (!input_.empty() && (static_cast<unsigned char>(input_.back()) & 0xC0U) == 0x80U) {
        input_.pop_back();
      }
      // For "ç", the bytes C3 A7, the loop above removes A7 and this line C3.
      if (!input_.empty()) input_.pop_back();
      // Characters past the limit were not stored, so what is left after a backspace fits.
      if (input_.size() <= MAX_LINE_BYTES) tooLong_ = false;
    } else if (key == 21) {
      // Ctrl-U discards the whole line, and with it the mark that it was too long.
      input_.clear();
      tooLong_ = false;
    } else if (key >= 32 && key < 256) {
      // Bytes from 128 up are let in because a UTF-8 character arrives one byte at a time; the
      // codes of ncurses' special keys lie above 255 and stay out.
      if (input_.size() < MAX_LINE_BYTES) {
        input_ += static_cast<char>(key);
      } else {
        tooLong_ = true;
      }
    }
    drawInput(LINES - 1, COLS);
    refresh();
  }
}

void ScreenView::draw() {
  // There is nothing to draw before an event has supplied a game, and drawing after leave() would
  // bring the screen back.
  if (!active_ || game_ == nullptr) return;
  erase();
  const int height = LINES;
  const int width = COLS;
  // 0 means that nothing has been called yet, since the numbers start at 1.
  const int number = game_->callCount() > 0 ? game_->calls().back() : 0;
  if (width >= FULL_WIDTH && height >= FULL_HEIGHT) {
    drawStatus(width);
    // The bands are placed from the bottom up. At the least height of 21 the panel starts at row
    // 15 and the prizes at row 12, just below the board's rows 1 to 11.
    const int panelTop = height - 1 - PANEL_ROWS;
    const int prizesTop = panelTop - PRIZE_ROWS;
    const int boardLeft = width - BOARD_WIDTH - 1;
    drawBoard(1, boardLeft);
    if (number != 0) drawNumber(number, 1, 1, prizesTop - 1, boardLeft - 2);
    drawPrizes(prizesTop, PRIZE_ROWS, width);
    drawPanel(panelTop, PANEL_ROWS, width);
  } else {
    // Compact: the count, the number and one line of the panel above the input line.
    drawStatus(width);
    // With 24 rows the status takes row 0, the number rows 1 to 21, the panel row 22 and the input
    // row 23. The height checks keep these from overlapping on a very low screen.
    if (number != 0 && height >= 4) drawNumber(number, 1, 0, height - 3, width);
    if (height >= 3) drawPanel(height - 2, 1, width);
  }
  // Drawn last so that the cursor comes to rest behind the typed text.
  drawInput(height - 1, width);
  refresh();
}

void ScreenView::drawStatus(int width) {
  const Game& game = *game_;
  std::string count = game.callCount() == 0
                          ? std::string(tr("No number called yet"))
                          : fill(tr("Call {1} of 90: {2}"), {std::to_string(game.callCount()),
                                                             std::to_string(game.calls().back())});
  put(0, 0, count, A_BOLD, width);
  // `column` follows the end of what is written, so each further piece starts there and is cut to
  // the width that remains.
  int column = columnsOf(count);
  if (game.callCount() > 1) {
    std::string before = std::string("   ") + tr("before:");
    // Shows up to five calls before the latest, newest first: after 10 calls, i runs from 8 down
    // to 4, which are calls 9 to 5.
    const int from = std::max(0, game.callCount() - 6);
    for (int i = game.callCount() - 2; i >= from; --i) {
      before.append(" ").append(std::to_string(game.calls()[static_cast<std::size_t>(i)]));
    }
    put(0, column, before, A_NORMAL, width - column);
    column += columnsOf(before);
  }
  if (game.isOver()) {
    const std::string over = std::string("   ") + tr("GAME OVER");
    put(0, column, over, A_BOLD | (colours_ ? COLOR_PAIR(NEWEST_PRIZE) : A_REVERSE),
        width - column);
    column += columnsOf(over);
  }
  if (!info_.setCode.empty()) {
    const std::string set = fill(
        tr("set {1}, {2} of {3} cards in play"),
        {info_.setCode, std::to_string(game.inPlayCount()), std::to_string(game.cards().size())});
    const int at = width - columnsOf(set) - 1;
    // The set stands at the right edge and is left out when it would come too close to the text on
    // the left.
    if (at > column + 2) put(0, at, set, A_NORMAL, width - at);
  }
}

void ScreenView::drawBoard(int top, int left) {
  const Game& game = *game_;
  const int latest = game.callCount() > 0 ? game.calls().back() : 0;
  for (int line = 0; line < BOARD_ROWS; ++line) {
    for (int column = 0; column < COLUMNS; ++column) {
      const int number = column * 10 + line;
      if (number < 1 || number > HIGHEST_NUMBER || cardfile::columnOf(number) != column) continue;
      const bool called = game.isCalled(number);
      // A cell takes five columns, of which four are written and one stays as a gap.
      const int x = left + column * 5 + 1;
      if (!called) {
        put(top + line, x, std::string(" ").append(twoWide(number)).append(" "), A_NORMAL, 4);
      } else if (colours_) {
        put(top + line, x, std::string(" ").append(twoWide(number)).append(" "),
            number == latest ? COLOR_PAIR(LATEST) | A_BOLD | A_UNDERLINE
                             : COLOR_PAIR(CALLED) | A_BOLD,
            4);
      } else {
        // Without colours the brackets mark a called number and reverse video the latest one.
        put(top + line, x, std::string("[").append(twoWide(number)).append("]"),
            number == latest ? A_REVERSE | A_BOLD : A_BOLD, 4);
      }
    }
  }
}

void ScreenView::drawNumber(int number, int top, int left, int height, int width) {
  const std::string digits = std::to_string(number);
  // Two digits give 4 * 2 - 1 = 7 cells, as no gap follows the last digit.
  const int across = 4 * static_cast<int>(digits.size()) - 1;  // cells, one between digits
  // A cell is twice as many columns wide as rows high, because a terminal's character is about
  // twice as high as it is wide. A width of 32 allows two digits a scale of 32 / 14 = 2, if the
  // height does too.
  int scale = std::min(width / (2 * across), height / DIGIT_ROWS);
  int cellWidth = 2 * scale;
  int cellHeight = scale;
  if (scale < 1) {
    // When scale 1 does not fit, cells of a single character are tried before giving up on large
    // digits.
    if (width >= across && height >= DIGIT_ROWS) {
      cellWidth = 1;
      cellHeight = 1;
    } else {
      // Too small for any digits: the number in bold text.
      if (height >= 1) put(top, left + std::max(0, (width - across) / 2), digits, A_BOLD, width);
      return;
    }
  }
  const int x0 = left + (width - across * cellWidth) / 2;
  const int y0 = top + (height - DIGIT_ROWS * cellHeight) / 2;
  std::string block;
  for (int i = 0; i < cellWidth; ++i) block += blocks_ ? "\u2588" : " ";
  // Block characters show in the text colour, but spaces are visible only in reverse video.
  const attr_t lit = blocks_ ? (colours_ ? COLOR_PAIR(DIGITS) | A_BOLD : A_BOLD) : A_REVERSE;
  for (std::size_t d = 0; d < digits.size(); ++d) {
    for (int row = 0; row < DIGIT_ROWS; ++row) {
      for (int cell = 0; cell < DIGIT_COLUMNS; ++cell) {
        if (!digitCell(digits[d] - '0', row, cell)) continue;
        // Digits start four cells apart: at scale 2, with cells 4 columns wide, the second begins
        // 16 columns after the first.
        const int x = x0 + (static_cast<int>(d) * 4 + cell) * cellWidth;
        for (int y = 0; y < cellHeight; ++y)
          put(y0 + row * cellHeight + y, x, block, lit, cellWidth);
      }
    }
  }
}

void ScreenView::drawPrizes(int top, int rows, int width) {
  const std::vector<Prize>& prizes = game_->prizes();
  if (prizes.empty()) {
    put(top, 1, tr("No prize yet: first \u00e7inko, second \u00e7inko and Tombala are open."),
        A_DIM, width - 2);
    return;
  }
  for (std::size_t i = 0; i < prizes.size() && static_cast<int>(i) < rows; ++i) {
    // One call can give several prizes, so every prize from this index on counts as new.
    const bool newest = i >= newestPrize_;
    std::string text =
        std::string(" ").append(fill(tr("{1}, call {2}"), {prizeLine(prizes[i], info_.setCode),
                                                           std::to_string(prizes[i].call)})) +
        (newest ? std::string("  \u2190 ") + tr("new") + " " : std::string(" "));
    const attr_t attributes = colours_ ? COLOR_PAIR(newest ? NEWEST_PRIZE : PRIZE) | A_BOLD
                                       : (newest ? A_REVERSE | A_BOLD : A_BOLD);
    const int across = columnsOf(text);
    // Padding with spaces makes the coloured band run across the whole width.
    if (across < width - 2) text += std::string(static_cast<std::size_t>(width - 2 - across), ' ');
    put(top + static_cast<int>(i), 1, text, attributes, width - 2);
  }
}

void ScreenView::drawPanel(int top, int rows, int width) {
  // Nothing needs clearing here, as draw() has erased the screen.
  if (panel_ == Panel::NONE) return;
  if (panel_ == Panel::CARD) {
    const Game& game = *game_;
    const int index = panelCard_;
    std::string title = fill(game.isInPlay(index) ? tr("Card {1} (set {2}), in play")
                                                  : tr("Card {1} (set {2}), not in play"),
                             {std::to_string(index + 1), info_.setCode});
    for (const Prize& prize : game.prizes()) {
      // A prize lists its cards by the same zero-based index as panelCard_; only the title adds 1.
      if (std::find(prize.cards.begin(), prize.cards.end(), index) != prize.cards.end()) {
        title +=
            fill(tr("; won {1} on call {2}"), {prizeName(prize.kind), std::to_string(prize.call)});
      }
    }
    put(top, 1, title, A_BOLD, width - 2);
    const int latest = game.callCount() > 0 ? game.calls().back() : 0;
    // The title uses the first row, so the one-row panel of the compact layout shows the title
    // alone.
    for (int row = 0; row < ROWS && row + 1 < rows; ++row) {
      for (int column = 0; column < COLUMNS; ++column) {
        const int number = game.cards().cell(index, row, column);
        const int x = 1 + column * 5 + 1;
        // 0 marks a blank cell of the card.
        if (number == 0) continue;
        if (!game.isCalled(number)) {
          put(top + 1 + row, x, std::string(" ").append(twoWide(number)).append(" "), A_NORMAL, 4);
        } else if (colours_) {
          put(top + 1 + row, x, std::string(" ").append(twoWide(number)).append(" "),
              number == latest ? COLOR_PAIR(LATEST) | A_BOLD | A_UNDERLINE
                               : COLOR_PAIR(CALLED) | A_BOLD,
              4);
        } else {
          put(top + 1 + row, x, std::string("[").append(twoWide(number)).append("]"),
              number == latest ? A_REVERSE | A_BOLD : A_BOLD, 4);
        }
      }
      const int needs = game.rowNeeds(index, row);
      put(top + 1 + row, 1 + BOARD_WIDTH + 2,
          needs == 0 ? std::string(tr("row full")) : fill(tr("needs {1}"), {std::to_string(needs)}),
          A_NORMAL, width - BOARD_WIDTH - 4);
    }
    return;
  }
  // Messages wrap at the panel's width; lines beyond its rows go into a second column when
  // the width allows.
  std::vector<std::string> wrapped;
  for (const std::string& line : panelLines_) {
    std::string rest = line;
    // Each pass must shorten `rest`. At a width of 2 or less the head would be empty and the loop
    // would not end, so narrow panels skip the wrapping and leave the cutting to put().
    while (columnsOf(rest) > width - 2 && width > 12) {
      const std::string head = clipped(rest, width - 2);
      const std::size_t space = head.rfind(' ');
      // Breaks at the last space that fits. A word too long for the line is cut at the full width,
      // and a space at the very start is ignored since it would give an empty line.
      const std::size_t cut = space == std::string::npos || space == 0 ? head.size() : space;
      wrapped.push_back(rest.substr(0, cut));
      // The space at the break is dropped; after a cut inside a word there is none to drop.
      rest = rest.substr(cut == head.size() ? cut : cut + 1);
    }
    wrapped.push_back(rest);
  }
  int longest = 0;
  for (const std::string& line : wrapped) longest = std::max(longest, columnsOf(line));
  // Two columns are used only if the lines outnumber the rows and both fit side by side: with a
  // longest line of 30, that takes a width of 2 * 33 = 66.
  const int across = static_cast<int>(wrapped.size()) > rows && 2 * (longest + 3) <= width ? 2 : 1;
  const int columnWidth = across == 2 ? longest + 3 : width - 2;
  for (std::size_t i = 0; i < wrapped.size(); ++i) {
    // Columns fill from the top down: with 5 rows, index 6 lands in row 1 of the second column.
    const int row = static_cast<int>(i) % rows;
    const int column = static_cast<int>(i) / rows;
    // Lines that no column can hold are left out.
    if (column >= across) break;
    put(top + row, 1 + column * columnWidth, wrapped[i], panel_ == Panel::HELP ? A_NORMAL : A_BOLD,
        std::min(columnWidth, width - 2 - column * columnWidth));
  }
}

void ScreenView::drawInput(int row, int width) {
  const Game& game = *game_;
  const std::string prompt = game.isOver()  ? tr("Game over (undo, check N, quit) > ")
                             : info_.manual ? tr("Number drawn (help lists the commands) > ")
                                            : tr("Enter: next number (help lists the commands) > ");
  move(row, 0);
  // next() calls this without erasing the screen, so the remains of a longer text must be cleared
  // here.
  clrtoeol();
  const int room = width - 1 - columnsOf(prompt);
  // With fewer than 8 columns left for typing, a short "> " replaces the prompt.
  if (room < 8) {
    put(row, 0, "> " + printableText(input_), A_NORMAL, width - 1);
  } else {
    put(row, 0, prompt, A_BOLD, width - 1);
    // Typed bytes go through printableText() so that none of them can act on the terminal.
    std::string shown = printableText(input_);
    const int length = columnsOf(shown);
    // Keeps the end of the text, where typing goes on. The subtraction cannot go below zero: a
    // text has at least as many bytes as columns, and here more columns than `room`.
    if (length > room) shown = shown.substr(shown.size() - static_cast<std::size_t>(room));
    put(row, columnsOf(prompt), shown, A_NORMAL, room);
  }
}

}  // namespace tombala::call
