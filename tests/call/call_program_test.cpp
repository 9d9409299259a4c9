// tombala-call run as a host runs it through a pipe: whole seeded games against the reference
// orders and prizes, refused commands and numbers, the claim check, and games killed part way
// and resumed from their log.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "call_test_data.h"
#include "card_file.h"
#include "http_client.h"
#include "loopback_port.h"
#include "run_call.h"
#include "shell_mistakes.h"
#include "test_files.h"

namespace tombala::testing {
namespace {

namespace fs = std::filesystem;

// The header of a new game without --play or --serve: the title, version, cards, set, mode,
// game and lang lines and "calls".
constexpr std::size_t HEADER_LINES = 8;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::string repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

std::string capitalised(const std::string& prize) {
  return prize == "first \u00e7inko"    ? "First \u00e7inko"
         : prize == "second \u00e7inko" ? "Second \u00e7inko"
                                        : prize;
}

// "Card 6, Card 8" for positions {6, 8}.
std::string cardList(const std::vector<int>& cards) {
  std::string text;
  for (const int card : cards) text += (text.empty() ? "Card " : ", Card ") + std::to_string(card);
  return text;
}

// A log without the line of its game's name, which every new log draws anew.
std::string unnamed(const std::string& log) {
  return std::regex_replace(log, std::regex("\ngame [0-9a-f]{32}\n"), "\n");
}

// The line that follows `line` in `output`, or "(none)".
std::string lineAfter(const std::vector<std::string>& output, const std::string& line) {
  for (std::size_t i = 0; i + 1 < output.size(); ++i) {
    if (output[i] == line) return output[i + 1];
  }
  return "(none)";
}

class CallProgramTest : public ::testing::Test {
 protected:
  CallRun run(const std::vector<std::string>& arguments, const std::string& input = "") const {
    return runCall(arguments, input, folder.path());
  }
  fs::path file(const std::string& name) const { return folder / name; }
  static std::string cards(const std::string& name) { return dataFile(name).string(); }

  ScratchDir folder;
};

TEST_F(CallProgramTest, SeededGameWithoutCardsCallsTheReferenceOrder) {
  for (const auto& [seed, order] : referenceCallOrders()) {
    SCOPED_TRACE(seed);
    const std::string log = "game-" + std::to_string(seed) + ".log";
    const CallRun result = run({"--seed", std::to_string(seed), "--log", log}, repeat("\n", 95));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::vector<std::string> calls;
    std::vector<std::string> expected;
    for (const std::string& line : lines(result.out)) {
      if (line.rfind("Call ", 0) == 0) calls.push_back(line);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
      expected.push_back("Call " + std::to_string(i + 1) + " of 90: " + std::to_string(order[i]));
    }
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(lines(result.out).front(), "Game log: '" + log + "'");
    EXPECT_EQ(lineAfter(lines(result.out), expected.back()),
              "Every number is called: the game is over after 90 calls. The game log is '" + log +
                  "'. Type next for the next game, scores for the night's scores, undo to take "
                  "the last call back, or quit to end the night.");
    // The game stays open: the five Enters after the end say so, and the end of the input
    // saves the game.
    std::string saved = "The input has ended. The game is saved in '" + log;
    saved += "'. To go on with it: tombala-call --resume " + log;
    EXPECT_EQ(lines(result.out).back(), saved);
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    const std::vector<std::string> logLines = lines(readFile(file(log)));
    ASSERT_EQ(logLines.size(), HEADER_LINES + 90);
    EXPECT_EQ(logLines[4], "mode seed " + std::to_string(seed));
    EXPECT_TRUE(std::regex_match(logLines[5], std::regex("game [0-9a-f]{32}"))) << logLines[5];
    EXPECT_EQ(logLines.back(), "call " + std::to_string(order[89]));
  }
}

TEST_F(CallProgramTest, SeedSevenGivesTheReferencePrizesInPlayAndInTheClaimCheck) {
  const std::vector<int> order = referenceCallOrders().at(7);
  std::string numbers;
  for (const int number : order)
    numbers.append(numbers.empty() ? "" : ",").append(std::to_string(number));
  for (const std::string name : {"seed-0-40-cards.txt", "seed-1-40-cards.txt"}) {
    SCOPED_TRACE(name);
    const CallRun game =
        run({"--seed", "7", "--log", name + ".log", cards(name)}, repeat("\n", 90));
    const CallRun claims = run({"--numbers", numbers, cards(name)});
    EXPECT_EQ(game.status, 0);
    EXPECT_EQ(claims.status, 0);
    const std::vector<std::string> played = lines(game.out);
    const std::vector<std::string> checked = lines(claims.out);
    // The set code as the game's start shows it: "40 cards (set XXXXXX) from ...".
    std::smatch match;
    ASSERT_TRUE(std::regex_search(game.out, match, std::regex("40 cards \\(set ([2-9A-Z]{6})\\)")));
    const std::string set = match[1];
    int lastCall = 0;
    int prizeLines = 0;
    for (const ReferencePrize& prize : referencePrizesOfSeed7()) {
      if (prize.cardFile != name) continue;
      std::string announced = capitalised(prize.prize);
      announced += ": " + cardList(prize.cards) + " (set " + set + ")";
      const std::string call = std::to_string(prize.call);
      const std::string number = std::to_string(order[static_cast<std::size_t>(prize.call - 1)]);
      const std::string inPlay = "Call " + call + " of 90: ";
      const std::string inCheck = "Call " + call + ": ";
      EXPECT_EQ(lineAfter(played, inPlay + number), announced);
      EXPECT_EQ(lineAfter(checked, inCheck + number), announced);
      lastCall = prize.call;
      ++prizeLines;
    }
    const auto isPrize = [](const std::string& line) {
      return line.find(" (set ") != std::string::npos && line.find("Card ") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(played.begin(), played.end(), isPrize), prizeLines);
    const std::string tombala = "Call " + std::to_string(lastCall) + " of 90: " +
                                std::to_string(order[static_cast<std::size_t>(lastCall - 1)]);
    EXPECT_EQ(lineAfter(played, lineAfter(played, tombala)),
              "Tombala has fallen: the game is over after " + std::to_string(lastCall) +
                  " calls. The game log is '" + name +
                  ".log'. Type next for the next game, scores for the night's scores, undo to "
                  "take the last call back, or quit to end the night.");
    EXPECT_EQ(std::count(played.begin(), played.end(),
                         "The game is over: next starts the next game (next LIST with other "
                         "prizes), scores shows the night's scores, undo takes the last call "
                         "back, quit ends the night."),
              90 - lastCall);
    EXPECT_EQ(checked.back(), "Tombala has fallen: the game is over after " +
                                  std::to_string(lastCall) + " calls. The " +
                                  std::to_string(90 - lastCall) +
                                  " numbers after it are not checked.");
  }
}

// Card 1 of seed-0-40-cards.txt: 3 41 50 64 70 / 6 12 49 58 84 / 13 22 33 66 78; no other
// card of the file has 3, 70, 13 and 78 at its corners.
TEST_F(CallProgramTest, PlaysAndChecksTheHostsPrizesTypedInTurkish) {
  const std::string seed0 = cards("seed-0-40-cards.txt");
  const CallRun claims =
      run({"--numbers", "3,70,13,9,78,1", "--prizes", "K\u00d6\u015eELER", seed0});
  ASSERT_EQ(claims.status, 0) << claims.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(claims.out, match, std::regex("\\(set ([2-9A-Z]{6})\\)")));
  const std::string set = match[1];
  EXPECT_EQ(claims.out, "Checking 6 calls on 40 cards (set " + set +
                            ").\nCall 1: 3\nCall 2: 70\nCall 3: 13\nCall 4: 9\nCall 5: 78\n"
                            "Corners: Card 1 (set " +
                            set +
                            ")\nEvery prize is won: the game is over after 5 calls. The 1 "
                            "number after it is not checked.\n");
  // A game of the same prizes: the list is in its log, and the game is over at the corners.
  const CallRun game =
      run({"--manual", "--log", "corners.log", "--prizes", "koseler,tombala,tombala", seed0},
          "3\n70\n13\n78\nquit\n");
  ASSERT_EQ(game.status, 0) << game.err;
  EXPECT_NE(readFile(file("corners.log")).find("\nprizes corners,tombala,tombala\ncalls\n"),
            std::string::npos);
  EXPECT_NE(game.out.find("No prize yet: corners, Tombala and second Tombala are open.\n"),
            std::string::npos)
      << game.out;
  EXPECT_NE(game.out.find("Call 4 of 90: 78\nCorners: Card 1 (set " + set +
                          ")\nStill open: Tombala and second Tombala.\n"),
            std::string::npos)
      << game.out;
  // A game without --prizes keeps the header of every earlier version.
  ASSERT_EQ(run({"--manual", "--log", "plain.log", seed0}, "quit\n").status, 0);
  EXPECT_EQ(readFile(file("plain.log")).find("\nprizes "), std::string::npos);
}

TEST_F(CallProgramTest, RefusesBadCommandsAndLosesNothing) {
  const std::string tooLong = "undo" + std::string(5000, ' ') + "x\n";
  const CallRun result = run({"--seed", "7", "--log", "game.log", cards("seed-0-40-cards.txt")},
                             "\nfoo\n17\ncheck 41\ncheck\nundo now\n" + tooLong +
                                 "play 41\ndrop 1-\n\nundo\nundo\nundo\n\nquit\n");
  EXPECT_EQ(result.status, 0);
  const std::vector<std::string> expected = {
      "Game log: 'game.log'",
      "40 cards (set " + lines(result.out)[1].substr(14, 6) + ") from '" +
          cards("seed-0-40-cards.txt") + "'.",
      "Press Enter for each number; help lists the commands.",
      "Call 1 of 90: 15",
      "Unknown command 'foo'; help lists the commands.",
      "The numbers are drawn here: press Enter for the next one (help lists the commands).",
      "There is no card 41: the card file holds 40 cards.",
      "check needs a card number, for example: check 17",
      "undo takes nothing after it.",
      "That line is longer than 4096 bytes; none of it is done. Type the command again.",
      "Nothing changes: there is no card 41: the card file holds 40 cards.",
      std::string("Nothing changes: '1-' is not a card number or a range of them such as 1-20 "
                  "(the list '1-')."),
      "Call 2 of 90: 73",
      "Took back call 2: 73 (1 of 90 called).",
      "Took back call 1: 15 (0 of 90 called).",
      "There is no call to take back.",
      "Call 1 of 90: 15",
      "The game is saved in 'game.log'. To go on with it: tombala-call --resume game.log",
  };
  EXPECT_EQ(lines(result.out), expected);
  const std::vector<std::string> log = lines(readFile(file("game.log")));
  EXPECT_EQ(std::vector<std::string>(log.begin() + HEADER_LINES, log.end()),
            (std::vector<std::string>{"call 15", "call 73", "undo", "undo", "call 15"}));
}

TEST_F(CallProgramTest, ManualGameRefusesBadNumbersAndAsksAgain) {
  const CallRun result = run({"--manual", "--log", "game.log", cards("seed-0-40-cards.txt")},
                             "0\n91\nabc\n\n15\n15\n73\nundo\n73\ncheck 6\n");
  EXPECT_EQ(result.status, 0);
  const std::string out = result.out;
  for (const char* message :
       {"'0' is not a number from 1 to 90; type it again.\n",
        "'91' is not a number from 1 to 90; type it again.\n",
        "'abc' is not a number from 1 to 90 nor a command; type the number again, or help.\n",
        "Type the number drawn from the bag (1 to 90), or help.\n",
        "Call 1 of 90: 15\n15 is called already; type the number again.\nCall 2 of 90: 73\n",
        "Took back call 2: 73 (1 of 90 called).\nCall 2 of 90: 73\n",
        "The input has ended. The game is saved in 'game.log'."}) {
    EXPECT_NE(out.find(message), std::string::npos) << message << "\nin:\n" << out;
  }
  // Card 6 of seed 0 holds both: its first row is "   6  15          31  43          73".
  EXPECT_NE(out.find("Card 6 (set "), std::string::npos);
  EXPECT_NE(out.find("[15]"), std::string::npos);
  EXPECT_NE(out.find("[73]"), std::string::npos);
  const std::vector<std::string> log = lines(readFile(file("game.log")));
  EXPECT_EQ(log[4], "mode manual");
  EXPECT_EQ(std::vector<std::string>(log.begin() + HEADER_LINES, log.end()),
            (std::vector<std::string>{"call 15", "call 73", "undo", "call 73"}));
}

TEST_F(CallProgramTest, RandomGameStoresItsSeedAndDefaultLogName) {
  const CallRun result = run({}, "\n\nquit\n");
  EXPECT_EQ(result.status, 0);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(result.out, match,
                                std::regex("^Game log: '(tombala-game-[0-9]{4}-[0-9]{2}-[0-9]{2}-"
                                           "[0-9]{6}\\.log)'\n")));
  const std::vector<std::string> log = lines(readFile(file(match[1])));
  ASSERT_EQ(log.size(), HEADER_LINES + 2);
  EXPECT_TRUE(std::regex_match(log[4], std::regex("mode random [0-9]+"))) << log[4];
  EXPECT_EQ(log[2], "cards none");
}

