// tombala-call --report run as a host runs it: the record of a night played through a pipe, of a
// night still being played on its log, and the refusals, each leaving the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "call_test_data.h"
#include "run_call.h"
#include "test_files.h"

namespace tombala::testing {
namespace {

namespace fs = std::filesystem;

// Card 1 and card 3 share their top row; card 2 and card 3 their two lower rows.
const std::vector<cardfile::Card> THREE_CARDS = {
    makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}),
    makeCard({{2, 12, 22, 32, 42}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}),
    makeCard({{1, 11, 21, 31, 41}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}})};

// Game 1 for the default prizes: the top rows of cards 1 and 3 with call 5 (41), card 1's
// middle row with call 10 (85), its last row with call 15 (58, after 7 was taken back); game
// 2 for corners and Tombala: card 2's corners with call 4 (59), all its numbers with call 15
// (34).
const std::string TWO_GAMES =
    "1\n11\n21\n31\n41\n45\n55\n65\n75\n85\n3\n13\n23\n33\n7\nundo\n58\n"
    "next corners,tombala\n"
    "2\n42\n4\n59\n12\n22\n32\n46\n56\n66\n76\n86\n14\n24\n34\nquit\n";

// Counts line breaks, so a last line that is still being written is not counted until it is ended.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The set code that the log's header names.
std::string setOf(const std::string& log) {
  // The line break in front ties the match to the start of a line, so the word elsewhere in the
  // header does not count.
  const std::size_t at = log.find("\nset ");
  // The 5 passes the line break and 'set ', and the search for the end starts one further on so as
  // not to find the same break again. In '\nset K7Q2XM\n' with at 0, the end is at 11 and the
  // length 11 - 0 - 5 = 6.
  return at == std::string::npos ? "" : log.substr(at + 5, log.find('\n', at + 1) - at - 5);
}

// Runs the program in a scratch folder that already holds the three cards, so the bare file names
// in the arguments and in the expected messages mean files in that folder. GoogleTest makes a new
// fixture for each test, and with it a new folder, so no log is carried from one test to another.
class ReportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(folder / "cards.txt") << cardFileText(THREE_CARDS); }
  // The input is what the host types, one entry a line; a report needs none.
  CallRun run(const std::vector<std::string>& arguments, const std::string& input = "") const {
    return runCall(arguments, input, folder.path());
  }
  std::string read(const std::string& name) const { return readFile(folder / name); }

  ScratchDir folder;
};

