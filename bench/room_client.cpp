// The room benchmarks' clients over plain sockets and epoll.
#include "room_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tombala::bench {

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  // The product is truncated to an index: with 1000 values, a share of 0.99 gives 989.01 and so
  // index 989, and a share of 1 gives 999, the largest. On an empty vector size() - 1 would wrap
  // around.
  const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[index];
}

int connectTo(unsigned short port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

void sendAll(int socket, const std::string& text) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE,
  // so the message below is reached. A partial send counts as a failure too.
  if (::send(socket, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) {
    std::perror("send");
    std::exit(1);
  }
}

RoomStreams::RoomStreams(unsigned short port, int count) : poller_(epoll_create1(EPOLL_CLOEXEC)) {
  const std::string request = "GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (int i = 0; i < count; ++i) {
    const int socket = connectTo(port);
    if (socket < 0) {
      std::perror("connect a stream");
      std::exit(1);
    }
    sendAll(socket, request);
    sockets_.push_back(socket);
    epoll_event watch{EPOLLIN, {}};
    // The event carries the stream's position, not its descriptor; read() uses it to index
    // sockets_, calls_, opened_ and tails_ alike, so the four must keep the same order and length.
    watch.data.u32 = static_cast<std::uint32_t>(i);
    epoll_ctl(poller_, EPOLL_CTL_ADD, socket, &watch);
  }
  calls_.assign(sockets_.size(), 0);
  opened_.assign(sockets_.size(), false);
  tails_.resize(sockets_.size());
}

RoomStreams::~RoomStreams() {
  for (const int socket : sockets_) ::close(socket);
  ::close(poller_);
}

void RoomStreams::waitOpened() {
  std::vector<double> unused;
  while (std::find(opened_.begin(), opened_.end(), false) != opened_.end()) {
    // With 0 wanted no latency is recorded, since a count is at least 1 once incremented; calls
    // that arrive meanwhile are still counted.
    read(1000, 0, Clock::now(), unused);
  }
}

void RoomStreams::read(int timeoutMs, int wanted, Clock::time_point start,
                       std::vector<double>& latencies) {
  epoll_event ready[256];
  const int count = epoll_wait(poller_, ready, 256, timeoutMs);
  for (int r = 0; r < count; ++r) {
    const auto index = ready[r].data.u32;
    char buffer[8192];
    // One recv per ready stream is enough: the watch is level-triggered, so bytes left over are
    // reported by the next epoll_wait.
    const ssize_t got = recv(sockets_[index], buffer, sizeof buffer, 0);
    if (got <= 0) {
      std::fprintf(stderr, "stream %u closed\n", index);
      std::exit(1);
    }
    std::string& tail = tails_[index];
    tail.append(buffer, static_cast<std::size_t>(got));
    // A blank line ends an event. One recv may bring several events or part of one; the unfinished
    // part stays in the tail for the next read.
    for (std::size_t end; (end = tail.find("\n\n")) != std::string::npos;) {
      // A missing marker gives npos, the largest value, and one in a later event lies beyond
      // `end`, so both compare false.
      const bool call = tail.find(R"("type":"call")") < end;
      if (tail.find("event: game\n") < end) opened_[index] = true;
      tail.erase(0, end + 2);
      // Equality lets a stream report once only, on the call that brings it to `wanted`.
      if (call && ++calls_[index] == wanted)
        latencies.push_back(milliseconds(Clock::now() - start));
    }
  }
}

std::vector<double> RoomStreams::waitFor(int wanted, Clock::time_point start) {
  std::vector<double> latencies;
  for (const int calls : calls_) {
    // read() will not report a stream already at `wanted`, so it is entered here as 0; otherwise
    // the loop below would wait for it in vain.
    if (calls >= wanted) latencies.push_back(0);
  }
  while (latencies.size() < sockets_.size()) {
    read(1000, wanted, start, latencies);
    if (Clock::now() - start > std::chrono::seconds(30)) {
      std::fprintf(stderr, "%zu of %zu streams reached call %d in 30 s\n", latencies.size(),
                   sockets_.size(), wanted);
      std::exit(1);
    }
  }
  return latencies;
}

}  // namespace tombala::bench
