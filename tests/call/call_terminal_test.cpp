// tombala-call at a real terminal under tmux, at the sizes of a laptop, a big window and a TV:
// the number as large as the screen allows, the count and the calls before it, the board with
// the latest call marked apart, a card shown without moving either, a resize, a resumed game
// drawn at once, NO_COLOR, TERM=dumb, and the terminal given back on every way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run_call.h"
#include "test_files.h"

namespace tombala::testing {
namespace {

bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n = 0; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

const std::string BLOCK = "\u2588";

// Rows of the screen that hold a block of the large digits.
int digitRows(const std::string& screen) {
  int rows = 0;
  for (const std::string& line : lines(screen)) rows += line.find(BLOCK) != std::string::npos;
  return rows;
}

// A tmux server of the test's own, with one window of `width` x `height` running `command`
// in a UTF-8 locale, which prints BEFORE first and EXIT=<status> when it ends. Its socket is
// in the scratch folder (TMPDIR), whose cleanup ends a server that a killed test left, unless
// that path is too long for a socket; then it is in tmux's own folder.
class Tmux {
 public:
  Tmux(const std::string& command, int width, int height) : socket_(socketOption(++servers_)) {
    run("-f /dev/null new-session -d -s game -x " + std::to_string(width) + " -y " +
        std::to_string(height) + " 'echo BEFORE; " + command + "; echo EXIT=$?; sleep 60'");
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  // Ends a caller still running with SIGTERM and waits for its EXIT= line before the server
  // goes: the hangup of a closing terminal sends SIGHUP and SIGCONT, and a program that gets
  // them while it is exiting may never end (the sanitizers' leak check stops its own threads
  // at exit, and a SIGCONT then leaves it spinning, a core lost for the rest of the run).
  ~Tmux() {
    if (screen().find("EXIT=") == std::string::npos) {
      if (const pid_t caller = callerPid(); caller > 0) ::kill(caller, SIGTERM);
      waitFor("EXIT=");
    }
    run("kill-server");
  }

  void keys(const std::string& keys) const { run("send-keys -t game " + keys); }
  void resize(int width, int height) const {
    run("resize-window -t game -x " + std::to_string(width) + " -y " + std::to_string(height));
  }
  // Sends `signal` to the caller, the one child of the pane's shell.
  void signal(int number) const {
    const pid_t caller = callerPid();
    ASSERT_GT(caller, 0) << "no caller under the pane's shell";
    ::kill(caller, number);
  }

  // The visible screen; with `attributes`, the terminal codes of bold, reverse and so on.
  std::string screen(bool attributes = false) const {
    return commandOutput("tmux " + socket_ + " capture-pane -p " + (attributes ? "-e " : "") +
                         "-t game");
  }

  // The screen once it shows `text` and has stopped changing (a big screen may reach tmux in
  // more than one write), or after ten seconds.
  std::string waitFor(const std::string& text, bool attributes = false) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string shown = screen(attributes);
    std::string before;
    while ((shown.find(text) == std::string::npos || shown != before) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      before = shown;
      shown = screen(attributes);
    }
    return shown;
  }

 private:
  // The one child of the pane's shell (the caller while it runs), or 0 when there is none.
  pid_t callerPid() const {
    const std::string shell =
        commandOutput("tmux " + socket_ + " display -p -t game '#{pane_pid}'");
    const std::string pid = shell.substr(0, shell.find('\n'));
    std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
    long child = 0;
    return children >> child ? static_cast<pid_t>(child) : 0;
  }

  void run(const std::string& arguments) const {
    const std::string command = "tmux " + socket_ + " " + arguments + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && arguments != "kill-server") {
      ADD_FAILURE() << "failed: " << command;
    }
  }

  // tmux's option naming the socket of server `number` of this process.
  static std::string socketOption(int number) {
    const std::string name = "tmux-" + std::to_string(getpid()) + "-" + std::to_string(number);
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    return path.size() < 100 ? "-S " + path : "-L tombala-call-test-" + name;  // of 108 bytes
  }

