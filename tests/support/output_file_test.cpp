// The output file: what opening makes of a name, and that only a commit replaces the old
// file of that name.
#include "output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fail_fast.h"
#include "root_powers.h"
#include "test_files.h"

namespace tombala {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::readFile;
using ::tombala::testing::ScratchDir;

// The name as the messages of the tests that do not look at them show it.
constexpr const char* SHOWN = "'out'";

class OutputFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  }

 private:
  ScratchDir folder_;
};

using OutputFileDeathTest = OutputFileTest;

TEST_F(OutputFileTest, OnlyACommitReplacesTheOldFile) {
  writeFile("cards.txt", "old\n");
  {
    OutputFile out(path("cards.txt"), Unreplaceable::REFUSE, SHOWN);
    ASSERT_TRUE(out.isOpen());
    EXPECT_EQ(out.kind(), OutputKind::REPLACEMENT);
    out.stream() << "new\n" << std::flush;
    EXPECT_EQ(readFile(path("cards.txt")), "old\n");
    const std::vector<std::string> during = names();
    ASSERT_EQ(during.size(), 2U);
    const std::string temporary = during[0] == "cards.txt" ? during[1] : during[0];
    EXPECT_EQ(temporary.rfind(".cards.txt.tombala-", 0), 0U) << temporary;
    EXPECT_EQ(temporary.size(), std::string(".cards.txt.tombala-XXXXXX").size());
    // Nobody reads the temporary file, so a flush writes nothing there yet.
    EXPECT_EQ(readFile(path(temporary)), "");
  }
  EXPECT_EQ(readFile(path("cards.txt")), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});

  OutputFile out(path("cards.txt"), Unreplaceable::REFUSE, SHOWN);
  out.stream() << "new\n";
  EXPECT_TRUE(out.commit());
  EXPECT_EQ(out.error(), 0);
  EXPECT_EQ(readFile(path("cards.txt")), "new\n");
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
}

TEST_F(OutputFileTest, ACommitWithoutReplacingTakesOnlyAFreeName) {
  {
    OutputFile out(path("new.txt"), Unreplaceable::REFUSE, SHOWN);
    ASSERT_EQ(out.kind(), OutputKind::NEW_FILE);
    out.stream() << "new\n";
    EXPECT_TRUE(out.commitWithoutReplacing());
    EXPECT_EQ(out.error(), 0);
  }
  EXPECT_EQ(readFile(path("new.txt")), "new\n");
  EXPECT_EQ(names(), std::vector<std::string>{"new.txt"});

  // A file that takes the name after the opening, and one there before it, are both kept.
  {
    OutputFile out(path("late.txt"), Unreplaceable::REFUSE, SHOWN);
    ASSERT_EQ(out.kind(), OutputKind::NEW_FILE);
    writeFile("late.txt", "first\n");
    out.stream() << "second\n";
    EXPECT_FALSE(out.commitWithoutReplacing());
    EXPECT_EQ(out.error(), EEXIST);
  }
  OutputFile over(path("new.txt"), Unreplaceable::REFUSE, SHOWN);
  ASSERT_EQ(over.kind(), OutputKind::REPLACEMENT);
  over.stream() << "other\n";
  EXPECT_FALSE(over.commitWithoutReplacing());
  EXPECT_EQ(over.error(), EEXIST);
  EXPECT_EQ(readFile(path("late.txt")), "first\n");
  EXPECT_EQ(readFile(path("new.txt")), "new\n");
  std::vector<std::string> left = names();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"late.txt", "new.txt"}));  // no temporary file
}

