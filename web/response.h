// What the room's server answers: the status, headers and body of every response, decided
// from the request and what the server holds, without a socket; the socket code only sends.
#pragma once

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>  // before Beast: Boost 1.74's Asio uses std::exchange without including it

#include "game_event.h"
#include "rate_limit.h"
#include "server.h"

namespace tombala::web {

// A request as read: its header only (the one body read, a claim's, is given apart).
using Request = boost::beast::http::request<boost::beast::http::empty_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// What the server holds that an answer depends on, borrowed for one call of answer().
struct Room {
  std::string_view setCode;
  std::string_view game;              // ServerOptions::game
  std::string_view joinUrl;           // ServerOptions::joinUrl; empty: made from the Host header
  std::string_view address;           // the address listened on, for a join address without a Host
  unsigned short port = 0;            // and its port
  const CardLookup* cards = nullptr;  // null or empty: the file has no card
  std::span<const GameEvent> events;  // every event posted so far, the first with id 1
  bool speaks = false;                // whether a speaker makes /say/
  std::string_view joinNote{};        // ServerOptions::joinNote
  std::string_view publicUrl{};       // ServerOptions::publicUrl
  bool claims = false;                // ServerOptions::claims
  bool selfMarking = false;           // ServerOptions::selfMarking
  // With claims: the keys' check (ClaimDesk::keyOf), the bounds as they stand, when the
  // request was read, and ServerOptions::bodyLimit. Without claims none is used.
  const KeyCheck* keys = nullptr;
  const ClaimLimits* limits = nullptr;
  // With claims: the cards' tokens (ClaimDesk::tokenOf and tokenFits); null or empty: none.
  const TokenOf* tokenOf = nullptr;
  const TokenCheck* tokenFits = nullptr;
  Clock::time_point now{};
  std::size_t bodyLimit = 1024;
  // With claims: the connection's peer address, numeric ("192.168.1.7", "::1"), of which
  // (with X-Real-IP) clientOf makes the client that the wrong keys count to.
  std::string_view peer{};
  // The cards' own nights (Server::postCardNight); null or empty: none.
  const Server::CardNightJson* cardNight = nullptr;
};

// What the socket code does with an answer.
enum class Then {
  SEND,        // sends `response`, then reads the next request or closes as it says
  SPEAK,       // makes the speech that `number` or `prize` names, then sends spoken(answer, wav)
  STREAM,      // sends `response`, the stream's opening, then the frames of events[first] onwards
               // and of every event posted later, until the client goes (it is never kept alive)
  READ_CLAIM,  // reads the request's body, at most Room::bodyLimit bytes (beyond: refusal
               // BODY_TOO_LARGE; not all sent within ServerOptions::bodyTimeout: closes),
               // then sends what claimed() makes of it
  CLAIM,       // counts `claim` (ClaimLimits::takeClaim), hands it to ClaimDesk::take, and once
               // answered sends claimReply(reply, response.keep_alive()); `response` holds
               // only the connection's choice
};

// Beast's fields may allocate as they move, which clang-tidy takes for a throwing move in the
// tests' tables of answers; no Answer is moved where it must not throw.
struct Answer {       // NOLINT(bugprone-exception-escape)
  Response response;  // SPEAK: the header as spoken() makes it, but for the body's length
  Then then = Then::SEND;
  int number = 0;  // SPEAK: the number 1 to 90 to say, when prize is empty; 0: the game's end
  std::optional<GameEvent> prize;     // SPEAK: the prize event to announce
  std::size_t first = 0;              // STREAM: the index of the first event to send
  bool head = false;                  // the request was HEAD: the body is left out
  std::optional<ClaimRequest> claim;  // CLAIM: the claim, `arrived` Room::now
  // CLAIM: the Set-Cookie line of the card's token that claimReply adds; empty: none.
  std::string cookie;
  // A wrong key (or a card the file lacks) answered 404: the client (clientOf) that the server
  // counts it to, and to the room (ClaimLimits::takeWrongKeyOf), as it sends the answer.
  std::optional<std::string> wrongKeyOf;
};

// The answer to `request`, from its method, target and the headers Host, Last-Event-ID,
// Connection, Content-Length and Transfer-Encoding:
// - the routes of router.h: 200 pages and files, 303 from /card?n=N, 404 for a card the file
//   lacks (card lookup returning nothing), /card/N/night 200 application/json with the card's
//   own night (Room::cardNight) or 404 without one, a path it does not know, a /say/ without a
//   speaker or of an event that is no prize; 405 with "Allow: GET, HEAD" for another method;
// - HEAD: GET's status and headers, Content-Length GET's body's size, and no body;
// - /events: STREAM after the Last-Event-ID K that the request gives (a whole number), from
//   the start when it gives none or K is beyond the events posted (a page that followed
//   another game then rebuilds itself from the first event);
// - "Connection: close" unless the request asks to be kept alive, has no body and its method
//   is GET or HEAD.
// - with claims, the routes of server.h's claims: GET /card/N without the card's numbers;
//   GET /card/N/data with the key in X-Card-Key, the card as JSON
//   {"card":17,"grid":[[0,12,...],[...],[...]]} (its three rows of nine, 0 an empty cell);
//   POST /claim READ_CLAIM, or 413 (closing) for a Content-Length beyond Room::bodyLimit;
//   GET or HEAD /claim 405 with "Allow: POST". The card's data for its right key carries
//   "Set-Cookie: tombala-card-N=TOKEN; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict",
//   and "; Secure" after it when Room::publicUrl is https://, TOKEN the card's (Room::tokenOf;
//   no cookie without one). A request whose Cookie fields
//   give "tombala-card-N" a value that Room::tokenFits takes for card N is a known phone: its
//   right key passes whatever the bounds. Any other request's key is looked at only while
//   the bounds allow (ClaimLimits::keyAllowed for the request's client); beyond, it gets 429
//   with "Retry-After: 60" for every GET or HEAD /card/N/data, so that the answer is the same
//   for a right key and a wrong one. A missing or wrong key, or a card the file lacks, is
//   answered 404 exactly as a path that does not exist, marked wrongKeyOf the request's
//   client, a known phone's wrong key as anyone's. The client is clientOf(Room::peer,
//   X-Real-IP), the header taken only when it appears once;
// - without claims, /card/N/data is a path that does not exist and POST /claim gets 405
//   with "Allow: GET, HEAD", as for any path: the room then takes nothing from the network;
// - /events (GET and HEAD) carries "X-Accel-Buffering: no", so that a proxy passes each
//   event on at once.
// Every response carries securityHeaders() and "Cache-Control: no-store", except the 503 of
// refusal(BUSY), which has neither the cache line nor a body beyond its sentence.
Answer answer(const Request& request, const Room& room);

// The answer to the claim of `request` (a READ_CLAIM answer's) with its body `body`, read
// whole (at most Room::bodyLimit bytes). The body must be a JSON object with "card" (a whole
// number from 1), "key" (a string), "call" (a whole number from 0 to 90) and optionally
// "prize" (a kind's id, prizeId of prize_kind.h) and "game" (a whole number from 1, the game of
// the night the page shows); other members are ignored. Otherwise 400.
// Its key is judged as answer() judges GET /card/N/data's, the card's token taken from the
// request's cookie: beyond the bounds 429 as answer() gives it, for any body, its key never
// looked at; a wrong key or a card the file lacks 404, marked wrongKeyOf. A right key: CLAIM
// with the card's cookie, or 429 beyond the card's bound of claims (Room::limits), which a
// known phone meets too. The connection is kept alive as the request asks.
Answer claimed(const Request& request, std::string_view body, const Room& room);

// The game's answer `reply` to a claim: 200, application/json,
// {"holds":true,"message":"..."}, with "Set-Cookie: `cookie`" unless it is empty.
Response claimReply(const ClaimReply& reply, bool keepAlive, std::string_view cookie = {});

// `answer` (a SPEAK one) with its body `wav`, ready to send.
Response spoken(const Answer& answer, std::string_view wav);

enum class Refusal {
  TOO_LARGE,       // 431: the request header is longer than the limit
  NOT_HTTP,        // 400: the bytes do not read as an HTTP request
  BUSY,            // 503 with "Retry-After: 5": every connection is taken
  BODY_TOO_LARGE,  // 413: a claim's body grows beyond the limit as it is read
};
// The answer to a connection whose request cannot be taken; each closes the connection.
Response refusal(Refusal why);

// The frame of the event stream for the event with id `id` (1 the first) and JSON `json`.
std::string eventFrame(std::size_t id, std::string_view json);

// The bytes of `response` on the wire, header and body.
std::string wire(const Response& response);

}  // namespace tombala::web