  // Each window its own server: one being killed never takes the next one's socket.
  static inline int servers_ = 0;
  std::string socket_;
};

class CallTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (apt-get install tmux); skipping";
  }
  std::string game(const std::string& environment,
                   const std::string& arguments = "--seed 7 --log game.log") const {
    return "cd " + folder.path().string() + " && LC_ALL=C.UTF-8 " + environment + " " +
           callProgram() + " " + arguments + " " + dataFile("seed-0-40-cards.txt").string();
  }
  // Presses Enter `calls` times, each once the screen shows the call before.
  static std::string call(const Tmux& tmux, int calls, bool attributes = false) {
    std::string screen = tmux.waitFor("Enter: next number");
    for (int i = 1; i <= calls; ++i) {
      tmux.keys("Enter");
      screen = tmux.waitFor("Call " + std::to_string(i) + " of 90", attributes);
    }
    return screen;
  }

  ScratchDir folder;
};

// Seed 7 calls 15, 73, 51, 30, 65, 69, 82 first.
TEST_F(CallTerminalTest, EachSizeShowsTheNumberLargeTheCallsBeforeAndTheMarkedBoard) {
  const struct {
    int width;
    int height;
    int digitRows;  // at least
  } sizes[] = {{80, 24, 5}, {120, 45, 15}, {200, 60, 15}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const ScratchDir run;
    const Tmux tmux("cd " + run.path().string() + " && LC_ALL=C.UTF-8 NO_COLOR=1 " + callProgram() +
                        " --seed 7 --log game.log " + dataFile("seed-0-40-cards.txt").string(),
                    size.width, size.height);
    const std::string screen = call(tmux, 7);
    const std::vector<std::string> rows = lines(screen);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().rfind("Call 7 of 90: 82   before: 69 65 30 51 73", 0), 0U) << screen;
    EXPECT_GE(digitRows(screen), size.digitRows) << screen;
    for (const char* board : {"   10   20  [30]  40   50   60   70   80",
                              "   5  [15]  25   35   45   55  [65]  75   85",
                              "   9   19   29   39   49   59  [69]  79   89"}) {
      EXPECT_NE(screen.find(board), std::string::npos) << board << "\nnot on:\n" << screen;
    }
    EXPECT_NE(screen.find("Enter: next number (help lists the commands) >"), std::string::npos);
    // The latest call is in reverse video, the calls before it in bold alone.
    const std::string marked = tmux.screen(true);
    EXPECT_NE(marked.find("\x1b[1;7m[82]"), std::string::npos) << marked;
    EXPECT_NE(marked.find("\x1b[1m[69]"), std::string::npos) << marked;

    // A card shows in its panel; the number and the board stay where they were.
    tmux.keys("'check 3' Enter");
    const std::string checked = tmux.waitFor("Card 3 (set ");
    EXPECT_EQ(digitRows(checked), digitRows(screen)) << checked;
    EXPECT_EQ(lines(checked).front(), rows.front());
    EXPECT_NE(checked.find("   5  [15]  25   35   45   55  [65]  75   85"), std::string::npos)
        << checked;
    tmux.keys("Enter");  // closes the panel, calls nothing
    // Help shows every command, the last included, with the number and the board kept: at
    // 80 x 24 it takes the prizes' rows while it is open.
    tmux.keys("help Enter");
    const std::string help = tmux.waitFor("(Enter closes this panel)");
    for (const char* line :
         {"Call 7 of 90: 82", "play LIST", "scores", "quit       save and end the night",
          "   5  [15]  25   35   45   55  [65]  75   85"}) {
      EXPECT_NE(help.find(line), std::string::npos) << line << "\nnot on:\n" << help;
    }
    EXPECT_EQ(digitRows(help), digitRows(screen)) << help;
  }
}

