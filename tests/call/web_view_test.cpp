// The web view: a night's steps as the room's screens get them from /events, cards numbered
// as printed, and a resumed night's history posted again under the same ids.
#include "web_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "call_test_data.h"
#include "card_token.h"
#include "http_client.h"
#include "session.h"
#include "test_files.h"

namespace tombala::testing {
namespace {

using call::CardSet;
using call::Game;
using call::LogEvent;
using call::LogHeader;
using call::Prize;
using call::WebView;

// Card 1 fills its first row with 1 11 21 31 41; card 2 holds none of these.
CardSet twoCards() {
  CardSet cards;
  cards.add(makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}));
  cards.add(makeCard({{2, 12, 22, 32, 42}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}));
  return cards;
}

// The game's steps: four calls with only card 2 in play, card 1 put in play, the call that
// gives it the first çinko, card 1 dropped, that call taken back and called again.
const std::vector<LogEvent> STEPS = {LogEvent::call(1),   LogEvent::call(11),  LogEvent::call(21),
                                     LogEvent::call(31),  LogEvent::play({0}), LogEvent::call(41),
                                     LogEvent::drop({0}), LogEvent::undo(),    LogEvent::call(41)};

// The event lines of /events ("id: K" and "data: ...") through event `last`.
std::vector<std::string> eventLines(unsigned short port, int last) {
  Client client(port);
  client.send(get("/events"));
  const std::string stream = client.readUntil("id: " + std::to_string(last) + "\ndata: ");
  std::string rest = client.readUntil("\n\n");
  std::vector<std::string> lines;
  std::size_t at = stream.find("\n\nid: ");
  const std::string text = stream.substr(at == std::string::npos ? 0 : at + 2) + rest;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    const std::string line = text.substr(from, end - from);
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

web::ServerOptions freePort() {
  web::ServerOptions options;
  options.port = 0;
  options.game = "test";
  return options;
}

// Applies `steps` to `night` and shows each change to `view`, as the session does.
void drive(WebView& view, call::Night& night, const std::vector<LogEvent>& steps) {
  for (const LogEvent& step : steps) {
    call::showChange(view, night.game, call::apply(night, call::NightEvent::of(step)));
    view.nightShown(night);
  }
}

// Opens the night's next game as the session does, with `prizes` (the game before abandoned
// when not over).
void openNext(WebView& view, call::Night& night, const PrizeList& prizes) {
  const bool abandons = !night.game.isOver();
  const call::EventChange change = call::apply(
      night, call::NightEvent::opened(call::nextOpening(night.opening, prizes, 0), abandons));
  call::showChange(view, night.game, change);
  view.nightShown(night);
}

// A night on `game`, opened as the session opens it to `view` with `info`.
call::Night openNight(WebView& view, Game game, const call::SessionInfo& info = {}) {
  call::Night night(std::move(game), info.opening);
  view.opened(night.game, info);
  view.nightShown(night);
  return night;
}

// A night of two games: the steps in game 1, which is then abandoned, and one call in game 2,
// live and resumed from what its log holds; the ids run on across the games.
TEST(WebViewTest, PostsEachStepOfTheNightAndAResumedNightUnderTheSameIds) {
  const std::vector<int> startInPlay = {1};
  const std::vector<std::string> expected = {
      "id: 1",
      R"(data: {"type":"game","game":1,"prizes":["first-cinko","second-cinko","tombala"]})",
      "id: 2",
      R"(data: {"type":"play","cards":[2]})",
      "id: 3",
      R"(data: {"type":"call","call":1,"number":1})",
      "id: 4",
      R"(data: {"type":"call","call":2,"number":11})",
      "id: 5",
      R"(data: {"type":"call","call":3,"number":21})",
      "id: 6",
      R"(data: {"type":"call","call":4,"number":31})",
      "id: 7",
      R"(data: {"type":"play","cards":[1]})",
      "id: 8",
      R"(data: {"type":"call","call":5,"number":41})",
      "id: 9",
      R"(data: {"type":"prize","kind":"first-cinko","place":1,"call":5,"cards":[1]})",
      "id: 10",
      R"(data: {"type":"drop","cards":[1]})",
      "id: 11",
      R"(data: {"type":"undo","call":5,"number":41})",
      "id: 12",
      R"(data: {"type":"call","call":5,"number":41})",
      "id: 13",
      R"(data: {"type":"abandoned","game":1})",
      "id: 14",
      R"(data: {"type":"game","game":2,"prizes":["first-cinko","second-cinko","tombala"]})",
      "id: 15",
      R"(data: {"type":"call","call":1,"number":5})",
  };
  LogHeader header;
  header.mode = call::Mode::MANUAL;
  header.inPlay = startInPlay;
  const call::GameOpening second{2, call::Mode::MANUAL, 0, defaultPrizes()};
  call::SessionInfo info;
  info.opening = call::firstOpening(header);
  // Live: the steps as the session shows them.
  Game first(twoCards(), startInPlay);
  Game live = first;
  {
    WebView view(freePort(), "TEST22", nullptr);
    call::Night night = openNight(view, first, info);
    drive(view, night, STEPS);
    first = night.game;
    openNext(view, night, second.prizes);
    drive(view, night, {LogEvent::call(5)});
    live = night.game;
    EXPECT_EQ(eventLines(view.port(), 15), expected);
    view.closed(live, call::Ending::INPUT_ENDED);
  }
  // Resumed: the log's night, replayed on its own games, gives the same events; a page that
  // saw the first game to its end gets the rest, and quit ends the night.
  call::LoadedGame loaded;
  loaded.header = header;
  loaded.earlier = {{info.opening, STEPS, true, first.prizes()}};
  loaded.opening = second;
  loaded.events = {LogEvent::call(5)};
  info.opening = second;
  info.resumed = true;
  WebView resumed(freePort(), "TEST22", nullptr);
  resumed.setHistory(live.cards(), loaded);
  resumed.opened(live, info);
  EXPECT_EQ(eventLines(resumed.port(), 15), expected);
  Client client(resumed.port());
  client.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nLast-Event-ID: 12\r\n\r\n");
  const std::string caughtUp = client.readUntil("id: 15\ndata: ");
  EXPECT_EQ(caughtUp.find("id: 12\n"), std::string::npos) << caughtUp;
  EXPECT_NE(caughtUp.find("id: 13\ndata: {\"type\":\"abandoned\""), std::string::npos) << caughtUp;
  resumed.closed(live, call::Ending::QUIT);
  EXPECT_NE(client.readUntil("id: 16\ndata: {\"type\":\"night-over\"}")
                .find("id: 16\ndata: {\"type\":\"night-over\"}"),
            std::string::npos);
}

// Each card's page asks for its own night: its name, and with money its own account and its
// player's when the player has a name and several cards; 404 before the night is shown and for a
// card the file lacks. The state frame names only the cards it shows.
TEST(WebViewTest, EachCardsOwnNightAndTheNamesOfTheCardsShown) {
  WebView view(freePort(), "TEST22", nullptr);
  EXPECT_EQ(statusOf(exchange(view.port(), get("/card/1/night"))), 404);
  const std::vector<std::string> names = {"Ayşe", "<b>x</b>"};
  call::NightAccount account;
  account.cards = {{0, 0, 250}};
  account.players = {{"ayşe", {0, 1}, 0, 500}};
  view.setNightAdds([&](const call::Night& /*night*/) {
    return call::NightAdds{names, account, "$", std::nullopt};
  });
  call::Night night = openNight(view, Game(twoCards()));
  drive(view, night,
        {LogEvent::call(1), LogEvent::call(11), LogEvent::call(21), LogEvent::call(31),
         LogEvent::call(41)});
  const struct {
    const char* target;
    int status;
    const char* body;
  } cases[] = {
      {"/card/1/night", 200,
       R"({"card":1,"name":"Ayşe","money":{"cards":[1],"won":"$0.00","paid":"$2.50",)"
       R"("balance":"-$2.50"},"player":{"cards":[1,2],"won":"$0.00","paid":"$5.00",)"
       R"("balance":"-$5.00"}})"},
      {"/card/2/night", 200,
       R"({"card":2,"name":"<b>x</b>","money":{"cards":[2],"won":"$0.00","paid":"$0.00",)"
       R"("balance":"$0.00"},"player":{"cards":[1,2],"won":"$0.00","paid":"$5.00",)"
       R"("balance":"-$5.00"}})"},
      {"/card/3/night", 404, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string answer = exchange(view.port(), get(c.target));
    EXPECT_EQ(statusOf(answer), c.status);
    if (c.status == 200) {
      EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.body);
    }
  }
  Client stream(view.port());
  stream.send(get("/events"));
  std::string sent = stream.readUntil(R"("bannerFor":)");
  // Card 1's first çinko: its name is shown, card 2's is not.
  EXPECT_NE(sent.find(R"("names":{"1":"Ayşe"},"money":)"), std::string::npos) << sent;
}

// The name a page follows: the log's own, so that a resumed game keeps it; a log of an earlier
// version, which keeps none, gets a new one at each resume.
TEST(WebViewTest, TheTimersStateIsInTenthsOfASecondRoundedDown) {
  const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  const struct {
    call::TimerState state;
    std::chrono::milliseconds left;
    const char* json;
  } cases[] = {
      {call::TimerState::RUNNING, std::chrono::milliseconds(7'290),
       R"({"type":"timer","state":"running","in":7.2})"},
      {call::TimerState::RUNNING, std::chrono::milliseconds(600'000),
       R"({"type":"timer","state":"running","in":600.0})"},
      {call::TimerState::RUNNING, std::chrono::milliseconds(99),
       R"({"type":"timer","state":"running","in":0.0})"},
      {call::TimerState::RUNNING, std::chrono::milliseconds(-2'000),
       R"({"type":"timer","state":"running","in":0.0})"},
      {call::TimerState::PAUSED, std::chrono::milliseconds(5'000),
       R"({"type":"timer","state":"paused"})"},
      // Held by a claim, the board counts down to the held call as to any other.
      {call::TimerState::HELD, std::chrono::milliseconds(11'000),
       R"({"type":"timer","state":"running","in":11.0})"},
      {call::TimerState::OFF, std::chrono::milliseconds(0), R"({"type":"timer","state":"off"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(call::timerJson(c.state, now + c.left, now), c.json);
  }
}

// The timer's state goes to a stream open before it and to one opened after, each after the
// game's events and without an id, the latest only; the ids stay those of the game's events.
TEST(WebViewTest, TheTimersStateComesAfterTheEventsWithoutAnId) {
  WebView view(freePort(), "TEST22", nullptr);
  call::Night night = openNight(view, Game(twoCards()));
  Client early(view.port());
  early.send(get("/events"));
  early.readUntil("id: 2\ndata: ");
  early.readUntil("\n\n");
  view.timerChanged(call::TimerState::RUNNING, std::chrono::seconds(8));
  // After the state frame that follows the opening's events, the timer's.
  std::string sent = early.readUntil(R"("state":"running")");
  sent += early.readUntil("}\n\n");
  EXPECT_NE(sent.find("event: state\ndata: {\"type\":\"timer\",\"state\":\"running\",\"in\":"),
            std::string::npos)
      << sent;
  EXPECT_EQ(sent.find("id:"), std::string::npos) << sent;
  view.timerChanged(call::TimerState::PAUSED, {});
  EXPECT_NE(early.readUntil("}\n\n").find(R"(data: {"type":"timer","state":"paused",)"),
            std::string::npos);
  drive(view, night, {LogEvent::call(7)});
  Client late(view.port());
  late.send(get("/events"));
  std::string caught = late.readUntil(R"("state":"paused")");
  caught += late.readUntil("}\n\n");
  const std::string callFrame = "id: 3\ndata: {\"type\":\"call\",\"call\":1,\"number\":7}\n\n";
  const std::size_t call = caught.find(callFrame);
  ASSERT_NE(call, std::string::npos) << caught;
  // The latest state only: the timer's, with what the screens draw after the call.
  const std::string state =
      "event: state\ndata: "
      R"({"type":"timer","state":"paused","screen":{"game":1,"calls":1,)";
  EXPECT_EQ(caught.substr(call + callFrame.size(), state.size()), state);
  EXPECT_NE(caught.find(R"("timer":"paused"},"bannerFor":0.0}

)"),
            std::string::npos)
      << caught;
  EXPECT_EQ(caught.find("running"), std::string::npos) << caught;
}

// The call said again rides on the state frame, after the timer's fields, with the seconds
// since the host asked, so that a page opened later can tell that it is old news.
TEST(WebViewTest, TheCallSaidAgainIsAddedToTheTimersStateWithItsAge) {
  const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  const struct {
    call::TimerState state;
    std::chrono::milliseconds left;
    std::optional<call::SaidAgain> again;
    const char* json;
  } cases[] = {
      {call::TimerState::OFF, {}, std::nullopt, R"({"type":"timer","state":"off"})"},
      {call::TimerState::OFF,
       {},
       call::SaidAgain{23, 1, now},
       R"({"type":"timer","state":"off","again":23,"said":1,"ago":0.0})"},
      {call::TimerState::RUNNING, std::chrono::milliseconds(4'500),
       call::SaidAgain{90, 3, now - std::chrono::milliseconds(12'345)},
       R"({"type":"timer","state":"running","in":4.5,"again":90,"said":3,"ago":12.3})"},
      {call::TimerState::PAUSED,
       {},
       call::SaidAgain{1, 2, now - std::chrono::milliseconds(99)},
       R"({"type":"timer","state":"paused","again":1,"said":2,"ago":0.0})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(call::stateJson(c.state, now + c.left, c.again, now), c.json);
  }
}

// again reaches an open stream as a state frame without an id, the game's events untouched;
// a second again counts on, and the timer's state posted after it keeps the call said again.
TEST(WebViewTest, AgainComesToTheStreamsAsAStateFrameWithoutAnId) {
  WebView view(freePort(), "TEST22", nullptr);
  call::Night night = openNight(view, Game(twoCards()));
  const Game& game = night.game;
  drive(view, night, {LogEvent::call(23)});
  Client stream(view.port());
  stream.send(get("/events"));
  stream.readUntil("id: 3\ndata: ");
  stream.readUntil("\n\n");
  view.saidAgain(game);
  std::string first = stream.readUntil(R"("again":)");
  first += stream.readUntil("}\n\n");
  EXPECT_NE(first.find("event: state\ndata: "
                       R"({"type":"timer","state":"off","again":23,"said":1,"ago":0.)"),
            std::string::npos)
      << first;
  EXPECT_EQ(first.find("id:"), std::string::npos) << first;
  drive(view, night, {LogEvent::call(41)});
  view.saidAgain(game);
  std::string second = stream.readUntil(R"("said":2)");
  second += stream.readUntil("}\n\n");
  EXPECT_NE(second.find("id: 4\ndata: {\"type\":\"call\",\"call\":2,\"number\":41}\n\n"),
            std::string::npos)
      << second;
  EXPECT_NE(second.find(R"("again":41,"said":2)"), std::string::npos) << second;
  view.timerChanged(call::TimerState::PAUSED, {});
  EXPECT_NE(stream.readUntil("}\n\n").find(
                R"({"type":"timer","state":"paused","again":41,"said":2,"ago":)"),
            std::string::npos);
}

// The places claimable now, on one line, their winners as printed.
TEST(WebViewTest, TheClaimablePlacesAreTheirKindsAndWinners) {
  using K = tombala::PrizeKind;
  const struct {
    call::ClaimsShown claims;
    const char* json;
  } cases[] = {
      {{1, {}}, R"({"game":1,"places":[]})"},
      {{2, {{1, K::EARLY_FIVE, {0, 7}}, {2, K::TOMBALA, {}}}},
       R"({"game":2,"places":[{"place":1,"kind":"early-five","winners":[1,8]},)"
       R"({"place":2,"kind":"tombala","winners":[]}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(call::claimsJson(c.claims), c.json);
  }
}

// In a game by claims the state frame after each event holds the places claimable after it:
// card 1's first çinko claimed on call 5 stays claimable to join, and the next places open.
TEST(WebViewTest, AGameByClaimsSendsThePlacesClaimableInTheStateFrame) {
  WebView view(freePort(), "TEST22", nullptr);
  call::RoomRules rules;
  rules.claims = true;
  call::Night night =
      openNight(view, Game(twoCards(), std::nullopt, tombala::defaultPrizes(), rules));
  drive(view, night,
        {LogEvent::call(1), LogEvent::call(11), LogEvent::call(21), LogEvent::call(31),
         LogEvent::call(41), LogEvent::claim(0, tombala::PrizeKind::FIRST_CINKO, 5)});
  Client stream(view.port());
  stream.send(get("/events"));
  std::string sent = stream.readUntil(R"("bannerFor":)");
  sent += stream.readUntil("}\n\n");
  const std::string prize = R"(data: {"type":"prize","kind":"first-cinko","place":1,"call":5,)"
                            R"("cards":[1]})"
                            "\n\n";
  const std::size_t at = sent.find(prize);
  ASSERT_NE(at, std::string::npos) << sent;
  const std::string claims =
      "event: state\ndata: "
      R"({"type":"timer","state":"off","claims":{"game":1,"places":[)"
      R"({"place":1,"kind":"first-cinko","winners":[1]},)"
      R"({"place":2,"kind":"second-cinko","winners":[]},)"
      R"({"place":3,"kind":"tombala","winners":[]}]},"screen":)";
  EXPECT_EQ(sent.substr(at + prize.size(), claims.size()), claims);
  // The claim's place is news: the banner tells it.
  EXPECT_NE(sent.find(R"("newest":1,"banner":[1],)", at), std::string::npos) << sent;
}

// The scores the pages draw carry the night: card 1's first çinko of game 1 after the next
// game opens, and card 2's bogey in game 2, as the session tells them, once the night is over
// (while a game goes on, the scores hold only the cards that won); the next game's frame tells
// no banner of the game before.
TEST(WebViewTest, TheStateFrameCarriesTheNightsScoresAcrossItsGames) {
  WebView view(freePort(), "TEST22", nullptr);
  call::RoomRules rules;
  rules.claims = true;
  call::Night night =
      openNight(view, Game(twoCards(), std::nullopt, tombala::defaultPrizes(), rules));
  drive(view, night,
        {LogEvent::call(1), LogEvent::call(11), LogEvent::call(21), LogEvent::call(31),
         LogEvent::call(41), LogEvent::claim(0, tombala::PrizeKind::FIRST_CINKO, 5)});
  openNext(view, night, tombala::defaultPrizes());
  drive(view, night, {LogEvent::call(2), LogEvent::bogey(1, tombala::PrizeKind::TOMBALA, 1)});
  Client stream(view.port());
  stream.send(get("/events"));
  std::string sent = stream.readUntil(R"("bannerFor":)");
  sent += stream.readUntil("}\n\n");
  EXPECT_NE(sent.find(R"("screen":{"game":2,"calls":1,)"), std::string::npos) << sent;
  EXPECT_NE(sent.find(R"("newest":0,"banner":[],"end":"playing","scores":[{"card":1,"wins":)"
                      R"([{"game":1,"kind":"first-cinko"}],"bogeys":0}],"final":false,)"),
            std::string::npos)
      << sent;
  call::showChange(view, night.game, call::apply(night, call::NightEvent::end()));
  view.nightShown(night);
  sent = stream.readUntil(R"("end":"night-over")");
  sent += stream.readUntil("}\n\n");
  EXPECT_NE(sent.find(R"("scores":[{"card":1,"wins":[{"game":1,"kind":"first-cinko"}],)"
                      R"("bogeys":0},{"card":2,"wins":[],"bogeys":1}],"final":true,)"),
            std::string::npos)
      << sent;
}

TEST(WebViewTest, TheGameIsNamedByItsLogOrAnewForALogOfAnEarlierVersion) {
  LogHeader header;
  header.game = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(call::gameName(header), "0123456789abcdef0123456789abcdef");
  const LogHeader earlier;
  const std::string first = call::gameName(earlier);
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
  EXPECT_NE(call::gameName(earlier), first);
}

// A phone's token is its card's for the night: the same when the night is resumed with the
// same name, another for another night or card, none for a card the file lacks.
TEST(WebViewTest, TheDesksTokensAreEachCardsOwnForTheNight) {
  keys::Secret::Bytes bytes{};
  std::iota(bytes.begin(), bytes.end(), 0);
  const keys::Secret secret(bytes);
  call::ClaimInbox inbox;
  const std::string night = "0123456789abcdef0123456789abcdef";
  const web::ClaimDesk desk = call::claimDesk(secret, "5382CB", 40, inbox, night);
  const web::ClaimDesk resumed = call::claimDesk(secret, "5382CB", 40, inbox, night);
  const web::ClaimDesk next =
      call::claimDesk(secret, "5382CB", 40, inbox, "fedcba9876543210fedcba9876543210");
  // Computed apart, with Python's hashlib.blake2b(b"token:" + night + b":5382CB:3",
  // key=bytes(range(32)), digest_size=32).hexdigest().
  const std::string card3 = "249e77ad531ce305cd9140b0b7868f205f244e1731c39885e119b53247736f1e";
  EXPECT_EQ(desk.tokenOf(3), card3);
  std::string altered = card3;
  altered[10] = 'f';
  const struct {
    const char* name;
    const web::ClaimDesk* desk;
    long long card;
    std::string token;
    bool fits;
  } cases[] = {
      {"its own", &desk, 3, card3, true},
      {"the night resumed", &resumed, 3, card3, true},
      {"another night", &next, 3, card3, false},
      {"another card", &desk, 4, card3, false},
      {"altered", &desk, 3, altered, false},
      {"the last card", &desk, 40, desk.tokenOf(40), true},
      {"a card the file lacks", &desk, 41, keys::cardToken(secret, "5382CB", night, 41), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test.desk->tokenFits(test.card, test.token), test.fits);
  }
}

// Every card of the file, the last one included, is served under its printed number.
TEST(WebViewTest, ServesEveryCardOfTheFileAndNoOther) {
  std::istringstream text(readFile(dataFile("seed-1-40-cards.txt")));
  cardfile::CardReader reader(text, "seed-1-40-cards.txt");
  CardSet cards;
  for (cardfile::Card card{}; reader.next(card);) cards.add(card);
  ASSERT_EQ(cards.size(), 40);
  const Game game(cards);
  WebView view(freePort(), "229V77", nullptr);
  view.opened(game, {});
  // The first and the last card of seed-1-40-cards.txt, row by row.
  const struct {
    int card;
    std::vector<int> numbers;
  } cases[] = {
      {1, {2, 23, 41, 57, 70, 6, 38, 47, 63, 81, 15, 24, 58, 73, 90}},
      {40, {20, 31, 45, 71, 85, 12, 23, 48, 69, 87, 6, 15, 34, 52, 72}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.card);
    const std::string page = exchange(view.port(), get("/card/" + std::to_string(test.card)));
    EXPECT_EQ(statusOf(page), 200);
    EXPECT_NE(page.find("Card " + std::to_string(test.card)), std::string::npos);
    std::vector<int> shown;
    for (std::size_t at = 0; (at = page.find("data-n=\"", at)) != std::string::npos;) {
      at += 8;
      shown.push_back(std::stoi(page.substr(at)));
    }
    EXPECT_EQ(shown, test.numbers);
  }
  for (const char* target : {"/card/41", "/card/2147483647"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(statusOf(exchange(view.port(), get(target))), 404);
  }
  view.closed(game, call::Ending::QUIT);
  EXPECT_EQ(statusOf(exchange(view.port(), get("/card/40"))), 404);
}

}  // namespace
}  // namespace tombala::testing
