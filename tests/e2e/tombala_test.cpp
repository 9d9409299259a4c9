// The tombala program run as a user would run it: the dialogue, the card file, the exit
// status and the messages of every failure.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
  // The temporary files a run makes next to the card file, by their telling names.
  std::vector<fs::path> temporaryFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      if (entry.path().filename().string().find(".tombala-") != std::string::npos) {
        found.push_back(entry.path());
      }
    }
    return found;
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

// tombala speaks English only, whatever language the environment asks the other programs for;
// a bad count is refused in the same words too.
TEST_F(TombalaTest, TheDialogueStaysEnglishInATurkishEnvironment) {
  ::tombala::testing::RunOptions turkish;
  turkish.environment = {{"LANGUAGE", "tr"}, {"LC_ALL", "C.UTF-8"}, {"LANG", "tr_TR.UTF-8"}};
  const ProgramRun written = run("2\ncards.txt\n", turkish);
  EXPECT_EQ(written.status, 0);
  EXPECT_EQ(written.out, std::string(GREETING_AND_QUESTION) + FILE_PROMPT);
  EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), 2), "");
  const ProgramRun refused = run("3abc\n", turkish);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, run("3abc\n").err);
  EXPECT_EQ(refused.err.rfind("Error: ", 0), 0U) << refused.err;
}

// The generator is seeded with the clock in whole seconds when the first card is drawn;
// libfaketime sets that clock, so a run at second 0 or 1 writes the reference cards of
// seed 0 or 1, and runs within one second write the same cards.
TEST_F(TombalaTest, ClockSecondSeedsTheCards) {
  const std::string faketime = TOMBALA_FAKETIME_LIBRARY;
  if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed";
  const auto at = [&](const std::string& clock) -> ::tombala::testing::RunOptions {
    ::tombala::testing::RunOptions options;
    options.environment = ::tombala::testing::preloading(faketime);
    options.environment.emplace_back("FAKETIME", clock);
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
      {std::string("2 ab\0cd\n", 8), true,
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
  // Root may write to any file, so the program runs without root's powers.
  ::tombala::testing::RunOptions withoutRootPowers;
  withoutRootPowers.withoutRootPowers = true;
  const ProgramRun result = run("2\nlocked.txt\n", withoutRootPowers);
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

const char* const OLD_CARDS = "   1  10                                \nnot a card at all\n";

// The lines of a sync record (tests/sync_shim.cpp): "PATH SIZE" per sync.
std::vector<std::string> syncRecord(const fs::path& record) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(record));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cards are synced whole under the temporary name, before they take the card file's name.
TEST_F(TombalaTest, CardFileIsSyncedWholeBeforeItTakesItsName) {
  const ScratchDir records;
  const ProgramRun result = run(
      "40 cards.txt\n",
      ::tombala::testing::withSyncShim({{"TOMBALA_SYNC_RECORD", (records / "syncs").string()}}));
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string cards = readFile(file("cards.txt"));
  EXPECT_EQ(checkCardFile(cards, 40), "");
  const std::string temporary = (fs::canonical(file("")) / ".cards.txt.tombala-").string();
  const std::string wholeSize = std::string(" ").append(std::to_string(cards.size()));
  const std::vector<std::string> syncs = syncRecord(records / "syncs");
  EXPECT_EQ(std::count_if(syncs.begin(), syncs.end(),
                          [&](const std::string& sync) {
                            return sync.rfind(temporary, 0) == 0 &&
                                   sync.size() == temporary.size() + 6 + wholeSize.size() &&
                                   sync.substr(temporary.size() + 6) == wholeSize;
                          }),
            1)
      << ::testing::PrintToString(syncs);
}

// A sync that fails is a failed write: the temporary file goes and the old file stays.
TEST_F(TombalaTest, FailedSyncLeavesTheOldFile) {
  const struct {
    bool oldFile;
    const char* error;
  } cases[] = {
      {true,
       "Error: could not write the cards to 'cards.txt': Input/output error; the old file is "
       "left as it was.\n"},
      {false,
       "Error: could not write the cards to 'cards.txt': Input/output error; no file was "
       "created.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.oldFile);
    fs::remove(file("cards.txt"));
    if (c.oldFile) writeFile("cards.txt", OLD_CARDS);
    const ProgramRun result =
        run("40 cards.txt\n", ::tombala::testing::withSyncShim({{"TOMBALA_SYNC_FAIL", "1"}}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(fs::exists(file("cards.txt")), c.oldFile);
    if (c.oldFile) {
      EXPECT_EQ(readFile(file("cards.txt")), OLD_CARDS);
    }
    EXPECT_EQ(temporaryFiles(), std::vector<fs::path>{});
  }
}

// A signal the program was started with ignored, as nohup ignores SIGHUP, stays ignored:
// raised while the temporary file waits for its sync, it changes nothing. The same signal
// not ignored ends the run, which shows that it was raised.
TEST_F(TombalaTest, SignalsIgnoredAtTheStartStayIgnored) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    for (const bool ignored : {true, false}) {
      SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : " at its default"));
      fs::remove(file("cards.txt"));
      ::tombala::testing::RunOptions options =
          ::tombala::testing::withSyncShim({{"TOMBALA_SYNC_RAISE", std::to_string(signal)}});
      if (ignored) options.ignoredSignals = {signal};
      const ProgramRun result = run("40 cards.txt\n", options);
      EXPECT_EQ(result.signal, ignored ? 0 : signal);
      if (ignored) {
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), 40), "");
      } else {
        EXPECT_FALSE(fs::exists(file("cards.txt")));
      }
      EXPECT_EQ(temporaryFiles(), std::vector<fs::path>{});
    }
  }
}

