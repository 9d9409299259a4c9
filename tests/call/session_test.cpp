// The game session driven without a process: scripted lines, the plain view into a file, and
// the log it keeps; the game staying open after Tombala, over-long lines and failed output.
#include "session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>

#include "call_test_data.h"
#include "game_text.h"
#include "plain_view.h"
#include "test_files.h"

namespace tombala::call {
namespace {

const std::vector<int> ROW_0 = {1, 11, 21, 31, 41};
const std::vector<int> ROW_1 = {45, 55, 65, 75, 85};
const std::vector<int> ROW_2 = {3, 13, 23, 33, 58};

class ScriptedLines : public LineSource {
 public:
  explicit ScriptedLines(std::deque<InputLine> lines) : lines_(std::move(lines)) {}
  using LineSource::next;
  InputLine next(const Wait& /*wait*/) override {
    if (lines_.empty()) return {InputLine::Kind::ENDED, {}};
    InputLine line = lines_.front();
    lines_.pop_front();
    return line;
  }

 private:
  std::deque<InputLine> lines_;
};

std::deque<InputLine> typed(const std::vector<std::string>& lines) {
  std::deque<InputLine> result;
  for (const std::string& line : lines) result.push_back({InputLine::Kind::LINE, line});
  return result;
}

class SessionTest : public ::testing::Test {
 protected:
  // A manual game on one card, shown by a plain view into out.txt (or `output`).
  Ending play(std::deque<InputLine> lines, const std::string& output = "") {
    const LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt};
    Result<GameLogWriter> log = GameLogWriter::create((folder / "game.log").string(), header);
    EXPECT_TRUE(log) << log.error();
    const int fd = ::open(output.empty() ? (folder / "out.txt").c_str() : output.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC, 0600);
    CardSet cards;
    cards.add(testing::makeCard({ROW_0, ROW_1, ROW_2}));
    PlainView view(fd, false);
    GameSession session(Game(std::move(cards)), header, std::move(*log),
                        {"game.log", "/cards.txt", "K7Q2XM", true, false, {}}, {&view});
    ScriptedLines input(std::move(lines));
    const Ending ending = session.run(input);
    sessionError = session.error();
    ::close(fd);
    return ending;
  }
  std::string out() const { return testing::readFile(folder / "out.txt"); }
  std::string events() const {
    const std::string log = testing::readFile(folder / "game.log");
    return log.substr(log.find("calls\n") + 6);
  }

