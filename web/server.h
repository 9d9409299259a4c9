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
#include <string_view>

#include "card_file.h"
#include "game_event.h"
#include "prize_kind.h"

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
  // With claims, each card's page is served without its numbers, the script fetches the card
  // with its key, and POST /claim is taken; without, the phone only watches, as before.
  bool claims = false;
  // With claims or without: whether a phone marks the numbers called by itself (false: the
  // player taps them; kept on the phone only).
  bool selfMarking = false;
  // The room's address as the world sees it (for example "https://tombala.example.org"), with
  // no path and no trailing slash; empty: none. When set it stands for joinUrl's scheme and
  // host (joinUrl is then publicUrl + "/card") and wins over joinNote.
  std::string publicUrl;
  // Every event stream gets a comment line after this much quiet, so that proxies keep it open.
  std::chrono::milliseconds keepAlive{15'000};
  // A request's body (only POST /claim has one) longer than this gets 413; one not all sent
  // within bodyTimeout is dropped.
  std::size_t bodyLimit = 1024;
  std::chrono::milliseconds bodyTimeout{5'000};
  // Claims with a card's right key taken per card in any minute (beyond: 429 for that card),
  // and wrong keys judged for the whole room in any minute: beyond, every key sent without its
  // card's token, right or wrong, gets 429 without being looked at, so that no guesser, from
  // however many addresses, tells a right key from a wrong one more often. A phone that has
  // shown its card's right key holds the card's token (ClaimDesk::tokenOf) and passes on.
  int claimsPerCardPerMinute = 6;
  int wrongKeysPerMinute = 60;
  // Wrong keys (of claims and of cards' data) from one client in any minute; beyond, every
  // claim and card's data of that client without its card's token gets 429, right key or
  // wrong, until the oldest is a minute old, so that one guesser does not spend the room's
  // bound alone. The client is the peer's address (IPv6 by its /64) or, from a loopback peer
  // (a reverse proxy on this machine), the request's X-Real-IP (rate_limit.h).
  int wrongKeysPerClientPerMinute = 10;
  // The time a request is answered at, which the bounds above count on and a claim arrives
  // at; empty: the steady clock. Tests hold it still, so that a bound's minute does not pass
  // while a slow machine sends a flood.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// A claim as the network sends it, once its card exists and its key is the card's: the card
// as printed (1 the first), the prize named (nothing: the first open prize the card meets),
// the call its page last showed (0: none yet), when the server read it, and the game of the
// night its page showed (1 the first; 0: not said).
struct ClaimRequest {
  long long card = 0;
  std::optional<tombala::PrizeKind> prize;
  int call = 0;
  std::chrono::steady_clock::time_point arrived{};
  int game = 0;
};

// The game's answer to a claim: whether it holds, and the sentence that says so or why not
// ("Card 17 has no çinko: row 2 still needs 44"), in the language set up.
struct ClaimReply {
  bool holds = false;
  std::string message;
};

// Takes the game's answer to one claim; callable once, from any thread.
using ClaimAnswer = std::function<void(ClaimReply reply)>;
// Hands a claim to the game, on the server's thread; it must not wait for the game, which
// answers through `answer` when it has decided (and logged) it.
using ClaimHandler = std::function<void(const ClaimRequest& claim, ClaimAnswer answer)>;
// Whether `key` (as typed or read from a link: any case, with or without its dash) is the key
// of card `card` (1 the first) of the card file; false for a card the file lacks. Called on
// the server's thread; must be safe alongside the game's and must not throw.
using KeyCheck = std::function<bool(long long card, std::string_view key)>;

// The token of card `card` (1 the first; only for a card of the file): what the server gives,
// as a cookie, the phone that has shown the card's right key, so that it is known again by what
// it keeps rather than by its address. It must reveal no key and must stay the same for the
// whole night, resumed or not. Called on the server's thread; must not throw.
using TokenOf = std::function<std::string(long long card)>;
// Whether `token` is card `card`'s token (TokenOf), compared in a time that does not depend on
// where they differ; false for a card the file lacks. Same threads as KeyCheck.
using TokenCheck = std::function<bool(long long card, std::string_view token)>;

// What a server with claims (ServerOptions::claims) checks keys with and hands claims to;
// keyOf and take must be set then. Without tokenOf and tokenFits (both or neither) no phone
// is known by a token, and every key waits on the bounds.
struct ClaimDesk {
  KeyCheck keyOf;
  ClaimHandler take;
  TokenOf tokenOf;
  TokenCheck tokenFits;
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
//   GET /card/N/night     card N's own night as JSON (postCardNight), 404 without one;
//   GET /events           text/event-stream: every event posted so far and then each new one,
//                         "id: K" its place (1 the first posted) and "data: " toJson(event);
//                         with Last-Event-ID: K the stream begins after event K, or with
//                         the first event again when K is beyond the last one posted;
//   GET /say/N.wav        N spoken; GET /say/prize/K.wav the prize of event K spoken (404
//                         without a speaker or when event K is no prize); GET
//                         /say/game-over.wav the game's end (Speaker::gameOver);
//   GET /static/NAME      the built-in scripts and styles.
// With claims (ServerOptions::claims) also:
//   GET /card/N           the page without the card's numbers, which its script fetches from
//   GET /card/N/data      with the card's key in the request header "X-Card-Key": the card as
//                         JSON, with the cookie "tombala-card-N" (HttpOnly, SameSite=Strict,
//                         Path=/) holding the card's token; a missing or wrong key is answered
//                         exactly as a card the file lacks (404);
//   POST /claim           a JSON body of at most bodyLimit bytes, {"card":17,"key":"K7Q2-M9XD",
//                         "prize":"first-cinko","call":27,"game":1} ("prize" and "game" may
//                         be absent): 200 with
//                         {"holds":true|false,"message":"..."} once the game has decided; 404
//                         for a wrong key or a card the file lacks, 400 for a body that is not
//                         such JSON, 400 or 413 for a body that does not read as HTTP, 429
//                         beyond the rate limits: a client past its bound of wrong keys, or
//                         anyone once the room's is spent, gets 429 for every claim and card's
//                         data, its key not looked at, so a guesser learns nothing more; only
//                         a right key with its card's token (the cookie) passes on then.
//                         The connection waits for the game's answer (no time limit); a client
//                         that goes away first leaves the answer to fall on nothing, and so
//                         does an answer given after the server is destroyed.
// Without claims, GET /card/N/data is a path that does not exist and POST /claim gets 405 as
// any POST. Every event stream gets ": keep-alive" comment lines when quiet (within a quarter of
// keepAlive beyond it), and carries "X-Accel-Buffering: no".
// HEAD as GET without the body; any other method 405; any other path 404. Every response
// carries Content-Security-Policy (everything from the server itself, no inline script) and
// X-Content-Type-Options: nosniff. Nothing is read from the disk to answer.
class Server {
 public:
  // Binds and listens, then serves on a thread of its own. Raises the soft limit of open files
  // to options.maxConnections and 64 more where the hard limit allows; under a lower limit
  // it takes that many fewer connections. `speaker`, when given, speaks /say/; it must
  // outlive the server. Throws ServeError when it cannot listen.
  // With options.claims, `desk` checks the keys and takes the claims (a bug without them).
  Server(ServerOptions options, CardLookup cards, std::string setCode,
         speech::Speaker* speaker = nullptr, ClaimDesk desk = {});
  // Closes every connection and stops the thread.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Adds `event` to the game, in the order of the calls to post. Safe from any thread; only
  // queues the event for the server's thread, so it never waits for a client.
  void post(GameEvent event);

  // What a page shows beside the game and a resumed game need not replay, such as the timer's
  // countdown: one JSON object on one line, made by `json` from the time it is sent, so that
  // a time in it counts from then ({"type":"timer","state":"running","in":7.2}). Sent as the
  // Server-Sent Event "state" WITHOUT an id, so that the ids stay those of the posted events:
  // to every open stream now, and to each stream that opens later after the events it
  // catches up on; only the latest one counts, and a stream backed up gets that one only.
  // `json` is called on the server's thread, so it must hold its values (no reference to
  // the game) and must not throw; the streams sent the state within a tenth of a second share
  // one call's frame. Safe from any thread.
  using StateJson = std::function<std::string(std::chrono::steady_clock::time_point now)>;
  void postState(StateJson json);

  // What GET /card/N/night answers from now on: `json` of the card as printed, one JSON
  // object of what the card's page shows of its own night (its name, its money), or the empty
  // text for a card the file lacks (404). Called on the server's thread, so it must hold its
  // values and must not throw; until the first post, every card is answered 404. Safe from
  // any thread.
  using CardNightJson = std::function<std::string(long long card)>;
  void postCardNight(CardNightJson json);

  // The port listened on (options.port, or the one picked for 0).
  unsigned short port() const;
  ServerStats stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tombala::web
