// The host's lines from a descriptor, and the wait's other ends: the wake-up and the time.
#include "fd_line_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

#include "wakeup.h"

namespace tombala::call {
namespace {

// Owns both ends for a whole test. The write end stays open, so a read finds a line or nothing
// yet, never the end of input.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_.data()), 0); }
  ~Pipe() {
    for (const int end : ends_) ::close(end);
  }
  // A copy would close the same two descriptors again.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int readEnd() const { return ends_[0]; }
  void write(const std::string& text) const {
    // ASSERT_EQ needs a void function and leaves only this one, so the calling test goes on after
    // a failed write.
    ASSERT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  std::array<int, 2> ends_{-1, -1};
};

TEST(FdLineSourceTest, AWakeUpEndsTheWaitButALineWaitingComesFirst) {
  Pipe pipe;
  Wakeup wakeup;
  FdLineSource lines(pipe.readEnd());
  const Wait wait{wakeup.fd(), std::nullopt};
  pipe.write("call\n");
  // Line and wake-up are both pending before next() runs, so the source's own order decides, not
  // timing.
  wakeup.notify();
  const InputLine first = lines.next(wait);
  EXPECT_EQ(first.kind, InputLine::Kind::LINE);
  EXPECT_EQ(first.text, "call");
  EXPECT_EQ(lines.next(wait).kind, InputLine::Kind::WOKEN);
  wakeup.drain();
  pipe.write("undo\n");
  EXPECT_EQ(lines.next(wait).text, "undo");
}

TEST(FdLineSourceTest, TheWaitsTimeEndsItWithNoLine) {
  Pipe pipe;
  FdLineSource lines(pipe.readEnd());
  const Wait past{-1, Wait::Clock::now() - std::chrono::seconds(1)};
  EXPECT_EQ(lines.next(past).kind, InputLine::Kind::WOKEN);
  const Wait soon{-1, Wait::Clock::now() + std::chrono::milliseconds(20)};
  EXPECT_EQ(lines.next(soon).kind, InputLine::Kind::WOKEN);
  // WOKEN alone would also fit a wait that ended early.
  EXPECT_GE(Wait::Clock::now(), *soon.until);
}

}  // namespace
}  // namespace tombala::call