// Random games each store a seed that fills all 64 bits (the highest 32 are not the same in
// every game, nor are the lowest), and each plays the order of the seed it stored.
TEST_F(CallProgramTest, RandomGamesPlayTheWhole64BitSeedTheyStore) {
  std::vector<std::uint64_t> seeds;
  for (int game = 0; game < 8; ++game) {
    SCOPED_TRACE(game);
    const std::string log = "random-" + std::to_string(game) + ".log";
    const CallRun random = run({"--log", log}, "\n\n\nquit\n");
    ASSERT_EQ(random.status, 0) << random.err;
    std::smatch match;
    const std::string mode = lines(readFile(file(log))).at(4);
    ASSERT_TRUE(std::regex_match(mode, match, std::regex("mode random ([0-9]+)"))) << mode;
    const std::string seed = match[1];
    seeds.push_back(std::stoull(seed));
    const CallRun seeded = run({"--seed", seed, "--log", "seeded-" + log}, "\n\n\nquit\n");
    std::vector<std::string> randomCalls;
    std::vector<std::string> seededCalls;
    for (const std::string& line : lines(random.out)) {
      if (line.rfind("Call ", 0) == 0) randomCalls.push_back(line);
    }
    for (const std::string& line : lines(seeded.out)) {
      if (line.rfind("Call ", 0) == 0) seededCalls.push_back(line);
    }
    EXPECT_EQ(randomCalls.size(), 3U);
    EXPECT_EQ(randomCalls, seededCalls);
  }
  const auto allAlike = [&](std::uint64_t mask) {
    return std::all_of(seeds.begin(), seeds.end(),
                       [&](std::uint64_t seed) { return (seed & mask) == (seeds[0] & mask); });
  };
  EXPECT_FALSE(allAlike(0xFFFFFFFF00000000U)) << ::testing::PrintToString(seeds);
  EXPECT_FALSE(allAlike(0x00000000FFFFFFFFU)) << ::testing::PrintToString(seeds);
}

// Every call and undo is in the log and synced as it is written, before the call is shown:
// a sync that fails stops the game before it announces that call, and the log keeps every
// call announced.
TEST_F(CallProgramTest, EveryEventIsSyncedBeforeItIsAnnounced) {
  const std::string input = "\n\n\nundo\n\nquit\n";  // seed 7: 15, 73, 51, undo, 51
  const std::vector<std::string> arguments = {"--seed", "7", "--log", "game.log"};
  const ScratchDir records;
  const fs::path record = records / "syncs";
  const CallRun whole =
      runCall(arguments, input, folder.path(),
              withSyncShim({{"TOMBALA_SYNC_RECORD", record.string()}}).environment);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string log = readFile(file("game.log"));
  const std::vector<std::string> logLines = lines(log);
  ASSERT_EQ(logLines.size(), HEADER_LINES + 5);
  EXPECT_EQ(std::vector<std::string>(logLines.begin() + HEADER_LINES, logLines.end()),
            (std::vector<std::string>{"call 15", "call 73", "call 51", "undo", "call 51"}));
  // "PATH SIZE" per sync: the log must be synced at the end of each event's line.
  const std::vector<std::string> syncs = lines(readFile(record));
  const std::string logPath = (fs::canonical(folder.path()) / "game.log").string() + " ";
  std::size_t end = 0;
  std::size_t syncOfThirdCall = 0;
  for (std::size_t line = 0; line < logLines.size(); ++line) {
    end += logLines[line].size() + 1;
    if (line < HEADER_LINES) continue;
    SCOPED_TRACE(logLines[line]);
    const auto synced = std::find(syncs.begin(), syncs.end(), logPath + std::to_string(end));
    EXPECT_NE(synced, syncs.end()) << ::testing::PrintToString(syncs);
    if (line == HEADER_LINES + 2 && synced != syncs.end()) {
      syncOfThirdCall = static_cast<std::size_t>(synced - syncs.begin()) + 1;
    }
  }
  ASSERT_GT(syncOfThirdCall, 0U);

  fs::remove(file("game.log"));
  const CallRun failed =
      runCall(arguments, input, folder.path(),
              withSyncShim({{"TOMBALA_SYNC_FAIL", std::to_string(syncOfThirdCall)}}).environment);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err.rfind("Error: ", 0), 0U) << failed.err;
  EXPECT_NE(failed.err.find("game.log"), std::string::npos) << failed.err;
  EXPECT_NE(failed.out.find("Call 2 of 90: 73\n"), std::string::npos) << failed.out;
  EXPECT_EQ(failed.out.find("Call 3 of 90"), std::string::npos) << failed.out;
  const std::string announced = log.substr(0, log.find("call 51\n"));
  EXPECT_EQ(unnamed(readFile(file("game.log"))).substr(0, unnamed(announced).size()),
            unnamed(announced));
}

TEST_F(CallProgramTest, RefusesBadArgumentsAndCardFilesBeforeWritingAnything) {
  std::ofstream(file("broken.txt")) << "   2      23      41  57      70    \n";
  std::ofstream(file("taken.log")) << "keep me";
  fs::create_directory(file("folder.log"));
  ASSERT_EQ(mkfifo(file("fifo.log").c_str(), 0600), 0);
  const std::string seed0 = cards("seed-0-40-cards.txt");
  const char* const hint = "\nRun 'tombala-call --help' for the options.\n";
  const struct {
    std::vector<std::string> arguments;
    int status;         // 2 for a mistake on the command line, 1 for any other failure
    std::string error;  // the start of standard error
  } cases[] = {
      {{"--seed", "x"},
       2,
       "Error: --seed: 'x' is not a whole number from 0 to 18446744073709551615"},
      {{"--seed", "-1"}, 2, "Error: --seed: '-1' is not a whole number"},
      {{"--seed", "-5"}, 2, "Error: --seed: '-5' is not a whole number"},
      {{"--seed", "18446744073709551616"}, 2, "Error: --seed: '18446744073709551616' is not"},
      {{"--seed", "99999999999999999999"}, 2, "Error: --seed: '99999999999999999999' is not"},
      {{"--seed", "+7"}, 2, "Error: --seed: '+7' is not a whole number"},
      {{"--seed", " 7"}, 2, "Error: --seed: ' 7' is not a whole number"},
      {{"--seed", ""}, 2, std::string("Error: --seed needs a value") + hint},
      {{"--resume", ""}, 2, "Error: --resume needs a value"},
      {{"--log", ""}, 2, "Error: --log needs a value"},
      {{"--play", "", seed0}, 2, "Error: --play needs a value"},
      {{"--numbers", "", seed0}, 2, "Error: --numbers needs a value"},
      {{"--play", "1-5"}, 2, "Error: --play needs a card file"},
      {{"--log", "a.log", "--play", "41", seed0},
       2,
       std::string("Error: --play: there is no card 41: the card file holds 40 cards") + hint},
      {{"--log", "a.log", "--play", "0", seed0}, 2, "Error: --play: '0' is not a card number"},
      {{"--log", "a.log", "--play", "3-1", seed0}, 2, "Error: --play: '3-1' is not a card"},
      {{"--log", "a.log", "--play", "1,\x1b[2J", seed0},
       2,
       "Error: --play: '\\x1b[2J' is not a card number or a range of them such as 1-20 (the "
       "list '1,\\x1b[2J')"},
      {{"--numbers", "1,2", "--play", "41", seed0}, 2, "Error: --play: there is no card 41"},
      {{"--seed", "1", "--manual"}, 2, "Error: --seed excludes --manual"},
      {{"--resume", "x.log", "--play", "1"}, 2, "Error: --resume excludes --play"},
      {{"--resume", "x.log", "--prizes", "corners"}, 2, "Error: --resume excludes --prizes"},
      {{"--prizes", ""}, 2, "Error: --prizes needs a value"},
      {{"--log", "a.log", "--prizes", "corner,tombala", seed0},
       2,
       "Error: --prizes: 'corner,tombala' is not a list of prizes: name one or more of "
       "first-cinko (birinci-\u00e7inko), second-cinko (ikinci-\u00e7inko), tombala (tombala), "
       "early-five (ilk-be\u015f), corners (k\u00f6\u015feler), top-row (\u00fcst-s\u0131ra), "
       "middle-row (orta-s\u0131ra), bottom-row (alt-s\u0131ra), separated by commas\n"},
      {{"--numbers", "1,2", "--prizes", ",", seed0}, 2, "Error: --prizes: ',' is not a list"},
      {{"--bogus"}, 2, "Error: The following argument was not expected: --bogus\nRun "},
      {{"--numbers", "1,2"}, 2, "Error: --numbers needs a card file"},
      {{"--numbers", "1,2,2", seed0}, 2, "Error: --numbers: 2 is called twice"},
      {{"--numbers", "1,91", seed0}, 2, "Error: --numbers: '91' is not a number from 1 to 90"},
      {{"--numbers", "1,\x1b[2J", seed0},
       2,
       "Error: --numbers: '\\x1b[2J' is not a number from 1 to 90"},
      {{"--log", "a.log", "missing\x1b.txt"},
       1,
       "Error: cannot open the card file 'missing\\x1b.txt': No such"},
      {{"--numbers", "15,73,", seed0}, 2, "Error: --numbers: '' is not a number from 1 to 90"},
      {{"--log", "a.log", "broken.txt"}, 1, "Error: broken.txt:1: "},
      {{"--log", "taken.log"}, 1, "Error: cannot create the game log 'taken.log': File exists"},
      {{"--resume", "missing.log"}, 1, "Error: cannot open the game log 'missing.log'"},
      {{"--resume", "folder.log"}, 1, "Error: 'folder.log' is a folder, not a game log\n"},
      {{"--resume", "/dev/null"},
       1,
       "Error: '/dev/null' is not a regular file, so not a game log\n"},
      {{"--resume", "fifo.log"}, 1, "Error: 'fifo.log' is not a regular file, so not a game log\n"},
      {{"--resume", "taken.log"}, 1, "Error: taken.log:1: "},
      {{"--every", "1", "--log", "a.log", seed0},
       2,
       "Error: --every: '1' is not a whole number from 2 to 600\n"},
      {{"--every", "601", "--log", "a.log", seed0},
       2,
       "Error: --every: '601' is not a whole number from 2 to 600\n"},
      {{"--every", "5", "--manual", "--log", "a.log", seed0},
       2,
       "Error: --manual excludes --every"},
      {{"--claim-wait", "3", "--claims", "--serve", "8090", "--log", "a.log", seed0},
       2,
       "Error: --claim-wait needs --claims and --every\n"},
      {{"--late-claims", "--serve", "8090", "--log", "a.log", seed0},
       2,
       "Error: --late-claims needs --claims\n"},
      {{"--claims", "--log", "a.log", seed0},
       2,
       "Error: --claims needs --serve: the claims come from the players' phones\n"},
      {{"--marking", "other", "--serve", "8090", "--log", "a.log", seed0},
       2,
       "Error: --marking: 'other' is not auto or self\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
    const CallRun result = run(c.arguments, "\n");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.substr(0, c.error.size()), c.error) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(file("a.log")));
  }
  EXPECT_EQ(readFile(file("taken.log")), "keep me");
}

