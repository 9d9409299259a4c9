// The answers: one builder of a whole response, the protective headers and each content type
// written once, and the page, file, redirect or stream that each route gets.
#include "response.h"

#include <algorithm>
#include <array>
#include <boost/beast/http/write.hpp>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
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
constexpr std::string_view JSON = "application/json";
constexpr std::string_view CARD_KEY = "X-Card-Key";
// Tells a proxy in front (nginx and its kin) to pass each event on rather than gather them.
constexpr std::string_view ACCEL_BUFFERING = "X-Accel-Buffering";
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
               bool keepAlive, std::optional<std::pair<std::string_view, std::string>> extra = {}) {
  Response response = started(status);
  if (extra) response.insert(beastView(extra->first), extra->second);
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

// The card page's address for the QR code: the public one, the one given, or made from a plain
// Host header, or else from the address listened on.
std::string joinUrlOf(const Room& room, std::string_view host) {
  if (!room.publicUrl.empty()) return std::string(room.publicUrl) + "/card";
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

// The 404 of a page that does not exist: also a wrong key's and a missing card's data, so that
// neither tells a guesser anything.
Answer notFoundAnswer(bool head, bool keepAlive) {
  return sent(whole(http::status::not_found, HTML, errorPage(404, tr("There is no such page.")),
                    head, keepAlive),
              head);
}

// The 429 of the bounds on wrong keys: the room's, and a client's beyond its own, alike.
Answer tooManyKeysAnswer(bool head, bool keepAlive) {
  return sent(whole(http::status::too_many_requests, HTML,
                    errorPage(429, tr("Too many requests: wait a moment.")), head, keepAlive,
                    std::pair{"Retry-After", std::string("60")}),
              head);
}

// The client that the request's keys count to.
std::string clientOfRequest(const Request& request, const Room& room) {
  constexpr std::string_view REAL_IP = "X-Real-IP";
  const bool once = request.count(beastView(REAL_IP)) == 1;
  return clientOf(room.peer, once ? view(request[beastView(REAL_IP)]) : std::string_view());
}

std::optional<cardfile::Card> cardOf(const Room& room, long long number) {
  const bool lookup = room.cards != nullptr && *room.cards;
  return lookup ? (*room.cards)(number) : std::nullopt;
}

// Whether the bounds let the keys of `client` be looked at, for a request without its token.
bool keysLookedAt(const Room& room, const std::string& client) {
  return room.limits == nullptr || room.limits->keyAllowed(client, room.now);
}

// A wrong key of `client`: 404, counted to the client and the room.
Answer wrongKeyAnswer(std::string client, bool head, bool keepAlive) {
  Answer reply = notFoundAnswer(head, keepAlive);
  reply.wrongKeyOf = std::move(client);
  return reply;
}

// Whether `key` is card `card`'s, by the room's check; never without one.
bool rightKey(const Room& room, long long card, std::string_view key) {
  return room.keys != nullptr && *room.keys && (*room.keys)(card, key);
}

constexpr std::string_view COOKIE_PREFIX = "tombala-card-";

// Whether a Cookie field of `request` holds card `card`'s token, by the room's check.
bool knownPhone(const Request& request, const Room& room, long long card) {
  if (room.tokenFits == nullptr || !*room.tokenFits) return false;
  const std::string name = std::string(COOKIE_PREFIX) + std::to_string(card) + "=";
  const auto [first, last] = request.equal_range(http::field::cookie);
  for (auto field = first; field != last; ++field) {
    std::string_view rest = view(field->value());
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find(';'), rest.size());
      std::string_view pair = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t')) pair.remove_prefix(1);
      if (pair.starts_with(name) && (*room.tokenFits)(card, pair.substr(name.size()))) return true;
    }
  }
  return false;
}

// The Set-Cookie line that gives a phone card `card`'s token, or nothing without tokens. It
// lasts a day, longer than any night, and goes with every request to the room; over HTTPS
// only where the room's public address is one.
std::string cookieOf(const Room& room, long long card) {
  if (room.tokenOf == nullptr || !*room.tokenOf) return {};
  const bool secure = room.publicUrl.starts_with("https://");
  return std::string(COOKIE_PREFIX) + std::to_string(card) + "=" + (*room.tokenOf)(card) +
         "; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict" + (secure ? "; Secure" : "");
}

// How a key of card `card` sent by `client` is judged: the card's token and its right key
// pass whatever the bounds; otherwise, beyond the bounds nothing is looked at.
enum class Judged { RIGHT, WRONG, WAIT };
Judged judged(const Request& request, const Room& room, const std::string& client, long long card,
              std::string_view key) {
  const bool exists = cardOf(room, card).has_value();
  if (exists && knownPhone(request, room, card) && rightKey(room, card, key)) return Judged::RIGHT;
  if (!keysLookedAt(room, client)) return Judged::WAIT;
  return exists && rightKey(room, card, key) ? Judged::RIGHT : Judged::WRONG;
}

