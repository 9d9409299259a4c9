// Claims from a full room: tombala-call --serve --claims over 1,000 cards, 1,000 open event
// streams, and 1,000 phones claiming within one second, each with its card's right key; every
// claim timed from its request to its answer (which comes only once its claim or bogey is
// synced to the log; a claim too late is answered and logged as nothing), then one more call
// timed to every stream, to show the game unaffected.
// Usage: claims_bench TOMBALA TOMBALA_CALL; bench/run pins it to 2 cores.
#include <arpa/inet.h>
#include <fcntl.h>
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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "card_key.h"
#include "room_client.h"
#include "secret_file.h"

namespace {

using namespace tombala::bench;  // NOLINT(google-build-using-namespace): the bench's own helpers
constexpr int CARDS = 1000;
constexpr int STREAMS = 1000;
constexpr int CALLS_BEFORE = 30;

[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::exit(1);
}

unsigned short freePort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API
  if (::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    die("bind");
  }
  // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
  ::close(probe);
  return ntohs(address.sin_port);
}

// A child process with its standard input from the pipe returned and its standard output
// to `out` (-1: /dev/null).
struct Child {
  pid_t pid = -1;
  int input = -1;
};

Child start(const std::vector<std::string>& arguments, int out) {
  int in[2];
  if (::pipe(in) != 0) die("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    ::dup2(in[0], STDIN_FILENO);
    if (out >= 0) ::dup2(out, STDOUT_FILENO);
    ::close(in[1]);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): execv's old signature
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(in[0]);
  return {pid, in[1]};
}

