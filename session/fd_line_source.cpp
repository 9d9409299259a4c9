// Lines of the host's commands read with poll(2) and read(2), so that a stop signal is seen
// while the reader waits.
#include "fd_line_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "messages.h"
#include "stop_signal.h"
#include "wording.h"

namespace tombala::call {

namespace {

// The poll timeout for `wait`: 200 ms, or less when its time comes sooner.
int pollMilliseconds(const Wait& wait) {
  constexpr int STOP_CHECK_MILLISECONDS = 200;
  if (!wait.until) return STOP_CHECK_MILLISECONDS;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wait.until - Wait::Clock::now());
  return static_cast<int>(
      std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, STOP_CHECK_MILLISECONDS));
}

}  // namespace

InputLine FdLineSource::next(const Wait& wait) {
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
    if (wait.until && Wait::Clock::now() >= *wait.until) return {InputLine::Kind::WOKEN, {}};
    pollfd wanted[2] = {{fd_, POLLIN, 0}, {wait.wakeFd, POLLIN, 0}};
    const int ready = ::poll(wanted, wait.wakeFd >= 0 ? 2 : 1, pollMilliseconds(wait));
    if (ready < 0 && errno != EINTR) {
      return {InputLine::Kind::FAILED, tr("cannot read standard input: ") + systemReason(errno)};
    }
    if (ready <= 0) continue;
    // What the host typed comes before what woke the wait.
    if (wanted[0].revents == 0) {
      if ((wanted[1].revents & POLLIN) != 0) return {InputLine::Kind::WOKEN, {}};
      continue;
    }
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
