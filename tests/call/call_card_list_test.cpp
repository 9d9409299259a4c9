// tombala-call with lists of cards far beyond the card file: refused at once, on the command
// line with its status 2 and at the prompt with nothing changed, whatever the range spans.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_call.h"
#include "test_files.h"

namespace tombala::testing {
namespace {

class CallCardListTest : public ::testing::Test {
 protected:
  CallRun run(const std::vector<std::string>& arguments, const std::string& input = "") const {
    return runCall(arguments, input, folder.path());
  }

  ScratchDir folder;
  const std::string cards = dataFile("seed-0-40-cards.txt").string();
};

// The test's time limit is the guard: a list spread out card by card takes minutes and
// gigabytes before it ends.
TEST_F(CallCardListTest, AHugeListOnTheCommandLineEndsAtOnceWithStatusTwo) {
  const char* const hint = "\nRun 'tombala-call --help' for the options.\n";
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--numbers", "1,2,3", "--play", "2147483647", cards},
       std::string("Error: --play: there is no card 2147483647: the card file holds 40 cards") +
           hint},
      {{"--numbers", "1,2,3", "--play", "1-300000000", cards},
       std::string("Error: --play: there is no card 300000000: the card file holds 40 cards") +
           hint},
      {{"--numbers", "1,2,3", "--play", "5,1-2147483647,7", cards},
       std::string("Error: --play: there is no card 2147483647: the card file holds 40 cards") +
           hint},
      {{"--log", "a.log", "--play", "1-2147483647", cards},
       std::string("Error: --play: there is no card 2147483647: the card file holds 40 cards") +
           hint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[3]);
    const CallRun result = run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "a.log"));
}

TEST_F(CallCardListTest, AHugeListAtThePromptIsRefusedAndChangesNothing) {
  const CallRun result =
      run({"--manual", "--log", "game.log", cards},
          "play 1-2147483647\ndrop 2147483647\ndrop 1-300000000\nplay 9999999999\n"
          "quit\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string refused = "Nothing changes: there is no card ";
  const std::string answers = refused + "2147483647: the card file holds 40 cards.\n" + refused +
                              "2147483647: the card file holds 40 cards.\n" + refused +
                              "300000000: the card file holds 40 cards.\n" + refused +
                              "9999999999: the card file holds 40 cards.\n";
  EXPECT_NE(result.out.find(answers), std::string::npos) << result.out;
  const std::string log = readFile(folder / "game.log");
  EXPECT_EQ(log.substr(log.find("calls\n")), "calls\n");
}

}  // namespace
}  // namespace tombala::testing
