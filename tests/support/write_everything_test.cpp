// The one write loop: short writes go on from where they stopped, an interrupted write is made
// again, a write of nothing and a failed write end it with their reason.
#include "write_everything.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace tombala {
namespace {

// A stand-in for write(2) that plays a script, one step per call: a positive step writes at
// most that many bytes, 0 writes nothing and returns 0, a negative one fails with that errno.
// After the script every call writes all it is given.
struct ScriptedWrites {
  std::vector<int> steps;
  std::size_t calls = 0;
  std::string written;
};
ScriptedWrites script;

ssize_t scriptedWrite(int /*fd*/, const void* bytes, std::size_t count) {
  const std::size_t call = script.calls++;
  std::size_t take = count;
  if (call < script.steps.size()) {
    const int step = script.steps[call];
    if (step < 0) {
      errno = -step;
      return -1;
    }
    take = std::min(count, static_cast<std::size_t>(step));
  }
  script.written.append(static_cast<const char*>(bytes), take);
  return static_cast<ssize_t>(take);
}

TEST(WriteEverythingTest, GoesOnAfterShortAndInterruptedWritesAndStopsAtAFailure) {
  const struct {
    const char* what;
    std::vector<int> steps;
    int error;            // what writeEverything returns
    std::string written;  // what reached the descriptor
    std::size_t calls;
  } cases[] = {
      {"one write", {}, 0, "0123456789", 1},
      {"short writes", {3, 1, 4}, 0, "0123456789", 4},
      {"an interrupted write", {2, -EINTR, -EINTR}, 0, "0123456789", 4},
      {"a write of nothing", {4, 0}, EIO, "0123", 2},
      {"a full disk", {6, -ENOSPC}, ENOSPC, "012345", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    script = ScriptedWrites{};
    script.steps = c.steps;
    EXPECT_EQ(writeEverything(7, "0123456789", scriptedWrite), c.error);
    EXPECT_EQ(script.written, c.written);
    EXPECT_EQ(script.calls, c.calls);
  }
  script = ScriptedWrites{};
  EXPECT_EQ(writeEverything(7, "", scriptedWrite), 0);
  EXPECT_EQ(script.calls, 0U);
}

TEST(WriteEverythingTest, APipeWithoutAReaderIsABrokenPipeAndABadDescriptorIsBad) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(close(ends[0]), 0);
  void (*const previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(writeEverything(ends[1], "lost"), EPIPE);
  std::signal(SIGPIPE, previous);
  close(ends[1]);
  EXPECT_EQ(writeEverything(-1, "lost"), EBADF);
}

}  // namespace
}  // namespace tombala