// The mistakes of the command line and a standard output that takes nothing, run through
// the shell for the redirections: our message in the language asked for, the status, and
// nothing on standard output or on disk.
TEST_F(CallProgramTest, MistakesSayWhyAndWriteNothing) {
  const std::string seed0 = cards("seed-0-40-cards.txt");
  const std::string hint = "Run 'tombala-call --help' for the options.\n";
  const std::string full = "No space left on device\n";
  const ::tombala::testing::ShellMistake cases[] = {
      {"an unknown option", R"("$0" --bogus)", 2,
       "Error: The following argument was not expected: --bogus\n" + hint},
      {"a bad value", R"("$0" --serve 80x)", 2,
       "Error: --serve: '80x' is not a port from 1 to 65535, or an address or host name and "
       "port as 0.0.0.0:8090, localhost:8090 or [::]:8090\n" +
           hint},
      {"an escape byte in a value", R"sh("$0" --seed "$(printf '7\033')")sh", 2,
       "Error: --seed: '7\\x1b' is not a whole number from 0 to 18446744073709551615\n" + hint},
      {"an escape byte in --lang", R"sh("$0" --lang "$(printf 'e\033n')")sh", 2,
       "Error: --lang: 'e\\x1bn' is not a language of the program: en or tr\n" + hint},
      {"a claim check to a full standard output", R"("$0" --numbers 15,73 "$1" >/dev/full)", 1,
       "Error: cannot write standard output: " + full},
      {"--help to a full standard output", R"("$0" --help >/dev/full)", 1,
       "Error: cannot write standard output: " + full},
      {"--version to a full standard output", R"("$0" --version >/dev/full)", 1,
       "Error: cannot write standard output: " + full},
      {"a bad value in Turkish", R"("$0" --lang tr --seed x)", 2,
       "Hata: --seed: 'x', 0 ile 18446744073709551615 aras\u0131nda bir tam say\u0131 "
       "de\u011fil\nSe\u00e7enekler i\u00e7in 'tombala-call --help' komutunu "
       "\u00e7al\u0131\u015ft\u0131r\u0131n.\n"},
  };
  // "$1" is a card file.
  ::tombala::testing::expectMistakes(cases, TOMBALA_CALL_PROGRAM, {seed0}, folder.path(), [&] {
    EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was left";
  });
}

// --numbers' calls are checked by the option as the command line is read: each mistake is
// one of the command line (status 2 and the hint), told before the card file is opened.
TEST_F(CallProgramTest, NumbersMistakesAreMistakesOfTheCommandLine) {
  const std::string hint = "Run 'tombala-call --help' for the options.\n";
  const ::tombala::testing::ShellMistake cases[] = {
      {"a number above 90", R"("$0" --numbers 1,91 "$1")", 2,
       "Error: --numbers: '91' is not a number from 1 to 90\n" + hint},
      {"a zero", R"("$0" --numbers 0,5 "$1")", 2,
       "Error: --numbers: '0' is not a number from 1 to 90\n" + hint},
      {"a word", R"("$0" --numbers=15,x "$1")", 2,
       "Error: --numbers: 'x' is not a number from 1 to 90\n" + hint},
      {"a comma at the end", R"("$0" --numbers 15,73, "$1")", 2,
       "Error: --numbers: '' is not a number from 1 to 90\n" + hint},
      {"a comma at the start", R"("$0" --numbers ,15 "$1")", 2,
       "Error: --numbers: '' is not a number from 1 to 90\n" + hint},
      {"a number twice", R"("$0" --numbers 1,2,1 "$1")", 2,
       "Error: --numbers: 1 is called twice\n" + hint},
      {"an escape byte", R"sh("$0" --numbers "$(printf '1,\033')" "$1")sh", 2,
       "Error: --numbers: '\\x1b' is not a number from 1 to 90\n" + hint},
      {"before a card file that is not there", R"("$0" --numbers 4,4 missing.txt)", 2,
       "Error: --numbers: 4 is called twice\n" + hint},
      {"in Turkish", R"("$0" --lang tr --numbers 1,x "$1")", 2,
       "Hata: --numbers: 'x', 1 ile 90 aras\u0131nda bir say\u0131 de\u011fil\nSe\u00e7enekler "
       "i\u00e7in 'tombala-call --help' komutunu \u00e7al\u0131\u015ft\u0131r\u0131n.\n"},
      {"twice in Turkish", R"("$0" --lang tr --numbers 9,9 "$1")", 2,
       "Hata: --numbers: 9 iki kez \u00e7ekilmi\u015f\nSe\u00e7enekler i\u00e7in "
       "'tombala-call --help' komutunu \u00e7al\u0131\u015ft\u0131r\u0131n.\n"},
  };
  // "$1" is a card file.
  ::tombala::testing::expectMistakes(
      cases, TOMBALA_CALL_PROGRAM, {cards("seed-0-40-cards.txt")}, folder.path(),
      [&] { EXPECT_TRUE(fs::is_empty(folder.path())) << "a file was left"; });
}

// Whether something listens on 127.0.0.1:`port` within `timeout`, found without connecting
// to it: a port that a socket listens on cannot be bound again.
bool listensWithin(const std::string& port, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port)));
    const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                       errno == EADDRINUSE;
    close(probe);
    if (taken) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST_F(CallProgramTest, ServeRefusesBadAddressesAndUnusablePortsBeforeTheGame) {
  const std::string seed0 = cards("seed-0-40-cards.txt");
  // A port that another program holds.
  const BoundPort holder(true);
  const std::string taken = holder.port();
  const std::string notAPort =
      " is not a port from 1 to 65535, or an address or host name and port as 0.0.0.0:8090, "
      "localhost:8090 or [::]:8090\n"
      "Run 'tombala-call --help' for the options.\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string error;  // the start of standard error
  } cases[] = {
      {{"--serve", "0"}, 2, "Error: --serve: '0'" + notAPort},
      {{"--serve", "65536"}, 2, "Error: --serve: '65536'" + notAPort},
      {{"--serve", "http"}, 2, "Error: --serve: 'http'" + notAPort},
      {{"--serve", "localhost"}, 2, "Error: --serve: 'localhost'" + notAPort},
      {{"--serve", "-bad-.host:8090"}, 2, "Error: --serve: '-bad-.host:8090'" + notAPort},
      {{"--serve", "::1:8090"}, 2, "Error: --serve: '::1:8090'" + notAPort},
      {{"--serve", "127.0.0.1:"}, 2, "Error: --serve: '127.0.0.1:'" + notAPort},
      {{"--serve", ""}, 2, "Error: --serve needs a value\n"},
      {{"--serve", "8090", "--numbers", "1,2", seed0}, 2, "Error: --numbers excludes --serve"},
      {{"--serve", "8090", "--public-url", "https://tombala.example.org/room"},
       2,
       "Error: --public-url: 'https://tombala.example.org/room' is not the room's address as the "
       "world sees it: http:// or https://, a host and an optional port, as "
       "https://tombala.example.org, with no path, query or user name\n"},
      {{"--public-url", "https://tombala.example.org", "--log", "a.log", seed0},
       2,
       "Error: --public-url needs --serve, or --resume of a game that serves its room\n"},
      {{"--serve", "8090", "--max-connections", "0"},
       2,
       "Error: --max-connections: '0' is not a whole number from 1 to 100000\n"},
      {{"--max-connections", "2000", "--log", "a.log", seed0},
       2,
       "Error: --max-connections needs --serve, or --resume of a game that serves its room\n"},
      {{"--serve", taken, "--log", "a.log", seed0},
       1,
       "Error: cannot listen on 127.0.0.1:" + taken + ": Address already in use\n"},
      // A documentation address (RFC 5737) that no interface of this machine has.
      {{"--serve", "192.0.2.1:8090", "--log", "a.log", seed0},
       1,
       "Error: cannot listen on 192.0.2.1:8090: Cannot assign requested address\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const CallRun result = run(c.arguments, "\n");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.substr(0, c.error.size()), c.error) << result.err;
    EXPECT_EQ(result.out, "");  // nothing announced, no game begun
    EXPECT_FALSE(fs::exists(file("a.log")));
  }
}

TEST_F(CallProgramTest, ServeAnnouncesTheAddressesToOpenAndThenPlaysAsWithout) {
  const std::string seed7 = cards("seed-1-40-cards.txt");
  const std::string heading = "The room's pages (the board at /, each player's card at /card):";
  const std::string port = freePort();
  const CallRun local = run({"--serve", port, "--seed", "7", "--log", "a.log", seed7}, "\n");
  EXPECT_EQ(local.status, 0) << local.err;
  const std::vector<std::string> out = lines(local.out);
  ASSERT_GE(out.size(), 3U);
  EXPECT_EQ(out[0], heading);
  EXPECT_EQ(out[1], "  http://127.0.0.1:" + port + "/");
  const CallRun plain = run({"--seed", "7", "--log", "b.log", seed7}, "\n");
  EXPECT_EQ(std::vector<std::string>(out.begin() + 2, out.end()),
            lines(std::regex_replace(plain.out, std::regex("b\\.log"), "a.log")));

  // On every interface: each address of the machine, the loopback one last.
  const std::string other = freePort();
  const CallRun everywhere = run({"--serve", "0.0.0.0:" + other, "--log", "c.log"}, "");
  EXPECT_EQ(everywhere.status, 0) << everywhere.err;
  const std::vector<std::string> announced = lines(everywhere.out);
  ASSERT_GE(announced.size(), 2U);
  EXPECT_EQ(announced[0], heading);
  std::size_t addresses = 1;
  while (addresses < announced.size() && announced[addresses].starts_with("  http://")) {
    EXPECT_TRUE(
        std::regex_match(announced[addresses], std::regex("  http://[0-9.]+:" + other + "/")))
        << announced[addresses];
    ++addresses;
  }
  EXPECT_EQ(announced[addresses - 1], "  http://127.0.0.1:" + other + "/");
}