// The screen in Turkish at 80 x 24, with only C.UTF-8 for a locale: the count, the calls before,
// the prize banner, a card's panel and the prompt; the numbers and the board as in English.
TEST_F(CallTerminalTest, TheScreenSpeaksTurkish) {
  const Tmux tmux("cd " + folder.path().string() + " && LC_ALL=C.UTF-8 NO_COLOR=1 " +
                      callProgram() + " --lang tr --seed 7 --log game.log " +
                      dataFile("seed-1-40-cards.txt").string(),
                  80, 24);
  tmux.waitFor("Enter: s\u0131radaki say\u0131 (komutlar\u0131 yard\u0131m listeler) >");
  std::string screen;
  for (int i = 1; i <= 27; ++i) {
    tmux.keys("Enter");
    screen = tmux.waitFor("\u00c7ekili\u015f " + std::to_string(i) + " / 90");
  }
  const std::vector<std::string> rows = lines(screen);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().rfind("\u00c7ekili\u015f 27 / 90: 64   \u00f6ncekiler: 34 56 52 54 49", 0),
            0U)
      << screen;
  EXPECT_GE(digitRows(screen), 5) << screen;
  EXPECT_NE(screen.find("   4   14   24  [34]  44  [54] [64]  74   84"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("Birinci \u00e7inko: Kart 17 (tak\u0131m 229V77), \u00e7ekili\u015f 27"),
            std::string::npos)
      << screen;
  tmux.keys("'KONTROL 17' Enter");  // a Turkish word, in Turkish capitals
  const std::string checked = tmux.waitFor("Kart 17 (tak\u0131m 229V77), oyunda");
  EXPECT_NE(checked.find("s\u0131ra tamam"), std::string::npos) << checked;
  EXPECT_NE(checked.find("4 eksik"), std::string::npos) << checked;
}

TEST_F(CallTerminalTest, TheColoursMarkTheLatestCallApartAndAResizeRedraws) {
  const Tmux tmux(game(""), 80, 24);
  const std::string small = call(tmux, 2);
  const std::string marked = tmux.screen(true);
  // The latest call (73) has its own colour and underline; the one before (15) another.
  EXPECT_NE(marked.find("\x1b[1;4m\x1b[30m\x1b[43m 73 "), std::string::npos) << marked;
  EXPECT_NE(marked.find("\x1b[1m\x1b[30m\x1b[42m 15 "), std::string::npos) << marked;
  EXPECT_EQ(marked.find("[15]"), std::string::npos);
  tmux.resize(200, 60);
  std::string large = tmux.screen();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (digitRows(large) <= digitRows(small) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    large = tmux.screen();
  }
  EXPECT_GE(digitRows(large), 15) << large;
  // Nothing of the grown screen stays behind on the normal one.
  tmux.keys("quit Enter");
  const std::string after = tmux.waitFor("EXIT=");
  EXPECT_EQ(after.rfind("BEFORE\nThe game is saved in 'game.log'.", 0), 0U) << after;
  EXPECT_EQ(digitRows(after), 0);
}

TEST_F(CallTerminalTest, AResumedGameShowsItsLastNumberAtOnce) {
  ASSERT_EQ(runCall({"--seed", "7", "--log", "game.log", dataFile("seed-0-40-cards.txt")},
                    "\n\n\nquit\n", folder.path())
                .status,
            0);
  const Tmux tmux("cd " + folder.path().string() + " && LC_ALL=C.UTF-8 NO_COLOR=1 " +
                      callProgram() + " --resume game.log",
                  80, 24);
  const std::string screen = tmux.waitFor("Call 3 of 90: 51");
  EXPECT_EQ(lines(screen).front().rfind("Call 3 of 90: 51   before: 73 15", 0), 0U) << screen;
  EXPECT_GE(digitRows(screen), 5) << screen;
  EXPECT_NE(screen.find("Resumed from 'game.log'."), std::string::npos) << screen;
}

