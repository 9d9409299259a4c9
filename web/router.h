// Which answer a request gets, decided from its method and target alone: the server's one
// table of paths. Nothing is ever looked up on the disk, so no path can climb out of it.
#pragma once

#include <string>
#include <string_view>

namespace tombala::web {

enum class Page {
  BOARD,          // "/": the board for a TV
  CARD_ASK,       // "/card": the form that asks for a card number
  CARD_GO,        // "/card?n=N": a redirect to "/card/N"
  CARD,           // "/card/N"
  CARD_DATA,      // "/card/N/data": the card's numbers, for its key
  CARD_NIGHT,     // "/card/N/night": the card's own night (its name, its money)
  CLAIM,          // "/claim" by GET, HEAD or POST (which of them the room takes is answer()'s)
  EVENTS,         // "/events": the game as Server-Sent Events
  SAY_NUMBER,     // "/say/N.wav", N from 1 to 90
  SAY_PRIZE,      // "/say/prize/ID.wav": the prize announced by event ID
  SAY_GAME_OVER,  // "/say/game-over.wav": the game's end
  ASSET,          // "/static/NAME": a built-in script, style or image; "/favicon.ico" the icon
  NOT_FOUND,
  NOT_ALLOWED,  // a method other than GET and HEAD, and but for "/claim" POST
};

struct Route {
  Page page = Page::NOT_FOUND;
  // CARD_GO, CARD, CARD_DATA and CARD_NIGHT: the card (1 or more); SAY_NUMBER: the number;
  // SAY_PRIZE: the event id.
  long long number = 0;
  std::string_view asset;  // ASSET: its name in webAssets()
};

// The route of a request. The method is compared exactly ("GET", "HEAD", "POST" for "/claim"
// only); the target must be
// a path beginning with "/", taken literally: percent escapes are never decoded, so
// "/%2e%2e/etc/passwd" is as unknown as "/../etc/passwd". A query is ignored except for
// "/card?n=N". Numbers are plain decimal digits without leading zeros, cards up to 2^31 - 1.
Route route(std::string_view method, std::string_view target);

}  // namespace tombala::web