TEST_F(CallProgramTest, ServeOnLoopbackSaysThatPhonesCannotReachIt) {
  const std::string port = freePort();
  const std::string note =
      "Note: Phones cannot reach these pages: the server listens on this "
      "machine only. To let them in, serve with --serve 0.0.0.0:" +
      port + ".\n";
  const struct {
    std::string serve;
    bool note;
  } cases[] = {{port, true}, {"localhost:" + port, true}, {"0.0.0.0:" + port, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serve);
    fs::remove(file("a.log"));
    const CallRun result = run({"--serve", c.serve, "--log", "a.log"}, "quit\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find(note) != std::string::npos, c.note) << result.err;
    EXPECT_NE(result.out.find(":" + port + "/\n"), std::string::npos) << result.out;
    // The name as given, not the address it stood for at this start.
    EXPECT_NE(readFile(file("a.log"))
                  .find("\nserve " + (c.serve == port ? "127.0.0.1:" + port : c.serve) + "\n"),
              std::string::npos);
  }
  // A name that does not resolve is like a port in use: the network says no, not the command
  // line's form, so status 1, and no log of a game that never began. (A label longer than DNS
  // allows fails in the resolver itself, so no query leaves the machine.)
  fs::remove(file("a.log"));
  const std::string name = std::string(64, 'x') + ".invalid";
  const CallRun unknown = run({"--serve", name + ":" + port, "--log", "a.log"}, "");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err.rfind("Error: cannot find the address of '" + name + "': ", 0), 0U)
      << unknown.err;
  EXPECT_FALSE(fs::exists(file("a.log")));
}

