// Fuzzes the server's router and the JSON of the game's events. The first byte picks one:
// even, the rest is "METHOD TARGET" for route() (and the Host check and HTML escaping of the
// target); odd, the rest is read as an event, whose JSON must parse back to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fail_fast.h"
#include "game_event.h"
#include "pages.h"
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
  const bool allowed = method == "GET" || method == "HEAD";
  expects((route.page == Page::NOT_ALLOWED) != allowed, "route: only GET and HEAD pass");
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer gives bytes
    fuzzRoute(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    fuzzEvent(data + 1, size - 1);
  }
  return 0;
}