TEST_F(ReportProgramTest, TheRecordOfANightOfTwoGames) {
  // The night is played by the program itself, so the report is checked against a log as the
  // program writes it and not against one made by hand.
  const CallRun night = run({"--manual", "--log", "night.log", "cards.txt"}, TWO_GAMES);
  ASSERT_EQ(night.status, 0) << night.err;
  const std::string log = read("night.log");
  const std::string set = setOf(log);
  // setOf gives an empty text when the header has no set line. The code goes into the expected
  // reports, so it is checked before they are built.
  ASSERT_EQ(set.size(), 6U) << log;
  const struct {
    std::vector<std::string> arguments;
    // The whole output, to the last line break. A number taken back does not count as a call: 58
    // is the 17th line typed, after 7 and undo, but it is call 15.
    std::string out;
  } cases[] = {
      {{"--report", "night.log"},
       "The night's record: 2 games on 3 cards (set " + set +
           ").\n\n"
           "Game 1, numbers from a bag: First \u00e7inko, Second \u00e7inko, Tombala.\n"
           "  Over after 15 calls.\n"
           "  First \u00e7inko: Card 1, Card 3, call 5 (41)\n"
           "  Second \u00e7inko: Card 1, call 10 (85)\n"
           "  Tombala: Card 1, call 15 (58)\n\n"
           "Game 2, numbers from a bag: Corners, Tombala.\n"
           "  Over after 15 calls.\n"
           "  Corners: Card 2, call 4 (59)\n"
           "  Tombala: Card 2, call 15 (34)\n\n"
           "The night's scores after 2 games:\n"
           "Card 1: First \u00e7inko in game 1, Second \u00e7inko in game 1, Tombala in game 1\n"
           "Card 2: Corners in game 2, Tombala in game 2\n"
           "Card 3: First \u00e7inko in game 1\n"},
      {{"--report", "night.log", "--lang", "tr", "--format", "text"},
       "Gecenin kayd\u0131: 3 kart \u00fczerinde 2 oyun (tak\u0131m " + set +
           ").\n\n"
           "1. oyun, torbadan \u00e7ekilen say\u0131lar: Birinci \u00e7inko, \u0130kinci "
           "\u00e7inko, Tombala.\n"
           "  15 \u00e7ekili\u015f sonunda bitti.\n"
           "  Birinci \u00e7inko: Kart 1, Kart 3, \u00e7ekili\u015f 5 (41)\n"
           "  \u0130kinci \u00e7inko: Kart 1, \u00e7ekili\u015f 10 (85)\n"
           "  Tombala: Kart 1, \u00e7ekili\u015f 15 (58)\n\n"
           "2. oyun, torbadan \u00e7ekilen say\u0131lar: K\u00f6\u015feler, Tombala.\n"
           "  15 \u00e7ekili\u015f sonunda bitti.\n"
           "  K\u00f6\u015feler: Kart 2, \u00e7ekili\u015f 4 (59)\n"
           "  Tombala: Kart 2, \u00e7ekili\u015f 15 (34)\n\n"
           "2 oyun sonunda gecenin puanlar\u0131:\n"
           "Kart 1: 1. oyunda Birinci \u00e7inko, 1. oyunda \u0130kinci \u00e7inko, 1. oyunda "
           "Tombala\n"
           "Kart 2: 2. oyunda K\u00f6\u015feler, 2. oyunda Tombala\n"
           "Kart 3: 1. oyunda Birinci \u00e7inko\n"},
      {{"--report", "night.log", "--format", "csv"},
       "game,place,kind,card,name,call,amount\r\n"
       "1,1,first-cinko,1,,5,\r\n"
       "1,1,first-cinko,3,,5,\r\n"
       "1,2,second-cinko,1,,10,\r\n"
       "1,3,tombala,1,,15,\r\n"
       "2,1,corners,2,,4,\r\n"
       "2,2,tombala,2,,15,\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const CallRun report = run(c.arguments);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.err, "");
    EXPECT_EQ(report.out, c.out);
    // Reading must leave the log byte for byte as the night left it, whatever the format.
    EXPECT_EQ(read("night.log"), log);
  }
}

// The caller holds its log locked and goes on writing it; the report reads it beside it.
TEST_F(ReportProgramTest, TheRecordOfANightStillBeingPlayed) {
  // This caller stays alive while the report runs as a second process on the same log.
  RunningCall game({"--manual", "--log", "night.log", "cards.txt"}, folder.path());
  // The header's eight lines and one line a call.
  const auto waitForLines = [&](std::size_t lines) {
    // A steady clock is not moved by changes to the time of day. The twenty seconds only bound a
    // failing run, as the loop ends as soon as the lines are there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lineCount(read("night.log")) < lines && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reads the log once more, so lines that came in just as the time ran out still count.
    return lineCount(read("night.log")) >= lines;
  };
  game.type("1\n11\n21\n31\n41\n45\n");
  // Typing returns before the caller has written its log, so a report started at once could see
  // fewer calls. Eight header lines and six calls make 14.
  ASSERT_TRUE(waitForLines(8 + 6)) << read("night.log");
  // Taken once the log is quiet, with no more numbers typed, so any difference after the report
  // would be the report's doing.
  const std::string log = read("night.log");
  const CallRun report = run({"--report", "night.log"});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.err, "");
  // Call 5 completed the top row of cards 1 and 3, and the sixth number, 45, completes nothing, so
  // two prizes are still open. Card 2 has neither a prize nor a bogey and is missing from the
  // scores.
  EXPECT_EQ(report.out,
            "The night's record: 1 game on 3 cards (set " + setOf(log) +
                ").\n\n"
                "Game 1, numbers from a bag: First \u00e7inko, Second \u00e7inko, Tombala.\n"
                "  Still being played: 6 calls so far.\n"
                "  First \u00e7inko: Card 1, Card 3, call 5 (41)\n"
                "  Still open: Second \u00e7inko, Tombala.\n\n"
                "The night's scores so far:\n"
                "Card 1: First \u00e7inko in game 1\n"
                "Card 3: First \u00e7inko in game 1\n");
  EXPECT_EQ(read("night.log"), log);
  // The game goes on with its log.
  game.type("55\n");
  ASSERT_TRUE(waitForLines(8 + 7));
  // The caller's next line follows straight on the earlier ones, so the report has neither cut the
  // log short nor kept the caller from writing to it.
  EXPECT_EQ(read("night.log"), log + "call 55\n");
  game.type("quit\n");
}

