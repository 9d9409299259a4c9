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
    return {-1,
            {{"LD_PRELOAD", faketime},
             {"FAKETIME", clock},
             {"ASAN_OPTIONS", sanitizer + ":verify_asan_link_order=0"}}};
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

TEST_F(TombalaTest, CountAndNameMayShareALine) {
  const ProgramRun result = run("  2 cards.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), 2), "");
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

  const ProgramRun glued = run("1x.txt\n");  // the count ends where its digits end
  EXPECT_EQ(glued.status, 0);
  EXPECT_EQ(checkCardFile(readFile(file("x.txt")), 1), "");
}

TEST_F(TombalaTest, BadCountEndsBeforeTheFileIsNamed) {
  const char* const inputs[] = {"abc\ncards.txt\n",
                                "-1\ncards.txt\n",
                                "2147483648\ncards.txt\n",
                                "-2147483649\ncards.txt\n",
                                "+\ncards.txt\n",
                                "",
                                "  \n"};
  writeFile("cards.txt", "old cards\n");
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const ProgramRun result = run(input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, GREETING_AND_QUESTION);
    EXPECT_EQ(result.err,
              "Error: the number of cards must be a whole number from 0 to 2147483647.\n");
    EXPECT_EQ(readFile(file("cards.txt")), "old cards\n");
    EXPECT_EQ(filesInFolder(), 1U);
  }
}

TEST_F(TombalaTest, MissingNameIsReported) {
  const ProgramRun result = run("2\n  \n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, std::string(GREETING_AND_QUESTION) + FILE_PROMPT);
  EXPECT_EQ(result.err, "Error: input ended before an output file name was given.\n");
  EXPECT_EQ(filesInFolder(), 0U);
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
  const ProgramRun result = run("2\nlocked.txt\n", {userId, {}});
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
