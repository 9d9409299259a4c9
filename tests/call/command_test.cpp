// Reading the prompt's commands: every kind, and the lines that are refused.
#include "command.h"

#include <gtest/gtest.h>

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Command command = parseCommand(c.line, c.manual);
    EXPECT_EQ(command.kind, CommandKind::REFUSED);
    EXPECT_NE(command.message.find(c.hint), std::string::npos) << command.message;
    EXPECT_EQ(command.message.find('\n'), std::string::npos);
  }
}

TEST(CommandTest, HelpNamesTheWayToCall) {
  EXPECT_NE(helpText(false).find("Enter"), std::string::npos);
  EXPECT_NE(helpText(true).find("call number N"), std::string::npos);
  for (const char* command : {"check N", "board", "undo", "help", "quit"}) {
    EXPECT_NE(helpText(true).find(command), std::string::npos) << command;
  }
}

}  // namespace
}  // namespace tombala::call