  testing::ScratchDir folder;
  std::string sessionError;
};

std::vector<std::string> allNumbers() {
  std::vector<std::string> lines;
  for (const auto* row : {&ROW_0, &ROW_1, &ROW_2}) {
    for (const int number : *row) lines.push_back(std::to_string(number));
  }
  return lines;
}

TEST_F(SessionTest, TheGameStaysOpenAfterTombalaUntilQuit) {
  std::vector<std::string> lines = allNumbers();
  for (const char* line : {"", "7", "play 1", "check 1", "undo", "58", "quit"}) {
    lines.emplace_back(line);
  }
  EXPECT_EQ(play(typed(lines)), Ending::QUIT);
  const std::string shown = out();
  for (const char* part :
       {"Call 15 of 90: 58\nTombala: Card 1 (set K7Q2XM)\nTombala has fallen: the game is over "
        "after 15 calls. The game log is 'game.log'. Type next for the next game, scores for the "
        "night's scores, undo to take the last call back, or quit to end the night.\n",
        "The game is over: next starts the next game, scores shows the night's scores, undo takes "
        "the last call back, check N shows a card, quit ends the night.\nThe game is over: next",
        "Card 1 (set K7Q2XM), in play\n", "Won Tombala on call 15\n",
        "Took back call 15: 58 (14 of 90 called).\nTaken back: Tombala: Card 1 (set K7Q2XM)\n"
        "Call 15 of 90: 58\nTombala: Card 1",
        "The game is saved in 'game.log'. To go on with it: tombala-call --resume game.log\n"}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\nnot in:\n" << shown;
  }
  std::string expected;
  for (const std::string& number : allNumbers()) expected += "call " + number + "\n";
  EXPECT_EQ(events(), expected + "undo\ncall 58\n");
}

// A night on the one card: game 1 to its Tombala, game 2 begun, undo there refused, then
// abandoned only when next is typed twice in a row, game 3 with the prizes named, and the
// scores after games 1 and 3.
TEST_F(SessionTest, NextOpensTheNightsGamesAndAbandonsOnlyWhenAskedTwice) {
  std::vector<std::string> lines = allNumbers();
  for (const char* line : {"scores", "next", "undo", "1", "next", "11", "next",
                           "next first-cinko,second-cinko,tombala", "next tombala,nothing", "undo",
                           "21", "scores", "quit"}) {
    lines.emplace_back(line);
  }
  EXPECT_EQ(play(typed(lines)), Ending::QUIT);
  const std::string won =
      "Card 1: First \u00e7inko in game 1, Second \u00e7inko in game 1, Tombala in game 1\n";
  const std::string shown = out();
  for (const std::string& part :
       {"The night's scores after 1 game:\n" + won +
            "Game 2 begins: First \u00e7inko, "
            "Second \u00e7inko, Tombala.\nType each number as it is drawn",
        std::string("Game 2 has no call to take back yet; undo never reaches into game 1.\n"
                    "Call 1 of 90: 1\n"),
        std::string("Game 2 is not over: type next again to abandon it and start game 3.\n"
                    "Call 2 of 90: 11\nGame 2 is not over: type next again to abandon it and "
                    "start game 3.\nGame 2 is abandoned; the prizes it gave stay won.\nGame 3 "
                    "begins: "),
        std::string("'tombala,nothing' is not a list of prizes; for example: next "
                    "first-cinko,second-cinko,tombala\nGame 3 has no call to take back yet; undo "
                    "never reaches into game 2.\n"),
        "Call 1 of 90: 21\nThe night's scores so far:\n" + won}) {
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\nnot in:\n" << shown;
  }
  std::string expected;
  for (const std::string& number : allNumbers()) expected += "call " + number + "\n";
  const std::string prizes = " manual prizes first-cinko,second-cinko,tombala\n";
  EXPECT_EQ(events(), expected + "game 2" + prizes + "call 1\ncall 11\nabandoned\ngame 3" + prizes +
                          "call 21\n");
}

TEST_F(SessionTest, AnOverLongLineIsRefusedWholeAndTheEndOfInputSaves) {
  std::deque<InputLine> lines = typed({"1"});
  lines.push_back({InputLine::Kind::TOO_LONG, {}});
  EXPECT_EQ(play(lines), Ending::INPUT_ENDED);
  EXPECT_NE(out().find("That line is longer than 4096 bytes; none of it is done."),
            std::string::npos)
      << out();
  EXPECT_NE(out().find("\nThe input has ended. The game is saved in 'game.log'."),
            std::string::npos);
  EXPECT_EQ(events(), "call 1\n");
}

TEST_F(SessionTest, PlayAndDropRefuseBadListsAndChangeNothing) {
  EXPECT_EQ(play(typed({"drop 1", "drop 1", "drop 2", "play 0", "play 1-"})), Ending::INPUT_ENDED);
  for (const char* part :
       {"Card 1 is out of play now (0 cards in play).\n", "Card 1 is not in play.\n",
        "Nothing changes: there is no card 2: the card file holds 1 card.\n",
        "Nothing changes: '0' is not a card number"}) {
    EXPECT_NE(out().find(part), std::string::npos) << part << "\nnot in:\n" << out();
  }
  EXPECT_EQ(events(), "drop 1\n");
}

TEST_F(SessionTest, AFailedOutputEndsTheGameWithItsReason) {
  EXPECT_EQ(play(typed({"1", "11"}), "/dev/full"), Ending::FAILED);
  EXPECT_EQ(sessionError, "cannot write standard output: No space left on device");
  EXPECT_EQ(events(), "");
}

// A view that writes down the stream of events, as a third view (a browser's) would get it.
class RecordingView : public GameView {
 public:
  void opened(const Game& game, const SessionInfo& info) override {
    events.push_back("opened " + std::to_string(game.callCount()) +
                     (info.resumed ? " resumed" : ""));
  }
  void called(const Game& game, std::span<const Prize> prizes) override {
    events.push_back("called " + std::to_string(game.calls().back()) + " prizes " +
                     std::to_string(prizes.size()) + (game.isOver() ? " over" : ""));
  }
  void undone(const Game& /*game*/, int call, int number, std::span<const Prize> takenBack,
              std::span<const Prize> given) override {
    events.push_back("undone " + std::to_string(call) + ":" + std::to_string(number) + " back " +
                     std::to_string(takenBack.size()) + " given " + std::to_string(given.size()));
  }
  void played(const Game& game, const std::vector<int>& cards,
              std::span<const Prize> prizes) override {
    events.push_back("played " + std::to_string(cards.size()) + " prizes " +
                     std::to_string(prizes.size()) + " in play " +
                     std::to_string(game.inPlayCount()));
  }
  void dropped(const Game& game, const std::vector<int>& /*cards*/) override {
    events.push_back("dropped, in play " + std::to_string(game.inPlayCount()));
  }
  void claimed(const Game& game, std::span<const Prize> prizes) override {
    for (const Prize& prize : prizes) {
      events.push_back("claimed " + std::string(prizeId(prize.kind)) + " card " +
                       std::to_string(prize.cards.front() + 1) + " call " +
                       std::to_string(prize.call) + (game.isOver() ? " over" : ""));
    }
  }
  void nextGame(const Game& game, const GameOpening& opening, bool abandoned) override {
    events.push_back("game " + std::to_string(opening.number) + " calls " +
                     std::to_string(game.callCount()) + " in play " +
                     std::to_string(game.inPlayCount()) + (abandoned ? " abandoning" : ""));
  }
  void scoresShown(std::span<const CardScore> scores, int games, bool playing) override {
    std::string shown = "scores";
    for (const std::string& line : scoresLines(scores, games, playing)) shown += " | " + line;
    events.push_back(shown);
  }
  void cardShown(const Game& /*game*/, int index) override {
    events.push_back("card " + std::to_string(index));
  }
  void boardShown(const Game& /*game*/) override { events.emplace_back("board"); }
  void helpShown(const Game& /*game*/) override { events.emplace_back("help"); }
  void told(std::string_view message) override { events.push_back("told " + std::string(message)); }
  void waiting(const Game& /*game*/) override { ++waits; }
  void closed(const Game& /*game*/, Ending ending) override {
    events.push_back("closed " + std::to_string(static_cast<int>(ending)));
  }
  void timerChanged(TimerState state, std::chrono::steady_clock::duration left) override {
    const char* name = state == TimerState::RUNNING  ? "running"
                       : state == TimerState::PAUSED ? "paused"
                       : state == TimerState::HELD   ? "held"
                                                     : "off";
    events.push_back(std::string("timer ") + name + " " +
                     std::to_string(std::chrono::duration<double>(left).count()).substr(0, 3));
  }
  void saidAgain(const Game& game) override {
    events.push_back("again " + std::to_string(game.calls().back()));
  }
  std::string failure() const override { return {}; }

  std::vector<std::string> events;
  int waits = 0;
};

TEST_F(SessionTest, EveryViewGetsTheSameStreamOfEvents) {
  const LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt};
  Result<GameLogWriter> log = GameLogWriter::create((folder / "game.log").string(), header);
  ASSERT_TRUE(log) << log.error();
  CardSet cards;
  cards.add(testing::makeCard({ROW_0, ROW_1, ROW_2}));
  RecordingView first;
  RecordingView second;
  GameSession session(Game(std::move(cards), std::vector<int>{}), header, std::move(*log),
                      {"game.log", "/cards.txt", "K7Q2XM", true, false, {}}, {&first, &second});
  const std::vector<std::string> lines = {"1",      "11",   "21", "31",     "41",
                                          "play 1", "undo", "41", "drop 1", "check 1",
                                          "board",  "help", "x",  "quit"};
  ScriptedLines input(typed(lines));
  EXPECT_EQ(session.run(input), Ending::QUIT);
  const std::vector<std::string> expected = {
      "opened 0",
      "called 1 prizes 0",
      "called 11 prizes 0",
      "called 21 prizes 0",
      "called 31 prizes 0",
      "called 41 prizes 0",  // card 1 is not in play yet
      "played 1 prizes 1 in play 1",
      "undone 5:41 back 1 given 0",  // the card stays in play, its row no longer full
      "called 41 prizes 1",
      "dropped, in play 0",
      "card 0",
      "board",
      "help",
      "told 'x' is not a number from 1 to 90 nor a command; type the number again, or help.",
      "closed 0",
  };
  EXPECT_EQ(first.events, expected);
  EXPECT_EQ(second.events, expected);
  EXPECT_EQ(first.waits, 14);  // before each of the 14 lines
}

