// The output file: what opening makes of a name, and that only a commit replaces the old
// file of that name.
#include "output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fail_fast.h"
#include "test_files.h"

namespace tombala {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::readFile;
using ::tombala::testing::ScratchDir;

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
    OutputFile out(path("cards.txt"));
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

  OutputFile out(path("cards.txt"));
  out.stream() << "new\n";
  EXPECT_TRUE(out.commit());
  EXPECT_EQ(out.error(), 0);
  EXPECT_EQ(readFile(path("cards.txt")), "new\n");
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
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
    OutputFile out(c.name);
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

TEST_F(OutputFileTest, FailedCommitRemovesTheTemporaryFile) {
  writeFile("cards.txt", "old\n");
  OutputFile out(path("cards.txt"));
  ASSERT_TRUE(out.isOpen());
  fs::remove(path("cards.txt"));
  fs::create_directory(path("cards.txt"));  // a file cannot be renamed over a folder
  out.stream() << "new\n";
  EXPECT_FALSE(out.commit());
  EXPECT_EQ(out.error(), EISDIR);
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
}

TEST_F(OutputFileDeathTest, MoreTemporaryFilesThanMaxPendingIsABug) {
  std::vector<std::unique_ptr<OutputFile>> open;
  for (int i = 0; i < OutputFile::MAX_PENDING; ++i) {
    open.push_back(std::make_unique<OutputFile>(path("out" + std::to_string(i))));
  }
  EXPECT_EXIT(OutputFile one(path("one-more")), ::testing::ExitedWithCode(1),
              "more temporary files at once than MAX_PENDING");
}

TEST_F(OutputFileDeathTest, BugEndingTheProcessRemovesTheTemporaryFile) {
  writeFile("cards.txt", "old\n");
  EXPECT_EXIT(
      {
        OutputFile out(path("cards.txt"));
        out.stream() << "new\n" << std::flush;
        failFast("a bug part way");
      },
      ::testing::ExitedWithCode(1), "a bug part way");
  EXPECT_EQ(names(), std::vector<std::string>{"cards.txt"});
  EXPECT_EQ(readFile(path("cards.txt")), "old\n");
}

}  // namespace
}  // namespace tombala
