// The table of paths: what each request target is answered with, hostile ones included.
#include "router.h"

#include <gtest/gtest.h>

namespace tombala::web {
namespace {

// Calls route() directly with pairs of method and target, no server or socket involved, and checks
// the Page and the number it picks. The first test walks a table of targets, well-formed and
// malformed; the second checks which built-in file an asset route names.
TEST(RouterTest, EachTargetGetsItsPage) {
  // The method is judged before the target: "GET *" is NOT_FOUND but "OPTIONS *" NOT_ALLOWED. A
  // bad number in the query asks again (n=017 gives CARD_ASK), while one in the path is missing
  // (/card/07 gives NOT_FOUND). The highest card number is 2147483647; one more is NOT_FOUND.
  const struct {
    const char* method;
    const char* target;
    Page page;
    // 0 where the page takes no number, so a route that fails must not leave a half-read number
    // behind.
    long long number;
  } cases[] = {
      {"GET", "/", Page::BOARD, 0},
      {"HEAD", "/", Page::BOARD, 0},
      {"GET", "/?tv=1", Page::BOARD, 0},
      {"GET", "/events", Page::EVENTS, 0},
      {"GET", "/card", Page::CARD_ASK, 0},
      {"GET", "/card?n=17", Page::CARD_GO, 17},
      {"GET", "/card?n=017", Page::CARD_ASK, 0},
      {"GET", "/card?n=", Page::CARD_ASK, 0},
      {"GET", "/card?n=-3", Page::CARD_ASK, 0},
      {"GET", "/card/1", Page::CARD, 1},
      {"GET", "/card/2147483647", Page::CARD, 2147483647},
      {"GET", "/card/2147483648", Page::NOT_FOUND, 0},
      {"GET", "/card/0", Page::NOT_FOUND, 0},
      {"GET", "/card/07", Page::NOT_FOUND, 0},
      {"GET", "/card/7/", Page::NOT_FOUND, 0},
      {"GET", "/card/+7", Page::NOT_FOUND, 0},
      {"GET", "/card/17/night", Page::CARD_NIGHT, 17},
      {"GET", "/card/17/data", Page::CARD_DATA, 17},
      {"GET", "/card//night", Page::NOT_FOUND, 0},
      {"GET", "/card/night", Page::NOT_FOUND, 0},
      {"GET", "/say/1.wav", Page::SAY_NUMBER, 1},
      {"GET", "/say/90.wav", Page::SAY_NUMBER, 90},
      {"GET", "/say/91.wav", Page::NOT_FOUND, 0},
      {"GET", "/say/0.wav", Page::NOT_FOUND, 0},
      {"GET", "/say/.wav", Page::NOT_FOUND, 0},
      {"GET", "/say/prize/12.wav", Page::SAY_PRIZE, 12},
      {"GET", "/say/prize/.wav", Page::NOT_FOUND, 0},
      {"GET", "/say/game-over.wav", Page::SAY_GAME_OVER, 0},
      {"GET", "/say/game-over", Page::NOT_FOUND, 0},
      {"GET", "/say/game-over.wav/", Page::NOT_FOUND, 0},
      {"GET", "/static/board.js", Page::ASSET, 0},
      {"GET", "/static/room.css", Page::ASSET, 0},
      {"GET", "/static/", Page::NOT_FOUND, 0},
      {"GET", "/static/nothing.js", Page::NOT_FOUND, 0},
      {"GET", "/../../etc/passwd", Page::NOT_FOUND, 0},
      {"GET", "/static/../../etc/passwd", Page::NOT_FOUND, 0},
      {"GET", "/%2e%2e/%2e%2e/etc/passwd", Page::NOT_FOUND, 0},
      {"GET", "/static/%2e%2e%2f%2e%2e%2fetc%2fpasswd", Page::NOT_FOUND, 0},
      {"GET", "/static/..%2fboard.js", Page::NOT_FOUND, 0},
      {"GET", "//etc/passwd", Page::NOT_FOUND, 0},
      {"GET", "http://example.com/", Page::NOT_FOUND, 0},
      {"GET", "*", Page::NOT_FOUND, 0},
      {"GET", "", Page::NOT_FOUND, 0},
      {"POST", "/", Page::NOT_ALLOWED, 0},
      {"PUT", "/events", Page::NOT_ALLOWED, 0},
      {"DELETE", "/card/1", Page::NOT_ALLOWED, 0},
      {"OPTIONS", "*", Page::NOT_ALLOWED, 0},
      {"get", "/", Page::NOT_ALLOWED, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.method) + " " + test.target);
    // The qualification is needed: the variable `route` is already in scope in its own initializer
    // and hides the function.
    const Route route = web::route(test.method, test.target);
    EXPECT_EQ(route.page, test.page);
    EXPECT_EQ(route.number, test.number);
  }
}

TEST(RouterTest, AnAssetRouteNamesTheBuiltInFile) {
  EXPECT_EQ(route("GET", "/static/card.js").asset, "card.js");
  // The icon browsers ask for at the root is answered with the SVG file, whatever query follows.
  EXPECT_EQ(route("GET", "/favicon.ico").asset, "favicon.svg");
  EXPECT_EQ(route("GET", "/favicon.ico?v=2").asset, "favicon.svg");
  // The .ico name is an alias at the root only; under /static/ a name must be that of a built-in
  // file.
  EXPECT_EQ(route("GET", "/static/favicon.ico").page, Page::NOT_FOUND);
}

}  // namespace
}  // namespace tombala::web
