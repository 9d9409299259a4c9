// tombala-call at a real terminal under tmux: the screen after a few calls shows the number
// large, the count and the marked board, and Ctrl-C saves the game with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

// A tmux server of the test's own, with one 100 x 40 window running `command`.
class Tmux {
 public:
  explicit Tmux(const std::string& command)
      : socket_("tombala-call-test-" + std::to_string(getpid())) {
    run("-f /dev/null new-session -d -s game -x 100 -y 40 '" + command +
        "; echo EXIT=$?; sleep 60'");
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;
  ~Tmux() { run("kill-server"); }

  void keys(const std::string& keys) const { run("send-keys -t game " + keys); }

  // The visible screen; with `attributes`, the terminal codes of bold, reverse and so on.
  std::string screen(bool attributes = false) const {
    return commandOutput("tmux -L " + socket_ + " capture-pane -p " + (attributes ? "-e " : "") +
                         "-t game");
  }

  // The screen once it shows `text`, or after ten seconds.
  std::string waitFor(const std::string& text, bool attributes = false) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string shown = screen(attributes);
    while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      shown = screen(attributes);
    }
    return shown;
  }

 private:
  void run(const std::string& arguments) const {
    const std::string command = "tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && arguments != "kill-server") {
      ADD_FAILURE() << "failed: " << command;
    }
  }

  std::string socket_;
};

class CallTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (apt-get install tmux); skipping";
  }
  std::string game(const std::string& environment) const {
    return "cd " + folder.path().string() + " && " + environment + " " + callProgram() +
           " --seed 7 --log game.log " + dataFile("seed-0-40-cards.txt").string();
  }

  ScratchDir folder;
};

// Seed 7 calls 15, 73 and 51 first.
TEST_F(CallTerminalTest, ScreenShowsTheNumberTheCountAndTheMarkedBoard) {
  const Tmux tmux(game("NO_COLOR=1"));
  tmux.waitFor("Enter: next number");
  tmux.keys("Enter");
  tmux.waitFor("(1 of 90 called)");
  tmux.keys("Enter");
  tmux.waitFor("(2 of 90 called)");
  tmux.keys("Enter");
  const std::string screen = tmux.waitFor("(3 of 90 called)");
  EXPECT_NE(screen.find("Number 51    (3 of 90 called)"), std::string::npos) << screen;
  // 51 in block digits: the top line of 5 and of 1.
  EXPECT_NE(screen.find("  \u2588\u2588\u2588\u2588\u2588\u2588    \u2588\u2588\n"),
            std::string::npos)
      << screen;
  for (const char* row :
       {"     10  20  30  40  50  60  70  80\n", "  1  11  21  31  41 [51] 61  71  81\n",
        "  3  13  23  33  43  53  63 [73] 83\n", "  5 [15] 25  35  45  55  65  75  85\n",
        "                                 90\n"}) {
    EXPECT_NE(screen.find(row), std::string::npos) << row << "\nnot on:\n" << screen;
  }
  EXPECT_EQ(screen.find("Call 3 of 90"), std::string::npos) << "the pipe's line at a terminal";
}

TEST_F(CallTerminalTest, CalledNumbersAreInReverseVideoAndCtrlCSavesTheGame) {
  const Tmux tmux(game(""));
  tmux.waitFor("Enter: next number");
  tmux.keys("Enter");
  const std::string screen = tmux.waitFor("(1 of 90 called)", true);
  EXPECT_NE(screen.find("\x1b[7m 15 "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("[15]"), std::string::npos) << screen;
  tmux.keys("C-c");
  const std::string saved = tmux.waitFor("EXIT=");
  EXPECT_NE(saved.find("The game is saved in game.log. To go on with it: tombala-call --resume "
                       "game.log\nEXIT=0"),
            std::string::npos)
      << saved;
  EXPECT_EQ(readFile(folder / "game.log").substr(readFile(folder / "game.log").find("calls\n")),
            "calls\ncall 15\n");
}

}  // namespace
}  // namespace tombala::testing
