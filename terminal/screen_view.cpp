// The full screen through ncurses: everything is drawn from the game on each event and on each
// resize, so a view never shows anything but the game as it stands.
#include "screen_view.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "card_shape.h"
#include "command.h"
#include "error_report.h"
#include "game_text.h"
#include "messages.h"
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
constexpr short CALLED_PAIR = 1;
constexpr short LATEST_PAIR = 2;
constexpr short PRIZE_PAIR = 3;
constexpr short NEWEST_PRIZE_PAIR = 4;
constexpr short DIGITS_PAIR = 5;

// The keys of the input line beside ncurses' own KEY_ codes.
constexpr int control(char letter) { return letter & 0x1F; }
constexpr int END_OF_INPUT_KEY = control('D');
constexpr int ERASE_LINE_KEY = control('U');
constexpr int BACKSPACE_KEY = control('H');
constexpr int DELETE_KEY = 0x7F;
constexpr int FIRST_TEXT_KEY = ' ';  // from here up to the last byte, a byte of the line
constexpr int LAST_TEXT_KEY = 0xFF;
// How long a wait for a key lasts before the stop signal, the wake-up and the time are looked
// at again: a claim from a phone waits at most this long for the host's screen.
constexpr int KEY_WAIT_MILLISECONDS = 50;

constexpr int NUMBER_FIELD = 4;  // " 15 " or "[15]", on the board and on a card

// Whether the terminal shows the full screen: set when it is taken, cleared by the first way
// out of it (the view leaving, or the exit handler), so that it is left once.
bool gScreenTaken = false;  // NOLINT(readability-identifier-naming)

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
    at += length == 0 ? 1 : length;
  }
  return std::string(text.substr(0, at));
}

void put(int row, int column, std::string_view text, attr_t attributes, int width) {
  if (width <= 0 || row < 0 || column < 0) return;
  attrset(attributes);
  mvaddstr(row, column, clipped(text, width).c_str());
  attrset(A_NORMAL);
}

std::string twoWide(int number) {
  std::string text = std::to_string(number);
  return text.size() < 2 ? " " + text : text;
}

// The parts of the screen that have their own attributes.
enum class Role : std::size_t {
  TEXT,          // the calls before, the set, what a card's row needs, the typed line
  COUNT,         // the call's count on the top line
  GAME_OVER,     // the top line's mark of a game that is over
  UNCALLED,      // a number not called yet, on the board or on a card
  CALLED,        // a called number
  LATEST,        // the latest call
  DIGITS,        // the lit cells of the large digits
  NUMBER_TEXT,   // the number written as text, when no digits fit
  NO_PRIZE,      // the banner before the first prize
  PRIZE,         // a prize of the banner
  NEWEST_PRIZE,  // a prize that fell with the last event
  CARD_TITLE,    // the title of the card in the panel
  MESSAGE,       // a message in the panel
  HELP,          // a line of the help in the panel
  PROMPT,        // the input line's prompt
  TIMER,         // the timer's line while it runs
  TIMER_PAUSED,  // the timer's line while it is paused or held
  END
};

}  // namespace

struct ScreenView::Look {
  std::array<attr_t, static_cast<std::size_t>(Role::END)> roles{};
  bool brackets = false;   // called numbers in brackets, where no colour marks them
  std::string_view block;  // one column of a lit cell of the digits

  attr_t operator[](Role role) const { return roles[static_cast<std::size_t>(role)]; }