// again asks the pages for the latest call, whatever undo left, writes nothing to the log, and
// is answered at the terminal; before a call, and in a room without pages, it says why not.
TEST_F(SessionTest, AgainSaysTheLatestCallOnThePagesAndLeavesTheGameAndItsLogAsTheyWere) {
  const LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt};
  for (const bool served : {true, false}) {
    SCOPED_TRACE(served ? "served" : "no pages");
    const std::string name = served ? "served.log" : "alone.log";
    Result<GameLogWriter> log = GameLogWriter::create((folder / name).string(), header);
    ASSERT_TRUE(log) << log.error();
    CardSet cards;
    cards.add(testing::makeCard({ROW_0, ROW_1, ROW_2}));
    SessionInfo info{name, "/cards.txt", "K7Q2XM", true, false, {}};
    if (served) info.pages = {"http://127.0.0.1:8090/"};
    RecordingView view;
    GameSession session(Game(std::move(cards)), header, std::move(*log), info, {&view});
    ScriptedLines input(typed({"again", "1", "11", "tekrar", "undo", "AGAIN", "quit"}));
    EXPECT_EQ(session.run(input), Ending::QUIT);
    const std::string noPages =
        "told again speaks on the room's pages, and this game serves none (--serve).";
    const std::string nothingYet =
        "told No number is called yet in this game: there is nothing to say again.";
    const std::vector<std::string> expected =
        served ? std::vector<std::string>{"opened 0",
                                          nothingYet,
                                          "called 1 prizes 0",
                                          "called 11 prizes 0",
                                          "again 11",
                                          "told The pages say 11 again.",
                                          "undone 2:11 back 0 given 0",
                                          "again 1",
                                          "told The pages say 1 again.",
                                          "closed 0"}
               : std::vector<std::string>{"opened 0",
                                          noPages,
                                          "called 1 prizes 0",
                                          "called 11 prizes 0",
                                          noPages,
                                          "undone 2:11 back 0 given 0",
                                          noPages,
                                          "closed 0"};
    EXPECT_EQ(view.events, expected);
    const std::string written = testing::readFile(folder / name);
    EXPECT_EQ(written.substr(written.find("calls\n") + 6), "call 1\ncall 11\nundo\n");
  }
}

}  // namespace
}  // namespace tombala::call

namespace tombala::call {
namespace {

// The test clock's time `seconds` after its start.
Wait::Clock::time_point atSeconds(double seconds) {
  return Wait::Clock::time_point{} +
         std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// The wait a session asked for: its time in milliseconds of the test clock, or "-" for none.
std::string waitShown(const Wait& wait) {
  return wait.until ? std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         *wait.until - Wait::Clock::time_point{})
                                         .count())
                    : "-";
}

// Lines given at times of the test's own clock: each sets the clock to `at` seconds from the
// start before it is read, and the wait asked for then is written down ("-" for none, else its
// seconds from the start).
class TimedLines : public LineSource {
 public:
  struct Step {
    double at;
    InputLine line;
  };
  explicit TimedLines(std::vector<Step> steps) : steps_(std::move(steps)) {}
  using LineSource::next;
  InputLine next(const Wait& wait) override {
    waits.push_back(waitShown(wait));
    if (at_ == steps_.size()) return {InputLine::Kind::ENDED, {}};
    now = atSeconds(steps_[at_].at);
    return steps_[at_++].line;
  }

  Wait::Clock::time_point now{};
  std::vector<std::string> waits;

 private:
  std::vector<Step> steps_;
  std::size_t at_ = 0;
};

const InputLine WOKEN{InputLine::Kind::WOKEN, {}};
InputLine line(const char* text) { return {InputLine::Kind::LINE, text}; }

class TimedSessionTest : public ::testing::Test {
 protected:
  // A game of seed 1 (65, 2, 57, ... : tests/data/call-orders.txt) on one card, on a timer of
  // `every` seconds (none: no timer), or a manual one.
  std::vector<std::string> play(TimedLines& input, std::optional<int> every,
                                Mode mode = Mode::SEED) {
    const LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", mode, 1, std::nullopt};
    std::filesystem::remove(folder / "game.log");
    Result<GameLogWriter> log = GameLogWriter::create((folder / "game.log").string(), header);
    EXPECT_TRUE(log) << log.error();
    CardSet cards;
    cards.add(testing::makeCard({ROW_0, ROW_1, ROW_2}));
    SessionInfo info{"game.log", "/cards.txt", "K7Q2XM", mode == Mode::MANUAL, false, {}};
    info.rules.every = every;
    RecordingView view;
    GameSession session(Game(std::move(cards)), header, std::move(*log), info, {&view});
    session.setClock([&input] { return input.now; });
    EXPECT_EQ(session.run(input), Ending::INPUT_ENDED);
    return view.events;
  }
  std::string events() const {
    const std::string log = testing::readFile(folder / "game.log");
    return log.substr(log.find("calls\n") + 6);
  }

