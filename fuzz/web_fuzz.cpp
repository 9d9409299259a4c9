// Fuzzes the server's router, the JSON of the game's events and a claim's body. The first byte
// picks one: even, the rest is "METHOD TARGET" for route() (and the Host check and HTML
// escaping of the target); 3 modulo 4, the rest is the body of POST /claim for claimed() in a
// room whose only right key is card 17's "K7Q2M9XD"; else the rest is read as an event, whose
// JSON must parse back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fail_fast.h"
#include "game_event.h"
#include "pages.h"
#include "rate_limit.h"
#include "response.h"
#include "router.h"
#include "web_assets.h"

namespace {

using tombala::expects;
using tombala::web::EventType;
using tombala::web::GameEvent;
using tombala::web::Page;

void fuzzRoute(std::string_view text) {
  const auto space = text.find(' ');
  const std::string_view method = text.substr(0, space);
  const std::string_view target = space == std::string_view::npos ? "" : text.substr(space + 1);
  const auto route = tombala::web::route(method, target);
  const bool allowed =
      method == "GET" || method == "HEAD" || (method == "POST" && route.page == Page::CLAIM);
  expects((route.page == Page::NOT_ALLOWED) != allowed,
          "route: only GET and HEAD pass, and POST to /claim");
  switch (route.page) {
    case Page::CARD:
    case Page::CARD_GO:
      expects(route.number >= 1 && route.number <= 2147483647, "route: a card out of range");
      break;
    case Page::SAY_NUMBER:
      expects(route.number >= 1 && route.number <= 90, "route: a number out of range");
      break;
    case Page::ASSET:
      expects(tombala::web::webAsset(route.asset).name == route.asset, "route: no such asset");
      break;
    default:
      break;
  }
  // Whatever a page quotes back comes out without markup.
  const std::string escaped = tombala::web::escapeHtml(target);
  expects(escaped.find_first_of("<>\"'") == std::string::npos, "escapeHtml left markup");
  if (tombala::web::isPlainHost(target)) {
    expects(target.find_first_of("<>\"'&/ ") == std::string_view::npos, "a Host with markup");
  }
}

// Reads a little-endian int from the data, 0 past its end.
int take(const std::uint8_t*& data, std::size_t& size) {
  std::uint32_t value = 0;
  const std::size_t count = size < 4 ? size : 4;
  std::memcpy(&value, data, count);
  data += count;
  size -= count;
  return static_cast<int>(value);
}

void fuzzEvent(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  GameEvent event;
  event.type = static_cast<EventType>(data[0] % 5);
  event.prize = static_cast<tombala::web::PrizeKind>(data[0] / 5 % 8 + 1);
  event.place = data[0] / 40 + 1;
  ++data;
  --size;
  event.call = take(data, size);
  event.number = take(data, size);
  while (size > 0 && event.cards.size() < 64) event.cards.push_back(take(data, size));
  const auto json = nlohmann::json::parse(tombala::web::toJson(event));
  const char* names[] = {"call", "undo", "prize", "play", "drop"};
  expects(json.at("type") == names[static_cast<int>(event.type)], "toJson: the wrong type");
  if (event.type == EventType::CALL || event.type == EventType::UNDO) {
    expects(json.size() == 3 && json.at("call") == event.call && json.at("number") == event.number,
            "toJson: a call's fields");
  } else {
    expects(json.at("cards").get<std::vector<int>>() == event.cards, "toJson: the cards");
    if (event.type == EventType::PRIZE) {
      expects(json.size() == 5 && json.at("call") == event.call &&
                  json.at("place") == event.place &&
                  json.at("kind") == tombala::prizeId(event.prize),
              "toJson: a prize's fields");
    } else {
      expects(json.size() == 2, "toJson: a play's fields");
    }
  }
}

// A claim's body: whatever it holds, the answer is a claim of card 17 with its key (the call
// from 0 to 90), or a refusal that hands nothing to the game.
void fuzzClaim(std::string_view body) {
  namespace http = boost::beast::http;
  tombala::web::Request request{http::verb::post, "/claim", 11};
  request.set(http::field::host, "127.0.0.1");
  const tombala::web::KeyCheck keys = [](long long card, std::string_view key) {
    return card == 17 && key == "K7Q2M9XD";
  };
  const tombala::web::CardLookup cards = [](long long number) {
    return number == 17 ? std::optional<tombala::cardfile::Card>(tombala::cardfile::Card{})
                        : std::nullopt;
  };
  tombala::web::ClaimLimits limits(6, 60, 10);
  tombala::web::Room room;
  room.setCode = "229V77";
  room.cards = &cards;
  room.claims = true;
  room.keys = &keys;
  room.limits = &limits;
  room.bodyLimit = 1024;
  const tombala::web::Answer answer = tombala::web::claimed(request, body, room);
  if (answer.then == tombala::web::Then::CLAIM) {
    expects(answer.claim && answer.claim->card == 17 && answer.claim->call >= 0 &&
                answer.claim->call <= 90,
            "claimed: a claim beyond its card, key or calls");
  } else {
    const unsigned status = answer.response.result_int();
    expects(answer.then == tombala::web::Then::SEND &&
                (status == 400 || status == 404 || status == 429),
            "claimed: a refusal other than 400, 404 or 429");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer gives bytes
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    fuzzRoute(rest);
  } else if (data[0] % 4 == 3) {
    fuzzClaim(rest);
  } else {
    fuzzEvent(data + 1, size - 1);
  }
  return 0;
}