  // In colour, or in monochrome where brackets, bold and reverse video keep every mark apart;
  // the digits in full blocks when the terminal shows UTF-8, else in reverse spaces.
  static Look of(bool colours, bool blocks) {
    struct Ink {
      Role role;
      attr_t colour;
      attr_t monochrome;
    };
    const Ink inks[] = {
        {Role::TEXT, A_NORMAL, A_NORMAL},
        {Role::COUNT, A_BOLD, A_BOLD},
        {Role::GAME_OVER, COLOR_PAIR(NEWEST_PRIZE_PAIR) | A_BOLD, A_REVERSE | A_BOLD},
        {Role::UNCALLED, A_NORMAL, A_NORMAL},
        {Role::CALLED, COLOR_PAIR(CALLED_PAIR) | A_BOLD, A_BOLD},
        {Role::LATEST, COLOR_PAIR(LATEST_PAIR) | A_BOLD | A_UNDERLINE, A_REVERSE | A_BOLD},
        {Role::DIGITS, COLOR_PAIR(DIGITS_PAIR) | A_BOLD, A_BOLD},
        {Role::NUMBER_TEXT, A_BOLD, A_BOLD},
        {Role::NO_PRIZE, A_DIM, A_DIM},
        {Role::PRIZE, COLOR_PAIR(PRIZE_PAIR) | A_BOLD, A_BOLD},
        {Role::NEWEST_PRIZE, COLOR_PAIR(NEWEST_PRIZE_PAIR) | A_BOLD, A_REVERSE | A_BOLD},
        {Role::CARD_TITLE, A_BOLD, A_BOLD},
        {Role::MESSAGE, A_BOLD, A_BOLD},
        {Role::HELP, A_NORMAL, A_NORMAL},
        {Role::PROMPT, A_BOLD, A_BOLD},
        {Role::TIMER, A_BOLD, A_BOLD},
        {Role::TIMER_PAUSED, COLOR_PAIR(NEWEST_PRIZE_PAIR) | A_BOLD, A_REVERSE | A_BOLD},
    };
    static_assert(std::size(inks) == static_cast<std::size_t>(Role::END));
    Look look;
    for (const Ink& ink : inks) {
      look.roles[static_cast<std::size_t>(ink.role)] = colours ? ink.colour : ink.monochrome;
    }
    look.brackets = !colours;
    look.block = blocks ? "\u2588" : " ";
    if (!blocks) look.roles[static_cast<std::size_t>(Role::DIGITS)] = A_REVERSE;
    return look;
  }
};

std::unique_ptr<ScreenView> ScreenView::open() {
  if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1) return nullptr;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return nullptr;
  int problem = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &problem) != OK) return nullptr;
  const char* cursorMove = tigetstr("cup");
  // terminfo gives (char*)-1 for a name that is no string capability.
  const bool addressable =
      cursorMove != nullptr &&
      cursorMove != reinterpret_cast<char*>(-1);  // NOLINT(performance-no-int-to-ptr)
  del_curterm(cur_term);
  if (!addressable) return nullptr;
  const bool blocks = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (newterm(nullptr, stdout, stdin) == nullptr) return nullptr;
  static const bool registered = std::atexit(leaveScreenAtExit) == 0;
  static_cast<void>(registered);
  gScreenTaken = true;
  const char* noColor = std::getenv("NO_COLOR");
  bool colours = has_colors() && (noColor == nullptr || *noColor == '\0');
  if (colours && start_color() == OK) {
    use_default_colors();
    init_pair(CALLED_PAIR, COLOR_BLACK, COLOR_GREEN);
    init_pair(LATEST_PAIR, COLOR_BLACK, COLOR_YELLOW);
    init_pair(PRIZE_PAIR, COLOR_YELLOW, COLOR_BLUE);
    init_pair(NEWEST_PRIZE_PAIR, COLOR_BLACK, COLOR_YELLOW);
    init_pair(DIGITS_PAIR, COLOR_CYAN, -1);
  } else {
    colours = false;
  }
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  wtimeout(stdscr, KEY_WAIT_MILLISECONDS);
  return std::unique_ptr<ScreenView>(
      new ScreenView(std::make_unique<const Look>(Look::of(colours, blocks))));
}

ScreenView::ScreenView(std::unique_ptr<const Look> look) : look_(std::move(look)) {}

ScreenView::~ScreenView() { leave(); }

