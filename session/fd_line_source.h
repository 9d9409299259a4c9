// The host's lines read from a file descriptor (standard input) for a game without the full
// screen: a pipe, a file, or a terminal that gets plain lines.
#pragma once

#include <string>

#include "game_view.h"

namespace tombala::call {

// Reads lines from `fd`, which must stay open while it is read, waking up every 200 ms while
// it waits so that a stop signal (stop_signal.h) ends the wait: STOPPED then, even with lines
// still waiting. The wait's wake-up and time end it at once with WOKEN. A line over MAX_LINE_BYTES
// is read to its end and given as one TOO_LONG, keeping no more than about twice the limit of it
// meanwhile; a last line without a newline is a line; a read that fails gives FAILED with "cannot
// read standard input: <reason>"; after the input's end every call gives ENDED.
class FdLineSource : public LineSource {
 public:
  explicit FdLineSource(int fd) : fd_(fd) {}
  using LineSource::next;
  InputLine next(const Wait& wait) override;

 private:
  int fd_;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace tombala::call
