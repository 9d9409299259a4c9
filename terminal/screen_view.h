// The full screen of a terminal for the room: the called number as large as the terminal
// allows, the count and the calls before it, the board with the latest call marked apart, the
// prizes so far, a panel for cards, help and messages, and the host's input line at the
// bottom. Drawn through ncurses on the alternate screen, which is left on every way out.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_view.h"
#include "screen_layout.h"

namespace tombala::call {

class ScreenView : public GameView, public LineSource {
 public:
  // Takes the terminal, or gives nothing when standard input and output are not both a
  // terminal, TERM is unset, "dumb" or unknown to terminfo, or the terminal cannot move its
  // cursor; the caller then shows plain lines. NO_COLOR (set, not empty) drops the colours;
  // every mark stays distinct through brackets, bold and reverse video.
  static std::unique_ptr<ScreenView> open();

  ScreenView(const ScreenView&) = delete;
  ScreenView& operator=(const ScreenView&) = delete;
  ~ScreenView() override;  // leaves the full screen if closed() has not

  void opened(const Game& game, const SessionInfo& info) override;
  void called(const Game& game, std::span<const Prize> prizes) override;
  void undone(const Game& game, int call, int number, std::span<const Prize> takenBack,
              std::span<const Prize> given) override;
  void played(const Game& game, const std::vector<int>& cards,
              std::span<const Prize> prizes) override;
  void dropped(const Game& game, const std::vector<int>& cards) override;
  void claimed(const Game& game, std::span<const Prize> prizes) override;
  void nextGame(const Game& game, const GameOpening& opening, bool abandoned) override;
  void moneyShown(std::span<const std::string> shown) override;
  void scoresShown(std::span<const CardScore> scores, int games, bool playing) override;
  void cardShown(const Game& game, int index) override;
  void boardShown(const Game& game) override;
  void helpShown(const Game& game) override;
  void told(std::string_view message) override;
  void waiting(const Game& game) override;
  // Kept for the timer's line, which counts down while the host's line is read.
  void timerChanged(TimerState state, std::chrono::steady_clock::duration left) override;
  void closed(const Game& game, Ending ending) override;
  std::string failure() const override { return failure_; }

  // Reads the host's line with its editing (Backspace, Ctrl-U), redrawing on a resize. An
  // Enter on an empty line while the panel shows a card, the help or the scores only closes
  // the panel.
  // Ctrl-D on an empty line ends the input. The wait's wake-up and time end it with WOKEN,
  // the line typed so far kept.
  using LineSource::next;
  InputLine next(const Wait& wait) override;

 private:
  // What each part of the screen is drawn with, decided once when the screen opens.
  struct Look;
  explicit ScreenView(std::unique_ptr<const Look> look);
  void draw();
  void drawStatus(const Rectangle& line);
  void drawBoard(const Rectangle& board);
  // The timer's line as it reads now (timerStatusText), and drawn in `line`.
  std::string timerLine() const;
  void drawTimer(const Rectangle& line);
  void drawNumber(int number, const ScreenLayout& layout);
  void drawPrizes(const Rectangle& banner);
  void drawPanel(const Rectangle& panel);
  // The panel's lines of help or messages wrapped at `width`, and how many columns of `rows`
  // they are laid in (two where more lines than rows fit side by side, else one).
  std::vector<std::string> wrappedPanelLines(int width) const;
  static int panelColumns(const std::vector<std::string>& wrapped, int rows, int width);
  void drawInput(int row, int width);
  void paintNumber(int row, int column, int number);
  void newPrizes(std::span<const Prize> prizes);
  void leave();

  enum class Panel { NONE, MESSAGE, CARD, HELP };

  std::unique_ptr<const Look> look_;
  const Game* game_ = nullptr;
  SessionInfo info_;
  // The money shown last while the panel holds the scores, printed again once the screen is
  // left at quit (the night's account).
  std::vector<std::string> money_;
  Panel panel_ = Panel::NONE;
  std::vector<std::string> panelLines_;
  int panelCard_ = -1;
  std::size_t newestPrize_ = 0;  // the prizes from this one on fell with the last event
  TimerState timer_ = TimerState::OFF;
  std::chrono::steady_clock::time_point timerDue_{};
  std::string timerDrawn_;  // the timer's line as last drawn
  std::string input_;
  bool tooLong_ = false;
  std::string failure_;
};

}  // namespace tombala::call
