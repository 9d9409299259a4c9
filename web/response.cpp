// The answers: one builder of a whole response, the protective headers and each content type
// written once, and the page, file, redirect or stream that each route gets.
#include "response.h"

#include <array>
#include <boost/beast/http/write.hpp>
#include <cstdint>
#include <sstream>

#include "messages.h"
#include "pages.h"
#include "router.h"
#include "web_assets.h"
#include "wording.h"

namespace tombala::web {
namespace {

namespace http = boost::beast::http;

struct HeaderLine {
  std::string_view name;
  std::string_view value;
};

// The header lines that every response carries, first and in this order.
constexpr std::array<HeaderLine, 3> SECURITY_HEADERS = {{
    {"Content-Security-Policy",
     "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
     "media-src 'self'; connect-src 'self'; form-action 'self'; base-uri 'none'; "
     "frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
}};

constexpr std::string_view HTML = "text/html; charset=utf-8";
constexpr std::string_view WAV = "audio/wav";
constexpr std::string_view EVENT_STREAM = "text/event-stream; charset=utf-8";
constexpr std::string_view PLAIN = "text/plain; charset=utf-8";
constexpr std::string_view NO_STORE = "no-store";
// Browsers reconnect to a stream after a second, the least that they take.
constexpr std::string_view STREAM_RETRY = "retry: 1000\n\n";

std::string_view view(boost::beast::string_view text) { return {text.data(), text.size()}; }
boost::beast::string_view beastView(std::string_view text) { return {text.data(), text.size()}; }

// A response of `status` that begins with the security headers.
Response started(http::status status) {
  Response response(status, 11);
  for (const HeaderLine& line : SECURITY_HEADERS) {
    response.insert(beastView(line.name), beastView(line.value));
  }
  return response;
}

// A whole response: the security headers, `extra`'s line when it is given, the content's type
// and length, no caching, "Connection: close" unless `keepAlive`; the body left out for HEAD.
Response whole(http::status status, std::string_view type, std::string body, bool head,
               bool keepAlive, std::optional<std::pair<http::field, std::string>> extra = {}) {
  Response response = started(status);
  if (extra) response.insert(extra->first, extra->second);
  response.insert(http::field::content_type, beastView(type));
  response.insert(http::field::content_length, std::to_string(body.size()));
  response.insert(http::field::cache_control, beastView(NO_STORE));
  if (!keepAlive) response.insert(http::field::connection, "close");
  if (!head) response.body() = std::move(body);
  return response;
}

Answer sent(Response response, bool head) {
  Answer reply;
  reply.response = std::move(response);
  reply.head = head;
  return reply;
}

// The card page's address for the QR code: the one given, or made from a plain Host header,
// or else from the address listened on.
std::string joinUrlOf(const Room& room, std::string_view host) {
  if (!room.joinUrl.empty()) return std::string(room.joinUrl);
  if (isPlainHost(host)) return "http://" + std::string(host) + "/card";
  const std::string address(room.address);
  const bool v6 = address.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(room.port) +
         "/card";
}

// The event index a stream begins at for a Last-Event-ID of `lastEventId`, `posted` events
// posted: after that event when the game holds it; else from the start, as the client
// followed another game (one whose log had the same name, or a server that lost events),
// and the page rebuilds itself from the first event rather than waiting in silence.
std::size_t streamStart(std::string_view lastEventId, std::size_t posted) {
  const auto last = parseWholeNumber(lastEventId, 0, std::uint32_t{0xFFFFFFFF});
  if (!last || *last > posted) return 0;
  return static_cast<std::size_t>(*last);
}

}  // namespace

Answer answer(const Request& request, const Room& room) {
  const bool head = request.method() == http::verb::head;
  // A request with a body is answered and the connection closed: the body is never read.
  const bool hasBody = request.chunked() || (request.has_content_length() &&
                                             request[http::field::content_length] != "0");
  const Route route = web::route(view(request.method_string()), view(request.target()));
  const bool keepAlive = request.keep_alive() && !hasBody && route.page != Page::NOT_ALLOWED;
  const auto page = [&](http::status status, std::string body) {
    return sent(whole(status, HTML, std::move(body), head, keepAlive), head);
  };
  const auto notFound = [&] {
    return page(http::status::not_found, errorPage(404, tr("There is no such page.")));
  };
  switch (route.page) {
    case Page::NOT_ALLOWED:
      return sent(whole(http::status::method_not_allowed, HTML,
                        errorPage(405, tr("Only GET and HEAD are served.")), false, false,
                        std::pair{http::field::allow, std::string("GET, HEAD")}),
                  false);
    case Page::NOT_FOUND:
      return notFound();
    case Page::BOARD:
      return page(http::status::ok,
                  boardPage(room.setCode, joinUrlOf(room, view(request[http::field::host])),
                            room.joinNote));
    case Page::CARD_ASK:
      return page(http::status::ok, askPage(room.setCode));
    case Page::CARD_GO:
      return sent(whole(http::status::see_other, HTML, "", head, keepAlive,
                        std::pair{http::field::location, "/card/" + std::to_string(route.number)}),
                  head);
    case Page::CARD: {
      const bool lookup = room.cards != nullptr && *room.cards;
      const auto card = lookup ? (*room.cards)(route.number) : std::nullopt;
      return page(card ? http::status::ok : http::status::not_found,
                  cardPage(route.number, card, room.setCode));
    }
    case Page::ASSET: {
      const Asset& asset = webAsset(route.asset);
      return sent(whole(http::status::ok, asset.type, std::string(asset.body), head, keepAlive),
                  head);
    }
    case Page::EVENTS: {
      if (head) return sent(whole(http::status::ok, EVENT_STREAM, "", true, keepAlive), true);
      Answer reply;
      reply.then = Then::STREAM;
      reply.first = streamStart(view(request["Last-Event-ID"]), room.events.size());
      reply.response = started(http::status::ok);
      reply.response.insert(http::field::content_type, beastView(EVENT_STREAM));
      reply.response.insert(http::field::cache_control, beastView(NO_STORE));
      reply.response.insert(http::field::connection, "close");
      reply.response.body() = std::string(STREAM_RETRY) +
                              "event: game\ndata: " + gameJson(room.setCode, room.game) + "\n\n";
      return reply;
    }
    case Page::SAY_NUMBER:
    case Page::SAY_PRIZE: {
      if (!room.speaks) return notFound();
      Answer reply = sent(whole(http::status::ok, WAV, "", head, keepAlive), head);
      reply.then = Then::SPEAK;
      if (route.page == Page::SAY_NUMBER) {
        reply.number = static_cast<int>(route.number);
        return reply;
      }
      const auto index = static_cast<std::size_t>(route.number - 1);
      if (index >= room.events.size() || room.events[index].type != EventType::PRIZE) {
        return notFound();
      }
      reply.prize = room.events[index];
      return reply;
    }
  }
  return notFound();
}

Response spoken(const Answer& answer, std::string_view wav) {
  return whole(http::status::ok, WAV, std::string(wav), answer.head, answer.response.keep_alive());
}

Response refusal(Refusal why) {
  switch (why) {
    case Refusal::TOO_LARGE:
      return whole(http::status::request_header_fields_too_large, HTML,
                   errorPage(431, tr("The request header is too large.")), false, false);
    case Refusal::NOT_HTTP:
      return whole(http::status::bad_request, HTML,
                   errorPage(400, tr("The request does not read as HTTP.")), false, false);
    case Refusal::BUSY:
      break;
  }
  constexpr std::string_view SORRY = "Too many screens, sorry.";
  Response response = started(http::status::service_unavailable);
  response.insert(http::field::content_type, beastView(PLAIN));
  response.insert(http::field::content_length, std::to_string(SORRY.size()));
  response.insert(http::field::connection, "close");
  response.insert(http::field::retry_after, "5");
  response.body() = std::string(SORRY);
  return response;
}

std::string eventFrame(std::size_t id, std::string_view json) {
  return "id: " + std::to_string(id) + "\ndata: " + std::string(json) + "\n\n";
}

std::string wire(const Response& response) {
  std::ostringstream out;
  out << response;
  return std::move(out).str();
}

}  // namespace tombala::web
