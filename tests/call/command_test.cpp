// Reading the prompt's commands: every kind, and the lines that are refused.
#include "command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tombala::call {
namespace {

TEST(CommandTest, ReadsEveryCommand) {
  const struct {
    const char* line;
    bool manual;
    CommandKind kind;
    int number;
  } cases[] = {
      {"", false, CommandKind::NEXT, 0},           {"  \r", false, CommandKind::NEXT, 0},
      {"board", false, CommandKind::BOARD, 0},     {" BOARD \r", true, CommandKind::BOARD, 0},
      {"undo", false, CommandKind::UNDO, 0},       {"help", true, CommandKind::HELP, 0},
      {"Quit", false, CommandKind::QUIT, 0},       {"check 17", false, CommandKind::CHECK, 17},
      {"check   3 ", true, CommandKind::CHECK, 3}, {"1", true, CommandKind::NUMBER, 1},
      {" 90\r", true, CommandKind::NUMBER, 90},    {"07", true, CommandKind::NUMBER, 7},
      {"check 007", false, CommandKind::CHECK, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Command command = parseCommand(c.line, c.manual);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.number, c.number);
    EXPECT_EQ(command.message, "");
  }
}

TEST(CommandTest, RefusesWithAHint) {
  const struct {
    const char* line;
    bool manual;
    const char* hint;  // a part of the message
  } cases[] = {
      {"foo", false, "Unknown command 'foo'; help lists the commands."},
      {"foo", true, "'foo' is not a number from 1 to 90 nor a command"},
      {"17", false, "press Enter for the next one"},
      {"", true, "Type the number drawn from the bag"},
      {"0", true, "'0' is not a number from 1 to 90; type it again."},
      {"91", true, "'91' is not a number from 1 to 90"},
      {"-5", true, "'-5' is not a number from 1 to 90"},
      {"99999999999999999999", true, "'99999999999999999999' is not a number"},
      {"4x", true, "'4x' is not a number from 1 to 90 nor a command"},
      {"check", false, "check needs a card number, for example: check 17"},
      {"check 0", false, "check needs a card number"},
      {"check x", false, "check needs a card number"},
      {"board 2", false, "board takes nothing after it."},
      {"\x1b[A", false, "Unknown command '\\x1b[A'"},
      {"check 99999999999", false, "check needs a card number"},
      {"play", false, "play needs a list of cards, for example: play 1-20,25"},
      {"drop 1, 2", true, "drop needs a list of cards"},
      {"abcdefghijklmnopqrstuvwxyz", false, "Unknown command 'abcdefghijklmnopqrst'...;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Command command = parseCommand(c.line, c.manual);
    EXPECT_EQ(command.kind, CommandKind::REFUSED);
    EXPECT_NE(command.message.find(c.hint), std::string::npos) << command.message;
    EXPECT_EQ(command.message.find('\n'), std::string::npos);
  }
}

TEST(CommandTest, PlayAndDropKeepTheirListForTheFile) {
  for (const bool manual : {false, true}) {
    const Command play = parseCommand(" PLAY 1-20,25 ", manual);
    EXPECT_EQ(play.kind, CommandKind::PLAY);
    EXPECT_EQ(play.list, "1-20,25");
    const Command drop = parseCommand("drop 99x", manual);  // read against the file later
    EXPECT_EQ(drop.kind, CommandKind::DROP);
    EXPECT_EQ(drop.list, "99x");
  }
}

TEST(CommandTest, HelpListsWhatCanBeDoneNow) {
  const auto lists = [](const std::vector<std::string>& lines, std::string_view command) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(command); });
  };
  const struct {
    bool manual;
    bool over;
    const char* call;  // how a number is called, or nothing once the game is over
  } cases[] = {
      {false, false, "Enter"}, {true, false, "N "}, {false, true, nullptr}, {true, true, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << ", over " << c.over);
    const std::vector<std::string> lines = helpLines(c.manual, c.over);
    EXPECT_EQ(lists(lines, "Enter"), c.call != nullptr && !c.manual);
    EXPECT_EQ(lists(lines, "N "), c.call != nullptr && c.manual);
    for (const char* command :
         {"check N", "play LIST", "drop LIST", "board", "undo", "help", "quit"}) {
      EXPECT_TRUE(lists(lines, command)) << command;
    }
    for (const std::string& line : lines) EXPECT_LE(line.size(), 36U) << line;
  }
  const std::vector<std::string> over = helpLines(false, true);
  const auto undo = std::find_if(over.begin(), over.end(),
                                 [](const std::string& line) { return line.starts_with("undo"); });
  ASSERT_NE(undo, over.end());
  EXPECT_NE(undo->find("reopen"), std::string::npos);
}

// next with or without its list of prizes (read against the kinds only by the session), and
// scores; in a manual game as in a drawn one.
TEST(CommandTest, ReadsTheNightsCommands) {
  const struct {
    const char* line;
    CommandKind kind;
    const char* list;
    const char* hint;  // a part of the message of a refusal
  } cases[] = {
      {"next", CommandKind::NEXT_GAME, "", ""},
      {" NEXT  corners,tombala\r", CommandKind::NEXT_GAME, "corners,tombala", ""},
      {"next x", CommandKind::NEXT_GAME, "x", ""},
      {"scores", CommandKind::SCORES, "", ""},
      {"Scores ", CommandKind::SCORES, "", ""},
      {"next a, b", CommandKind::REFUSED, "", "next takes one list of prizes"},
      {"scores 2", CommandKind::REFUSED, "", "scores takes nothing after it."},
      {"nextgame", CommandKind::REFUSED, "", "nextgame"},
  };
  for (const bool manual : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.line) + (manual ? " manual" : ""));
      const Command command = parseCommand(c.line, manual);
      EXPECT_EQ(command.kind, c.kind);
      EXPECT_EQ(command.list, c.list);
      EXPECT_NE(command.message.find(c.hint), std::string::npos) << command.message;
    }
  }
}

}  // namespace
}  // namespace tombala::call