// Seed 7 every 2 s at 80 x 24: the game opens paused and says that go starts the calls; after
// go the line under the board counts down and the calls come by themselves; pause shows
// paused; the game resumed from its log opens paused again.
TEST_F(CallTerminalTest, TheTimerCountsDownUnderTheBoardAndEveryGameOpensPaused) {
  const std::string paused = "Timer paused: go starts the calls";
  // The timer's line: a row under the board's eleven, beside the number's blocks.
  const auto timerLine = [](const std::string& screen) {
    const std::vector<std::string> rows = lines(screen);
    if (rows.size() <= 13) return std::string();
    const std::string& row = rows[13];
    const std::size_t block = row.rfind(BLOCK);
    const std::size_t text =
        row.find_first_not_of(' ', block == std::string::npos ? 0 : block + BLOCK.size());
    return text == std::string::npos ? std::string() : row.substr(text);
  };
  {
    const Tmux tmux(game("NO_COLOR=1", "--seed 7 --every 2 --log game.log"), 80, 24);
    const std::string opened = tmux.waitFor(paused);
    EXPECT_EQ(timerLine(opened), paused) << opened;
    EXPECT_NE(opened.find("No number called yet"), std::string::npos) << opened;
    EXPECT_NE(opened.find("The timer waits: go starts the calls, a number every 2 s"),
              std::string::npos)
        << opened;
    tmux.keys("go Enter");
    const std::string first = tmux.waitFor("Call 1 of 90: 15");  // by itself, 2 s after go
    EXPECT_EQ(lines(first).front().rfind("Call 1 of 90: 15", 0), 0U) << first;
    const std::string counting = tmux.waitFor("Next number in 1 s");
    EXPECT_EQ(timerLine(counting), "Next number in 1 s") << counting;
    tmux.keys("pause Enter");
    const std::string stopped = tmux.waitFor("The timer is paused: go calls the next number");
    EXPECT_EQ(timerLine(stopped), paused) << stopped;
    tmux.keys("quit Enter");
    tmux.waitFor("EXIT=");
  }
  const Tmux resumed("cd " + folder.path().string() + " && LC_ALL=C.UTF-8 NO_COLOR=1 " +
                         callProgram() + " --resume game.log",
                     80, 24);
  const std::string screen = resumed.waitFor("Resumed from 'game.log'.");
  EXPECT_EQ(timerLine(screen), paused) << screen;
  EXPECT_NE(screen.find("The timer waits: go starts the calls"), std::string::npos) << screen;
}

TEST_F(CallTerminalTest, ADumbTerminalGetsThePlainLines) {
  const Tmux tmux(game("TERM=dumb"), 80, 24);
  tmux.waitFor("Enter: next number (help lists the commands):");
  tmux.keys("Enter");
  const std::string screen = tmux.waitFor("Call 1 of 90: 15");
  EXPECT_NE(screen.find("BEFORE\nGame log: 'game.log'\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Call 1 of 90: 15\n"), std::string::npos) << screen;
  EXPECT_EQ(digitRows(screen), 0);
}

TEST_F(CallTerminalTest, QuitCtrlCAndSigtermGiveTheTerminalBackWithTheHint) {
  const struct {
    const char* how;
    const char* status;
  } endings[] = {{"quit", "EXIT=0"}, {"C-c", "EXIT=0"}, {"TERM", "EXIT=143"}, {"HUP", "EXIT=129"}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    const ScratchDir run;
    const Tmux tmux("cd " + run.path().string() + " && LC_ALL=C.UTF-8 " + callProgram() +
                        " --seed 7 --log game.log",
                    120, 24);
    call(tmux, 1);
    const std::string how = ending.how;
    if (how == "quit") {
      tmux.keys("quit Enter");
    } else if (how == "C-c") {
      tmux.keys("C-c");
    } else {
      tmux.signal(how == "TERM" ? SIGTERM : SIGHUP);
    }
    const std::string screen = tmux.waitFor("EXIT=");
    // The screen as it was before the game, then the hint.
    EXPECT_NE(screen.find("BEFORE\nThe game is saved in 'game.log'. To go on with it: "
                          "tombala-call --resume game.log\n"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find(std::string("\n") + ending.status + "\n"), std::string::npos) << screen;
    EXPECT_EQ(digitRows(screen), 0);
    const std::string log = readFile(run / "game.log");
    EXPECT_EQ(log.substr(log.find("calls\n")), "calls\ncall 15\n");
  }
}

}  // namespace
}  // namespace tombala::testing
