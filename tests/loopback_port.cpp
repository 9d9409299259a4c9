// Ports of 127.0.0.1 for the tests.
#include "loopback_port.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tombala::testing {

BoundPort::BoundPort(bool listening) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
  // The initialiser leaves sin_port at zero, which asks bind to pick a free port.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the socket calls take sockaddr
  EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), size), 0);
  if (listening) {
    EXPECT_EQ(listen(fd_, 1), 0);
  }
  // bind does not report the port it picked, so the address is read back.
  EXPECT_EQ(getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size), 0);
  // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
  port_ = ntohs(address.sin_port);
}

BoundPort::~BoundPort() { close(fd_); }

// The temporary closes its socket once port() has built the string, so the caller can bind the
// port itself.
std::string freePort() { return BoundPort(false).port(); }

}  // namespace tombala::testing
