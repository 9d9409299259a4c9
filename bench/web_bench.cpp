// The room's server under a full room: a child process serves while this one holds 1,000
// open event streams (or as many as its first argument says, the server taking as many
// connections as its second: web_bench 10000 12000), has the child post 90 calls, and
// measures how long each call takes to reach every stream and how long the board page takes
// meanwhile; then the child's peak resident memory. bench/run pins both to 2 cores. Prints
// one line per figure.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "room_client.h"
#include "server.h"

namespace {

using namespace tombala::bench;  // NOLINT(google-build-using-namespace): the bench's own helpers
constexpr int CALLS = 90;

// The child: a server on a free port, told to post a call by each byte on `commands`.
[[noreturn]] void serve(int commands, int report, int maxConnections) {
  tombala::web::ServerOptions options;
  options.port = 0;
  options.maxConnections = maxConnections;
  tombala::web::Server server(
      options, [](long long) { return std::optional<tombala::cardfile::Card>(); }, "BENCH1");
  const unsigned short port = server.port();
  if (write(report, &port, sizeof port) != sizeof port) _exit(1);
  int call = 0;
  for (char command = 0; read(commands, &command, 1) == 1 && command == 'c';) {
    ++call;
    server.post(
        {tombala::web::EventType::CALL, call, call, tombala::web::PrizeKind::FIRST_CINKO, {}});
  }
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  const int streamCount = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int maxConnections = argc > 2 ? std::atoi(argv[2]) : 2000;
  if (streamCount < 1 || maxConnections <= streamCount) {
    std::fprintf(stderr, "usage: web_bench [STREAMS [MAX_CONNECTIONS above STREAMS]]\n");
    return 2;
  }
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  const auto filesNeeded = static_cast<rlim_t>(streamCount) + 256;
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, filesNeeded));
  setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < filesNeeded) {
    std::fprintf(stderr, "the open files limit %llu is too low for %d streams\n",
                 static_cast<unsigned long long>(files.rlim_cur), streamCount);
    return 1;
  }

  int commands[2];
  int report[2];
  if (pipe(commands) != 0 || pipe(report) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    close(commands[1]);
    close(report[0]);
    serve(commands[0], report[1], maxConnections);
  }
  close(commands[0]);
  close(report[1]);
  unsigned short port = 0;
  if (read(report[0], &port, sizeof port) != sizeof port) return 1;

  RoomStreams streams(port, streamCount);
  streams.waitOpened();

  std::vector<double> latencies;
  std::vector<double> pages;
  for (int call = 1; call <= CALLS; ++call) {
    const auto start = Clock::now();
    if (write(commands[1], "c", 1) != 1) return 1;
    // The board page asked for while the call goes out to every stream.
    const int page = connectTo(port);
    if (page < 0) return 1;
    sendAll(page, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::vector<double> delivered = streams.waitFor(call, start);
    latencies.insert(latencies.end(), delivered.begin(), delivered.end());
    std::string answer;
    char buffer[65536];
    for (ssize_t got; (got = recv(page, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    pages.push_back(milliseconds(Clock::now() - start));
    close(page);
    if (answer.compare(0, 12, "HTTP/1.1 200") != 0) {
      std::fprintf(stderr, "the board was not served\n");
      return 1;
    }
    usleep(20'000);
  }
  close(commands[1]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);

  std::printf("streams: %d, calls: %d, deliveries: %zu\n", streamCount, CALLS, latencies.size());
  std::printf("call to every stream: median %.1f ms, 99th percentile %.1f ms, worst %.1f ms\n",
              percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0));
  std::printf("board page meanwhile: median %.1f ms, worst %.1f ms\n", percentile(pages, 0.5),
              percentile(pages, 1.0));
  std::printf("server peak resident memory: %.1f MiB\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