TEST_F(ReportProgramTest, WhatIsNoLogOfThisVersionIsRefusedAndLeftAsItWas) {
  const CallRun night = run({"--manual", "--log", "night.log", "cards.txt"}, TWO_GAMES);
  ASSERT_EQ(night.status, 0) << night.err;
  const std::string log = read("night.log");
  std::string newer = log;
  // 13 is the length of 'version 1.0.0', which must be the version the program writes. If the text
  // is not found, replace throws std::out_of_range, so the two have to be changed together.
  newer.replace(newer.find("version 1.0.0"), 13, "version 9.0.0");
  // A newer version's line this one does not know, after the header.
  newer += "name 17 Ay\u015fe\n";
  std::ofstream(folder / "newer.log") << newer;
  std::ofstream(folder / "notes.txt") << "# tombala-call game notes\ncall 5\n";
  // The damaged line comes right after a whole log, so the refusal must give the log's line count
  // plus one.
  std::ofstream(folder / "damaged.log") << log + "call 91\n";
  // Good cards, but card 3 is left out and the other two change places, which makes a different
  // file and so a different set.
  std::ofstream(folder / "other-cards.txt") << cardFileText({THREE_CARDS[1], THREE_CARDS[0]});
  fs::create_directory(folder / "folder");
  // The newer log is refused for its version only while the program is not 9.0.0 itself. The
  // std::string makes this a comparison of texts and not of pointers.
  ASSERT_NE(TOMBALA_VERSION, std::string("9.0.0"));
  const std::string set = setOf(log);
  // The refusal prints the card file's path in full with links resolved, so the expected path is
  // resolved the same way. The scratch folder may itself lie behind a link.
  const std::string cards = fs::canonical(folder / "cards.txt").string();
  const struct {
    std::vector<std::string> arguments;
    // 1 where a file cannot be reported on, 2 where the options do not fit together or have a bad
    // value; the latter add the line that points to --help.
    int status;
    std::string err;
  } cases[] = {
      {{"--report", "notes.txt"}, 1, "Error: notes.txt:1: not a tombala-call game log\n"},
      {{"--report", "newer.log"},
       1,
       "Error: 'newer.log' was written by tombala-call 9.0.0, newer than this one (" +
           std::string(TOMBALA_VERSION) + "); report it with that version\n"},
      {{"--report", "damaged.log"},
       1,
       "Error: damaged.log:" + std::to_string(lineCount(log) + 1) +
           ": damaged line 'call 91'; the log cannot be trusted\n"},
      {{"--report", "missing.log"},
       1,
       "Error: cannot open the game log 'missing.log': No such file or directory\n"},
      {{"--report", "folder"}, 1, "Error: 'folder' is a folder, not a game log\n"},
      {{"--report", "night.log", "--format", "xml"},
       2,
       "Error: --format: 'xml' is not text, csv or json\n"
       "Run 'tombala-call --help' for the options.\n"},
      {{"--format", "csv"},
       2,
       "Error: --format requires --report\nRun 'tombala-call --help' for the options.\n"},
      {{"--report", "night.log", "--seed", "7"},
       2,
       "Error: --report excludes --seed\nRun 'tombala-call --help' for the options.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const CallRun report = run(c.arguments);
    EXPECT_EQ(report.status, c.status);
    // A refused report leaves standard output empty, so a host who sends it to a file gets no half
    // record there. The reason goes to standard error.
    EXPECT_EQ(report.out, "");
    EXPECT_EQ(report.err, c.err);
  }
  // Cards of another set: that set's code, which only its file's hash gives, then the header's.
  const CallRun otherCards = run({"--report", "night.log", "other-cards.txt"});
  EXPECT_EQ(otherCards.status, 1);
  EXPECT_EQ(otherCards.out, "");
  // The other set's code is not known to the test, so the message is compared by its start and its
  // end, on either side of that code.
  EXPECT_TRUE(otherCards.err.starts_with("Error: the card file 'other-cards.txt' is set "))
      << otherCards.err;
  EXPECT_TRUE(otherCards.err.ends_with(", but the game in 'night.log' was played with set " + set +
                                       " ('" + cards +
                                       "'); give that card file: tombala-call --report "
                                       "night.log CARDS\n"))
      << otherCards.err;
  // After all the refusals, the four logs still hold what was written to them, the damaged line
  // included.
  EXPECT_EQ(read("night.log"), log);
  EXPECT_EQ(read("newer.log"), newer);
  EXPECT_EQ(read("notes.txt"), "# tombala-call game notes\ncall 5\n");
  EXPECT_EQ(read("damaged.log"), log + "call 91\n");
}

}  // namespace
}  // namespace tombala::testing
