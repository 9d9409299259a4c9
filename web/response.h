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
#include "server.h"

namespace tombala::web {

// A request as read: its header only (a body is never read).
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
};

// What the socket code does with an answer.
enum class Then {
  SEND,    // sends `response`, then reads the next request or closes as it says
  SPEAK,   // makes the speech that `number` or `prize` names, then sends spoken(answer, wav)
  STREAM,  // sends `response`, the stream's opening, then the frames of events[first] onwards
           // and of every event posted later, until the client goes (it is never kept alive)
};

struct Answer {
  Response response;  // SPEAK: the header as spoken() makes it, but for the body's length
  Then then = Then::SEND;
  int number = 0;                  // SPEAK: the number 1 to 90 to say, when prize is empty
  std::optional<GameEvent> prize;  // SPEAK: the prize event to announce
  std::size_t first = 0;           // STREAM: the index of the first event to send
  bool head = false;               // the request was HEAD: the body is left out
};

// The answer to `request`, from its method, target and the headers Host, Last-Event-ID,
// Connection, Content-Length and Transfer-Encoding:
// - the routes of router.h: 200 pages and files, 303 from /card?n=N, 404 for a card the file
//   lacks (card lookup returning nothing), a path it does not know, a /say/ without a speaker
//   or of an event that is no prize; 405 with "Allow: GET, HEAD" for another method;
// - HEAD: GET's status and headers, Content-Length GET's body's size, and no body;
// - /events: STREAM after the Last-Event-ID K that the request gives (a whole number), from
//   the start when it gives none or K is beyond the events posted (a page that followed
//   another game then rebuilds itself from the first event);
// - "Connection: close" unless the request asks to be kept alive, has no body and its method
//   is GET or HEAD.
// Every response carries securityHeaders() and "Cache-Control: no-store", except the 503 of
// refusal(BUSY), which has neither the cache line nor a body beyond its sentence.
Answer answer(const Request& request, const Room& room);

// `answer` (a SPEAK one) with its body `wav`, ready to send.
Response spoken(const Answer& answer, std::string_view wav);

enum class Refusal {
  TOO_LARGE,  // 431: the request header is longer than the limit
  NOT_HTTP,   // 400: the bytes do not read as an HTTP request
  BUSY,       // 503 with "Retry-After: 5": every connection is taken
};
// The answer to a connection whose request cannot be taken; each closes the connection.
Response refusal(Refusal why);

// The frame of the event stream for the event with id `id` (1 the first) and JSON `json`.
std::string eventFrame(std::size_t id, std::string_view json);

// The bytes of `response` on the wire, header and body.
std::string wire(const Response& response);

}  // namespace tombala::web
