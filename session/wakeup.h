// A wake-up for the session's wait: another thread (the room's server, with a claim) notes
// that something came, and the wait for the host's next line ends at once.
#pragma once

namespace tombala::call {

// An eventfd, owned and closed by the object. notify() is safe from any thread and never
// blocks; several notifications before a drain() are one.
class Wakeup {
 public:
  // Fails fast when the system gives no eventfd (out of descriptors at the start).
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;

  void notify();
  // Clears the notifications so far; the next wait ends only on a later notify().
  void drain();
  // Readable while notified and not drained, for poll(2).
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace tombala::call
