// The game log: its text read back, a cut or damaged last line dropped, anything else damaged
// refused, and the writer's files.
#include "game_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shuffle.h"
#include "test_files.h"

namespace tombala::call {
namespace {

const LogHeader SEEDED{"1.0.0", "/tmp/cards.txt", "K7Q2XM", Mode::SEED, 7};

// The log of a seed 7 game with `events`.
std::string logText(const std::vector<LogEvent>& events, const LogHeader& header = SEEDED) {
  std::string text = formatHeader(header);
  for (const LogEvent& event : events) text += formatEvent(event);
  return text;
}

// Seed 7 calls 15, 73, 51, 30 first.
const std::vector<LogEvent> EVENTS = {{15}, {73}, {0}, {73}, {51}};

TEST(GameLogTest, ReadsBackWhatWasWritten) {
  for (const LogHeader& header :
       {SEEDED, LogHeader{"1.0.0", "", "", Mode::MANUAL, 0},
        LogHeader{"1.0.0", "/a b/c.txt", "222222", Mode::RANDOM, 18446744073709551615U}}) {
    SCOPED_TRACE(formatHeader(header));
    const CallOrder order = callOrder(header.seed);
    const std::vector<LogEvent> events =
        header.mode == Mode::MANUAL
            ? std::vector<LogEvent>{{90}, {0}, {1}}
            : std::vector<LogEvent>{{order[0]}, {order[1]}, {0}, {order[1]}};
    const std::string text = logText(events, header);
    const GameLogRead read = readGameLog(text, "game.log");
    ASSERT_TRUE(read.contents) << read.error;
    EXPECT_EQ(read.contents->header, header);
    EXPECT_EQ(read.contents->events, events);
    EXPECT_EQ(read.contents->goodLength, text.size());
    EXPECT_EQ(read.contents->dropped, "");
  }
}

TEST(GameLogTest, DropsACutOrDamagedLastLine) {
  const std::string good = logText(EVENTS);
  const struct {
    const char* tail;
    const char* dropped;
  } cases[] = {
      {"call 3", "line 12 'call 3' was cut off"},
      {"ca", "line 12 'ca' was cut off"},
      {"undo", "line 12 'undo' was cut off"},
      {"call 3x\n", "line 12 'call 3x' is damaged"},
      {"\n", "line 12 '' is damaged"},
      {"\x01\x02", "line 12 '\\x01\\x02' was cut off"},
      {"call \xc2\x9b"
       "2J",
       "line 12 'call \\xc2\\x9b2J' was cut off"},  // a C1 control: CSI
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const GameLogRead read = readGameLog(good + c.tail, "game.log");
    ASSERT_TRUE(read.contents) << read.error;
    EXPECT_EQ(read.contents->events, EVENTS);
    EXPECT_EQ(read.contents->goodLength, good.size());
    EXPECT_EQ(read.contents->dropped, c.dropped);
  }
}

TEST(GameLogTest, RefusesAnythingElseDamaged) {
  const std::string header = formatHeader(SEEDED);
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "game.log:1: the header ends early"},
      {"hello\n", "game.log:1: not a tombala-call game log"},
      {header.substr(0, 40), "game.log:3: the header line is cut off"},
      {header.substr(0, header.size() - 6), "game.log:6: the header ends early"},
      {"# tombala-call game log\nversion 1\ncards x\nset none\nmode manual\ncalls\n",
       "game.log:4: the header names a card file without a set code"},
      {"# tombala-call game log\nversion 1\ncards none\nset none\nmode seed -1\ncalls\n",
       "game.log:5: the mode is not 'seed N', 'random N' or 'manual'"},
      {"# tombala-call game log\nversion 1\nset none\ncards none\nmode manual\ncalls\n",
       "game.log:3: expected the header line 'cards ...'"},
      {header + "call 15\ncall x\ncall 73\n", "game.log:8: damaged line"},
      {header + "call 15\n\ncall 73\n", "game.log:8: damaged line"},
      {header + "call 73\n", "game.log:7: call 1 of this game is 15, not 73"},
      {header + "call 15\nundo\nundo\n", "game.log:9: undo with no call to take back"},
      {header + "call 15\ncall 15\n", "game.log:8: 15 is called twice"},
      {header + "call 015\ncall 73\n", "game.log:7: damaged line"},
      {logText({}, {"1", "", "", Mode::MANUAL, 0}) + "call 5\ncall 5\n",
       "game.log:8: 5 is called twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const GameLogRead read = readGameLog(c.text, "game.log");
    EXPECT_FALSE(read.contents);
    EXPECT_EQ(read.error.substr(0, std::string(c.error).size()), c.error) << read.error;
  }
}

TEST(GameLogTest, AcceptsTheWholeSeededOrder) {
  std::vector<LogEvent> events;
  for (const int number : callOrder(7)) events.push_back({number});
  const GameLogRead read = readGameLog(logText(events), "game.log");
  ASSERT_TRUE(read.contents) << read.error;
  EXPECT_EQ(read.contents->events.size(), 90U);
}

TEST(GameLogWriterTest, WritesEveryEventAndNeverReplacesAFile) {
  const testing::ScratchDir folder;
  const std::string path = folder / "game.log";
  std::string error;
  {
    auto writer = GameLogWriter::create(path, SEEDED, error);
    ASSERT_TRUE(writer) << error;
    for (const LogEvent& event : EVENTS) ASSERT_TRUE(writer->write(event, error)) << error;
  }
  EXPECT_EQ(testing::readFile(path), logText(EVENTS));
  EXPECT_FALSE(GameLogWriter::create(path, SEEDED, error));
  EXPECT_EQ(error, "cannot create the game log '" + path + "': File exists");
  EXPECT_EQ(testing::readFile(path), logText(EVENTS));
  EXPECT_FALSE(GameLogWriter::create((folder / "missing/game.log").string(), SEEDED, error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos);
}

TEST(GameLogWriterTest, ResumingCutsTheDamagedLineAway) {
  const testing::ScratchDir folder;
  const std::string path = folder / "game.log";
  const std::string good = logText({{15}, {73}});
  {
    std::string error;
    auto writer = GameLogWriter::create(path, SEEDED, error);
    ASSERT_TRUE(writer && writer->write({15}, error) && writer->write({73}, error));
  }
  std::filesystem::resize_file(path, good.size() + 3);  // a cut write: "cal"... here zeros
  std::string error;
  {
    auto writer = GameLogWriter::resume(path, good.size(), error);
    ASSERT_TRUE(writer) << error;
    ASSERT_TRUE(writer->write({51}, error)) << error;
  }
  EXPECT_EQ(testing::readFile(path), logText({{15}, {73}, {51}}));
  EXPECT_FALSE(GameLogWriter::resume((folder / "none.log").string(), 0, error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace tombala::call