// Two runs at once each write a temporary file of their own; the one that finishes last
// gives the file its cards, complete, and nothing of the other is mixed in. The longer run is
// held once its temporary file exists until the shorter one has ended, so it ends last.
TEST_F(TombalaTest, RunsAtOnceLeaveTheLastRunsCards) {
  constexpr int LONG_RUN = 20000;
  constexpr int SHORT_RUN = 50;
  ProgramRun shorter;
  ::tombala::testing::MadeFiles made(true);
  ::tombala::testing::RunOptions alongside = made.options();
  alongside.whileRunning = [&](pid_t /*longer*/) {
    ASSERT_EQ(made.await(1).size(), 1U);
    shorter = run(std::to_string(SHORT_RUN) + " same.txt\n");
    made.release();
  };
  const ProgramRun longer = run(std::to_string(LONG_RUN) + " same.txt\n", alongside);
  EXPECT_EQ(longer.status, 0);
  EXPECT_EQ(shorter.status, 0);
  EXPECT_EQ(checkCardFile(readFile(file("same.txt")), LONG_RUN), "");
  EXPECT_EQ(filesInFolder(), 1U);
}

// A file system with 64 KiB of room, mounted over a folder while it lives (root only). The
// mount is made in a mount namespace of the test's own, which ends with the test's process,
// so that a test killed part way leaves no mount behind. Where "/" is no mount point (in a
// chroot) the mount is seen outside as well, and the tests' scratch fixture undoes it.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const fs::path& folder) : folder_(folder) {
    if (unshare(CLONE_NEWNS) == 0) mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    mounted_ = mount("tombala-test", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  ~SmallFileSystem() {
    if (mounted_) umount(folder_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

TEST_F(TombalaTest, FullFileSystemLeavesTheOldFile) {
  fs::create_directory(file("small"));
  const SmallFileSystem small(file("small"));
  if (!small.mounted()) GTEST_SKIP() << "no tmpfs may be mounted here (needs root)";
  std::ofstream(file("small/cards.txt"), std::ios::binary) << OLD_CARDS;
  const ProgramRun result = run("100000 small/cards.txt\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: could not write the cards to 'small/cards.txt': No space left on device; "
            "the old file is left as it was.\n");
  EXPECT_EQ(readFile(file("small/cards.txt")), OLD_CARDS);
  EXPECT_EQ(std::distance(fs::directory_iterator(file("small")), {}), 1);
}

// Beyond the file size limit a write fails with EFBIG: the program reports it instead of
// being killed by SIGXFSZ, and keeps the old file, or makes none.
TEST_F(TombalaTest, FileSizeLimitLeavesTheOldFile) {
  ::tombala::testing::RunOptions limited;
  limited.fileSizeLimit = 20000;
  writeFile("cards.txt", OLD_CARDS);
  const ProgramRun replacing = run("1000 cards.txt\n", limited);
  EXPECT_EQ(replacing.signal, 0);
  EXPECT_EQ(replacing.status, 1);
  EXPECT_EQ(replacing.err,
            "Error: could not write the cards to 'cards.txt': File too large; the old file is "
            "left as it was.\n");
  EXPECT_EQ(readFile(file("cards.txt")), OLD_CARDS);

  const ProgramRun creating = run("1000 new.txt\n", limited);
  EXPECT_EQ(creating.status, 1);
  EXPECT_EQ(creating.err,
            "Error: could not write the cards to 'new.txt': File too large; no file was "
            "created.\n");
  EXPECT_EQ(filesInFolder(), 1U);
}

// A signal part way through a long run removes the temporary file and ends the program by
// that signal, status 128+n to a shell. It is sent while the run is held at the moment its
// temporary file exists, the worst moment for its message, and arrives when the run goes on.
TEST_F(TombalaTest, SignalPartWayLeavesTheOldFile) {
  const struct {
    int signal;
    bool oldFile;
    const char* error;
  } cases[] = {
      {SIGTERM, true, "Error: interrupted; the old 'cards.txt' is left as it was.\n"},
      {SIGINT, false, "Error: interrupted; 'cards.txt' was not created.\n"},
      {SIGHUP, true, "Error: interrupted; the old 'cards.txt' is left as it was.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    fs::remove(file("cards.txt"));
    if (c.oldFile) writeFile("cards.txt", OLD_CARDS);
    ::tombala::testing::MadeFiles made(true);
    ::tombala::testing::RunOptions stopped = made.options();
    stopped.whileRunning = [&](pid_t program) {
      ASSERT_EQ(made.await(1).size(), 1U);
      kill(program, c.signal);
      made.release();
    };
    const ProgramRun result = run("1000000 cards.txt\n", stopped);
    EXPECT_EQ(128 + result.signal, 128 + c.signal);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(fs::exists(file("cards.txt")), c.oldFile);
    if (c.oldFile) {
      EXPECT_EQ(readFile(file("cards.txt")), OLD_CARDS);
    }
    EXPECT_EQ(temporaryFiles(), std::vector<fs::path>{});
  }
}

// SIGKILL leaves no chance to clean up: the temporary file stays, under the name the
// manual page describes, and the old file is still whole.
TEST_F(TombalaTest, KilledRunLeavesARecognisableTemporaryFile) {
  writeFile("cards.txt", OLD_CARDS);
  ::tombala::testing::MadeFiles made(true);
  ::tombala::testing::RunOptions killed = made.options();
  killed.whileRunning = [&](pid_t program) {
    ASSERT_EQ(made.await(1).size(), 1U);
    kill(program, SIGKILL);
  };
  const ProgramRun result = run("1000000 cards.txt\n", killed);
  EXPECT_EQ(result.signal, SIGKILL);
  EXPECT_EQ(readFile(file("cards.txt")), OLD_CARDS);
  const std::vector<fs::path> left = temporaryFiles();
  ASSERT_EQ(left.size(), 1U);
  const std::string name = left[0].filename().string();
  EXPECT_EQ(name.rfind(".cards.txt.tombala-", 0), 0U) << name;
  EXPECT_EQ(name.size(), std::string(".cards.txt.tombala-").size() + 6);
  const std::string partial = readFile(left[0]);
  EXPECT_NE(checkCardFile(partial, 1000000), "");
}

// What is not a regular file cannot be renamed over: it is written as it is.
TEST_F(TombalaTest, DevicesAndFifosAreWrittenDirectly) {
  const ProgramRun toNull = run("5 /dev/null\n");
  EXPECT_EQ(toNull.status, 0);
  EXPECT_EQ(toNull.err, "");

  ASSERT_EQ(mkfifo(file("fifo").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = readFile(file("fifo")); });
  const ProgramRun toFifo = run("3 fifo\n");
  reader.join();
  EXPECT_EQ(toFifo.status, 0);
  EXPECT_EQ(toFifo.err, "");
  EXPECT_EQ(checkCardFile(received, 3), "");
  EXPECT_TRUE(fs::is_fifo(file("fifo")));
  EXPECT_EQ(filesInFolder(), 1U);
}

TEST_F(TombalaTest, ReplacementKeepsPermissionsAndOwner) {
  const mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(run("1 new.txt\n").status, 0);
  struct stat made {};
  ASSERT_EQ(stat(file("new.txt").c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 07777, 0666 & ~mask);

  writeFile("cards.txt", OLD_CARDS);
  constexpr mode_t ODD_MODE = 0604;
  ASSERT_EQ(chmod(file("cards.txt").c_str(), ODD_MODE), 0);
  // Only root may give a file away; then the replacement keeps the old owner too.
  constexpr uid_t NOBODY = 65534;
  const bool giveAway = geteuid() == 0;
  if (giveAway) {
    ASSERT_EQ(chown(file("cards.txt").c_str(), NOBODY, NOBODY), 0);
  }
  const ProgramRun result = run("2 cards.txt\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(checkCardFile(readFile(file("cards.txt")), 2), "");
  struct stat replaced {};
  ASSERT_EQ(stat(file("cards.txt").c_str(), &replaced), 0);
  EXPECT_EQ(replaced.st_mode & 07777, ODD_MODE);
  if (giveAway) {
    EXPECT_EQ(replaced.st_uid, NOBODY);
    EXPECT_EQ(replaced.st_gid, NOBODY);
  }
}

// A link keeps pointing where it pointed; the file there gets the cards, as a write
// through the link gives them to it, even when it does not exist yet.
TEST_F(TombalaTest, SymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(file("real"));
  writeFile("real/cards.txt", OLD_CARDS);
  fs::create_symlink("real/cards.txt", file("link"));
  fs::create_symlink("link", file("link-to-link"));
  fs::create_symlink("real/new.txt", file("dangling"));
  for (const char* name : {"link", "link-to-link", "dangling"}) {
    SCOPED_TRACE(name);
    const ProgramRun result = run(std::string("2 ") + name + "\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::is_symlink(file(name)));
  }
  EXPECT_EQ(checkCardFile(readFile(file("real/cards.txt")), 2), "");
  EXPECT_EQ(checkCardFile(readFile(file("real/new.txt")), 2), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(file("real")), {}), 2);
}

}  // namespace
}  // namespace tombala