// A game killed part way comes back with --resume LOG alone in its own language and on its
// own address; --no-serve and another --serve are said again in the hint.
TEST_F(CallProgramTest, AResumedGameKeepsItsRoom) {
  const std::string port = freePort();
  const std::string heading =
      "Salonun sayfalar\u0131 (tahta / adresinde, her oyuncunun kart\u0131 "
      "/card adresinde):\n  http://127.0.0.1:" +
      port + "/\n";
  {
    RunningCall game({"--lang", "tr", "--serve", port, "--seed", "7", "--log", "g.log"},
                     folder.path());
    game.type("\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines(readFile(file("g.log"))).size() < HEADER_LINES + 2 &&  // + serve, call 15
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    game.kill(SIGKILL);
  }
  const std::string log = readFile(file("g.log"));
  EXPECT_NE(log.find("\nlang tr\nserve 127.0.0.1:" + port + "\ncalls\n"), std::string::npos) << log;

  const CallRun alone = runCall({"--resume", "g.log"}, "\nquit\n", folder.path(),
                                {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out.rfind(heading, 0), 0U) << alone.out;
  EXPECT_NE(alone.out.find("\u00c7ekili\u015f 2 / 90: 73\n"), std::string::npos) << alone.out;
  EXPECT_TRUE(alone.out.ends_with("Devam etmek i\u00e7in: tombala-call --resume g.log\n"))
      << alone.out;

  const std::string other = freePort();
  const struct {
    std::vector<std::string> arguments;
    bool serves;
    std::string hint;  // what the hint adds after "--resume g.log"
  } cases[] = {
      {{"--no-serve"}, false, " --no-serve"},
      {{"--serve", other, "--lang", "en"}, true, " --serve 127.0.0.1:" + other + " --lang en"},
      {{"--lang", "tr"}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    std::vector<std::string> arguments = {"--resume", "g.log"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CallRun resumed = run(arguments, "quit\n");
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out.find(":\n  http://127.0.0.1:") != std::string::npos, c.serves)
        << resumed.out;
    EXPECT_TRUE(resumed.out.ends_with("tombala-call --resume g.log" + c.hint + "\n"))
        << resumed.out;
  }
  EXPECT_EQ(readFile(file("g.log")).substr(0, log.size()), log);
}

// Behind a proxy the public URL is the address announced, with no loopback note. The log keeps
// neither it nor --max-connections: a resume without them serves the local address, and the
// hint says them again.
TEST_F(CallProgramTest, APublicUrlIsAnnouncedAndSaidAgainButNeverLogged) {
  const std::string port = freePort();
  const std::string heading = "The room's pages (the board at /, each player's card at /card):\n";
  const std::string note = "Phones cannot reach these pages";
  const CallRun proxied = run({"--serve", port, "--public-url", "HTTPS://tombala.example.org/",
                               "--max-connections", "5", "--log", "a.log"},
                              "quit\n");
  EXPECT_EQ(proxied.status, 0) << proxied.err;
  EXPECT_EQ(proxied.out.rfind(heading + "  https://tombala.example.org/\n", 0), 0U) << proxied.out;
  EXPECT_EQ(proxied.err.find(note), std::string::npos) << proxied.err;
  EXPECT_TRUE(proxied.out.ends_with(
      "tombala-call --resume a.log --public-url https://tombala.example.org --max-connections 5\n"))
      << proxied.out;
  const std::string log = readFile(file("a.log"));
  EXPECT_NE(log.find("\nserve 127.0.0.1:" + port + "\ncalls\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("example"), std::string::npos) << log;

  const CallRun local = run({"--resume", "a.log"}, "quit\n");
  EXPECT_EQ(local.status, 0) << local.err;
  EXPECT_EQ(local.out.rfind(heading + "  http://127.0.0.1:" + port + "/\n", 0), 0U) << local.out;
  EXPECT_NE(local.err.find(note), std::string::npos) << local.err;
  EXPECT_TRUE(local.out.ends_with("tombala-call --resume a.log\n")) << local.out;

  const CallRun anew =
      run({"--resume", "a.log", "--public-url", "http://203.0.113.5:8080"}, "quit\n");
  EXPECT_EQ(anew.status, 0) << anew.err;
  EXPECT_EQ(anew.out.rfind(heading + "  http://203.0.113.5:8080/\n", 0), 0U) << anew.out;
  EXPECT_TRUE(anew.out.ends_with("--resume a.log --public-url http://203.0.113.5:8080\n"))
      << anew.out;
  EXPECT_EQ(readFile(file("a.log")), log);

  // A game played without the room's server has no room for them: a mistake, the log unchanged.
  ASSERT_EQ(run({"--log", "b.log"}, "quit\n").status, 0);
  const std::string unserved = readFile(file("b.log"));
  const CallRun refused = run({"--resume", "b.log", "--max-connections", "3"}, "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err.rfind("Error: --max-connections needs --serve: the game in 'b.log' was "
                              "played without the room's server\n",
                              0),
            0U)
      << refused.err;
  EXPECT_EQ(readFile(file("b.log")), unserved);
}

// --max-connections is the server's limit: with 1, a page that holds its event stream open
// leaves the next request busy.
TEST_F(CallProgramTest, MaxConnectionsIsTheMostServedAtOnce) {
  const std::string port = freePort();
  RunningCall game({"--serve", port, "--max-connections", "1", "--log", "a.log"}, folder.path());
  ASSERT_TRUE(listensWithin(port, std::chrono::seconds(20)));
  const auto number = static_cast<unsigned short>(std::stoi(port));
  Client held(number);
  ASSERT_TRUE(held.send(get("/events")));
  EXPECT_NE(held.readUntil("\n\n").find("text/event-stream"), std::string::npos);
  EXPECT_EQ(statusOf(tombala::testing::exchange(number, get("/"))), 503);
}

// Card 1 fills its rows with 1 11 21 31 41, then 45 55 65 75 85, then 3 13 23 33 58; card 2
// has none of these numbers in its first row.
const std::vector<cardfile::Card> TWO_CARDS = {
    makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}),
    makeCard({{2, 12, 22, 32, 42}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}})};

TEST_F(CallProgramTest, PrizesGoOnlyToCardsInPlayAndReplayOnResume) {
  std::ofstream(file("two.txt")) << cardFileText(TWO_CARDS);
  const CallRun first = run({"--manual", "--play", "2", "--log", "game.log", "two.txt"},
                            "1\n11\n21\n31\n41\ncheck 1\nplay 1\ndrop 1\n45\n55\n65\n75\nquit\n");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string set = lines(first.out)[1].substr(13, 6);
  const std::string shownFirst[] = {
      "2 cards (set " + set + ") from 'two.txt'.\n1 card is in play.\n",
      "Call 5 of 90: 41\nCard 1 (set " + set + "), not in play\n",
      "Card 1 is in play now (2 cards in play).\nFirst \u00e7inko: Card 1 (set " + set + ")\n",
      "Card 1 is out of play now (1 card in play).\nCall 6 of 90: 45\n"};
  for (const std::string& part : shownFirst) {
    EXPECT_NE(first.out.find(part), std::string::npos) << part << "\nnot in:\n" << first.out;
  }
  EXPECT_EQ(first.out.find("Call 5 of 90: 41\nFirst"), std::string::npos);
  const std::string log = readFile(file("game.log"));
  EXPECT_TRUE(std::regex_search(
      log, std::regex("\nmode manual\ngame [0-9a-f]{32}\nlang en\nplay 2\ncalls\ncall 1\n")))
      << log;
  EXPECT_NE(log.find("call 41\nplay 1\ndrop 1\ncall 45\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\ncards " + fs::canonical(file("two.txt")).string() + "\n"),
            std::string::npos);

  // Resumed: the dropped card won no second çinko, and keeps the first.
  const CallRun resumed = run({"--resume", "game.log"}, "85\ncheck 1\nplay 1\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  const std::string shownResumed[] = {
      "Resumed: 9 of 90 called, the last 75; 1 card of 2 in play.\nFirst \u00e7inko: Card 1 "
      "(set " +
          set + ") (call 5)\n",
      "Call 10 of 90: 85\nCard 1 (set " + set + "), not in play\n",
      "Won First \u00e7inko on call 5\nCard 1 is in play now (2 cards in play).\nSecond "
      "\u00e7inko: Card 1 (set " +
          set + ")\n"};
  for (const std::string& part : shownResumed) {
    EXPECT_NE(resumed.out.find(part), std::string::npos) << part << "\nnot in:\n" << resumed.out;
  }

  // The claim check takes the cards in play too.
  const CallRun claims = run({"--numbers", "1,11,21,31,41", "--play", "2", "two.txt"});
  EXPECT_EQ(claims.out, "Checking 5 calls on 1 of 2 cards (set " + set +
                            ").\nCall 1: 1\nCall 2: 11\nCall 3: 21\nCall 4: 31\nCall 5: 41\nNo "
                            "Tombala after 5 calls.\n");
  const CallRun all = run({"--numbers", "1,11,21,31,41", "two.txt"});
  EXPECT_NE(all.out.find("Call 5: 41\nFirst \u00e7inko: Card 1 (set " + set + ")\n"),
            std::string::npos)
      << all.out;
}

TEST_F(CallProgramTest, TheCardFileIsFoundAgainThroughTheLinkItWasNamedBy) {
  fs::create_directories(file("real/sub"));
  fs::copy_file(cards("seed-0-40-cards.txt"), file("real/cards.txt"));
  fs::create_directory_symlink(file("real/sub"), file("l"));
  // "l/../cards.txt" is real/cards.txt; read as text it would be ./cards.txt.
  ASSERT_EQ(run({"--seed", "7", "--log", "game.log", "l/../cards.txt"}, "\n").status, 0);
  EXPECT_EQ(lines(readFile(file("game.log")))[2],
            "cards " + fs::canonical(file("real/cards.txt")).string());
  const CallRun resumed = run({"--resume", "game.log"}, "\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.out.find("Call 2 of 90: 73\n"), std::string::npos);
}

TEST_F(CallProgramTest, ASecondCallerOnALogInUseIsRefusedAndNothingIsLost) {
  RunningCall first({"--seed", "7", "--log", "game.log"}, folder.path());
  first.type("\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (lines(readFile(file("game.log"))).size() < HEADER_LINES + 1 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const CallRun second = run({"--resume", "game.log"}, "\n\n");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "Error: the game log 'game.log' is in use by another tombala-call; end that one "
            "first (quit or Ctrl-C)\n");
  EXPECT_EQ(second.out, "");
  first.type("\n");
  while (lines(readFile(file("game.log"))).size() < HEADER_LINES + 2 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  first.kill(SIGKILL);
  const std::string log = readFile(file("game.log"));
  EXPECT_EQ(log.substr(log.find("calls\n")), "calls\ncall 15\ncall 73\n");
}

// SIGTERM and SIGHUP end the game in order (the log synced, the hint given) and then the
// process itself by that signal, as its parent's waitpid sees it: not an exit with 128 + n.
TEST_F(CallProgramTest, SigtermAndSighupEndTheCallerByThatSignal) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove(file("game.log"));
    RunningCall game({"--seed", "7", "--log", "game.log", cards("seed-0-40-cards.txt")},
                     folder.path());
    game.type("\n");
    // The first call is in the log once the game has begun, its signals caught.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines(readFile(file("game.log"))).size() < HEADER_LINES + 1 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int waitStatus = game.kill(signal);
    EXPECT_TRUE(WIFSIGNALED(waitStatus)) << "wait status " << waitStatus;
    EXPECT_EQ(WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0, signal);
    const std::string log = readFile(file("game.log"));
    EXPECT_EQ(log.substr(log.find("calls\n")), "calls\ncall 15\n");
  }
}

// A standard stream the caller was started without never becomes the game log's descriptor:
// the log holds the header and the events alone, whatever the game then says, and resumes.
TEST_F(CallProgramTest, ClosedStandardStreamsNeverReachTheLog) {
  const std::string cardFile = cards("seed-0-40-cards.txt");
  RunOptions noOutput;
  noOutput.closeOutput = true;
  const CallRun started =
      runCall({"--seed", "7", "--log", "new.log", cardFile}, "\n\n", folder.path(), noOutput);
  EXPECT_EQ(started.status, 1);
  const std::string header = readFile(file("new.log"));
  EXPECT_EQ(lines(header).size(), HEADER_LINES) << header;
  EXPECT_EQ(header.substr(header.find("calls\n")), "calls\n");
  const CallRun resumedNew = run({"--resume", "new.log"}, "\nquit\n");
  EXPECT_EQ(resumedNew.status, 0) << resumedNew.err;
  EXPECT_NE(resumedNew.out.find("Call 1 of 90: 15\n"), std::string::npos) << resumedNew.out;

  // A good log resumed without standard output, and resumed without standard error onto a
  // port that another program holds, stays as it was.
  ASSERT_EQ(run({"--seed", "7", "--log", "game.log", cardFile}, "\n\nquit\n").status, 0);
  const std::string saved = readFile(file("game.log"));
  const BoundPort holder(true);
  RunOptions noError;
  noError.closeError = true;
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const RunOptions& options;
  } cases[] = {
      {"without standard output", {"--resume", "game.log"}, noOutput},
      {"without standard error", {"--resume", "game.log", "--serve", holder.port()}, noError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CallRun resumed = runCall(c.arguments, "\n\n", folder.path(), c.options);
    EXPECT_EQ(resumed.status, 1);
    EXPECT_EQ(readFile(file("game.log")), saved);
  }
  const CallRun again = run({"--resume", "game.log"}, "\nquit\n");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Call 3 of 90: 51\n"), std::string::npos) << again.out;
}

// A resumed game holds its log as the game that made it did: a second --resume is refused
// before it announces anything, and the holder's log is untouched and goes on.
TEST_F(CallProgramTest, ASecondResumeOfALogThatAResumeHoldsIsRefused) {
  ASSERT_EQ(run({"--seed", "7", "--log", "game.log"}, "\n").status, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto waitForLines = [&](std::size_t count) {
    while (lines(readFile(file("game.log"))).size() < count &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  RunningCall holder({"--resume", "game.log"}, folder.path());
  holder.type("\n");
  waitForLines(HEADER_LINES + 2);  // the header, call 15, and the holder's call 73
  const std::string held = readFile(file("game.log"));
  const CallRun second = run({"--resume", "game.log"}, "\n\n");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "Error: the game log 'game.log' is in use by another tombala-call; end that one "
            "first (quit or Ctrl-C)\n");
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(readFile(file("game.log")), held);
  holder.type("\n");
  waitForLines(HEADER_LINES + 3);
  holder.kill(SIGKILL);
  EXPECT_EQ(readFile(file("game.log")), held + "call 51\n");
  EXPECT_EQ(held.substr(held.find("calls\n")), "calls\ncall 15\ncall 73\n");
}

// The game's name, which the room's pages follow, is drawn for each new log and kept in its
// header: a log removed and made again at the same path (often on the same inode) names
// another game, and a resume, which serves the header's name, leaves it as it is.
TEST_F(CallProgramTest, EveryNewLogNamesANewGameAndAResumeKeepsTheName) {
  const auto nameLine = [&] { return lines(readFile(file("game.log"))).at(5); };
  ASSERT_EQ(run({"--seed", "7", "--log", "game.log"}, "\n").status, 0);
  const std::string first = nameLine();
  EXPECT_TRUE(std::regex_match(first, std::regex("game [0-9a-f]{32}"))) << first;
  ASSERT_EQ(run({"--resume", "game.log"}, "\n").status, 0);
  EXPECT_EQ(nameLine(), first);
  fs::remove(file("game.log"));
  ASSERT_EQ(run({"--seed", "7", "--log", "game.log"}, "\n").status, 0);
  EXPECT_TRUE(std::regex_match(nameLine(), std::regex("game [0-9a-f]{32}"))) << nameLine();
  EXPECT_NE(nameLine(), first);
}

// The uninterrupted game of seed 7 on one reference file, then the same game killed after
// `calls` calls and resumed: the logs must be the same, and so must everything said after.
TEST_F(CallProgramTest, GameKilledPartWayResumesToTheSameEnd) {
  const std::string cardFile = cards("seed-1-40-cards.txt");
  const ScratchDir whole;
  const CallRun uninterrupted =
      runCall({"--seed", "7", "--log", "game.log", cardFile}, repeat("\n", 90), whole.path());
  ASSERT_EQ(uninterrupted.status, 0);
  const std::string end = "Tombala has fallen";
  const std::size_t over = uninterrupted.out.find(end);
  ASSERT_NE(over, std::string::npos);

  for (const int calls : {1, 30, 50}) {
    SCOPED_TRACE(calls);
    const ScratchDir cut;
    {
      RunningCall game({"--seed", "7", "--log", "game.log", cardFile}, cut.path());
      game.type(repeat("\n", calls));
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (lines(readFile(cut / "game.log")).size() <
                 static_cast<std::size_t>(calls) + HEADER_LINES &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      game.kill(SIGKILL);
    }
    ASSERT_EQ(lines(readFile(cut / "game.log")).size(),
              HEADER_LINES + static_cast<std::size_t>(calls));
    const CallRun resumed = runCall({"--resume", "game.log"}, repeat("\n", 90), cut.path());
    EXPECT_EQ(resumed.status, 0);
    EXPECT_EQ(resumed.err, "");
    EXPECT_EQ(unnamed(readFile(cut / "game.log")), unnamed(readFile(whole / "game.log")));
    const std::string next = "Call " + std::to_string(calls + 1) + " of 90: ";
    const std::size_t from = uninterrupted.out.find(next);
    const std::size_t at = resumed.out.find(next);
    ASSERT_NE(at, std::string::npos) << resumed.out;
    EXPECT_EQ(resumed.out.substr(at, resumed.out.find(end) - at),
              uninterrupted.out.substr(from, over - from));
    EXPECT_NE(resumed.out.find("Resumed: " + std::to_string(calls) + " of 90 called, the last "),
              std::string::npos);
  }
}

TEST_F(CallProgramTest, ResumeDropsOnlyACutLastLineAndRefusesOtherDamage) {
  const std::string cardFile = cards("seed-0-40-cards.txt");
  ASSERT_EQ(run({"--seed", "7", "--log", "game.log", cardFile}, "\n\n\nquit\n").status, 0);
  const std::string saved = readFile(file("game.log"));
  std::ofstream(file("game.log"), std::ios::app) << "call 3";  // the cut write of "call 30"

  CallRun resumed = run({"--resume", "game.log"}, "\nquit\n");
  EXPECT_EQ(resumed.status, 0);
  EXPECT_EQ(resumed.err,
            "Note: the last line of 'game.log' (line 12 'call 3' was cut off) is dropped; the "
            "game goes on from the line before it.\n");
  EXPECT_NE(resumed.out.find("Call 4 of 90: 30\n"), std::string::npos) << resumed.out;
  EXPECT_EQ(readFile(file("game.log")), saved + "call 30\n");

  // Another set's cards, damage before the last line, and a whole last line that does not
  // read are refused; the log stays as it is.
  const CallRun otherSet = run({"--resume", "game.log", cards("seed-1-40-cards.txt")}, "\n");
  EXPECT_EQ(otherSet.status, 1);
  EXPECT_NE(otherSet.err.find("' is set "), std::string::npos) << otherSet.err;
  EXPECT_NE(otherSet.err.find(", but the game in 'game.log' was played with set "),
            std::string::npos);
  const struct {
    std::string text;
    const char* error;
  } damaged[] = {
      {std::string(saved).replace(saved.find("call 73"), 7, "call 7x"),
       "Error: game.log:10: damaged line 'call 7x'; the log cannot be trusted\n"},
      {saved + "call 30 \n",
       "Error: game.log:12: damaged line 'call 30 '; the log cannot be trusted\n"},
  };
  for (const auto& c : damaged) {
    std::ofstream(file("game.log"), std::ios::trunc) << c.text;
    const CallRun refused = run({"--resume", "game.log"}, "\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, c.error);
    EXPECT_EQ(readFile(file("game.log")), c.text);
  }
}

TEST_F(CallProgramTest, AFinishedGameResumesOpenAndUndoGoesOn) {
  ASSERT_EQ(
      run({"--seed", "7", "--log", "game.log", cards("seed-0-40-cards.txt")}, repeat("\n", 73))
          .status,
      0);
  const std::string order = "call " + std::to_string(referenceCallOrders().at(7)[72]) + "\n";
  const CallRun resumed = run({"--resume", "game.log"}, "\nundo\n\ncheck 1\nundo\n");
  EXPECT_EQ(resumed.status, 0);
  for (const char* part :
       {static_cast<const char*>("Tombala has fallen: the game is over after 73 calls. Type next "
                                 "for the next game, scores for the night's scores, undo to "
                                 "take the last call back, or quit to end the night.\nThe game "
                                 "is over: next starts the next game"),
        "Took back call 73: ", "Taken back: Tombala: Card ", "Call 73 of 90: ", "Card 1 (set "}) {
    EXPECT_NE(resumed.out.find(part), std::string::npos) << part << "\nnot in:\n" << resumed.out;
  }
  const std::string log = readFile(file("game.log"));
  EXPECT_EQ(log.substr(log.size() - order.size() * 2 - 10), order + "undo\n" + order + "undo\n");
  // The log with undos after Tombala resumes again.
  EXPECT_NE(run({"--resume", "game.log"}, "\n").out.find("Call 73 of 90: "), std::string::npos);
}

// The calls of `out` ("Call K of 90: N") from the line `from` on, as numbers.
std::vector<int> callsIn(const std::string& out, const std::string& from = "") {
  std::vector<int> calls;
  const std::size_t start = from.empty() ? 0 : out.find(from);
  if (start == std::string::npos) return calls;
  std::smatch match;
  const std::regex call("Call [0-9]+ of 90: ([0-9]+)");
  const std::string rest = out.substr(start);
  for (auto at = std::sregex_iterator(rest.begin(), rest.end(), call); at != std::sregex_iterator();
       ++at) {
    calls.push_back(std::stoi((*at)[1]));
  }
  return calls;
}

// A night of three games: game 1 of seed 7 to its Tombala (the reference prizes of
// seed-0-40-cards.txt), undo refused at the start of game 2, four calls of game 2 before a
// SIGKILL, then the resumed night with the scores intact, game 2 abandoned on the second next
// and game 3 with its prizes named.
TEST_F(CallProgramTest, ANightOfThreeGamesKeepsItsScoresAcrossAKill) {
  const std::string cardFile = cards("seed-0-40-cards.txt");
  const std::string scores =
      "Card 2: Tombala in game 1\nCard 6: First \u00e7inko in game 1\nCard 30: Second "
      "\u00e7inko in game 1\n";
  const std::string prizes = " prizes first-cinko,second-cinko,tombala";
  {
    RunningCall night({"--seed", "7", "--log", "night.log", cardFile}, folder.path());
    night.type(repeat("\n", 73) + "scores\nnext\nundo\n\n\n\n\n");
    // The header, 73 calls, game 2's opening and 4 calls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines(readFile(file("night.log"))).size() < HEADER_LINES + 78 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    night.kill(SIGKILL);
  }
  const std::vector<std::string> killed = lines(readFile(file("night.log")));
  ASSERT_EQ(killed.size(), HEADER_LINES + 78);
  EXPECT_EQ(killed[HEADER_LINES + 73], "game 2 seed 8" + prizes);

  const CallRun resumed = run({"--resume", "night.log"},
                              "scores\nnext\nnext\nnext\n\n\nscores\nundo\nundo\nundo\nquit\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  for (const std::string& part :
       {"The night goes on with game 2, after the games before it and their scores.\nResumed: 4 "
        "of 90 called, the last " +
            killed[HEADER_LINES + 77].substr(5) + ".\n" + "The night's scores so far:\n" + scores,
        std::string("Game 2 is not over: type next again to abandon it and start game 3.\n"
                    "Game 2 is abandoned; the prizes it gave stay won.\nGame 3 begins: First "
                    "\u00e7inko, Second \u00e7inko, Tombala.\n"),
        // The next typed after game 3 began is no second next of game 2's.
        std::string("Press Enter for each number; help lists the commands.\nGame 3 is not over"),
        "The night's scores so far:\n" + scores,
        std::string("(0 of 90 called).\nGame 3 has no call to take back yet; undo never reaches "
                    "into game 2.\n")}) {
    EXPECT_NE(resumed.out.find(part), std::string::npos) << part << "\nnot in:\n" << resumed.out;
  }
  const std::vector<std::string> log = lines(readFile(file("night.log")));
  ASSERT_EQ(log.size(), HEADER_LINES + 84);
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + HEADER_LINES + 78), killed);
  EXPECT_EQ(log[HEADER_LINES + 78], "abandoned");
  EXPECT_EQ(log[HEADER_LINES + 79], "game 3 seed 9" + prizes);
  EXPECT_EQ(std::vector<std::string>(log.begin() + HEADER_LINES + 82, log.end()),
            (std::vector<std::string>{"undo", "undo"}));  // after game 3's two calls

  // The same night in one run through the pipe, without the kill, ends with the same log.
  const CallRun whole = run({"--seed", "7", "--log", "whole.log", cardFile},
                            repeat("\n", 73) + "next\n\n\n\n\nnext\nnext\n\n\nundo\nundo\nquit\n");
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(unnamed(readFile(file("whole.log"))), unnamed(readFile(file("night.log"))));
}

// Names from --names and the prompt, through the pipe, the log, a SIGKILL and --resume: card
// 30 named AYŞE is Ayşe's (cards 1-3) in the scores; undo and the kill leave every name.
TEST_F(CallProgramTest, NamesGoThroughTheLogAKillAndAResume) {
  const std::string cardFile = cards("seed-0-40-cards.txt");
  std::ofstream(file("names.txt")) << "1-3 Ay\u015fe\n\n6 Zeynep\r\n";
  const std::string scores =
      "Ay\u015fe (cards 2,30): Tombala in game 1 (card 2), Second \u00e7inko in game 1 (card "
      "30)\nCard 6, Zeynep: First \u00e7inko in game 1\n";
  const std::vector<std::string> namings = {"name 1-3 Ay\u015fe", "name 6 Zeynep",
                                            "name 30 AY\u015eE"};
  {
    RunningCall night({"--seed", "7", "--names", "names.txt", "--log", "night.log", cardFile},
                      folder.path());
    night.type("name 30 AY\u015eE\n" + repeat("\n", 73));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines(readFile(file("night.log"))).size() < HEADER_LINES + 76 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    night.kill(SIGKILL);
  }
  const std::vector<std::string> killed = lines(readFile(file("night.log")));
  ASSERT_EQ(killed.size(), HEADER_LINES + 76);
  EXPECT_EQ(
      std::vector<std::string>(killed.begin() + HEADER_LINES, killed.begin() + HEADER_LINES + 3),
      namings);

  const CallRun resumed = run({"--resume", "night.log"}, "scores\nundo\ncheck 30\nname 6\nquit\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  for (const std::string& part :
       {std::string("Tombala: Card 2, Ay\u015fe (set "),
        "The night's scores after 1 game:\n" + scores,
        std::string("Taken back: Tombala: Card 2, Ay\u015fe (set "),
        std::string("Card 30, AY\u015eE (set "), std::string("Card 6 has no name now.\n")}) {
    EXPECT_NE(resumed.out.find(part), std::string::npos) << part << "\nnot in:\n" << resumed.out;
  }
  const std::vector<std::string> log = lines(readFile(file("night.log")));
  ASSERT_EQ(log.size(), HEADER_LINES + 78);
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"undo", "name 6"}));

  // The record names the players the log's end left.
  const CallRun report = run({"--report", "night.log"});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_NE(report.out.find("Card 30 (AY\u015eE): Second \u00e7inko in game 1"), std::string::npos)
      << report.out;
  EXPECT_EQ(report.out.find("Zeynep"), std::string::npos) << report.out;
}

