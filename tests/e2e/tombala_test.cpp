// The tombala program run as a user would run it: the dialogue, the card file, the exit
// status and the messages of every failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "card_rules.h"
#include "run_program.h"
#include "test_files.h"

namespace tombala {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::checkCardFile;
using ::tombala::testing::ProgramRun;
using ::tombala::testing::readFile;
using ::tombala::testing::ScratchDir;

const char* const GREETING_AND_QUESTION =
    "Welcome to the Tombala Card Generator !\n"
    "How many Tombala Cards do you need for the Christmas?\n";
const char* const FILE_PROMPT = "Please enter the output filename for the Tombala Cards: ";

class TombalaTest : public ::testing::Test {
 protected:
  ProgramRun run(const std::string& input,
                 const ::tombala::testing::RunOptions& options = {}) const {
    return ::tombala::testing::runProgram(TOMBALA_PROGRAM, input, folder_.path(), options);
  }
  fs::path file(const std::string& name) const { return folder_ / name; }
  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
  }
  std::size_t filesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_.path()), {}));
  }

 private:
  ScratchDir folder_;
};

TEST_F(TombalaTest, WritesTheRequestedCardsAndNothingElse) {
  const ProgramRun result = run("3\ncards.txt\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(GREETING_AND_QUESTION) + FILE_PROMPT);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), 3), "");
}

// The generator is seeded with the clock in whole seconds when the first card is drawn;
// libfaketime sets that clock, so a run at second 0 or 1 writes the reference cards of
// seed 0 or 1, and runs within one second write the same cards.
TEST_F(TombalaTest, ClockSecondSeedsTheCards) {
  const std::string faketime = TOMBALA_FAKETIME_LIBRARY;
  if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed";
  const char* const asanOptions = std::getenv("ASAN_OPTIONS");
  const auto at = [&](const std::string& clock) -> ::tombala::testing::RunOptions {
    // The sanitizer runtime accepts a preloaded library only when told to.
    const std::string sanitizer = asanOptions != nullptr ? asanOptions : "";
    ::tombala::testing::RunOptions options;
    options.environment = {{"LD_PRELOAD", faketime},
                           {"FAKETIME", clock},
                           {"ASAN_OPTIONS", sanitizer + ":verify_asan_link_order=0"}};
    return options;
  };
  for (const int seed : {0, 1}) {
    SCOPED_TRACE(seed);
    const std::string clock = "@1970-01-01 00:00:0" + std::to_string(seed);
    const ProgramRun result = run("40\ncards.txt\n", at(clock));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(
        readFile(file("cards.txt")),
        readFile(::tombala::testing::dataFile("seed-" + std::to_string(seed) + "-40-cards.txt")));
  }

  const std::string christmasEve = "@2026-12-24 19:00:00";
  ASSERT_EQ(run("3\nshort.txt\n", at(christmasEve)).status, 0);
  ASSERT_EQ(run("7\nlong.txt\n", at(christmasEve)).status, 0);
  const std::string shorter = readFile(file("short.txt"));
  EXPECT_EQ(checkCardFile(shorter, 3), "");
  EXPECT_EQ(readFile(file("long.txt")).substr(0, shorter.size()), shorter);
}

TEST_F(TombalaTest, EveryWholeNumberWordIsACount) {
  const struct {
    const char* input;
    int cards;
  } cases[] = {
      {"  2 cards.txt", 2},
      {"+2\tcards.txt", 2},
      {"002\ncards.txt\n", 2},
      {"-0 cards.txt\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const ProgramRun result = run(c.input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), c.cards), "");
  }
}

TEST_F(TombalaTest, ZeroCardsMakeAnEmptyFile) {
  writeFile("cards.txt", "old cards\n");
  const ProgramRun result = run("0\ncards.txt\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(fs::exists(file("cards.txt")));
  EXPECT_EQ(readFile(file("cards.txt")), "");
}

TEST_F(TombalaTest, ReplacesAnExistingFile) {
  writeFile("cards.txt", std::string(10000, 'x'));
  const ProgramRun result = run("1\ncards.txt\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), 1), "");
}

TEST_F(TombalaTest, NameIsTheFirstWordAndTheRestStaysUnread) {
  const ProgramRun result = run("2 cards out.txt\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(checkCardFile(readFile(file("cards")), 2), "");
  EXPECT_FALSE(fs::exists(file("out.txt")));
}

// Every refused answer ends the run with status 1 and leaves the folder as it was; a bad
// count ends it before the file prompt.
TEST_F(TombalaTest, BadCountsAndNamesAreRefused) {
  const std::string countMessage =
      "Error: the number of cards must be a whole number from 0 to 2147483647.\n";
  const std::string tooLong = "Error: the output file name is longer than 4095 bytes.\n";
  const struct {
    std::string input;
    bool namePrompted;
    std::string error;
  } cases[] = {
      {"abc\ncards.txt\n", false, countMessage},
      {"-1\ncards.txt\n", false, countMessage},
      {"2147483648\ncards.txt\n", false, countMessage},
      {"-2147483649\ncards.txt\n", false, countMessage},
      {"+\ncards.txt\n", false, countMessage},
      // A count is a whole word: nothing but white space may follow its digits.
      {"3.5\n", false, countMessage},
      {"10,000 cards.txt\n", false, countMessage},
      {"0x10\n", false, countMessage},
      {"1e3\n", false, countMessage},
      {"3abc\n", false, countMessage},
      {"1x.txt\n", false, countMessage},
      {"99999999999999999999999 cards.txt\n", false, countMessage},
      {"", false, "Error: input ended before the number of cards was given.\n"},
      {"  \n\t", false, "Error: input ended before the number of cards was given.\n"},
      {std::string("2 ab\0cd\n", 9), true,
       "Error: the output file name 'ab\\x00cd' contains a NUL byte.\n"},
      // Bytes a terminal would act on are shown escaped; UTF-8 letters as they are.
      {"2 \x1b[2J\xc3\xa7\x9b/cards.txt\n", true,
       "Error: cannot open '\\x1b[2J\xc3\xa7\\x9b/cards.txt' for writing: No such file or "
       "directory\n"},
      {"2 " + std::string(4095, 'a'), true,
       "Error: cannot open '" + std::string(4095, 'a') + "' for writing: File name too long\n"},
      {"2 " + std::string(4096, 'a') + " rest\n", true, tooLong},
      {"2 " + std::string(std::size_t{10} << 20U, 'a'), true, tooLong},
  };
  writeFile("cards.txt", "old cards\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input.substr(0, 40)));
    const ProgramRun result = run(c.input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, std::string(GREETING_AND_QUESTION) + (c.namePrompted ? FILE_PROMPT : ""));
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(readFile(file("cards.txt")), "old cards\n");
    EXPECT_EQ(filesInFolder(), 1U);
  }
}

// A read error is the system's, not a wrong answer, and the message gives its reason.
TEST_F(TombalaTest, UnreadableInputIsReportedWithTheSystemsReason) {
  ::tombala::testing::RunOptions closed;
  closed.closeInput = true;
  ::tombala::testing::RunOptions folder;
  folder.inputPath = file("");
  const struct {
    const char* label;
    const ::tombala::testing::RunOptions& options;
    const char* error;
  } cases[] = {
      {"closed", closed, "Error: cannot read standard input: Bad file descriptor\n"},
      {"a folder", folder, "Error: cannot read standard input: Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramRun result = run("", c.options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, GREETING_AND_QUESTION);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(filesInFolder(), 0U);
  }
}

TEST_F(TombalaTest, UnopenableFileIsReportedWithTheSystemsReason) {
  fs::create_directory(file("folder"));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing/cards.txt", "No such file or directory"},
      {"folder", "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun result = run(std::string("2\n") + c.name + "\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, std::string(GREETING_AND_QUESTION) + FILE_PROMPT);
    EXPECT_EQ(result.err,
              std::string("Error: cannot open '") + c.name + "' for writing: " + c.reason + "\n");
  }
  EXPECT_FALSE(fs::exists(file("missing")));
}

TEST_F(TombalaTest, FileWithoutWritePermissionIsReported) {
  writeFile("locked.txt", "old cards\n");
  fs::permissions(file("locked.txt"), fs::perms::owner_read | fs::perms::others_read);
  // Root may write to any file, so as root the program runs as the nobody user.
  constexpr int NOBODY = 65534;
  const int userId = geteuid() == 0 ? NOBODY : -1;
  if (userId >= 0) fs::permissions(file(""), fs::perms::all);
  ::tombala::testing::RunOptions asUser;
  asUser.userId = userId;
  const ProgramRun result = run("2\nlocked.txt\n", asUser);
  if (userId >= 0 && result.status == 127) GTEST_SKIP() << "nobody may not start the program here";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: cannot open 'locked.txt' for writing: Permission denied\n");
  EXPECT_EQ(readFile(file("locked.txt")), "old cards\n");
}

TEST_F(TombalaTest, FailedWriteIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const char* count : {"1", "1000"}) {
    SCOPED_TRACE(count);
    const ProgramRun result = run(std::string(count) + "\n/dev/full\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "Error: could not write the cards to '/dev/full': No space left on device\n");
  }
}

}  // namespace
}  // namespace tombala