TEST_F(OutputFileTest, OpeningFollowsWhatTheNameIs) {
  fs::create_directory(path("folder"));
  writeFile("old.txt", "old\n");
  const struct {
    std::string name;
    bool open;
    OutputKind kind;
    int error;
  } cases[] = {
      {path("new.txt"), true, OutputKind::NEW_FILE, 0},
      {path("old.txt"), true, OutputKind::REPLACEMENT, 0},
      {"/dev/null", true, OutputKind::DIRECT, 0},
      // A name at the limit of one path component still gets a temporary file.
      {path(std::string(255, 'n')), true, OutputKind::NEW_FILE, 0},
      {path("folder"), false, OutputKind::DIRECT, EISDIR},
      {path("missing/new.txt"), false, OutputKind::DIRECT, ENOENT},
      {path("old.txt/new.txt"), false, OutputKind::DIRECT, ENOTDIR},
      {path("new/"), false, OutputKind::DIRECT, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFile out(c.name, Unreplaceable::REFUSE, SHOWN);
    EXPECT_EQ(out.isOpen(), c.open);
    EXPECT_EQ(out.error(), c.error);
    if (c.open) {
      EXPECT_EQ(out.kind(), c.kind);
      EXPECT_TRUE(out.commit());
    }
  }
  EXPECT_EQ(readFile(path("old.txt")), "");
  EXPECT_TRUE(fs::exists(path(std::string(255, 'n'))));
  EXPECT_EQ(names().size(), 4U);
}

TEST_F(OutputFileTest, NamesOfOpenDescriptorsAreWrittenInPlaceThroughThem) {
  // A log that the descriptor appends to, as a shell's `>> keep.log` opens it.
  writeFile("keep.log", "kept\n");
  // Closed at the end of the test, also when an assertion ends it early.
  struct Descriptor {
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
      if (fd >= 0) close(fd);
    }
    int fd;
  };
  const Descriptor opened{open(path("keep.log").c_str(), O_WRONLY | O_APPEND)};
  const int log = opened.fd;
  ASSERT_GE(log, 0);
  fs::create_symlink("/dev/fd/" + std::to_string(log), path("link"));
  const struct {
    std::string name;
    const char* line;
  } cases[] = {
      {"/dev/fd/" + std::to_string(log), "one\n"},
      {"/proc/self/fd/" + std::to_string(log), "two\n"},
      {"/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(log), "three\n"},
      {path("link"), "four\n"},  // a link to a descriptor's name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFile out(c.name, Unreplaceable::REFUSE, SHOWN);
    ASSERT_TRUE(out.isOpen()) << out.error();
    EXPECT_EQ(out.kind(), OutputKind::OPEN_DESCRIPTOR);
    out.stream() << c.line << std::flush;
    EXPECT_TRUE(out.commit());
    EXPECT_GE(fcntl(log, F_GETFD), 0) << "the descriptor itself stays open";
  }
  EXPECT_EQ(readFile(path("keep.log")), "kept\none\ntwo\nthree\nfour\n");
  EXPECT_EQ(names().size(), 2U);  // keep.log and link: no temporary file was made

  // A descriptor that is not open, or open for reading only.
  const OutputFile closed("/dev/fd/" + std::to_string(log + 100), Unreplaceable::REFUSE, SHOWN);
  EXPECT_FALSE(closed.isOpen());
  EXPECT_EQ(closed.error(), EBADF);
  const Descriptor reading{open(path("keep.log").c_str(), O_RDONLY)};
  const OutputFile readOnly("/dev/fd/" + std::to_string(reading.fd), Unreplaceable::REFUSE, SHOWN);
  EXPECT_FALSE(readOnly.isOpen());
  EXPECT_EQ(readOnly.error(), EBADF);
}

// Runs `body` in a child process without root's powers over files (root may create files in
// any folder), and returns its status: 0 when the body returns the empty text; else the
// body's text is written to standard error and the status is 1. 127: the child could not
// drop root's powers.
template <typename Body>
int statusOfUnprivileged(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    if (!::tombala::testing::dropRootPowers()) _exit(127);
    const std::string failure = body();
    if (!failure.empty()) {
      [[maybe_unused]] const ssize_t ignored =
          write(STDERR_FILENO, (failure + "\n").data(), failure.size() + 1);
    }
    _exit(failure.empty() ? 0 : 1);
  }
  int waitStatus = 0;
  if (child < 0 || waitpid(child, &waitStatus, 0) != child || !WIFEXITED(waitStatus)) return -1;
  return WEXITSTATUS(waitStatus);
}

