// Lines of the host's commands read with poll(2) and read(2), so that a stop signal is seen
// while the reader waits.
#include "fd_line_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "messages.h"
#include "stop_signal.h"
#include "wording.h"

namespace tombala::call {

InputLine FdLineSource::next() {
  for (;;) {
    // A stop signal ends the game even with lines still waiting in the buffer.
    if (stopSignal() != 0) return {InputLine::Kind::STOPPED, {}};
    const std::size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      InputLine line{InputLine::Kind::LINE, buffer_.substr(0, newline)};
      buffer_.erase(0, newline + 1);
      if (line.text.size() > MAX_LINE_BYTES) return {InputLine::Kind::TOO_LONG, {}};
      return line;
    }
    if (ended_) {
      if (buffer_.empty()) return {InputLine::Kind::ENDED, {}};
      InputLine line{
          buffer_.size() > MAX_LINE_BYTES ? InputLine::Kind::TOO_LONG : InputLine::Kind::LINE,
          std::move(buffer_)};
      buffer_.clear();
      if (line.kind == InputLine::Kind::TOO_LONG) line.text.clear();
      return line;
    }
    pollfd wanted{fd_, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, 200);
    if (ready < 0 && errno != EINTR) {
      return {InputLine::Kind::FAILED, tr("cannot read standard input: ") + systemReason(errno)};
    }
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t got = ::read(fd_, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      return {InputLine::Kind::FAILED, tr("cannot read standard input: ") + systemReason(errno)};
    }
    if (got == 0) {
      ended_ = true;
      continue;
    }
    // A line beyond the limit is kept only as far as needed to know it is too long.
    const std::size_t newlineAt = buffer_.size();
    buffer_.append(chunk, static_cast<std::size_t>(got));
    if (buffer_.find('\n', newlineAt) == std::string::npos && buffer_.size() > 2 * MAX_LINE_BYTES) {
      buffer_.resize(MAX_LINE_BYTES + 1);
    }
  }
}

}  // namespace tombala::call