void type(const Child& child, const std::string& text) {
  if (::write(child.input, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    die("write to tombala-call");
  }
}

std::string readWhole(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: claims_bench TOMBALA TOMBALA_CALL\n");
    return 2;
  }
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 8192));
  setrlimit(RLIMIT_NOFILE, &files);

  char folderName[] = "/tmp/claims-bench.XXXXXX";
  if (::mkdtemp(folderName) == nullptr) die("mkdtemp");
  const std::string folder = folderName;
  const std::string cards = folder + "/cards.txt";
  const std::string log = folder + "/game.log";

  // The cards, made by tombala's own dialogue.
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const Child maker = start({argv[1]}, quiet);
  type(maker, std::to_string(CARDS) + "\n" + cards + "\n");
  ::close(maker.input);
  int status = 0;
  ::waitpid(maker.pid, &status, 0);
  if (status != 0) die("tombala");

  const unsigned short port = freePort();
  const Child caller =
      start({argv[2], "--serve", "127.0.0.1:" + std::to_string(port), "--claims", "--new-keys",
             "--max-connections", "3000", "--seed", "7", "--log", log, cards},
            quiet);
  // The keys the sheet would print: from the secret file that --new-keys made.
  std::optional<tombala::keys::Secret> secret;
  std::string setCode;
  const std::string keysFile = tombala::keys::secretFileFor(cards);
  for (int tries = 0; tries < 200 && !secret; ++tries) {
    const std::string text = readWhole(keysFile);
    const std::string intro = "tombala card key secret for set ";
    if (text.compare(0, intro.size(), intro) == 0 && text.find('\n') != std::string::npos) {
      setCode = text.substr(intro.size(), text.find('\n') - intro.size());
      secret = tombala::keys::readSecretFile(keysFile, setCode);
    }
    if (!secret) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!secret) die("tombala-call made no keys");
  int probe = -1;
  for (int tries = 0; tries < 200 && probe < 0; ++tries) {
    probe = connectTo(port);
    if (probe < 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (probe < 0) die("tombala-call does not serve");
  ::close(probe);

  RoomStreams streams(port, STREAMS);
  for (int call = 0; call < CALLS_BEFORE; ++call) type(caller, "\n");
  streams.waitFor(CALLS_BEFORE, Clock::now());

  // One claim a millisecond, each on a connection of its own, as phones send them.
  const int poller = epoll_create1(EPOLL_CLOEXEC);
  std::vector<Clock::time_point> sent(CARDS);
  std::vector<std::string> answers(CARDS);
  std::vector<double> latencies;
  std::vector<int> sockets(CARDS, -1);
  int held = 0;
  int refused = 0;
  const auto readAnswers = [&](int timeoutMs) {
    epoll_event ready[256];
    const int count = epoll_wait(poller, ready, 256, timeoutMs);
    for (int r = 0; r < count; ++r) {
      const auto index = ready[r].data.u32;
      char buffer[4096];
      const ssize_t got = recv(sockets[index], buffer, sizeof buffer, 0);
      if (got > 0) answers[index].append(buffer, static_cast<std::size_t>(got));
      // The answer is whole once its header and the body its Content-Length gives have come
      // (the connection stays open, as a phone's browser keeps it).
      const std::string& whole = answers[index];
      const std::size_t headerEnd = whole.find("\r\n\r\n");
      const std::size_t lengthAt = whole.find("Content-Length: ");
      if (got > 0 && (headerEnd == std::string::npos || lengthAt == std::string::npos ||
                      whole.size() < headerEnd + 4 + std::stoul(whole.substr(lengthAt + 16)))) {
        continue;
      }
      latencies.push_back(milliseconds(Clock::now() - sent[index]));
      epoll_ctl(poller, EPOLL_CTL_DEL, sockets[index], nullptr);
      ::close(sockets[index]);
      const std::string& answer = answers[index];
      if (answer.compare(0, 12, "HTTP/1.1 200") != 0) {
        std::fprintf(stderr, "claim %u: %s\n", index + 1, answer.substr(0, 40).c_str());
        std::exit(1);
      }
      if (answer.find("\"holds\":true") != std::string::npos) {
        ++held;
      } else {
        ++refused;
      }
    }
  };
  const auto begin = Clock::now();
  for (int card = 1; card <= CARDS; ++card) {
    const auto due = begin + std::chrono::microseconds(1000LL * (card - 1));
    while (Clock::now() < due) readAnswers(0);
    const auto index = static_cast<std::size_t>(card - 1);
    const std::string body = R"({"card":)" + std::to_string(card) + R"(,"key":")" +
                             tombala::keys::cardKey(*secret, setCode, card).shown() +
                             R"(","call":)" + std::to_string(CALLS_BEFORE) + "}";
    sockets[index] = connectTo(port);
    if (sockets[index] < 0) die("connect a claim");
    epoll_event watch{EPOLLIN, {}};
    watch.data.u32 = static_cast<std::uint32_t>(index);
    epoll_ctl(poller, EPOLL_CTL_ADD, sockets[index], &watch);
    sent[index] = Clock::now();
    sendAll(sockets[index],
            "POST /claim HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
            "application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  const double sending = milliseconds(Clock::now() - begin);
  while (static_cast<int>(latencies.size()) < CARDS) {
    readAnswers(1000);
    if (Clock::now() - begin > std::chrono::seconds(60)) {
      std::fprintf(stderr, "%zu of %d claims answered in 60 s\n", latencies.size(), CARDS);
      return 1;
    }
  }

  // The game goes on: the next call, timed to every stream.
  const auto call = Clock::now();
  type(caller, "\n");
  const std::vector<double> delivered = streams.waitFor(CALLS_BEFORE + 1, call);
  type(caller, "quit\n");
  ::close(caller.input);
  rusage usage{};
  wait4(caller.pid, &status, 0, &usage);

  const std::string text = readWhole(log);
  long long logged = 0;
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) {
    if (text.compare(at + 1, 6, "claim ") == 0 || text.compare(at + 1, 6, "bogey ") == 0) ++logged;
  }
  std::printf("claims: %d sent in %.0f ms over %d open streams, %d held, %d refused, %lld logged\n",
              CARDS, sending, STREAMS, held, refused, logged);
  std::printf("claim to its answer: median %.1f ms, 99th percentile %.1f ms, worst %.1f ms\n",
              percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(latencies, 1.0));
  std::printf("the next call to every stream: 99th percentile %.1f ms, worst %.1f ms\n",
              percentile(delivered, 0.99), percentile(delivered, 1.0));
  std::printf("tombala-call peak resident memory: %.1f MiB\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::filesystem::remove_all(folder);
  // Every claim that holds is logged, and so is every refused one but those too late.
  return status == 0 && held + refused == CARDS && logged >= held && logged <= CARDS ? 0 : 1;
}