// A names file that does not read stops the start with its line and the reason, status 2, and
// starts nothing; so does a name the prompt refuses, which changes nothing.
TEST_F(CallProgramTest, ABadNameIsRefusedWithItsReason) {
  const std::string cardFile = cards("seed-0-40-cards.txt");
  const struct {
    const char* text;
    const char* error;
  } files[] = {
      {"1-3 Ay\u015fe\n41 Ali\n", "names.txt:2: "},
      {"1-3\n", "names.txt:1: "},
      {"5 Ali\u202eBob\n", "names.txt:1: "},
  };
  for (const auto& c : files) {
    SCOPED_TRACE(c.text);
    std::ofstream(file("names.txt")) << c.text;
    const CallRun start =
        run({"--seed", "7", "--names", "names.txt", "--log", "bad.log", cardFile}, "quit\n");
    EXPECT_EQ(start.status, 2);
    EXPECT_NE(start.err.find(std::string("Error: --names: ") + c.error), std::string::npos)
        << start.err;
    EXPECT_FALSE(std::filesystem::exists(file("bad.log")));
  }
  const CallRun prompt = run({"--seed", "7", "--log", "good.log", cardFile},
                             "name 41 Ali\nname 5 " + std::string(41, 'a') + "\nquit\n");
  EXPECT_EQ(prompt.status, 0) << prompt.err;
  EXPECT_NE(prompt.out.find("Nothing changes: there is no card 41"), std::string::npos)
      << prompt.out;
  EXPECT_EQ(readFile(file("good.log")).find("name "), std::string::npos);
}

// A night for money on a programme: the price, the amounts and the programme in the log's
// header, next playing the programme's lines across a resume, past its end its last line again,
// and the account at quit to the kuruş. Seed 7 on the reference cards: Tombala of card 2 on
// call 73 (game 1, 40 cards paying 2.50: a pot of 100.00, half of it 50.00).
TEST_F(CallProgramTest, MoneyAndAProgrammeGoOnAcrossAResume) {
  const std::string cardFile = cards("seed-0-40-cards.txt");
  std::ofstream(file("games.txt")) << "# the night\ntombala=50%\n\ncorners=3,tombala\n";
  const CallRun first = run(
      {"--seed", "7", "--price", "2.50", "--games", "games.txt", "--log", "night.log", cardFile},
      repeat("\n", 73) + "scores\nquit\n");
  EXPECT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> header = lines(readFile(file("night.log")));
  ASSERT_GT(header.size(), HEADER_LINES + 2);
  EXPECT_EQ(std::vector<std::string>(header.begin() + 7, header.begin() + 10),
            (std::vector<std::string>{"price 2.50", "prizes tombala=50%",
                                      "programme tombala=50%;corners=3,tombala"}));
  for (const std::string part :
       {"Game 1 of 2 of the programme.\n", "Card 2: won 50.00, paid in 2.50, balance 47.50\n",
        "Card 1: won 0.00, paid in 2.50, balance -2.50\n",
        "The night's account: paid in 100.00 = won 50.00 + not given 0.00 + left to the host "
        "50.00."}) {
    EXPECT_NE(first.out.find(part), std::string::npos) << part << "\nnot in:\n" << first.out;
  }
  const CallRun resumed = run({"--resume", "night.log"}, "next\nnext\nnext\nquit\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  for (const std::string part :
       {"Game 2 begins: Corners, Tombala.\nPress Enter for each number; help lists the "
        "commands.\nGame 2 of 2 of the programme.\n",
        "Game 3 plays the programme's last game again (it has 2).\n",
        // Games 2 (abandoned) and 3 (ended by quit) before a first call: nobody paid, and the
        // 3.00 of each one's corners is not given.
        "paid in 100.00 = won 50.00 + not given 6.00 + left to the host 44.00."}) {
    EXPECT_NE(resumed.out.find(part), std::string::npos) << part << "\nnot in:\n" << resumed.out;
  }
  const std::string log = readFile(file("night.log"));
  EXPECT_NE(log.find("game 2 seed 8 prizes corners=3,tombala\n"), std::string::npos) << log;
  EXPECT_NE(log.find("game 3 seed 9 prizes corners=3,tombala\n"), std::string::npos) << log;

  // Bad amounts stop the start with the reason, status 2, and leave no log.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--price", "2,50"},
        {"--price", "1.505"},
        {"--price", "-5"},
        {"--prizes", "tombala=50%"},
        {"--price", "5", "--prizes", "first-cinko=60%,tombala=50%"},
        {"--games", "games.txt"}}) {
    std::vector<std::string> arguments = bad;
    arguments.insert(arguments.end(), {"--seed", "7", "--log", "bad.log", cardFile});
    const CallRun refused = run(arguments, "quit\n");
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("Error: "), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(file("bad.log")));
  }
}

