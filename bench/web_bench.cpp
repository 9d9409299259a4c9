// The room's server under a full room: a child process serves while this one holds 1,000
// open event streams (or as many as its first argument says, the server taking as many
// connections as its second: web_bench 10000 12000), has the child post 90 calls, and
// measures how long each call takes to reach every stream and how long the board page takes
// meanwhile; then the child's peak resident memory; then the bytes a call sends every stream
// (its events and the state frame after them) in a night of ten games over 100,000 cards.
// bench/run pins both to 2 cores. Prints one line per figure.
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
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "account.h"
#include "card.h"
#include "card_file.h"
#include "game_event.h"
#include "night.h"
#include "night_fold.h"
#include "priced_prizes.h"
#include "room_client.h"
#include "screen_state.h"
#include "server.h"
#include "shuffle.h"
#include "web_view.h"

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

// The most bytes one call of a night of ten games (seeds 1 to 10, the default prizes with
// money, a room by claims, every prize given to the cards that meet it) sends every stream
// over `cardCount` cards made as tombala makes them, every card named with a name of 40 letters
// and paying 2.50 a game: the call's events and the state frame after them, of any call and
// of a call that leaves the game going on (whose frame holds none of the scores' money); the
// largest state frame alone; and the state frame at the night's end, with its record.
struct CallBytes {
  std::size_t call = 0;
  std::size_t playing = 0;
  std::size_t state = 0;
  std::size_t end = 0;
};
CallBytes mostBytesOfACall(int cardCount) {
  namespace call = tombala::call;
  std::stringstream text;
  for (int card = 0; card < cardCount; ++card) tombala::makeCard(text);
  call::CardSet cards;
  tombala::cardfile::CardReader reader(text, "bench");
  for (tombala::cardfile::Card card{}; reader.next(card);) cards.add(card);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(cardCount));
  for (int card = 0; card < cardCount; ++card) {
    names.push_back("Şükrüye Gülşen Çağlayan-Öztürkoğlu " + std::to_string(10000 + card % 90000));
  }
  std::vector<call::PaidGame> played;
  std::vector<int> everyCard(static_cast<std::size_t>(cardCount));
  std::iota(everyCard.begin(), everyCard.end(), 0);
  const call::PricedPrizes priced =
      *call::parsePricedPrizes("first-cinko=20%,second-cinko=30%,tombala=50%", true);
  const auto accountOf = [&](const call::Night& night) {
    std::vector<call::PaidGame> games = played;
    games.push_back({priced, 250, everyCard, night.game.prizes()});
    return call::nightAccount(games, names);
  };
  const auto frameOf = [&](const call::Night& night, const std::vector<int>& news,
                           const call::NightAccount& account) {
    call::NightShown shown;
    shown.news = news;
    shown.claims = true;
    shown.names = names;
    shown.money = call::MoneyAt{&account, "₺", tombala::Language::TURKISH};
    shown.programme = call::ProgrammeAt{10, priced, false};
    const call::ScreenState state = call::screenState(night, shown);
    const auto now = std::chrono::steady_clock::now();
    return call::stateJson(
        call::TimerState::RUNNING, now, std::nullopt, now,
        call::ClaimsShown{night.opening.number, night.game.claimablePlaces(night.game.callCount())},
        call::ScreenShown{call::screenJson(state), now});
  };
  // Played without claims, to find each call's winners; shown as the room by claims sees it.
  call::Night night(call::Game(std::move(cards)), call::GameOpening{});
  CallBytes most;
  for (int number = 1; number <= 10; ++number) {
    if (number > 1) {
      played.push_back({priced, 250, everyCard, night.game.prizes()});
      call::apply(night, call::NightEvent::opened(
                             call::nextOpening(night.opening, tombala::defaultPrizes(), 0), false));
    }
    const call::CallOrder order = call::callOrder(static_cast<std::uint64_t>(number));
    for (std::size_t at = 0; at < order.size() && !night.game.isOver(); ++at) {
      const std::vector<call::Prize> prizes = night.game.call(order[at]);
      std::size_t bytes = tombala::web::toJson({tombala::web::EventType::CALL,
                                                night.game.callCount(),
                                                order[at],
                                                tombala::PrizeKind::FIRST_CINKO,
                                                {}})
                              .size();
      std::vector<int> news;
      for (const call::Prize& prize : prizes) {
        std::vector<int> printed;
        for (const int index : prize.cards) printed.push_back(index + 1);
        bytes += tombala::web::toJson({tombala::web::EventType::PRIZE, night.game.callCount(), 0,
                                       prize.kind, printed, prize.place, 1})
                     .size();
        news.push_back(prize.place);
      }
      // The account changes only with a prize (and a game's first call, every card paying).
      if (prizes.empty() && night.game.callCount() > 1) continue;
      const std::string frame = frameOf(night, news, accountOf(night));
      most.state = std::max(most.state, frame.size());
      most.call = std::max(most.call, bytes + frame.size());
      if (!night.game.isOver()) most.playing = std::max(most.playing, bytes + frame.size());
    }
  }
  night.ended = true;
  most.end = frameOf(night, {}, accountOf(night)).size();
  return most;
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
  constexpr int NIGHT_CARDS = 100'000;
  const CallBytes most = mostBytesOfACall(NIGHT_CARDS);
  std::printf(
      "a call's events and state frame, ten games over %d named cards with money: at most %zu "
      "bytes, %zu while the game goes on (the state frame at most %zu; at the night's end, with "
      "its record, %zu)\n",
      NIGHT_CARDS, most.call, most.playing, most.state, most.end);
  return 0;
}
