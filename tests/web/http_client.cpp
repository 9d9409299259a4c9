// The tests' HTTP client over POSIX sockets and poll.
#include "http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tombala::testing {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

Client::Client(unsigned short port, int receiveBuffer) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    ADD_FAILURE() << "socket: " << errno;
    return;
  }
  if (receiveBuffer > 0) {
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ADD_FAILURE() << "connect: " << errno;
    ::close(socket_);
    socket_ = -1;
  }
}

Client::~Client() {
  if (socket_ >= 0) ::close(socket_);
}

Client::Client(Client&& other) noexcept
    : socket_(std::exchange(other.socket_, -1)),
      kept_(std::move(other.kept_)),
      closed_(other.closed_) {}

bool Client::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string Client::readUntil(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::string got = std::move(kept_);
  kept_.clear();
  while (true) {
    if (const auto at = got.find(text); !text.empty() && at != std::string::npos) {
      kept_ = got.substr(at + text.size());
      got.resize(at + text.size());
      return got;
    }
    if (closed_ || socket_ < 0) return got;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return got;
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[65536];
    const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
    if (count <= 0) {
      closed_ = true;
    } else {
      got.append(buffer, static_cast<std::size_t>(count));
    }
  }
}

std::string Client::readAll(std::chrono::milliseconds timeout) { return readUntil("", timeout); }

bool Client::closedWithin(std::chrono::milliseconds timeout) {
  readAll(timeout);
  kept_.clear();
  return closed_;
}

std::string exchange(unsigned short port, std::string_view request) {
  Client client(port);
  client.send(request);
  return client.readAll();
}

std::string get(std::string_view target, std::string_view method) {
  return std::string(method) + " " + std::string(target) +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

int statusOf(std::string_view response) {
  if (response.substr(0, 9) != "HTTP/1.1 " || response.size() < 12) return 0;
  return std::stoi(std::string(response.substr(9, 3)));
}

std::string headerOf(std::string_view response, std::string_view name) {
  const std::string_view header = response.substr(0, response.find("\r\n\r\n"));
  const std::string key = "\r\n" + std::string(name) + ": ";
  const auto at = header.find(key);
  if (at == std::string_view::npos) return "";
  const auto from = at + key.size();
  return std::string(header.substr(from, header.find("\r\n", from) - from));
}

std::string bodyOf(std::string_view response) {
  const auto at = response.find("\r\n\r\n");
  return at == std::string_view::npos ? "" : std::string(response.substr(at + 4));
}

std::vector<SseEvent> eventsOf(std::string_view stream) {
  std::vector<SseEvent> events;
  for (std::size_t end; (end = stream.find("\n\n")) != std::string_view::npos;
       stream.remove_prefix(end + 2)) {
    const std::string_view frame = stream.substr(0, end);
    SseEvent event;
    bool any = false;
    for (std::size_t from = 0; from <= frame.size();) {
      auto to = frame.find('\n', from);
      if (to == std::string_view::npos) to = frame.size();
      const std::string_view line = frame.substr(from, to - from);
      if (line.substr(0, 4) == "id: ") {
        event.id = std::stoll(std::string(line.substr(4)));
        any = true;
      } else if (line.substr(0, 6) == "data: ") {
        event.data = std::string(line.substr(6));
      }
      from = to + 1;
    }
    if (any) events.push_back(event);
  }
  return events;
}

}  // namespace tombala::testing