// A log written by a version before the night, by hand (no game name, no cards in play): it
// resumes as the one game of its night, takes next, which plays seed N + 1, and resumes again.
TEST_F(CallProgramTest, AnOldOneGameLogResumesAndTakesNext) {
  const std::map<std::uint64_t, std::vector<int>> orders = referenceCallOrders();
  std::string old =
      "# tombala-call game log\nversion 1.0.0\ncards none\nset none\nmode seed 1\ncalls\n";
  for (const int number : orders.at(1)) old += "call " + std::to_string(number) + "\n";
  std::ofstream(file("old.log")) << old;
  const CallRun resumed = run({"--resume", "old.log"}, "\nnext\n\n\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_NE(resumed.out.find("Resumed: 90 of 90 called"), std::string::npos) << resumed.out;
  EXPECT_EQ(callsIn(resumed.out), (std::vector<int>{81, 66}));  // seed 2's first calls
  const std::string night =
      old + "game 2 seed 2 prizes first-cinko,second-cinko,tombala\ncall 81\ncall 66\n";
  EXPECT_EQ(readFile(file("old.log")), night);
  const CallRun again = run({"--resume", "old.log"}, "\n");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Resumed: 2 of 90 called, the last 66.\nCall 3 of 90: 12\n"),
            std::string::npos)
      << again.out;
}

// Each game of a seeded night plays the seed after the one before; a random night draws a
// new seed, a manual one stays manual; and an opening the log cannot take leaves the night at
// the game before, the log as it was.
TEST_F(CallProgramTest, EachGameOfTheNightPlaysItsOwnOrder) {
  const std::map<std::uint64_t, std::vector<int>> orders = referenceCallOrders();
  const CallRun seeded =
      run({"--seed", "1", "--log", "seeded.log"}, repeat("\n", 90) + "next\n" + repeat("\n", 90));
  EXPECT_EQ(seeded.status, 0) << seeded.err;
  std::vector<int> expected = orders.at(1);
  expected.insert(expected.end(), orders.at(2).begin(), orders.at(2).end());
  EXPECT_EQ(callsIn(seeded.out), expected);

  const CallRun random = run({"--log", "random.log"}, "\n\nnext\nnext\n\nnext\nnext\n");
  const std::vector<std::string> randomLog = lines(readFile(file("random.log")));
  ASSERT_EQ(randomLog.size(), HEADER_LINES + 7);
  std::smatch first;
  ASSERT_TRUE(std::regex_match(randomLog[4], first, std::regex("mode random ([0-9]+)")));
  std::smatch second;
  ASSERT_TRUE(std::regex_match(
      randomLog[HEADER_LINES + 3], second,
      std::regex("game 2 random ([0-9]+) prizes first-cinko,second-cinko,tombala")));
  EXPECT_NE(first[1], second[1]);
  EXPECT_EQ(randomLog[HEADER_LINES + 2], "abandoned");
  EXPECT_EQ(randomLog[HEADER_LINES + 4],
            "call " + std::to_string(callsIn(random.out, "Game 2 begins").at(0)));
  EXPECT_EQ(randomLog[HEADER_LINES + 5], "abandoned");
  EXPECT_TRUE(
      std::regex_match(randomLog[HEADER_LINES + 6], std::regex("game 3 random [0-9]+ prizes .*")));

  const CallRun manual = run({"--manual", "--log", "manual.log"}, "5\nnext\nnext\n5\nquit\n");
  EXPECT_EQ(manual.status, 0);
  const std::string manualLog = readFile(file("manual.log"));
  EXPECT_EQ(manualLog.substr(manualLog.find("calls\n")),
            "calls\ncall 5\nabandoned\ngame 2 manual prizes first-cinko,second-cinko,tombala\n"
            "call 5\n");

  // Beyond `ulimit -f`, game 2's opening cannot be written: game 1 stays, and so does its log.
  const CallRun ended = run({"--seed", "1", "--log", "full.log"}, repeat("\n", 90));
  ASSERT_EQ(ended.status, 0);
  const std::string full = readFile(file("full.log"));
  RunOptions limited;
  limited.fileSizeLimit = static_cast<long>(full.size()) + 10;
  const CallRun refused =
      runCall({"--resume", "full.log"}, "next\n\nundo\n", folder.path(), limited);
  EXPECT_EQ(refused.status, 0) << refused.err;
  EXPECT_NE(refused.out.find("cannot write the game log 'full.log': File too large; the next "
                             "game does not begin, and the night stays at game 1.\nThe game "
                             "is over: next starts the next game"),
            std::string::npos)
      << refused.out;
  EXPECT_EQ(readFile(file("full.log")), full + "undo\n");
}

TEST_F(CallProgramTest, OutputFailuresEndTheGameWithStatusOne) {
  // Standard output on a full disk: the first write fails, and nothing goes on unseen.
  const CallRun full =
      runProgram("/bin/sh", {"-c", "exec \"$0\" --seed 7 --log game.log >/dev/full", callProgram()},
                 "\n\n\n", folder.path());
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err,
            "Error: cannot write standard output: No space left on device; the game stops here, "
            "and every call announced so far is saved.\nThe game is saved in 'game.log'. To go on "
            "with it: tombala-call --resume game.log\n");
  const std::string log = readFile(file("game.log"));
  EXPECT_EQ(log.substr(log.find("calls\n")), "calls\n");

  // Beyond `ulimit -f` the log cannot grow: "File too large" and status 1, not SIGXFSZ.
  RunOptions limited;
  limited.fileSizeLimit = 400;
  const CallRun big =
      runProgram("/bin/sh", {"-c", "exec \"$0\" --seed 7 --log big.log >/dev/null", callProgram()},
                 repeat("\nundo\n", 100), folder.path(), limited);
  EXPECT_EQ(big.signal, 0);
  EXPECT_EQ(big.status, 1);
  EXPECT_NE(big.err.find("Error: cannot write the game log 'big.log': File too large; the game "
                         "stops here"),
            std::string::npos)
      << big.err;
  EXPECT_LE(readFile(file("big.log")).size(), 400U);

  // A header that cannot be written whole (its 114 bytes beyond a limit that leaves room for
  // the message) leaves no log of a game that never began, so the same --log works again
  // once there is room.
  limited.fileSizeLimit = 100;
  const CallRun none = runCall({"--seed", "7", "--log", "none.log"}, "\n", folder.path(), limited);
  EXPECT_EQ(none.signal, 0);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "Error: cannot write the game log 'none.log': File too large\n");
  EXPECT_FALSE(fs::exists(file("none.log")));
  const CallRun again = run({"--seed", "7", "--log", "none.log"}, "\n");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("Call 1 of 90: 15\n"), std::string::npos) << again.out;
}

}  // namespace
}  // namespace tombala::testing

namespace tombala::testing {
namespace {

// Card 1 of seed-0-40-cards.txt: 3 41 50 64 70 / 6 12 49 58 84 / 13 22 33 66 78.
TEST_F(CallProgramTest, ClaimsNeedKeysAndHoldAtTheTerminalAndOnResume) {
  fs::copy_file(dataFile("seed-0-40-cards.txt"), file("cards.txt"));
  const std::string port = freePort();
  const CallRun refused =
      run({"--manual", "--claims", "--serve", port, "--log", "a.log", "cards.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "Error: no keys were printed for 'cards.txt': print them with tombala-sheet --keys, "
            "or give --new-keys for a room with phones only\n");
  EXPECT_FALSE(fs::exists(file("a.log")));
  EXPECT_FALSE(fs::exists(file("cards.txt.keys")));

  const CallRun game = run({"--manual", "--claims", "--new-keys", "--marking", "self", "--serve",
                            port, "--log", "a.log", "cards.txt"},
                           "3\n41\n50\n64\nclaim 1\n70\niddia 1 kose\nclaim 1 corners\n"
                           "claim 1 first-cinko\nquit\n");
  ASSERT_EQ(game.status, 0) << game.err;
  EXPECT_NE(game.err.find("Note: made the secret file 'cards.txt.keys'"), std::string::npos);
  EXPECT_TRUE(fs::exists(file("cards.txt.keys")));
  EXPECT_NE(game.out.find("Card 1 has no first \u00e7inko: row 1 still needs the number 70.\n"),
            std::string::npos);
  EXPECT_NE(game.out.find("iddia takes a card number and one prize"), std::string::npos);
  EXPECT_NE(game.out.find("This game plays for no corners.\n"), std::string::npos);
  EXPECT_NE(game.out.find("First \u00e7inko: Card 1 (set "), std::string::npos);
  const std::string log = readFile(file("a.log"));
  EXPECT_NE(log.find("\nclaims on\nmarking self\ncalls\n"), std::string::npos);
  EXPECT_NE(log.find("\ncall 70\nclaim 1 first-cinko 5\n"), std::string::npos);

  // The rules come back with the log; options of the rules are refused beside --resume.
  const CallRun again = run({"--resume", "a.log", "--no-serve"}, "claim 1 first-cinko\nquit\n");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("The first \u00e7inko is won already (card 1).\n"), std::string::npos);
  const CallRun both = run({"--resume", "a.log", "--claims"});
  EXPECT_EQ(both.status, 2);
}

}  // namespace
}  // namespace tombala::testing