  testing::ScratchDir folder;
};

TEST_F(TimedSessionTest, TheDueTimeCallsOnceThroughTheLogAndPauseAndGoStopAndResumeIt) {
  TimedLines input({
      {0, line("go")},  // the game opens paused
      {3, WOKEN},       // early: nothing is due yet
      {8, WOKEN},       // call 1, as Enter would
      {9, line("pause")},
      {30, WOKEN},  // paused: nothing
      {31, line("Devam")},
      {35, line("go")},  // running already: 4 s to go
      {39, WOKEN},       // call 2
      {39.5, WOKEN},     // nothing more is due
      {41, line("undo")},
      {42, line("DUR")},
  });
  const std::vector<std::string> expected = {
      "opened 0",
      "timer paused 0.0",
      "told The timer goes on: the next number in 8 s.",
      "timer running 8.0",
      "called 65 prizes 0",
      "timer running 8.0",
      "told The timer is paused: go calls the next number 8 s after it.",
      "timer paused 0.0",
      "told The timer goes on: the next number in 8 s.",
      "timer running 8.0",
      "told The timer is running: the next number in 4 s (pause stops it).",
      "called 2 prizes 0",
      "timer running 8.0",
      "undone 2:2 back 0 given 0",
      "timer running 8.0",  // again from the undo
      "told The timer is paused: go calls the next number 8 s after it.",
      "timer paused 0.0",
      "closed 1",
  };
  EXPECT_EQ(play(input, 8), expected);
  EXPECT_EQ(events(), "call 65\ncall 2\nundo\n");
  EXPECT_EQ(input.waits, (std::vector<std::string>{"-", "8000", "8000", "16000", "-", "-", "39000",
                                                   "39000", "47000", "47000", "49000", "-"}));
}

TEST_F(TimedSessionTest, TheTimerStopsAtTheGamesEndAndStartsWithTheNext) {
  std::vector<TimedLines::Step> steps(90, {1, line("")});
  steps.push_back({2, line("pause")});
  steps.push_back({2, line("go")});
  steps.push_back({3, line("next")});
  steps.push_back({3, line("go")});
  steps.push_back({11, WOKEN});
  TimedLines input(steps);
  const std::vector<std::string> shown = play(input, 8);
  // Tombala falls before the 90th call: the timer stops there, once.
  const auto over = std::find_if(shown.begin(), shown.end(),
                                 [](const std::string& event) { return event.ends_with(" over"); });
  const auto at = static_cast<std::size_t>(over - shown.begin());
  ASSERT_LT(at + 1, shown.size());
  EXPECT_EQ(shown[at + 1], "timer off 0.0");
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "timer off 0.0"), 1);
  const std::vector<std::string> end(shown.end() - 9, shown.end());
  EXPECT_EQ(end[0].substr(0, 27), "told The game is over: next");  // pause
  EXPECT_EQ(end[1].substr(0, 27), "told The game is over: next");  // go
  EXPECT_EQ(end[2], "game 2 calls 0 in play 1");
  EXPECT_EQ(end[3], "timer paused 0.0");  // the next game opens paused
  EXPECT_EQ(end[4], "told The timer goes on: the next number in 8 s.");
  EXPECT_EQ(end[5], "timer running 8.0");
  EXPECT_TRUE(end[6].starts_with("called ")) << end[6];  // game 2's first number, at 3 + 8 s
  EXPECT_EQ(end[7], "timer running 8.0");
  // Game 1 opened paused, and Enter called each number without starting it.
  EXPECT_EQ(shown[1], "timer paused 0.0");
  EXPECT_EQ(input.waits[0], "-");
  EXPECT_EQ(input.waits[90], "-");
  EXPECT_EQ(input.waits[93], "-");
  EXPECT_EQ(input.waits[94], "11000");
}

TEST_F(TimedSessionTest, AnUndoWhilePausedLeavesTheTimerPaused) {
  TimedLines input(
      {{0, line("go")}, {8, WOKEN}, {9, line("pause")}, {10, line("undo")}, {30, WOKEN}});
  EXPECT_EQ(play(input, 8), (std::vector<std::string>{
                                "opened 0",
                                "timer paused 0.0",
                                "told The timer goes on: the next number in 8 s.",
                                "timer running 8.0",
                                "called 65 prizes 0",
                                "timer running 8.0",
                                "told The timer is paused: go calls the next number 8 s after it.",
                                "timer paused 0.0",
                                "undone 1:65 back 0 given 0",
                                "closed 1",
                            }));
  EXPECT_EQ(events(), "call 65\nundo\n");
  EXPECT_EQ(input.waits, (std::vector<std::string>{"-", "8000", "16000", "-", "-", "-"}));
}

TEST_F(TimedSessionTest, WithoutATimerPauseAndGoAreRefusedAndNothingWakes) {
  struct Case {
    const char* name;
    std::optional<int> every;
    Mode mode;
  };
  for (const Case& c :
       {Case{"no timer", std::nullopt, Mode::SEED}, Case{"manual", 8, Mode::MANUAL}}) {
    SCOPED_TRACE(c.name);
    TimedLines input({{5, line("pause")}, {20, WOKEN}, {21, line("go")}});
    const std::string refused = "told There is no timer in this game: the host calls each number.";
    EXPECT_EQ(play(input, c.every, c.mode),
              (std::vector<std::string>{"opened 0", refused, refused, "closed 1"}));
    EXPECT_EQ(events(), "");
    EXPECT_EQ(input.waits, (std::vector<std::string>{"-", "-", "-", "-"}));
  }
}

TEST(ClaimCountsForTest, ThePreviousCallCountsOnlyWithinTheGrace) {
  const Wait::Clock::time_point made{std::chrono::seconds(100)};
  struct Case {
    int shown;
    std::chrono::milliseconds after;
    bool known;
    int counts;
  };
  const Case cases[] = {
      {6, std::chrono::milliseconds(1999), true, 6},
      {6, std::chrono::milliseconds(2000), true, 6},
      {6, std::chrono::milliseconds(2001), true, 7},
      {5, std::chrono::milliseconds(100), true, 7},
      {7, std::chrono::milliseconds(100), true, 7},
      {6, std::chrono::milliseconds(100), false, 7},
      {6, std::chrono::milliseconds(-500), true, 6},
      // A page ahead of the game (after an undo) counts for the latest.
      {8, std::chrono::milliseconds(100), true, 7},
      {9, std::chrono::milliseconds(100), false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " after " + std::to_string(c.after.count()));
    EXPECT_EQ(
        claimCountsFor(c.shown, made + c.after, 7, c.known ? std::optional(made) : std::nullopt),
        c.counts);
  }
}

}  // namespace
}  // namespace tombala::call

namespace tombala::call {
namespace {

using Rows = std::vector<std::vector<int>>;

// A phone's claim as the server hands it in: the card as printed, the prize named (nothing:
// the first it meets) and the call its page showed.
struct PhoneClaim {
  long long card;
  std::optional<PrizeKind> prize;
  int shown;
  int game = 0;  // the game the page shows; 0: not said, as an older page sends it
};

// What a claim was answered, and the log's events at the moment the answer came.
struct Answered {
  long long card;
  bool holds;
  std::string message;
  std::string logged;
  bool operator==(const Answered&) const = default;
};

// As TimedLines, and at each step the phones' claims of the step are handed in to `inbox`,
// arriving at the step's time; a step of claims is read as a wake-up.
class PhoneLines : public LineSource {
 public:
  struct Step {
    double at;
    InputLine line;
    std::vector<PhoneClaim> claims;
  };
  using Answer = std::function<void(long long card, const web::ClaimReply& reply)>;
  PhoneLines(std::vector<Step> steps, ClaimInbox& inbox, Answer answer)
      : steps_(std::move(steps)), inbox_(inbox), answer_(std::move(answer)) {}
  using LineSource::next;
  InputLine next(const Wait& wait) override {
    waits.push_back(waitShown(wait));
    if (at_ == steps_.size()) return {InputLine::Kind::ENDED, {}};
    const Step& step = steps_[at_++];
    now = atSeconds(step.at);
    for (const PhoneClaim& claim : step.claims) {
      inbox_.push(
          {claim.card, claim.prize, claim.shown, now, claim.game},
          [this, card = claim.card](const web::ClaimReply& reply) { answer_(card, reply); });
    }
    return step.line;
  }