void ScreenView::leave() {
  if (!gScreenTaken) return;
  gScreenTaken = false;
  // An empty screen first, so that nothing of the game can reach the terminal's normal screen
  // (tmux carries lines across when a window has grown while the game ran).
  erase();
  refresh();
  endwin();
}

void ScreenView::newPrizes(std::span<const Prize> prizes) {
  if (!prizes.empty()) newestPrize_ = game_->prizes().size() - prizes.size();
}

void ScreenView::opened(const Game& game, const SessionInfo& info) {
  game_ = &game;
  info_ = info;
  newestPrize_ = game.prizes().empty() ? 0 : game.prizes().size() - 1;
  panel_ = Panel::MESSAGE;
  panelLines_ = {info.resumed ? resumedFromText(info.logPath) : gameLogText(info.logPath)};
  if (info.resumed && info.opening.number > 1) {
    panelLines_.push_back(resumedGameText(info.opening.number));
  }
  if (!info.cardFile.empty()) {
    panelLines_.push_back(
        cardFileInPlayText(game.cards().size(), info.setCode, info.cardFile, game.inPlayCount()));
  }
  if (!info.pages.empty()) {
    panelLines_.push_back(pagesText(info.pages.front()));
  }
  panelLines_.push_back(startHint(info.manual));
  if (info.onTimer() && !game.isOver()) panelLines_.push_back(timerWaitsText(*info.rules.every));
}

void ScreenView::called(const Game& game, std::span<const Prize> prizes) {
  game_ = &game;
  newPrizes(prizes);
  panel_ = Panel::NONE;
  if (game.isOver()) {
    panel_ = Panel::MESSAGE;
    panelLines_ = {overText(game), overPanelHint()};
  }
}

void ScreenView::undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
                        std::span<const Prize> given) {
  game_ = &game;
  newPrizes(given);
  if (given.empty()) newestPrize_ = game.prizes().size();
  panel_ = Panel::MESSAGE;
  panelLines_ = {tookBackText(call, number)};
  for (const Prize& prize : takenBack)
    panelLines_.push_back(takenBackText(prize, game.prizeList(), info_.setCode, info_.cardNames()));
}

void ScreenView::played(const Game& game, const std::vector<int>& cards,
                        std::span<const Prize> prizes) {
  game_ = &game;
  newPrizes(prizes);
  panel_ = Panel::MESSAGE;
  panelLines_ = {playedText(cards, game.inPlayCount())};
  for (const Prize& prize : prizes)
    panelLines_.emplace_back(prizeLine(prize, game.prizeList(), info_.setCode, info_.cardNames()));
}

void ScreenView::claimed(const Game& game, std::span<const Prize> prizes) {
  game_ = &game;
  // A card that joins a place keeps it where it fell among the prizes.
  for (std::size_t at = 0; at < game.prizes().size() && !prizes.empty(); ++at) {
    if (game.prizes()[at].place == prizes.front().place) newestPrize_ = at;
  }
  panel_ = Panel::MESSAGE;
  panelLines_.clear();
  for (const Prize& prize : prizes)
    panelLines_.emplace_back(prizeLine(prize, game.prizeList(), info_.setCode, info_.cardNames()));
  if (game.isOver()) panelLines_.push_back(overText(game));
}

void ScreenView::dropped(const Game& game, const std::vector<int>& cards) {
  game_ = &game;
  panel_ = Panel::MESSAGE;
  panelLines_ = {droppedText(cards, game.inPlayCount())};
}

void ScreenView::nextGame(const Game& game, const GameOpening& opening, bool abandoned) {
  game_ = &game;
  info_.opening = opening;
  newestPrize_ = 0;
  panel_ = Panel::MESSAGE;
  panelLines_.clear();
  if (abandoned) panelLines_.push_back(abandonedText(opening.number - 1));
  panelLines_.push_back(gameBeganText(opening));
  panelLines_.push_back(startHint(info_.manual));
  if (info_.onTimer()) panelLines_.push_back(timerWaitsText(*info_.rules.every));
}

