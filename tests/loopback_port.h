// Ports of 127.0.0.1 for the tests that serve a room or hold a port taken.
#pragma once

#include <string>

namespace tombala::testing {

// A TCP socket bound to a free port of 127.0.0.1, listening when asked, so that the port stays
// taken for as long as the object lives; closed on destruction. A failed socket call fails the
// test that made it.
class BoundPort {
 public:
  explicit BoundPort(bool listening);
  BoundPort(const BoundPort&) = delete;
  BoundPort& operator=(const BoundPort&) = delete;
  ~BoundPort();

  // The port, in decimal digits.
  std::string port() const { return std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

// A port of 127.0.0.1 that nothing listens on when the call returns, in decimal digits.
std::string freePort();

}  // namespace tombala::testing