namespace tombala::testing {
namespace {

// Waits, up to a bound far beyond any need, until the file `path` holds `text` after its
// first `from` bytes; returns where it begins, or npos when the bound passed.
std::size_t waitForText(const fs::path& path, const std::string& text, std::size_t from = 0,
                        std::chrono::seconds bound = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const std::string held = fs::exists(path) ? readFile(path) : std::string();
    if (held.size() > from) {
      if (const std::size_t at = held.find(text, from); at != std::string::npos) return at;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A phone's claim for card `card` with its key, its page having shown call `call`.
std::string claimRequest(long long card, const std::string& key, int call) {
  const std::string body = R"({"card":)" + std::to_string(card) + R"(,"key":")" + key +
                           R"(","call":)" + std::to_string(call) + "}";
  return "POST /claim HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
         "Content-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Seed 7 on seed-0-40-cards.txt: card 1 has five numbers called from call 28 on, card 2 from
// call 51 on (tests/data). A room by late claims for two early fives, on a timer that opens
// paused and stays so (pause is answered that it is paused already): a bogey from card 2's phone,
// card 1's claim at the terminal, a kill, and the resume plays by the same rules: the timer, late
// claims, and the bogey scored.
TEST_F(CallProgramTest, AKilledGameByClaimsResumesWithItsRulesAndBogeys) {
  fs::copy_file(dataFile("seed-0-40-cards.txt"), file("cards.txt"));
  const std::string port = freePort();
  {
    RunningCall game({"--seed", "7", "--prizes", "early-five,early-five", "--claims", "--new-keys",
                      "--late-claims", "--marking", "self", "--every", "5", "--claim-wait", "3",
                      "--serve", port, "--log", "k.log", "cards.txt"},
                     folder.path(), "out.txt");
    game.type("pause\n" + repeat("\n", 30) + "check 2\n");
    const std::size_t key = waitForText(file("out.txt"), "\nKey ");
    ASSERT_NE(key, std::string::npos) << readFile(file("out.txt"));
    const std::string shown = readFile(file("out.txt"));
    EXPECT_NE(shown.find("Press Enter for each number; help lists the commands.\nThe timer waits: "
                         "go starts the calls, a number every 5 s (Enter calls one at once).\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("The timer is paused already: go starts it again.\n"), std::string::npos)
        << shown;
    const std::string answer = exchange(static_cast<unsigned short>(std::stoi(port)),
                                        claimRequest(2, shown.substr(key + 5, 9), 30));
    EXPECT_EQ(statusOf(answer), 200) << answer;
    EXPECT_EQ(
        bodyOf(answer),
        R"({"holds":false,"message":"Card 2 has no early five: it still needs 3 more numbers."})");
    game.type("claim 1\n");
    ASSERT_NE(waitForText(file("k.log"), "\nclaim 1 early-five "), std::string::npos)
        << readFile(file("k.log"));
    game.kill(SIGKILL);
  }
  const std::string killed = readFile(file("k.log"));
  EXPECT_NE(killed.find("\nprizes early-five,early-five\nclaims late\nmarking self\nevery 5\n"
                        "claim-wait 3\ncalls\n"),
            std::string::npos)
      << killed;
  EXPECT_NE(killed.find("\nbogey 2 early-five 30\nclaim 1 early-five 30\n"), std::string::npos)
      << killed;

  // Calls 31 to 53: card 2's early five came with call 51, so its claim holds by late claims.
  // The resumed game waits for go as a new one does.
  const CallRun resumed =
      run({"--resume", "k.log"}, "pause\nscores\nhelp\n" + repeat("\n", 23) + "claim 2\nquit\n");
  ASSERT_EQ(resumed.status, 0) << resumed.err;
  for (const char* part :
       {"Resumed: 30 of 90 called, the last ",
        // The opening's wait for go, then the answer to pause.
        "The timer waits: go starts the calls, a number every 5 s (Enter calls one at once).\n",
        "(Enter calls one at once).\nThe timer is paused already: go starts it again.\n",
        "The night's scores so far:\nCard 1: Early five in game 1\nCard 2: 1 bogey\n",
        "claim a prize for card N\n", "pause the timer\n",
        "Call 53 of 90: 9\nSecond early five: Card 2 (set "}) {
    EXPECT_NE(resumed.out.find(part), std::string::npos) << part << "\nnot in:\n" << resumed.out;
  }
  const std::string log = readFile(file("k.log"));
  EXPECT_EQ(log.substr(0, killed.size()), killed);
  EXPECT_TRUE(log.ends_with("\nclaim 2 early-five 53\n")) << log;
}

// Seed 1 every 2 s through a pipe: the game opens paused and calls nothing until go; then the
// calls come by themselves, none while paused, and go brings them back. No bound on how fast:
// only that they come, and that none comes for a while after the game opens or the pause is
// answered.
TEST_F(CallProgramTest, CallsOnATimerComeByThemselvesAndPauseStopsThem) {
  RunningCall game({"--seed", "1", "--every", "2", "--log", "t.log"}, folder.path(), "out.txt");
  const std::string waits =
      "The timer waits: go starts the calls, a number every 2 s (Enter calls one at once).\n";
  const std::size_t opened = waitForText(file("out.txt"), waits);
  ASSERT_NE(opened, std::string::npos) << readFile(file("out.txt"));
  EXPECT_EQ(waitForText(file("out.txt"), "Call ", opened, std::chrono::seconds(3)),
            std::string::npos)
      << readFile(file("out.txt"));
  game.type("go\n");
  ASSERT_NE(waitForText(file("out.txt"), "Call 2 of 90: 2\n"), std::string::npos)
      << readFile(file("out.txt"));
  game.type("pause\n");
  const std::string paused = "The timer is paused: go calls the next number 2 s after it.\n";
  const std::size_t at = waitForText(file("out.txt"), paused);
  ASSERT_NE(at, std::string::npos) << readFile(file("out.txt"));
  const std::size_t after = at + paused.size();
  EXPECT_EQ(waitForText(file("out.txt"), "Call ", after, std::chrono::seconds(3)),
            std::string::npos)
      << readFile(file("out.txt"));
  game.type("go\n");
  const std::string goes = "The timer goes on: the next number in 2 s.\n";
  const std::size_t went = waitForText(file("out.txt"), goes, after);
  ASSERT_NE(went, std::string::npos) << readFile(file("out.txt"));
  EXPECT_NE(waitForText(file("out.txt"), "Call ", went), std::string::npos)
      << readFile(file("out.txt"));
  game.type("quit\n");
  game.kill(SIGKILL);
  // Every call shown is in the log, in seed 1's order.
  const std::vector<int> order = referenceCallOrders().at(1);
  std::vector<int> calls;
  for (const std::string& line : lines(readFile(file("t.log")))) {
    if (line.starts_with("call ")) calls.push_back(std::stoi(line.substr(5)));
  }
  ASSERT_GE(calls.size(), 3U);
  EXPECT_EQ(calls, std::vector<int>(order.begin(),
                                    order.begin() + static_cast<std::ptrdiff_t>(calls.size())));
}

// The board's countdown agrees with the terminal: the state frame of a served game on a timer
// says paused from the opening until go, then running, and paused again after pause.
TEST_F(CallProgramTest, TheBoardsTimerIsPausedUntilGoAsTheTerminalSays) {
  const std::string port = freePort();
  RunningCall game({"--seed", "1", "--every", "5", "--serve", port, "--log", "s.log"},
                   folder.path(), "out.txt");
  ASSERT_TRUE(listensWithin(port, std::chrono::seconds(20)));
  Client events(static_cast<unsigned short>(std::stoi(port)));
  ASSERT_TRUE(events.send(get("/events")));
  const std::string opened = events.readUntil(R"("state":"paused",)");
  EXPECT_NE(opened.find("event: state\ndata: {\"type\":\"timer\",\"state\":\"paused\","),
            std::string::npos)
      << opened;
  EXPECT_EQ(opened.find(R"("state":"running")"), std::string::npos) << opened;
  game.type("go\n");
  const std::string going = events.readUntil(R"("state":"running","in":)");
  EXPECT_NE(going.find(R"("state":"running","in":)"), std::string::npos) << going;
  game.type("pause\n");
  const std::string paused = events.readUntil(R"("state":"paused",)");
  EXPECT_NE(paused.find(R"("state":"paused",)"), std::string::npos) << paused;
  game.type("quit\n");
}

// Everything that can refuse a resume is checked, and the port bound, before the log is
// touched: each refusal leaves a log whose last line was cut byte for byte as it was.
TEST_F(CallProgramTest, ARefusedResumeLeavesItsLogAsItWas) {
  fs::copy_file(dataFile("seed-0-40-cards.txt"), file("cards.txt"));
  fs::copy_file(dataFile("seed-0-40-cards.txt"), file("keyed.txt"));
  const std::string calls3 = "\n\n\nquit\n";  // seed 7 calls 15, 73, 51, then 30
  ASSERT_EQ(run({"--seed", "7", "--log", "plain.log", "cards.txt"}, calls3).status, 0);
  ASSERT_EQ(run({"--seed", "7", "--claims", "--new-keys", "--serve", freePort(), "--log",
                 "claims.log", "keyed.txt"},
                calls3)
                .status,
            0);
  const std::string servedPort = freePort();
  ASSERT_EQ(
      run({"--seed", "7", "--serve", "127.0.0.1:" + servedPort, "--log", "served.log", "cards.txt"},
          calls3)
          .status,
      0);
  const std::string keys = readFile(file("keyed.txt.keys"));
  // A secret file is its owner's alone, or refused for that before anything else is read.
  const auto putSecret = [&](const std::string& text) {
    std::ofstream(file("keyed.txt.keys"), std::ios::trunc) << text;
    fs::permissions(file("keyed.txt.keys"), fs::perms::owner_read | fs::perms::owner_write);
  };
  const BoundPort taken(true);
  std::optional<RunningCall> holder;

  using Change = std::function<void()>;
  const Change nothing = [] {};
  const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string plain = readFile(file("plain.log"));
  const std::string served = readFile(file("served.log"));
  const struct {
    const char* what;
    std::string log;  // before its cut last line
    Change before;    // made before the resume, undone after it by `after`
    Change after;
    std::vector<std::string> arguments;  // after "--resume r.log"
    int status;
    std::string error;  // a part of standard error
  } cases[] = {
      {"the secret missing, by claims",
       readFile(file("claims.log")),
       [&] { fs::remove(file("keyed.txt.keys")); },
       [&] { putSecret(keys); },
       {"--no-serve"},
       1,
       "Error: no keys were printed for "},
      {"a damaged secret",
       readFile(file("claims.log")),
       [&] { putSecret("secret\n"); },
       [&] { putSecret(keys); },
       {"--no-serve"},
       1,
       ".keys' is not a card key secret file written by tombala-sheet --keys"},
      {"cards of another set",
       plain,
       nothing,
       nothing,
       {cards("seed-1-40-cards.txt")},
       1,
       "Error: the card file '"},
      {"a card file that is not there",
       plain,
       nothing,
       nothing,
       {"missing.txt"},
       1,
       "Error: cannot open the card file 'missing.txt': "},
      {"a damaged header",
       replaced(plain, "\nmode seed 7\n", "\nmode seed 7x\n"),
       nothing,
       nothing,
       {},
       1,
       "Error: r.log:5: "},
      {"a log held by a running caller",
       plain,
       [&] {
         holder.emplace(std::vector<std::string>{"--resume", "r.log"}, folder.path(), "out.txt");
         EXPECT_NE(waitForText(file("out.txt"), "Resumed: 3 of 90 called"), std::string::npos);
       },
       [&] { holder.reset(); },
       {},
       1,
       "Error: the game log 'r.log' is in use by another tombala-call"},
      {"a port taken, given",
       plain,
       nothing,
       nothing,
       {"--serve", taken.port()},
       1,
       "Error: cannot listen on 127.0.0.1:" + taken.port() + ": Address already in use\n"},
      {"the log's port taken",
       replaced(served, "\nserve 127.0.0.1:" + servedPort + "\n",
                "\nserve 127.0.0.1:" + taken.port() + "\n"),
       nothing,
       nothing,
       {},
       1,
       "Error: cannot listen on 127.0.0.1:" + taken.port() + ": Address already in use\n"},
      // A documentation address (RFC 5737) that no interface of this machine has.
      {"an address no interface has",
       plain,
       nothing,
       nothing,
       {"--serve", "192.0.2.1:8090"},
       1,
       "Error: cannot listen on 192.0.2.1:8090: Cannot assign requested address\n"},
      {"a rule beside --resume", plain, nothing, nothing, {"--every", "5"}, 2, "excludes"},
      {"--public-url for a room never served",
       plain,
       nothing,
       nothing,
       {"--public-url", "https://tombala.example.org"},
       2,
       "Error: --public-url needs --serve: the game in 'r.log' was played without the room's "
       "server\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(file("r.log"), std::ios::trunc) << c.log;
    c.before();
    std::ofstream(file("r.log"), std::ios::app) << "call 3";  // the cut write of "call 30"
    const std::string saved = readFile(file("r.log"));
    std::vector<std::string> arguments{"--resume", "r.log"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CallRun refused = run(arguments, "\nquit\n");
    c.after();
    EXPECT_EQ(refused.status, c.status);
    EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("is dropped"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(readFile(file("r.log")), saved);
  }
}

}  // namespace
}  // namespace tombala::testing