void ScreenView::moneyShown(std::span<const std::string> shown) {
  money_.assign(shown.begin(), shown.end());
  // Beside the scores, before the line that says how the panel closes.
  if (panel_ != Panel::HELP || panelLines_.empty()) {
    panel_ = Panel::HELP;
    panelLines_.clear();
    panelLines_.emplace_back(closesPanelText());
  }
  panelLines_.insert(panelLines_.end() - 1, shown.begin(), shown.end());
}

void ScreenView::scoresShown(std::span<const CardScore> scores, int games, bool playing) {
  // Shown as the help is, so that Enter closes it.
  panel_ = Panel::HELP;
  panelLines_ = scoresLines(scores, games, playing, info_.cardNames());
  panelLines_.emplace_back(closesPanelText());
}

void ScreenView::cardShown(const Game& game, int index) {
  game_ = &game;
  panel_ = Panel::CARD;
  panelCard_ = index;
}

void ScreenView::boardShown(const Game& game) {
  game_ = &game;
  panel_ = Panel::MESSAGE;
  panelLines_ = {boardAboveText(game.callCount())};
}

void ScreenView::helpShown(const Game& game) {
  game_ = &game;
  panel_ = Panel::HELP;
  panelLines_ = helpLines(info_.manual, game.isOver(), info_.onTimer(), info_.rules.claims,
                          !info_.pages.empty());
  panelLines_.emplace_back(closesPanelText());
}

void ScreenView::told(std::string_view message) {
  panel_ = Panel::MESSAGE;
  panelLines_ = {std::string(message)};
}

void ScreenView::waiting(const Game& game) {
  game_ = &game;
  draw();
}

void ScreenView::timerChanged(TimerState state, std::chrono::steady_clock::duration left) {
  timer_ = state;
  timerDue_ = std::chrono::steady_clock::now() + left;
}

std::string ScreenView::timerLine() const {
  const auto left = std::chrono::ceil<std::chrono::seconds>(timerDue_ - Wait::Clock::now());
  return timerStatusText(timer_, std::max<long long>(left.count(), 0));
}

void ScreenView::drawTimer(const Rectangle& line) {
  const std::string text = timerLine();
  timerDrawn_ = text;
  move(line.top, line.left);
  for (int i = 0; i < line.width; ++i) addch(' ');
  if (text.empty()) return;
  const int across = columnsOf(text);
  // On the top line it ends at the right edge; under the board it starts at the board's left.
  const int at = line.top == 0 ? line.left + std::max(0, line.width - across - 1) : line.left + 1;
  put(line.top, at, text,
      (*look_)[timer_ == TimerState::RUNNING ? Role::TIMER : Role::TIMER_PAUSED],
      line.left + line.width - at);
}

void ScreenView::closed(const Game& /*game*/, Ending ending) {
  leave();
  std::string text;
  if (ending == Ending::INPUT_ENDED) text = inputEndedText() + " ";
  if (ending == Ending::QUIT) {
    for (const std::string& line : money_) text += line + "\n";
  }
  if (ending != Ending::FAILED) text += resumeHint(info_.logPath, info_.resumeOptions);
  if (const int error = writeEverything(STDOUT_FILENO, text); error != 0) {
    failure_ = standardOutputFailure(error);
  }
}