// A folder that takes no new file around a file that may be written: no temporary file can
// replace it, and the caller's choice says whether it is written in place or left alone.
TEST_F(OutputFileTest, AFileNoTemporaryFileCanReplaceIsWrittenInPlaceOnlyWhereAsked) {
  fs::create_directory(path("locked"));
  writeFile("locked/cards.txt", "old\n");
  fs::permissions(path("locked/cards.txt"), fs::perms::all);
  fs::permissions(path("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string name = path("locked/cards.txt");
  const int refused = statusOfUnprivileged([&]() -> std::string {
    OutputFile out(name, Unreplaceable::REFUSE, SHOWN);
    if (out.isOpen() || !out.refusedUnsafe() || out.error() != EACCES) {
      return "refused: open " + std::to_string(out.isOpen()) + ", error " +
             std::to_string(out.error());
    }
    return "";
  });
  ASSERT_NE(refused, 127) << "the test could not drop root's powers";
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(readFile(name), "old\n");

  const int inPlace = statusOfUnprivileged([&]() -> std::string {
    OutputFile out(name, Unreplaceable::WRITE_IN_PLACE, SHOWN);
    if (!out.isOpen() || out.refusedUnsafe() || out.kind() != OutputKind::DIRECT) {
      return "in place: open " + std::to_string(out.isOpen()) + ", error " +
             std::to_string(out.error());
    }
    out.stream() << "new\n";
    return out.commit() ? "" : "in place: commit failed";
  });
  EXPECT_EQ(inPlace, 0);
  EXPECT_EQ(readFile(name), "new\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(path("locked")), {}), 1);

  // A new name there fails as a plain open would, whatever the choice.
  for (const Unreplaceable choice : {Unreplaceable::REFUSE, Unreplaceable::WRITE_IN_PLACE}) {
    const int created = statusOfUnprivileged([&]() -> std::string {
      const OutputFile out(path("locked/new.txt"), choice, SHOWN);
      return !out.isOpen() && !out.refusedUnsafe() && out.error() == EACCES ? "" : "new name";
    });
    EXPECT_EQ(created, 0);
  }
  fs::permissions(path("locked"), fs::perms::owner_all);
}

TEST_F(OutputFileTest, DescriptorNames) {
  const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
  const struct {
    std::string path;
    int descriptor;
  } cases[] = {
      {"/dev/stdin", 0},
      {"/dev/stdout", 1},
      {"/dev/stderr", 2},
      {"/dev/fd/0", 0},
      {"/dev/fd/17", 17},
      {"/proc/self/fd/3", 3},
      {self + "4", 4},
      {"/dev/fd/", -1},
      {"/dev/fd/x", -1},
      {"/dev/fd/-1", -1},
      {"/dev/fd/99999999999", -1},
      {"/proc/1/fd/3", -1},
      {"/dev/null", -1},
      {"dev/stdout", -1},
      {"/dev/stdout/", -1},
      {"cards.txt", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(descriptorNamed(c.path), c.descriptor) << c.path;
}

TEST_F(OutputFileTest, SameFileComparesWhatTheNamesReach) {
  writeFile("a.pdf", "a");
  writeFile("b.pdf", "b");
  fs::create_directory(path("folder"));
  fs::create_symlink("a.pdf", path("link.png"));
  fs::create_hard_link(path("a.pdf"), path("hard.pdf"));
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {path("a.pdf"), path("a.pdf"), true},
      {path("a.pdf"), path("folder/../a.pdf"), true},
      {path("a.pdf"), path("link.png"), true},
      {path("a.pdf"), path("hard.pdf"), true},
      {path("a.pdf"), path("b.pdf"), false},
      // Files that do not exist yet, by their resolved folder and name.
      {path("new.pdf"), path("folder/../new.pdf"), true},
      {path("new.pdf"), path("new.png"), false},
      {path("new.pdf"), path("a.pdf"), false},
      {"/dev/stdout", "/dev/fd/1", true},
      {"/dev/null", "/dev/null", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(sameFile(c.a, c.b), c.same);
    EXPECT_EQ(sameFile(c.b, c.a), c.same);
  }
}

TEST_F(OutputFileTest, FinishedFilesArePutInPlaceTogether) {
  writeFile("cards.pdf", "old pdf\n");
  {
    OutputFile pdf(path("cards.pdf"), Unreplaceable::REFUSE, SHOWN);
    OutputFile png(path("page.png"), Unreplaceable::REFUSE, SHOWN);
    ASSERT_TRUE(pdf.isOpen() && png.isOpen());
    pdf.stream() << "new pdf\n";
    png.stream() << "new png\n";
    ASSERT_TRUE(pdf.finish());
    ASSERT_TRUE(png.finish());
    EXPECT_EQ(readFile(path("cards.pdf")), "old pdf\n") << "finished, but not yet in place";
    EXPECT_TRUE(pdf.commit());
    EXPECT_TRUE(png.commit());
  }
  EXPECT_EQ(readFile(path("cards.pdf")), "new pdf\n");
  EXPECT_EQ(readFile(path("page.png")), "new png\n");
  EXPECT_EQ(names().size(), 2U);

  // One output that cannot be finished leaves the other's name as it was, too.
  {
    OutputFile pdf(path("cards.pdf"), Unreplaceable::REFUSE, SHOWN);
    OutputFile full("/dev/full", Unreplaceable::REFUSE, SHOWN);
    pdf.stream() << "newer pdf\n";
    full.stream() << "png\n";
    ASSERT_TRUE(pdf.finish());
    EXPECT_FALSE(full.finish());
    EXPECT_EQ(full.error(), ENOSPC);
  }
  EXPECT_EQ(readFile(path("cards.pdf")), "new pdf\n");
  EXPECT_EQ(names().size(), 2U);
}

TEST_F(OutputFileTest, FailedCommitRemovesTheTemporaryFile) {
  writeFile("cards.txt", "old\n");
  OutputFile out(path("cards.txt"), Unreplaceable::REFUSE, SHOWN);
  ASSERT_TRUE(out.isOpen());
  fs::remove(path("cards.txt"));
  fs::create_directory(path("cards.txt"));  // a file cannot be renamed over a folder
  out.stream() << "new\n";
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(out.error(), EISDIR);
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
}

// A signal at once after opening, before anything else runs, finds the interrupt message
// already armed: it removes the temporary file and says what is left.
TEST_F(OutputFileDeathTest, SignalRightAfterOpeningSaysWhatItLeaves) {
  writeFile("cards.txt", "old\n");
  const struct {
    const char* name;
    const char* shown;
    const char* message;  // a regular expression of the line on standard error
  } cases[] = {
      {"cards.txt", "'cards.txt'",
       "^Error: interrupted; the old 'cards\\.txt' is left as it was\\.\n$"},
      {"new.txt", "'new.txt'", "^Error: interrupted; 'new\\.txt' was not created\\.\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          const OutputFile out(path(c.name), Unreplaceable::REFUSE, c.shown);
          raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), c.message);
    EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
    EXPECT_EQ(readFile(path("cards.txt")), "old\n");
  }
}

TEST_F(OutputFileDeathTest, MoreTemporaryFilesThanMaxPendingIsABug) {
  std::vector<std::unique_ptr<OutputFile>> open;
  open.reserve(OutputFile::MAX_PENDING);
  for (int i = 0; i < OutputFile::MAX_PENDING; ++i) {
    open.push_back(std::make_unique<OutputFile>(path("out" + std::to_string(i)),
                                                Unreplaceable::REFUSE, SHOWN));
  }
  EXPECT_EXIT(OutputFile one(path("one-more"), Unreplaceable::REFUSE, SHOWN),
              ::testing::ExitedWithCode(1), "more temporary files at once than MAX_PENDING");
}

TEST_F(OutputFileDeathTest, BugEndingTheProcessRemovesTheTemporaryFile) {
  writeFile("cards.txt", "old\n");
  EXPECT_EXIT(
      {
        OutputFile out(path("cards.txt"), Unreplaceable::REFUSE, SHOWN);
        out.stream() << "new\n" << std::flush;
        failFast("a bug part way");
      },
      ::testing::ExitedWithCode(1), "a bug part way");
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
  EXPECT_EQ(readFile(path("cards.txt")), "old\n");
}

}  // namespace
}  // namespace tombala
