// A bare HTTP client over a loopback socket for the server's tests: it sends exactly the bytes
// it is given, hostile ones included, and reads with deadlines, so a test never hangs.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tombala::testing {

class Client {
 public:
  // Connects to 127.0.0.1:`port`; a `receiveBuffer` above 0 sets SO_RCVBUF first. A failed
  // connection fails the test through ADD_FAILURE and leaves the client unconnected.
  explicit Client(unsigned short port, int receiveBuffer = 0);
  ~Client();
  Client(Client&& other) noexcept;
  Client& operator=(Client&&) = delete;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Sends all of `bytes`; false when the server has closed the connection.
  bool send(std::string_view bytes);
  // What arrives until `text` appears in it, the server closes, or `timeout` passes.
  std::string readUntil(std::string_view text,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // What arrives until the server closes or `timeout` passes.
  std::string readAll(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Whether the server closes the connection within `timeout` (what it sends is dropped).
  bool closedWithin(std::chrono::milliseconds timeout);

 private:
  int socket_ = -1;
  std::string kept_;  // read beyond what readUntil returned
  bool closed_ = false;
};

// One whole exchange: sends `request` on a new connection and reads until the server closes.
std::string exchange(unsigned short port, std::string_view request);

// "GET <target> HTTP/1.1" with a Host header and "Connection: close".
std::string get(std::string_view target, std::string_view method = "GET");

// The status code of a response, 0 when it does not begin with a status line.
int statusOf(std::string_view response);
// The value of header `name` (case as the server writes it), or "" when absent.
std::string headerOf(std::string_view response, std::string_view name);
// The body: what follows the empty line after the header.
std::string bodyOf(std::string_view response);

struct SseEvent {
  long long id = 0;
  std::string data;
};
// The events of an event stream's text (after its header), complete frames only.
std::vector<SseEvent> eventsOf(std::string_view stream);

}  // namespace tombala::testing
