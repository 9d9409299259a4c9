// What the room benchmarks do as the room's clients: connect over loopback, send a request,
// hold many event streams at once and time each call's arrival on every one of them.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace tombala::bench {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration);
// The value at `share` (0 to 1) of the sorted values. Precondition: not empty.
double percentile(std::vector<double> values, double share);

// A connected socket to 127.0.0.1:port, or -1 when the connection is refused.
int connectTo(unsigned short port);
// Sends all of `text`; ends the process when the connection fails.
void sendAll(int socket, const std::string& text);

// `count` open GET /events streams, each one's calls counted as they come. A stream the server
// closes ends the process with a message.
class RoomStreams {
 public:
  RoomStreams(unsigned short port, int count);
  ~RoomStreams();
  RoomStreams(const RoomStreams&) = delete;
  RoomStreams& operator=(const RoomStreams&) = delete;

  // Waits until every stream has had the opening "game" event of its stream.
  void waitOpened();
  // Reads what is ready within `timeoutMs`; each stream that reaches `wanted` calls on this
  // read adds its time since `start` to `latencies`.
  void read(int timeoutMs, int wanted, Clock::time_point start, std::vector<double>& latencies);
  // Waits until every stream has `wanted` calls and gives the time each took from `start`;
  // ends the process when they take over 30 s.
  std::vector<double> waitFor(int wanted, Clock::time_point start);
  int size() const { return static_cast<int>(sockets_.size()); }

 private:
  int poller_;
  std::vector<int> sockets_;
  std::vector<int> calls_;
  std::vector<bool> opened_;
  std::vector<std::string> tails_;
};

}  // namespace tombala::bench