// {"card":17,"grid":[[...9],[...9],[...9]]}
std::string cardJson(long long number, const cardfile::Card& card) {
  nlohmann::json grid = nlohmann::json::array();
  for (const auto& row : card) {
    nlohmann::json cells = nlohmann::json::array();
    for (const int value : row) cells.push_back(value);
    grid.push_back(std::move(cells));
  }
  return nlohmann::json{{"card", number}, {"grid", std::move(grid)}}.dump();
}

// The claim that `body` spells, or nothing when it does not read as one.
struct ClaimBody {
  long long card = 0;
  std::string key;
  std::optional<PrizeKind> prize;
  int call = 0;
  int game = 0;
};
std::optional<ClaimBody> claimBody(std::string_view body) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto card = json.find("card");
  const auto key = json.find("key");
  const auto call = json.find("call");
  if (card == json.end() || !card->is_number_integer() || key == json.end() || !key->is_string() ||
      call == json.end() || !call->is_number_integer()) {
    return std::nullopt;
  }
  ClaimBody claim;
  // Beyond the long long range the value reads as unsigned, still out of the cards' range.
  if (card->is_number_unsigned() && card->get<std::uint64_t>() > std::numeric_limits<int>::max())
    return std::nullopt;
  claim.card = card->get<long long>();
  if (claim.card < 1 || claim.card > std::numeric_limits<int>::max()) return std::nullopt;
  if (call->is_number_unsigned() && call->get<std::uint64_t>() > 90) return std::nullopt;
  const auto callNumber = call->get<long long>();
  if (callNumber < 0 || callNumber > 90) return std::nullopt;
  claim.call = static_cast<int>(callNumber);
  claim.key = key->get<std::string>();
  if (const auto prize = json.find("prize"); prize != json.end()) {
    if (!prize->is_string()) return std::nullopt;
    const auto& id = prize->get_ref<const std::string&>();
    for (const PrizeKind kind : ALL_PRIZE_KINDS) {
      if (id == prizeId(kind)) claim.prize = kind;
    }
    if (!claim.prize) return std::nullopt;
  }
  if (const auto game = json.find("game"); game != json.end()) {
    constexpr auto MOST = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!game->is_number_integer()) return std::nullopt;
    if (game->is_number_unsigned() && game->get<std::uint64_t>() > MOST) return std::nullopt;
    const auto number = game->get<long long>();
    if (number < 1 || static_cast<std::uint64_t>(number) > MOST) return std::nullopt;
    claim.game = static_cast<int>(number);
  }
  return claim;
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
  const auto notFound = [&] { return notFoundAnswer(head, keepAlive); };
  const auto notAllowed = [] {
    return sent(whole(http::status::method_not_allowed, HTML,
                      errorPage(405, tr("Only GET and HEAD are served.")), false, false,
                      std::pair{"Allow", std::string("GET, HEAD")}),
                false);
  };
  const bool post = request.method() == http::verb::post;
  switch (route.page) {
    case Page::NOT_ALLOWED:
      return notAllowed();
    case Page::CLAIM: {
      if (!room.claims) return post ? notAllowed() : notFound();
      if (!post) {
        return sent(whole(http::status::method_not_allowed, HTML,
                          errorPage(405, tr("Claims are sent with POST.")), false, false,
                          std::pair{"Allow", std::string("POST")}),
                    false);
      }
      if (request.has_content_length()) {
        const auto length =
            parseWholeNumber(view(request[http::field::content_length]), 0,
                             std::numeric_limits<std::uint64_t>::max(), LeadingZeros::ALLOWED);
        if (length && *length > room.bodyLimit)
          return sent(refusal(Refusal::BODY_TOO_LARGE), false);
      }
      Answer reply;
      reply.then = Then::READ_CLAIM;
      reply.response.keep_alive(request.keep_alive());
      return reply;
    }
    case Page::CARD_DATA: {
      if (!room.claims) return notFound();
      std::string client = clientOfRequest(request, room);
      switch (judged(request, room, client, route.number, view(request[beastView(CARD_KEY)]))) {
        case Judged::WAIT:
          return tooManyKeysAnswer(head, keepAlive);
        case Judged::WRONG:
          return wrongKeyAnswer(std::move(client), head, keepAlive);
        case Judged::RIGHT:
          break;
      }
      const std::string cookie = cookieOf(room, route.number);
      Answer reply =
          sent(whole(http::status::ok, JSON, cardJson(route.number, *cardOf(room, route.number)),
                     head, keepAlive),
               head);
      if (!cookie.empty()) reply.response.insert(http::field::set_cookie, cookie);
      return reply;
    }
    case Page::CARD_NIGHT: {
      if (room.cardNight == nullptr || !*room.cardNight) return notFound();
      std::string json = (*room.cardNight)(route.number);
      if (json.empty()) return notFound();
      return sent(whole(http::status::ok, JSON, std::move(json), head, keepAlive), head);
    }
    case Page::NOT_FOUND:
      return notFound();
    case Page::BOARD:
      return page(http::status::ok,
                  boardPage(room.setCode, joinUrlOf(room, view(request[http::field::host])),
                            room.publicUrl.empty() ? room.joinNote : std::string_view()));
    case Page::CARD_ASK:
      return page(http::status::ok, askPage(room.setCode));
    case Page::CARD_GO:
      return sent(whole(http::status::see_other, HTML, "", head, keepAlive,
                        std::pair{"Location", "/card/" + std::to_string(route.number)}),
                  head);
    case Page::CARD: {
      const auto card = cardOf(room, route.number);
      return page(card ? http::status::ok : http::status::not_found,
                  cardPage(route.number, card, room.setCode, {room.claims, room.selfMarking}));
    }
    case Page::ASSET: {
      const Asset& asset = webAsset(route.asset);
      return sent(whole(http::status::ok, asset.type, std::string(asset.body), head, keepAlive),
                  head);
    }
    case Page::EVENTS: {
      if (head) {
        return sent(whole(http::status::ok, EVENT_STREAM, "", true, keepAlive,
                          std::pair{ACCEL_BUFFERING, std::string("no")}),
                    true);
      }
      Answer reply;
      reply.then = Then::STREAM;
      reply.first = streamStart(view(request["Last-Event-ID"]), room.events.size());
      reply.response = started(http::status::ok);
      reply.response.insert(beastView(ACCEL_BUFFERING), "no");
      reply.response.insert(http::field::content_type, beastView(EVENT_STREAM));
      reply.response.insert(http::field::cache_control, beastView(NO_STORE));
      reply.response.insert(http::field::connection, "close");
      reply.response.body() = std::string(STREAM_RETRY) +
                              "event: game\ndata: " + gameJson(room.setCode, room.game) + "\n\n";
      return reply;
    }
    case Page::SAY_NUMBER:
    case Page::SAY_PRIZE:
    case Page::SAY_GAME_OVER: {
      if (!room.speaks) return notFound();
      Answer reply = sent(whole(http::status::ok, WAV, "", head, keepAlive), head);
      reply.then = Then::SPEAK;
      if (route.page == Page::SAY_GAME_OVER) return reply;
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

Answer claimed(const Request& request, std::string_view body, const Room& room) {
  const bool keepAlive = request.keep_alive();
  std::string client = clientOfRequest(request, room);
  const auto claim = claimBody(body);
  // Beyond the bounds a body that is no claim gets the 429 of any claim: it names no card
  // whose token could pass it.
  if (!claim) {
    if (!keysLookedAt(room, client)) return tooManyKeysAnswer(false, keepAlive);
    return sent(whole(http::status::bad_request, HTML,
                      errorPage(400, tr("The claim does not read as one.")), false, keepAlive),
                false);
  }
  switch (judged(request, room, client, claim->card, claim->key)) {
    case Judged::WAIT:
      return tooManyKeysAnswer(false, keepAlive);
    case Judged::WRONG:
      return wrongKeyAnswer(std::move(client), false, keepAlive);
    case Judged::RIGHT:
      break;
  }
  if (room.limits != nullptr && !room.limits->claimAllowed(claim->card, room.now)) {
    return sent(whole(http::status::too_many_requests, HTML,
                      errorPage(429, tr("Too many claims for this card: wait a moment.")), false,
                      keepAlive, std::pair{"Retry-After", std::string("60")}),
                false);
  }
  Answer reply;
  reply.then = Then::CLAIM;
  reply.response.keep_alive(keepAlive);
  reply.claim = ClaimRequest{claim->card, claim->prize, claim->call, room.now, claim->game};
  reply.cookie = cookieOf(room, claim->card);
  return reply;
}

Response claimReply(const ClaimReply& reply, bool keepAlive, std::string_view cookie) {
  const nlohmann::json json{{"holds", reply.holds}, {"message", reply.message}};
  // Replaced, not thrown: a message is the game's sentence and always UTF-8, but a byte
  // that is not must never end the server.
  Response response =
      whole(http::status::ok, JSON,
            json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), false, keepAlive);
  if (!cookie.empty()) response.insert(http::field::set_cookie, beastView(cookie));
  return response;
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
    case Refusal::BODY_TOO_LARGE:
      return whole(http::status::payload_too_large, HTML,
                   errorPage(413, tr("The request's body is too large.")), false, false);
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
