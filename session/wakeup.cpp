// The wake-up's eventfd.
#include "wakeup.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "fail_fast.h"

namespace tombala::call {

Wakeup::Wakeup() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  expects(fd_ >= 0, "Wakeup: the system gives no eventfd");
}

Wakeup::~Wakeup() { ::close(fd_); }

void Wakeup::notify() {
  const std::uint64_t one = 1;
  // Only EAGAIN can fail here (the counter full), and then it is notified already.
  [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void Wakeup::drain() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
}

}  // namespace tombala::call