  Wait::Clock::time_point now{};
  std::vector<std::string> waits;

 private:
  std::vector<Step> steps_;
  std::size_t at_ = 0;
  ClaimInbox& inbox_;
  Answer answer_;
};

PhoneLines::Step typedAt(double at, const std::string& text) {
  return {at, {InputLine::Kind::LINE, text}, {}};
}
PhoneLines::Step wokenAt(double at) { return {at, WOKEN, {}}; }
PhoneLines::Step claimedAt(double at, std::vector<PhoneClaim> claims) {
  return {at, WOKEN, std::move(claims)};
}

// Card 1 and card 2 complete their top rows with 41 and their bottom rows with 58, and their
// Tombala with 85.
const Rows CARD_A = {ROW_0, ROW_1, ROW_2};
const Rows CARD_B = {{2, 12, 22, 32, 41}, {45, 56, 66, 76, 85}, {4, 14, 24, 34, 58}};
// Both cards complete their top rows with seed 1's fifth call (65, 2, 57, 43, 20, 19, ...).
const Rows SEEDED_C = {{2, 20, 43, 57, 65}, {14, 36, 48, 77, 89}, {8, 18, 39, 59, 90}};
const Rows SEEDED_D = {{2, 20, 43, 57, 65}, {5, 12, 33, 47, 71}, {9, 17, 38, 49, 81}};

class ClaimSessionTest : public ::testing::Test {
 protected:
  // A game by claims (and `rules`) on `cards` for `prizes`, manual or of seed 1, the phones'
  // claims of `steps` taken through an inbox; returns what a view was shown.
  std::vector<std::string> play(std::vector<PhoneLines::Step> steps, const std::vector<Rows>& cards,
                                const PrizeList& prizes, RoomRules rules,
                                Mode mode = Mode::MANUAL) {
    rules.claims = true;
    LogHeader header{"1.0.0",     "/cards.txt", "K7Q2XM", mode, mode == Mode::MANUAL ? 0U : 1U,
                     std::nullopt};
    header.prizes = prizes;
    header.rules = rules;
    Result<GameLogWriter> log = GameLogWriter::create((folder / "game.log").string(), header);
    EXPECT_TRUE(log) << log.error();
    CardSet set;
    for (const Rows& rows : cards) set.add(testing::makeCard(rows));
    SessionInfo info{"game.log", "/cards.txt", "K7Q2XM", mode == Mode::MANUAL, false, {}};
    info.rules = rules;
    RecordingView view;
    GameSession session(Game(std::move(set), std::nullopt, prizes, rules), header, std::move(*log),
                        info, {&view});
    ClaimInbox inbox;
    session.takeClaims(inbox);
    PhoneLines input(std::move(steps), inbox, [this](long long card, const web::ClaimReply& reply) {
      answers.push_back({card, reply.holds, reply.message, events()});
    });
    session.setClock([&input] { return input.now; });
    EXPECT_EQ(session.run(input), Ending::INPUT_ENDED);
    waits = input.waits;
    return view.events;
  }
  std::string events() const {
    const std::string log = testing::readFile(folder / "game.log");
    return log.substr(log.find("calls\n") + 6);
  }

