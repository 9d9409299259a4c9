// The room's web server: the board, the card pages, the spoken numbers and the game as
// Server-Sent Events, served by one event-loop thread (Boost.Beast over Boost.Asio) to every
// connection at once. The game posts its events and never waits for the network.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "card_file.h"
#include "game_event.h"

namespace tombala::speech {
class Speaker;
}

namespace tombala::web {

struct ServerOptions {
  std::string address = "127.0.0.1";  // an IPv4 or IPv6 address, "0.0.0.0" for every one
  unsigned short port = 8090;         // 0: a free port, which Server::port() then gives
  // The card page's address in the board's QR code, for example "http://192.168.1.5:8090/card".
  // Empty: "http://HOST/card" with HOST the Host header of the board's request when it is a
  // plain host and port, else the bound address.
  std::string joinUrl;
  // Not empty where phones cannot reach the server (web::loopbackNote): the board shows this
  // in place of the QR code and the card page's address.
  std::string joinNote;
  // The game's name, the same for every run of one game (a resumed game keeps it) and another
  // for the next game, for example the time its log was begun; pages open from another game
  // reload themselves. It must reveal nothing (no seed, no path): every client sees it.
  std::string game;
  int maxConnections = 2000;                        // more at once get 503 and are closed
  std::chrono::milliseconds headerTimeout{10'000};  // to send a whole request header
  // A request header longer than this (its request line and empty last line included)
  // gets 431.
  std::size_t headerLimit = std::size_t{8} * 1024;
  // An event stream whose unsent events exceed this many bytes while its client does not
  // read is closed (the browser reconnects and catches up from Last-Event-ID).
  std::size_t streamBacklog = std::size_t{256} * 1024;
  std::chrono::milliseconds writeTimeout{30'000};  // for one write to reach the client
};

// A failure to start: the address does not parse, cannot be bound (a port in use) or listened
// on. what() is a sentence for "Error: ..." in the language set up, for example
// "cannot listen on 127.0.0.1:8090: Address already in use".
class ServeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Card `number` of the card file as printed (1 the first card), or nothing when the file has
// no such card. Called on the server's thread while the game goes on, so it must be safe to
// call alongside the game's own thread (for example over cards read once and never changed),
// and must not throw.
using CardLookup = std::function<std::optional<cardfile::Card>(long long number)>;

// Counts kept for tests and the benchmark; each is read without stopping the server.
struct ServerStats {
  int connections = 0;    // open now, event streams included
  int streams = 0;        // event streams open now
  long long refused = 0;  // connections answered 503 since the start
  long long dropped = 0;  // event streams closed for backing up or a write timeout
  long long events = 0;   // events posted and taken in by the server's thread
};

// Serves, from its construction to its destruction:
//   GET /                 the board; /card the form for a card number, /card?n=N a redirect;
//   GET /card/N           card N (404 page when the file has none);
//   GET /events           text/event-stream: every event posted so far and then each new one,
//                         "id: K" its place (1 the first posted) and "data: " toJson(event);
//                         with Last-Event-ID: K the stream begins after event K, or with
//                         the first event again when K is beyond the last one posted;
//   GET /say/N.wav        N spoken; GET /say/prize/K.wav the prize of event K spoken (404
//                         without a speaker or when event K is no prize);
//   GET /static/NAME      the built-in scripts and styles.
// HEAD as GET without the body; any other method 405; any other path 404. Every response
// carries Content-Security-Policy (everything from the server itself, no inline script) and
// X-Content-Type-Options: nosniff. Nothing is read from the disk to answer.
class Server {
 public:
  // Binds and listens, then serves on a thread of its own. Raises the soft limit of open files
  // to options.maxConnections and 64 more where the hard limit allows; under a lower limit
  // it takes that many fewer connections. `speaker`, when given, speaks /say/; it must
  // outlive the server. Throws ServeError when it cannot listen.
  Server(ServerOptions options, CardLookup cards, std::string setCode,
         speech::Speaker* speaker = nullptr);
  // Closes every connection and stops the thread.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Adds `event` to the game, in the order of the calls to post. Safe from any thread; only
  // queues the event for the server's thread, so it never waits for a client.
  void post(GameEvent event);

  // The port listened on (options.port, or the one picked for 0).
  unsigned short port() const;
  ServerStats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tombala::web
