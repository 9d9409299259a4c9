// A file descriptor owned by one object, closed when it goes.
#pragma once

#include <unistd.h>

namespace tombala {

// Owns `fd` (which may be negative: a failed open, held so that the caller checks get()) and
// closes it on destruction; neither copied nor moved, so it is closed exactly once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace tombala