  testing::ScratchDir folder;
  std::vector<Answered> answers;
  std::vector<std::string> waits;
};

std::string callLines(const std::vector<int>& numbers) {
  std::string lines;
  for (const int number : numbers) lines += "call " + std::to_string(number) + "\n";
  return lines;
}

// A bogey, a card the file lacks, two claims of one wake-up (the second joining the first's
// place), the grace after the next call, a claim past it (too late: no bogey, as the card
// has its second çinko) and the scores; each answer only once its event is in the log.
TEST_F(ClaimSessionTest, APhonesClaimIsJudgedLoggedAndThenAnswered) {
  const std::vector<int> before = {1, 11, 21, 31, 2, 12, 22, 32};
  const std::vector<int> bottom = {3, 13, 23, 33, 4, 14, 24, 34};
  std::vector<PhoneLines::Step> steps;
  steps.reserve(before.size() + bottom.size() + 8);
  double at = 1;
  for (const int number : before) steps.push_back(typedAt(at++, std::to_string(number)));
  steps.push_back(claimedAt(9, {{1, std::nullopt, 8}}));
  steps.push_back(claimedAt(10, {{3, std::nullopt, 8}}));
  steps.push_back(typedAt(11, "41"));  // call 9: both top rows
  steps.push_back(claimedAt(12, {{2, PrizeKind::FIRST_CINKO, 9}, {1, std::nullopt, 9}}));
  at = 13;
  for (const int number : bottom) steps.push_back(typedAt(at++, std::to_string(number)));
  steps.push_back(typedAt(21, "58"));  // call 18: both bottom rows
  steps.push_back(typedAt(30, "5"));   // call 19
  steps.push_back(claimedAt(31.5, {{1, PrizeKind::SECOND_CINKO, 18}}));  // within the grace
  steps.push_back(claimedAt(32.5, {{2, PrizeKind::SECOND_CINKO, 18}}));  // past it
  steps.push_back(typedAt(33, "scores"));
  const std::vector<std::string> shown = play(steps, {CARD_A, CARD_B}, defaultPrizes(), {});

  const std::string first = callLines(before) + "bogey 1 first-cinko 8\n";
  const std::string joined = first + "call 41\nclaim 2 first-cinko 9\nclaim 1 first-cinko 9\n";
  const std::string second =
      joined + callLines(bottom) + "call 58\ncall 5\nclaim 1 second-cinko 18\n";
  const std::vector<Answered> expected = {
      {1, false, "Card 1 has no first \u00e7inko: row 1 still needs the number 41.", first},
      {3, false, "There is no card 3: the card file holds 2 cards.", first},
      {2, true, "Card 2's claim holds: first \u00e7inko.", joined},  // one write for both
      {1, true, "Card 1's claim holds: first \u00e7inko.", joined},
      {1, true, "Card 1's claim holds: second \u00e7inko.", second},
      {2, false, "Card 2's second \u00e7inko came with call 18; the latest call is 19: too late.",
       second},
  };
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(events(), expected.back().logged);

  std::vector<std::string> views = {"opened 0"};
  for (const int number : before) views.push_back("called " + std::to_string(number) + " prizes 0");
  views.insert(views.end(),
               {"told " + expected[0].message, "told " + expected[1].message, "called 41 prizes 0",
                "claimed first-cinko card 2 call 9", "claimed first-cinko card 1 call 9"});
  for (const int number : bottom) views.push_back("called " + std::to_string(number) + " prizes 0");
  views.insert(
      views.end(),
      {"called 58 prizes 0", "called 5 prizes 0", "claimed second-cinko card 1 call 18",
       "told " + expected[5].message,
       std::string("scores | The night's scores so far: | Card 1: First \u00e7inko in "
                   "game 1, Second \u00e7inko in game 1, 1 bogey | Card 2: First \u00e7inko in "
                   "game 1"),
       "closed 1"});
  EXPECT_EQ(shown, views);
}

// What a phone's claim that does not hold comes to: a bogey, logged and counted, only when the
// card does not have what it claims; too late, a repeat and no prize named from a winner are
// answered with why and logged as nothing. Both cards' top rows fill with 41, call 9 at 9 s.
TEST_F(ClaimSessionTest, OnlyAClaimOfWhatTheCardLacksIsABogey) {
  const std::vector<int> before = {1, 11, 21, 31, 2, 12, 22, 32, 41};
  const std::string calls = callLines(before);
  const std::string held = "Card 1's claim holds: first \u00e7inko.";
  const std::string won = calls + "claim 1 first-cinko 9\n";
  const struct {
    const char* name;
    std::vector<PhoneLines::Step> after;
    std::vector<Answered> answers;
    std::string scores;  // the night's scores after the claims
  } cases[] = {
      {"too late: past the grace after call 10",
       {typedAt(10, "90"), claimedAt(12.5, {{1, PrizeKind::FIRST_CINKO, 9}})},
       {{1, false, "Card 1's first \u00e7inko came with call 9; the latest call is 10: too late.",
         calls + "call 90\n"}},
       "No card has won a prize yet."},
      {"a repeat of the prize won",
       {claimedAt(9.5, {{1, PrizeKind::FIRST_CINKO, 9}}),
        claimedAt(9.8, {{1, PrizeKind::FIRST_CINKO, 9}})},
       {{1, true, held, won}, {1, false, "The first \u00e7inko is won already (card 1).", won}},
       "Card 1: First \u00e7inko in game 1"},
      {"no prize named, from the winner: judged against the next prize, no bogey",
       {claimedAt(9.5, {{1, PrizeKind::FIRST_CINKO, 9}}), claimedAt(9.8, {{1, std::nullopt, 9}})},
       {{1, true, held, won},
        {1, false,
         "Card 1 has no second \u00e7inko: row 2 still needs the numbers 45, 55, 65, 75 and 85.",
         won}},
       "Card 1: First \u00e7inko in game 1"},
      {"a prize the card does not have: a bogey",
       {claimedAt(9.5, {{2, PrizeKind::SECOND_CINKO, 9}})},
       {{2, false,
         "Card 2 has no second \u00e7inko: row 2 still needs the numbers 45, 56, 66, 76 and 85.",
         calls + "bogey 2 second-cinko 9\n"}},
       "Card 2: 1 bogey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder / "game.log");
    answers.clear();
    std::vector<PhoneLines::Step> steps;
    steps.reserve(before.size() + c.after.size() + 1);
    double at = 1;
    for (const int number : before) steps.push_back(typedAt(at++, std::to_string(number)));
    steps.insert(steps.end(), c.after.begin(), c.after.end());
    steps.push_back(typedAt(20, "scores"));
    const std::vector<std::string> shown = play(steps, {CARD_A, CARD_B}, defaultPrizes(), {});
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(events(), c.answers.back().logged);
    ASSERT_GE(shown.size(), 2U);
    EXPECT_TRUE(shown[shown.size() - 2].ends_with(c.scores)) << shown[shown.size() - 2];
  }
}

// The last place shared after the game is over, however late, since no call can follow; and
// a claim after next is judged in the new game.
TEST_F(ClaimSessionTest, TheLastPlaceIsSharedAfterTheEndAndNextGameJudgesAnew) {
  const std::vector<int> numbers = {1,  11, 21, 31, 41, 45, 55, 65, 75, 3,  13, 23, 33,
                                    58, 2,  12, 22, 32, 56, 66, 76, 4,  14, 24, 34};
  std::vector<PhoneLines::Step> steps;
  steps.reserve(numbers.size() + 6);
  double at = 1;
  for (const int number : numbers) steps.push_back(typedAt(at++, std::to_string(number)));
  steps.push_back(typedAt(40, "85"));  // call 26: Tombala for both
  steps.push_back(claimedAt(41, {{2, PrizeKind::TOMBALA, 26}}));
  steps.push_back(typedAt(42, "7"));
  steps.push_back(claimedAt(60, {{1, std::nullopt, 26}}));
  steps.push_back(typedAt(61, "next first-cinko"));
  steps.push_back(claimedAt(61.2, {{1, PrizeKind::TOMBALA, 26, 1}}));  // a page still on game 1
  steps.push_back(claimedAt(61.5, {{2, std::nullopt, 26}}));
  const std::vector<std::string> shown = play(steps, {CARD_A, CARD_B}, {PrizeKind::TOMBALA}, {});

  const std::string over = callLines(numbers) + "call 85\nclaim 2 tombala 26\n";
  const std::string shared = over + "claim 1 tombala 26\n";
  const std::vector<Answered> expected = {
      {2, true, "Card 2's claim holds: Tombala.", over},
      {1, true, "Card 1's claim holds: Tombala.", shared},
      {1, false, "That claim was for game 1, which is over; game 2 is played now.",
       shared + "game 2 manual prizes first-cinko\n"},
      {2, false,
       "Card 2 has no first \u00e7inko: row 1 still needs the numbers 2, 12, 22, 32 and "
       "41.",
       shared + "game 2 manual prizes first-cinko\nbogey 2 first-cinko 0\n"},
  };
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(events(), expected.back().logged);
  const std::vector<std::string> end(shown.end() - 8, shown.end());
  EXPECT_EQ(end, (std::vector<std::string>{
                     "called 85 prizes 0",
                     "claimed tombala card 2 call 26 over",
                     "told " + overRefusal(),
                     "claimed tombala card 1 call 26 over",
                     "game 2 calls 0 in play 2",
                     "told " + expected[2].message,
                     "told " + expected[3].message,
                     "closed 1",
                 }));
}

// Seed 1 every 8 s, a claim holding the timer 12 s after its call.
RoomRules timedClaims() {
  RoomRules rules;
  rules.every = 8;
  rules.claimWait = 12;
  return rules;
}

// go at the start (every game opens paused), then a call every 8 s.
std::vector<PhoneLines::Step> fiveCalls() {
  std::vector<PhoneLines::Step> steps = {typedAt(0, "go")};
  for (int call = 1; call <= 5; ++call) steps.push_back(wokenAt(8.0 * call));
  return steps;
}

const std::vector<std::string> FIVE_CALLED = {
    "opened 0",           "timer paused 0.0",   "told The timer goes on: the next number in 8 s.",
    "timer running 8.0",  "called 65 prizes 0", "timer running 8.0",
    "called 2 prizes 0",  "timer running 8.0",  "called 57 prizes 0",
    "timer running 8.0",  "called 43 prizes 0", "timer running 8.0",
    "called 20 prizes 0", "timer running 8.0",
};
const std::vector<std::string> FIVE_WAITS = {"-",     "8000",  "16000", "24000",
                                             "32000", "40000", "48000"};

// Call 5 at 40 s: its first claim that holds moves the next call from 48 s to 40 + 12 s; go
// after a pause sets it 8 s on, and the second claim for call 5 leaves it there.
TEST_F(ClaimSessionTest, AClaimHoldsTheTimerOnceForItsCall) {
  std::vector<PhoneLines::Step> steps = fiveCalls();
  steps.insert(steps.end(), {claimedAt(41, {{1, PrizeKind::FIRST_CINKO, 5}}), typedAt(42, "pause"),
                             typedAt(43, "go"), claimedAt(44, {{2, std::nullopt, 5}}), wokenAt(50),
                             wokenAt(51)});
  std::vector<std::string> expected = FIVE_CALLED;
  expected.insert(
      expected.end(),
      {"claimed first-cinko card 1 call 5", "timer held 11.",
       "told The timer is paused: go calls the next number 8 s after it.", "timer paused 0.0",
       "told The timer goes on: the next number in 8 s.", "timer running 8.0",
       "claimed first-cinko card 2 call 5", "called 19 prizes 0", "timer running 8.0", "closed 1"});
  EXPECT_EQ(play(steps, {SEEDED_C, SEEDED_D}, defaultPrizes(), timedClaims(), Mode::SEED),
            expected);
  std::vector<std::string> expectedWaits = FIVE_WAITS;
  expectedWaits.insert(expectedWaits.end(), {"52000", "-", "51000", "51000", "51000", "59000"});
  EXPECT_EQ(waits, expectedWaits);
  EXPECT_EQ(events(), callLines({65, 2, 57, 43, 20}) +
                          "claim 1 first-cinko 5\nclaim 2 first-cinko 5\ncall 19\n");
}

// A phone's claim that wins the last place ends the game and with it the timer: nothing is
// due after it, a card still joins the place, and go is refused.
TEST_F(ClaimSessionTest, TheTimerStopsWhenAPhonesClaimEndsTheGame) {
  std::vector<PhoneLines::Step> steps = fiveCalls();
  steps.insert(steps.end(),
               {claimedAt(41, {{1, PrizeKind::FIRST_CINKO, 5}}),
                claimedAt(42, {{2, PrizeKind::FIRST_CINKO, 5}}), wokenAt(60), typedAt(61, "go")});
  std::vector<std::string> expected = FIVE_CALLED;
  expected.insert(expected.end(),
                  {"claimed first-cinko card 1 call 5 over", "timer off 0.0",
                   "claimed first-cinko card 2 call 5 over", "told " + overRefusal(), "closed 1"});
  EXPECT_EQ(play(steps, {SEEDED_C, SEEDED_D}, {PrizeKind::FIRST_CINKO}, timedClaims(), Mode::SEED),
            expected);
  std::vector<std::string> expectedWaits = FIVE_WAITS;
  expectedWaits.insert(expectedWaits.end(), {"-", "-", "-", "-"});
  EXPECT_EQ(waits, expectedWaits);
  EXPECT_EQ(answers.size(), 2U);
  EXPECT_EQ(events(),
            callLines({65, 2, 57, 43, 20}) + "claim 1 first-cinko 5\nclaim 2 first-cinko 5\n");
}

// The host's claim that holds moves the timer's next call as a phone's does: call 5 at 40 s,
// the next from 48 s to 40 + 12 s.
TEST_F(ClaimSessionTest, TheHostsClaimHoldsTheTimerAsAPhonesDoes) {
  const struct {
    const char* name;
    PhoneLines::Step claim;
  } cases[] = {
      {"the host's", typedAt(41, "claim 1")},
      {"a phone's", claimedAt(41, {{1, PrizeKind::FIRST_CINKO, 5}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder / "game.log");
    std::vector<PhoneLines::Step> steps = fiveCalls();
    steps.insert(steps.end(), {c.claim, wokenAt(52)});
    std::vector<std::string> expected = FIVE_CALLED;
    expected.insert(expected.end(), {"claimed first-cinko card 1 call 5", "timer held 11.",
                                     "called 19 prizes 0", "timer running 8.0", "closed 1"});
    EXPECT_EQ(play(steps, {SEEDED_C, SEEDED_D}, defaultPrizes(), timedClaims(), Mode::SEED),
              expected);
    std::vector<std::string> expectedWaits = FIVE_WAITS;
    expectedWaits.insert(expectedWaits.end(), {"52000", "60000"});
    EXPECT_EQ(waits, expectedWaits);
    EXPECT_EQ(events(), callLines({65, 2, 57, 43, 20}) + "claim 1 first-cinko 5\ncall 19\n");
  }
}

// A page that is not on the latest call: one on the call before, within the grace, claiming
// what the latest call completed, holds for the latest and is no bogey; one ahead of the game
// (it showed a call since undone) is answered for the latest, and the game goes on. Card 1's
// top row is full with 41, the fifth call.
TEST_F(ClaimSessionTest, AClaimFromAPageBehindOrAheadIsJudgedForTheLatestCall) {
  const std::vector<int> top = {1, 11, 21, 31, 41};
  const std::string holds = "Card 1's claim holds: first \u00e7inko.";
  const struct {
    const char* name;
    // The steps after the five calls, the fifth at 5 s: within the grace after it till 7 s.
    std::vector<PhoneLines::Step> after;
    Answered answer;
    std::string log;  // the events at the end
  } cases[] = {
      {"the call before, within the grace",
       {claimedAt(6, {{1, std::nullopt, 4}})},
       {1, true, holds, callLines(top) + "claim 1 first-cinko 5\n"},
       callLines(top) + "claim 1 first-cinko 5\n"},
      {"a page ahead after an undo",
       {typedAt(5.5, "90"), typedAt(6, "undo"), claimedAt(6.5, {{1, PrizeKind::FIRST_CINKO, 6}}),
        typedAt(9, "90")},
       {1, true, holds, callLines(top) + "call 90\nundo\nclaim 1 first-cinko 5\n"},
       callLines(top) + "call 90\nundo\nclaim 1 first-cinko 5\ncall 90\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder / "game.log");
    answers.clear();
    std::vector<PhoneLines::Step> steps;
    steps.reserve(top.size() + c.after.size());
    double at = 1;
    for (const int number : top) steps.push_back(typedAt(at++, std::to_string(number)));
    steps.insert(steps.end(), c.after.begin(), c.after.end());
    play(steps, {CARD_A, CARD_B}, defaultPrizes(), {});
    EXPECT_EQ(answers, std::vector<Answered>{c.answer});
    EXPECT_EQ(events(), c.log);
  }
}

// The host's claim that does not hold is told at the terminal and is no bogey: the log and the
// night's scores keep nothing of it.
TEST_F(ClaimSessionTest, TheHostsClaimThatDoesNotHoldIsNoBogey) {
  const std::vector<std::string> shown =
      play({typedAt(1, "1"), typedAt(2, "claim 1")}, {CARD_A, CARD_B}, defaultPrizes(), {});
  EXPECT_EQ(shown,
            (std::vector<std::string>{
                "opened 0", "called 1 prizes 0",
                "told Card 1 has no first \u00e7inko: row 1 still needs the numbers 11, 21, 31 "
                "and 41.",
                "closed 1"}));
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(events(), "call 1\n");
}

// A phone's claim for the call before the latest, within the grace, holds the timer from the
// call it counts for: call 5 at 40 s, call 6 at 48 s, the claim for call 5 at 49 s keeps the
// next call to 40 + 20 s, not 48 + 20 s.
TEST_F(ClaimSessionTest, AClaimForTheCallBeforeHoldsTheTimerFromThatCall) {
  std::vector<PhoneLines::Step> steps = fiveCalls();
  steps.insert(steps.end(),
               {wokenAt(48), claimedAt(49, {{1, PrizeKind::FIRST_CINKO, 5}}), wokenAt(60)});
  RoomRules rules = timedClaims();
  rules.claimWait = 20;
  std::vector<std::string> expected = FIVE_CALLED;
  expected.insert(expected.end(),
                  {"called 19 prizes 0", "timer running 8.0", "claimed first-cinko card 1 call 5",
                   "timer held 11.", "called 76 prizes 0", "timer running 8.0", "closed 1"});
  EXPECT_EQ(play(steps, {SEEDED_C, SEEDED_D}, defaultPrizes(), rules, Mode::SEED), expected);
  std::vector<std::string> expectedWaits = FIVE_WAITS;
  expectedWaits.insert(expectedWaits.end(), {"56000", "60000", "68000"});
  EXPECT_EQ(waits, expectedWaits);
  EXPECT_EQ(events(), callLines({65, 2, 57, 43, 20, 19}) + "claim 1 first-cinko 5\ncall 76\n");
}

// The plain lines of a game on a timer: the opening says that it waits for go, go and pause
// answer, a claim that holds the timer says so, and the calls of a running timer add nothing
// else: seed 1 every 8 s, call 5 at 40 s, the host's claim for it at 41 s keeping call 6 to
// 40 + 12 s.
TEST_F(ClaimSessionTest, ThePlainLinesTellTheTimerWhenItWaitsAndWhenAClaimHoldsIt) {
  RoomRules rules = timedClaims();
  rules.claims = true;
  LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", Mode::SEED, 1, std::nullopt};
  header.rules = rules;
  Result<GameLogWriter> log = GameLogWriter::create((folder / "game.log").string(), header);
  ASSERT_TRUE(log) << log.error();
  CardSet set;
  for (const Rows& rows : {SEEDED_C, SEEDED_D}) set.add(testing::makeCard(rows));
  SessionInfo info{"game.log", "/cards.txt", "K7Q2XM", false, false, {}};
  info.rules = rules;
  const int fd = ::open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  PlainView view(fd, false);
  GameSession session(Game(std::move(set), std::nullopt, defaultPrizes(), rules), header,
                      std::move(*log), info, {&view});
  std::vector<TimedLines::Step> steps = {{0, line("go")}};
  for (int call = 1; call <= 5; ++call) steps.push_back({8.0 * call, WOKEN});
  steps.insert(steps.end(), {{41, line("claim 1")}, {52, WOKEN}, {53, line("pause")}});
  TimedLines input(steps);
  session.setClock([&input] { return input.now; });
  EXPECT_EQ(session.run(input), Ending::INPUT_ENDED);
  ::close(fd);
  EXPECT_EQ(testing::readFile(folder / "out.txt"),
            "Game log: 'game.log'\n"
            "2 cards (set K7Q2XM) from '/cards.txt'.\n"
            "Press Enter for each number; help lists the commands.\n"
            "The timer waits: go starts the calls, a number every 8 s (Enter calls one at once).\n"
            "The timer goes on: the next number in 8 s.\n"
            "Call 1 of 90: 65\nCall 2 of 90: 2\nCall 3 of 90: 57\nCall 4 of 90: 43\n"
            "Call 5 of 90: 20\n"
            "First \u00e7inko: Card 1 (set K7Q2XM)\n"
            "A claim holds the timer: the next number in 11 s.\n"
            "Call 6 of 90: 19\n"
            "The timer is paused: go calls the next number 8 s after it.\n"
            "\nThe input has ended. The game is saved in 'game.log'. To go on with it: "
            "tombala-call --resume game.log\n");
}

// The host's claims after the last place fell still join it for the call it fell with.
TEST_F(ClaimSessionTest, TheHostsClaimJoinsTheLastPlaceAfterTheEnd) {
  std::vector<PhoneLines::Step> steps;
  double at = 1;
  for (const int number : {1, 11, 21, 31, 2, 12, 22, 32, 41}) {
    steps.push_back(typedAt(at++, std::to_string(number)));
  }
  steps.insert(steps.end(), {typedAt(20, "claim 1"), typedAt(30, "claim 2")});
  const std::vector<std::string> shown =
      play(steps, {CARD_A, CARD_B}, {PrizeKind::FIRST_CINKO}, {});
  const std::vector<std::string> end(shown.end() - 3, shown.end());
  EXPECT_EQ(end, (std::vector<std::string>{"claimed first-cinko card 1 call 9 over",
                                           "claimed first-cinko card 2 call 9 over", "closed 1"}));
  EXPECT_EQ(events(), callLines({1, 11, 21, 31, 2, 12, 22, 32, 41}) +
                          "claim 1 first-cinko 9\nclaim 2 first-cinko 9\n");
}

}  // namespace
}  // namespace tombala::call