InputLine ScreenView::next(const Wait& wait) {
  for (;;) {
    if (stopSignal() != 0) return {InputLine::Kind::STOPPED, {}};
    if (wait.until && Wait::Clock::now() >= *wait.until) return {InputLine::Kind::WOKEN, {}};
    if (wait.wakeFd >= 0) {
      pollfd woken{wait.wakeFd, POLLIN, 0};
      if (::poll(&woken, 1, 0) > 0) return {InputLine::Kind::WOKEN, {}};
    }
    const int key = wgetch(stdscr);
    if (key == ERR) {
      // The countdown kept current: redrawn when its whole seconds change.
      if (timer_ != TimerState::OFF && timerLine() != timerDrawn_) {
        const Rectangle line = screenLayout(COLS, LINES, true).timer;
        if (!line.empty()) drawTimer(line);
        const Rectangle input = screenLayout(COLS, LINES, true).input;
        if (!input.empty()) drawInput(input.top, input.width);
        refresh();
      }
      continue;
    }
    if (key == KEY_RESIZE) {
      draw();
      continue;
    }
    if (key == '\n' || key == '\r' || key == KEY_ENTER) {
      if (input_.empty() && !tooLong_ && (panel_ == Panel::CARD || panel_ == Panel::HELP)) {
        panel_ = Panel::NONE;
        draw();
        continue;
      }
      InputLine line = tooLong_ ? InputLine{InputLine::Kind::TOO_LONG, {}}
                                : InputLine{InputLine::Kind::LINE, input_};
      input_.clear();
      tooLong_ = false;
      return line;
    }
    if (key == END_OF_INPUT_KEY && input_.empty()) return {InputLine::Kind::ENDED, {}};
    if (key == KEY_BACKSPACE || key == DELETE_KEY || key == BACKSPACE_KEY) {
      // Back over one UTF-8 character: its continuation bytes, then its first.
      while (!input_.empty() && (static_cast<unsigned char>(input_.back()) & 0xC0U) == 0x80U) {
        input_.pop_back();
      }
      if (!input_.empty()) input_.pop_back();
      if (input_.size() <= MAX_LINE_BYTES) tooLong_ = false;
    } else if (key == ERASE_LINE_KEY) {
      input_.clear();
      tooLong_ = false;
    } else if (key >= FIRST_TEXT_KEY && key <= LAST_TEXT_KEY) {
      if (input_.size() < MAX_LINE_BYTES) {
        input_ += static_cast<char>(key);
      } else {
        tooLong_ = true;
      }
    }
    const Rectangle line = screenLayout(COLS, LINES, timer_ != TimerState::OFF).input;
    if (!line.empty()) drawInput(line.top, line.width);
    refresh();
  }
}

void ScreenView::draw() {
  if (!gScreenTaken || game_ == nullptr) return;
  erase();
  const ScreenLayout layout = screenLayout(COLS, LINES, timer_ != TimerState::OFF);
  const int number = game_->callCount() > 0 ? game_->calls().back() : 0;
  if (!layout.count.empty()) drawStatus(layout.count);
  if (!layout.board.empty()) drawBoard(layout.board);
  if (!layout.timer.empty()) drawTimer(layout.timer);
  if (number != 0 && !layout.number.empty()) drawNumber(number, layout);
  // Help or messages longer than the panel take the prizes' rows too while they are open (the
  // host reads them now; the prizes come back when the panel closes), never the number's or
  // the board's.
  Rectangle panel = layout.panel;
  if (!panel.empty() && !layout.prizes.empty() && panel_ != Panel::NONE && panel_ != Panel::CARD) {
    const std::vector<std::string> wrapped = wrappedPanelLines(panel.width);
    if (static_cast<int>(wrapped.size()) >
        panel.height * panelColumns(wrapped, panel.height, panel.width)) {
      panel = {layout.prizes.top, panel.left, layout.prizes.height + panel.height, panel.width};
    }
  }
  if (!layout.prizes.empty() && panel.top > layout.prizes.top) drawPrizes(layout.prizes);
  if (!panel.empty()) drawPanel(panel);
  if (!layout.input.empty()) drawInput(layout.input.top, layout.input.width);
  refresh();
}

