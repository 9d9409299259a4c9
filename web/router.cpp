// The table of paths.
#include "router.h"

#include <limits>

#include "web_assets.h"
#include "wording.h"

namespace tombala::web {
namespace {

// Bounds card numbers so that a number taken from a Route still fits an int, though the field is a
// long long.
constexpr std::uint64_t MOST_CARDS = std::numeric_limits<int>::max();

// substr stops at the end of `text`, so a text shorter than `start` compares unequal instead of
// throwing.
bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The whole number of `text` from `low` to `high`, or -1.
long long numberOf(std::string_view text, std::uint64_t low, std::uint64_t high) {
  // -1 can stand for failure because the callers pass a `low` of 1 and test for a result above 0.
  const auto value = parseWholeNumber(text, low, high);
  return value ? static_cast<long long>(*value) : -1;
}

Route to(Page page, long long number = 0) { return {page, number, {}}; }

}  // namespace

Route route(std::string_view method, std::string_view target) {
  std::string_view path = target;
  std::string_view query;
  if (const auto mark = target.find('?'); mark != std::string_view::npos) {
    path = target.substr(0, mark);
    query = target.substr(mark + 1);
  }
  const bool read = method == "GET" || method == "HEAD";
  // Tested before the general method check, which would otherwise turn a POST here into
  // NOT_ALLOWED.
  if (path == "/claim" && (read || method == "POST")) return to(Page::CLAIM);
  if (!read) return to(Page::NOT_ALLOWED);
  if (path == "/") return to(Page::BOARD);
  if (path == "/events") return to(Page::EVENTS);
  // Browsers ask for the icon here whatever the page names.
  if (path == "/favicon.ico") return {Page::ASSET, 0, webAsset("favicon.svg").name};
  if (path == "/card") {
    if (startsWith(query, "n=")) {
      // All that follows "n=" must be the number; anything else falls through to the form rather
      // than to NOT_FOUND.
      const long long card = numberOf(query.substr(2), 1, MOST_CARDS);
      if (card > 0) return to(Page::CARD_GO, card);
    }
    return to(Page::CARD_ASK);
  }
  if (startsWith(path, "/card/")) {
    const auto ends = [&](std::string_view end) {
      // 6 is the length of "/card/". At least one character must stand before the ending, so
      // "/card/data" is no CARD_DATA: "data" is tried as a card number and fails.
      return path.size() > 6 + end.size() && path.substr(path.size() - end.size()) == end;
    };
    constexpr std::string_view DATA = "/data";
    constexpr std::string_view NIGHT = "/night";
    const Page page = ends(DATA) ? Page::CARD_DATA : ends(NIGHT) ? Page::CARD_NIGHT : Page::CARD;
    const std::size_t tail = page == Page::CARD_DATA    ? DATA.size()
                             : page == Page::CARD_NIGHT ? NIGHT.size()
                                                        : 0;
    // For "/card/12/night" the size is 14 and the tail 6, which leaves the two characters "12".
    const long long card = numberOf(path.substr(6, path.size() - 6 - tail), 1, MOST_CARDS);
    if (card > 0) return to(page, card);
    return to(Page::NOT_FOUND);
  }
  constexpr std::string_view WAV = ".wav";
  // The size check keeps the subtraction below from wrapping around. This branch precedes the
  // general "/say/" one, where "prize/7" would fail as a number.
  if (startsWith(path, "/say/prize/") && path.size() > 11 + WAV.size() &&
      path.substr(path.size() - WAV.size()) == WAV) {
    const long long id = numberOf(path.substr(11, path.size() - 11 - WAV.size()), 1,
                                  std::numeric_limits<std::uint32_t>::max());
    if (id > 0) return to(Page::SAY_PRIZE, id);
    return to(Page::NOT_FOUND);
  }
  if (path == "/say/game-over.wav") return to(Page::SAY_GAME_OVER);
  if (startsWith(path, "/say/") && path.size() > 5 + WAV.size() &&
      path.substr(path.size() - WAV.size()) == WAV) {
    const long long number = numberOf(path.substr(5, path.size() - 5 - WAV.size()), 1, 90);
    if (number > 0) return to(Page::SAY_NUMBER, number);
    return to(Page::NOT_FOUND);
  }
  if (startsWith(path, "/static/")) {
    const std::string_view name = path.substr(8);
    for (const Asset& asset : webAssets()) {
      // Gives the table's own name, not the slice of `target`, so the route keeps no view into the
      // request.
      if (asset.name == name) return {Page::ASSET, 0, asset.name};
    }
  }
  return to(Page::NOT_FOUND);
}

}  // namespace tombala::web