void ScreenView::drawStatus(const Rectangle& line) {
  const Game& game = *game_;
  const Look& look = *look_;
  const int row = line.top;
  const int width = line.width;
  std::string count = game.callCount() == 0 ? noCallYetText()
                                            : callCountWording(std::to_string(game.callCount())) +
                                                  ": " + std::to_string(game.calls().back());
  put(row, 0, count, look[Role::COUNT], width);
  int column = columnsOf(count);
  if (game.callCount() > 1) {
    std::string before = "   " + callsBeforeText();
    const int from = std::max(0, game.callCount() - 6);
    for (int i = game.callCount() - 2; i >= from; --i) {
      before.append(" ").append(std::to_string(game.calls()[static_cast<std::size_t>(i)]));
    }
    put(row, column, before, look[Role::TEXT], width - column);
    column += columnsOf(before);
  }
  if (game.isOver()) {
    const std::string over = "   " + gameOverLabel();
    put(row, column, over, look[Role::GAME_OVER], width - column);
    column += columnsOf(over);
  }
  if (!info_.setCode.empty()) {
    const std::string set = setInPlayText(info_.setCode, game.inPlayCount(), game.cards().size());
    const int at = width - columnsOf(set) - 1;
    if (at > column + 2) put(row, at, set, look[Role::TEXT], width - at);
  }
}

void ScreenView::paintNumber(int row, int column, int number) {
  const Game& game = *game_;
  const bool called = game.isCalled(number);
  const bool latest = called && number == game.calls().back();
  const bool brackets = called && look_->brackets;
  put(row, column,
      std::string(brackets ? "[" : " ").append(twoWide(number)).append(brackets ? "]" : " "),
      (*look_)[!called  ? Role::UNCALLED
               : latest ? Role::LATEST
                        : Role::CALLED],
      NUMBER_FIELD);
}

void ScreenView::drawBoard(const Rectangle& board) {
  for (int line = 0; line < BOARD_ROWS; ++line) {
    for (int column = 0; column < COLUMNS; ++column) {
      const int number = column * 10 + line;
      if (number < 1 || number > HIGHEST_NUMBER || cardfile::columnOf(number) != column) continue;
      paintNumber(board.top + line, board.left + column * 5 + 1, number);
    }
  }
}

void ScreenView::drawNumber(int number, const ScreenLayout& layout) {
  const std::string digits = std::to_string(number);
  const Rectangle& box = layout.number;
  const int across = static_cast<int>(digits.size());
  if (layout.cellWidth == 0) {
    put(box.top, box.left + std::max(0, (box.width - across) / 2), digits,
        (*look_)[Role::NUMBER_TEXT], box.width);
    return;
  }
  const int cellWidth = layout.cellWidth;
  const int cellHeight = layout.cellHeight;
  const int x0 = box.left + (box.width - cellsAcross(across) * cellWidth) / 2;
  std::string block;
  for (int i = 0; i < cellWidth; ++i) block += look_->block;
  for (std::size_t d = 0; d < digits.size(); ++d) {
    for (int row = 0; row < DIGIT_ROWS; ++row) {
      for (int cell = 0; cell < DIGIT_COLUMNS; ++cell) {
        if (!digitCell(digits[d] - '0', row, cell)) continue;
        const int x = x0 + (static_cast<int>(d) * DIGIT_PITCH + cell) * cellWidth;
        for (int y = 0; y < cellHeight; ++y)
          put(box.top + row * cellHeight + y, x, block, (*look_)[Role::DIGITS], cellWidth);
      }
    }
  }
}

void ScreenView::drawPrizes(const Rectangle& banner) {
  const std::vector<Prize>& prizes = game_->prizes();
  const int top = banner.top;
  const int width = banner.width;
  if (prizes.empty()) {
    put(top, 1, openPrizesText(*game_), (*look_)[Role::NO_PRIZE], width - 2);
    return;
  }
  for (std::size_t i = 0; i < prizes.size() && static_cast<int>(i) < banner.height; ++i) {
    const bool newest = i >= newestPrize_;
    std::string text =
        std::string(" ")
            .append(prizeLine(prizes[i], game_->prizeList(), info_.setCode, info_.cardNames()))
            .append(", ")
            .append(callWording(std::to_string(prizes[i].call)));
    text.append(newest ? std::string("  \u2190 ").append(newPrizeLabel()).append(" ") : " ");
    const int across = columnsOf(text);
    if (across < width - 2) text += std::string(static_cast<std::size_t>(width - 2 - across), ' ');
    put(top + static_cast<int>(i), 1, text, (*look_)[newest ? Role::NEWEST_PRIZE : Role::PRIZE],
        width - 2);
  }
}

void ScreenView::drawPanel(const Rectangle& panel) {
  if (panel_ == Panel::NONE) return;
  const int top = panel.top;
  const int rows = panel.height;
  const int width = panel.width;
  if (panel_ == Panel::CARD) {
    const Game& game = *game_;
    const int index = panelCard_;
    const std::string title =
        cardTitleLine(game, index, info_.setCode, info_.keyShown(index), info_.cardNames());
    put(top, 1, title, (*look_)[Role::CARD_TITLE], width - 2);
    for (int row = 0; row < ROWS && row + 1 < rows; ++row) {
      for (int column = 0; column < COLUMNS; ++column) {
        const int number = game.cards().cell(index, row, column);
        if (number != 0) paintNumber(top + 1 + row, 1 + column * 5 + 1, number);
      }
      const int needs = game.rowNeeds(index, row);
      put(top + 1 + row, 1 + BOARD_WIDTH + 2, rowNeedsText(needs), (*look_)[Role::TEXT],
          width - BOARD_WIDTH - 4);
    }
    return;
  }
  const std::vector<std::string> wrapped = wrappedPanelLines(width);
  const int across = panelColumns(wrapped, rows, width);
  int longest = 0;
  for (const std::string& line : wrapped) longest = std::max(longest, columnsOf(line));
  const int columnWidth = across == 2 ? longest + 3 : width - 2;
  for (std::size_t i = 0; i < wrapped.size(); ++i) {
    const int row = static_cast<int>(i) % rows;
    const int column = static_cast<int>(i) / rows;
    if (column >= across) break;
    put(top + row, 1 + column * columnWidth, wrapped[i],
        (*look_)[panel_ == Panel::HELP ? Role::HELP : Role::MESSAGE],
        std::min(columnWidth, width - 2 - column * columnWidth));
  }
}

// Messages wrap at the panel's width; lines beyond its rows go into a second column when
// the width allows.
std::vector<std::string> ScreenView::wrappedPanelLines(int width) const {
  std::vector<std::string> wrapped;
  for (const std::string& line : panelLines_) {
    std::string rest = line;
    while (columnsOf(rest) > width - 2 && width > 12) {
      const std::string head = clipped(rest, width - 2);
      const std::size_t space = head.rfind(' ');
      const std::size_t cut = space == std::string::npos || space == 0 ? head.size() : space;
      wrapped.push_back(rest.substr(0, cut));
      rest = rest.substr(cut == head.size() ? cut : cut + 1);
    }
    wrapped.push_back(rest);
  }
  return wrapped;
}

int ScreenView::panelColumns(const std::vector<std::string>& wrapped, int rows, int width) {
  int longest = 0;
  for (const std::string& line : wrapped) longest = std::max(longest, columnsOf(line));
  return static_cast<int>(wrapped.size()) > rows && 2 * (longest + 3) <= width ? 2 : 1;
}

void ScreenView::drawInput(int row, int width) {
  const Game& game = *game_;
  const std::string prompt = promptText(PromptView::SCREEN, info_.manual, game.isOver());
  move(row, 0);
  clrtoeol();
  const int room = width - 1 - columnsOf(prompt);
  if (room < 8) {
    put(row, 0, "> " + printableText(input_), (*look_)[Role::TEXT], width - 1);
  } else {
    put(row, 0, prompt, (*look_)[Role::PROMPT], width - 1);
    std::string shown = printableText(input_);
    const int length = columnsOf(shown);
    if (length > room) shown = shown.substr(shown.size() - static_cast<std::size_t>(room));
    put(row, columnsOf(prompt), shown, (*look_)[Role::TEXT], room);
  }
}

}  // namespace tombala::call
