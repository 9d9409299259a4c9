// The server's answers without a socket: a table of requests, as Beast parses them, to the
// status, the headers and what follows; HEAD against GET; whole responses byte for byte.
#include "response.h"

#include <gtest/gtest.h>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "http_client.h"
#include "synthetic_game.h"

namespace tombala::web {
namespace {

namespace http = boost::beast::http;

// The policy every response must carry, whole: a word more or less is a hole or a break.
constexpr std::string_view POLICY =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "media-src 'self'; connect-src 'self'; form-action 'self'; base-uri 'none'; "
    "frame-ancestors 'none'";
// Each of the three lines ends in CRLF, so the block can be spliced straight after a status line.
// The byte-for-byte tests rely on that place and on this order of the headers.
const std::string PROTECTED = std::string("Content-Security-Policy: ") + std::string(POLICY) +
                              "\r\nX-Content-Type-Options: nosniff\r\n"
                              "Referrer-Policy: no-referrer\r\n";

// `text`, a whole request header, as the server's parser reads it.
Request parsed(std::string_view text) {
  // A header is enough here. By default Beast's parser stops once the header is done, so a request
  // may declare a Content-Length or chunked body that the text does not hold.
  http::request_parser<http::empty_body> parser;
  boost::beast::error_code error;
  // The text must include the blank line that ends the header; without it the parser waits for
  // more and the check below fails. The count of bytes consumed is ignored, so anything after the
  // blank line does no harm.
  parser.put(boost::asio::buffer(text.data(), text.size()), error);
  // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to return
  // a Request.
  EXPECT_TRUE(parser.is_header_done()) << text << ": " << error.message();
  return parser.release();
}

// Beast looks names up without regard to case and gives an empty view for a field that is not
// there. A missing header and an empty one therefore look alike, which is what lets the tables
// below ask for absence.
std::string field(const Response& response, std::string_view name) {
  const auto value = response[boost::beast::string_view(name.data(), name.size())];
  return {value.data(), value.size()};
}

// The header lines in order, the status line first.
std::vector<std::string> headerLines(const Response& response) {
  // Goes through wire(), so the lines compared are those sent and not the fields as Beast stores
  // them. The cut is at the first blank line, so a body that holds one itself does not matter.
  const std::string bytes = wire(response);
  const std::string header = bytes.substr(0, bytes.find("\r\n\r\n"));
  std::vector<std::string> lines;
  // With "A\r\nB" (4 characters), the first pass takes "A" and moves to 3, the second finds no
  // CRLF, takes "B" up to 4 and moves to 6, which ends the loop. The last line is kept although no
  // CRLF follows it.
  for (std::size_t from = 0; from <= header.size();) {
    std::size_t end = header.find("\r\n", from);
    if (end == std::string::npos) end = header.size();
    lines.push_back(header.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// GoogleTest builds a fresh fixture for each test, so what one test changes does not reach
// another. The Rooms handed out point into the fixture and must not outlive it.
class ResponseTest : public ::testing::Test {
 protected:
  // The seeded game through call 27: 29 events, event 29 the first çinko of card 17.
  Room room(bool speaks = true) const {
    // `cards` is a pointer and `events` a span over the fixture's own vector, so building a Room
    // for one call is cheap, and a temporary Room leaves the events themselves in place when it
    // goes.
    Room held;
    held.setCode = game.setCode;
    held.game = "game 1";
    held.address = "127.0.0.1";
    held.port = 8090;
    held.cards = &cards;
    // eventsThroughCall() gives a count of events, not an index: first(29) leaves event 29 as the
    // last one held, at index 28.
    held.events = std::span(game.events).first(game.eventsThroughCall(27));
    held.speaks = speaks;
    return held;
  }

  // Declared before `cards`, whose lambda reads it through `this`. The lambda runs only when a
  // card is looked up, by which time both members are built.
  const testing::SyntheticGame game = testing::syntheticGame();
  // Card numbers start at 1 and the vector at 0, so card 17 is cards[16]. The range is checked
  // before the cast; otherwise 0 or a negative number would become a huge index.
  const CardLookup cards = [this](long long number) -> std::optional<cardfile::Card> {
    if (number < 1 || number > static_cast<long long>(game.cards.size())) return {};
    return game.cards[static_cast<std::size_t>(number - 1)];
  };
};

// Each row is a whole request, and only the headers that matter to it are named. The policy
// headers, Cache-Control and the version are checked for every row in the loop.
TEST_F(ResponseTest, EachRequestGetsItsStatusAndHeaders) {
  // Both endings carry the blank line, so a row's own header lines have to stand before them.
  // HTTP/1.1 keeps a connection unless told otherwise, which is why `keep` names no Connection at
  // all.
  const std::string close = "Host: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string keep = "Host: 127.0.0.1\r\n\r\n";
  // A named string and not a temporary: the rows hold string_views of it, which must stay valid
  // until the loop is done.
  const std::string html = "text/html; charset=utf-8";
  // Marks a header that must be missing. It compares equal to what field() returns for one.
  const std::string_view absent;
  // The rows come in groups: what keeps or closes the connection, the pages and their edges (card
  // 40 is the last, 41 is beyond), the static files, the refused methods, the sounds, the event
  // stream. A request that declares a body closes the connection even for a GET, unless its length
  // is 0.
  const struct {
    const char* name;
    std::string request;
    int status;
    Then then;
    // Header lines that must hold these values; an empty value: the line must be absent.
    std::map<std::string_view, std::string_view> headers;
  } cases[] = {
      {"the board",
       "GET / HTTP/1.1\r\n" + close,
       200,
       Then::SEND,
       {{"Content-Type", html}, {"Connection", "close"}}},
      {"the board, kept alive",
       "GET / HTTP/1.1\r\n" + keep,
       200,
       Then::SEND,
       {{"Content-Type", html}, {"Connection", absent}}},
      {"HTTP/1.0 without keep-alive",
       "GET / HTTP/1.0\r\n\r\n",
       200,
       Then::SEND,
       {{"Connection", "close"}}},
      {"HTTP/1.0 with keep-alive",
       "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
       200,
       Then::SEND,
       {{"Connection", absent}}},
      {"a request with a body",
       "GET /card/3 HTTP/1.1\r\nContent-Length: 3\r\n" + keep,
       200,
       Then::SEND,
       {{"Connection", "close"}}},
      {"a chunked request",
       "GET /card/3 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n" + keep,
       200,
       Then::SEND,
       {{"Connection", "close"}}},
      {"an empty body",
       "GET /card/3 HTTP/1.1\r\nContent-Length: 0\r\n" + keep,
       200,
       Then::SEND,
       {{"Connection", absent}}},
      {"the form", "GET /card HTTP/1.1\r\n" + keep, 200, Then::SEND, {{"Content-Type", html}}},
      {"the form's redirect",
       "GET /card?n=5 HTTP/1.1\r\n" + keep,
       303,
       Then::SEND,
       {{"Location", "/card/5"}, {"Content-Type", html}, {"Content-Length", "0"}}},
      {"the first card",
       "GET /card/1 HTTP/1.1\r\n" + keep,
       200,
       Then::SEND,
       {{"Content-Type", html}}},
      {"the last card", "GET /card/40 HTTP/1.1\r\n" + keep, 200, Then::SEND, {}},
      {"a card beyond the file",
       "GET /card/41 HTTP/1.1\r\n" + keep,
       404,
       Then::SEND,
       {{"Content-Type", html}, {"Connection", absent}}},
      {"no such page", "GET /nope HTTP/1.1\r\n" + keep, 404, Then::SEND, {{"Content-Type", html}}},
      {"a script",
       "GET /static/board.js HTTP/1.1\r\n" + keep,
       200,
       Then::SEND,
       {{"Content-Type", "text/javascript; charset=utf-8"}}},
      {"the styles",
       "HEAD /static/room.css HTTP/1.1\r\n" + keep,
       200,
       Then::SEND,
       {{"Content-Type", "text/css; charset=utf-8"}}},
      {"the icon",
       "GET /favicon.ico HTTP/1.1\r\n" + keep,
       200,
       Then::SEND,
       {{"Content-Type", "image/svg+xml"}, {"Cache-Control", "no-store"}}},
      {"POST",
       "POST / HTTP/1.1\r\nContent-Length: 5\r\n" + keep,
       405,
       Then::SEND,
       {{"Allow", "GET, HEAD"}, {"Content-Type", html}, {"Connection", "close"}}},
      {"an unknown method, kept alive",
       "BREW / HTTP/1.1\r\n" + keep,
       405,
       Then::SEND,
       {{"Allow", "GET, HEAD"}, {"Connection", "close"}}},
      {"a number spoken",
       "GET /say/5.wav HTTP/1.1\r\n" + keep,
       200,
       Then::SPEAK,
       {{"Content-Type", "audio/wav"}}},
      {"a prize spoken", "GET /say/prize/29.wav HTTP/1.1\r\n" + keep, 200, Then::SPEAK, {}},
      {"an event that is no prize",
       "GET /say/prize/28.wav HTTP/1.1\r\n" + keep,
       404,
       Then::SEND,
       {{"Content-Type", html}}},
      {"an event not yet posted", "GET /say/prize/30.wav HTTP/1.1\r\n" + keep, 404, Then::SEND, {}},
      {"HEAD of the events",
       "HEAD /events HTTP/1.1\r\n" + keep,
       200,
       Then::SEND,
       {{"Content-Type", "text/event-stream; charset=utf-8"},
        {"Content-Length", "0"},
        {"Connection", absent}}},
      {"the events",
       "GET /events HTTP/1.1\r\n" + keep,
       200,
       Then::STREAM,
       {{"Content-Type", "text/event-stream; charset=utf-8"},
        {"Content-Length", absent},
        {"Connection", "close"}}},
  };
  const Room held = room();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Answer reply = answer(parsed(test.request), held);
    EXPECT_EQ(reply.response.result_int(), test.status);
    // Beast writes the version as major times ten plus minor, so 11 is HTTP/1.1. The answer has it
    // even where the request came as HTTP/1.0.
    EXPECT_EQ(reply.response.version(), 11);
    EXPECT_EQ(reply.then, test.then);
    EXPECT_EQ(field(reply.response, "Content-Security-Policy"), POLICY);
    EXPECT_EQ(field(reply.response, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(field(reply.response, "Referrer-Policy"), "no-referrer");
    // Holds for these answers to parsed requests. The responses of refusal() are made another way,
    // and the 503 spelled out further down has no Cache-Control line.
    EXPECT_EQ(field(reply.response, "Cache-Control"), "no-store");
    for (const auto& [name, value] : test.headers) {
      EXPECT_EQ(field(reply.response, name), value) << name;
    }
    // The other two kinds are not complete yet: a spoken answer gets its body from spoken() once
    // the sound exists, and a stream has no length because it ends with the connection.
    if (test.then != Then::SEND) continue;
    // A HEAD answer declares the length of the body that GET would send, so its Content-Length
    // must not be compared with its own empty body.
    if (test.request.starts_with("HEAD")) {
      EXPECT_EQ(reply.response.body(), "");
    } else {
      EXPECT_EQ(field(reply.response, "Content-Length"),
                std::to_string(reply.response.body().size()));
    }
  }
}

// The answer to a spoken route has two steps: answer() says what to speak, and spoken() later
// joins the finished sound to it. With no speaker the first step already ends in a 404.
TEST_F(ResponseTest, ANumberOrAPrizeIsSpokenOnlyWithASpeaker) {
  // The Room is a temporary and is gone after this statement, while the Answer is read further on.
  // An Answer must therefore not refer to the Room object itself.
  const Answer number = answer(parsed("GET /say/5.wav HTTP/1.1\r\n\r\n"), room());
  ASSERT_EQ(number.then, Then::SPEAK);
  EXPECT_EQ(number.number, 5);
  EXPECT_FALSE(number.prize);
  const Answer prize = answer(parsed("GET /say/prize/29.wav HTTP/1.1\r\n\r\n"), room());
  ASSERT_EQ(prize.then, Then::SPEAK);
  // ASSERT, because the next lines look into the optional-like member and would do so on nothing
  // if it were missing.
  ASSERT_TRUE(prize.prize);
  EXPECT_EQ(prize.prize->type, EventType::PRIZE);
  // Event 29 in the address leads to the prize itself, and through it to card 17, so whoever
  // speaks needs no second lookup.
  EXPECT_EQ(prize.prize->cards, std::vector<int>{17});
  const Answer over = answer(parsed("GET /say/game-over.wav HTTP/1.1\r\n\r\n"), room());
  ASSERT_EQ(over.then, Then::SPEAK);
  // The end of the game is told apart by what is missing: number 0 and no prize. Ball numbers
  // start at 1, so 0 cannot be confused with a call.
  EXPECT_EQ(over.number, 0);
  EXPECT_FALSE(over.prize);

  // Any bytes will do as the sound; the eight characters of this one come back as the body and
  // give the Content-Length of 8.
  const Response wav = spoken(number, "RIFF1234");
  EXPECT_EQ(wav.body(), "RIFF1234");
  EXPECT_EQ(field(wav, "Content-Length"), "8");
  EXPECT_EQ(field(wav, "Content-Type"), "audio/wav");
  // HEAD takes the same road through SPEAK, since the length is known only from the sound.
  // spoken() then leaves out the body but still declares 8, so the header lines match those of
  // GET.
  const Response headWav =
      spoken(answer(parsed("HEAD /say/5.wav HTTP/1.1\r\n\r\n"), room()), "RIFF1234");
  EXPECT_EQ(headWav.body(), "");
  EXPECT_EQ(headerLines(headWav), headerLines(wav));

  // All three kinds of speech are tried, since each has its own route. Then::SEND matters as much
  // as the 404: with SPEAK the caller would go looking for a sound.
  for (const char* target : {"/say/5.wav", "/say/prize/29.wav", "/say/game-over.wav"}) {
    SCOPED_TRACE(target);
    const Answer silent =
        answer(parsed(std::string("GET ") + target + " HTTP/1.1\r\n\r\n"), room(false));
    EXPECT_EQ(silent.then, Then::SEND);
    EXPECT_EQ(silent.response.result_int(), 404);
  }
}

// HEAD is GET without the body: the same status and header lines, Content-Length included.
TEST_F(ResponseTest, HeadIsGetWithoutTheBody) {
  // The targets cover a plain 404, a card beyond the file, an event that is no prize, pages, the
  // redirect, a static file and the stream.
  for (const char* target : {"/nope", "/card/41", "/say/prize/28.wav", "/", "/card", "/card/40",
                             "/card?n=5", "/static/game.js", "/events"}) {
    SCOPED_TRACE(target);
    const std::string rest = std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const Answer get = answer(parsed("GET " + rest), room());
    const Answer head = answer(parsed("HEAD " + rest), room());
    EXPECT_EQ(head.response.result_int(), get.response.result_int());
    EXPECT_EQ(head.response.body(), "");
    // Holds for /events too: a HEAD must end, so it is answered at once and does not open a
    // stream.
    EXPECT_EQ(head.then, Then::SEND);
    // Leaves out /events alone, where the headers differ by design: GET streams without a length
    // and closes, HEAD declares a length of 0 and keeps the connection.
    if (get.then == Then::SEND) {
      EXPECT_EQ(headerLines(head.response), headerLines(get.response));
    }
  }
  // What the pages that do not exist send, whole.
  const Answer missing = answer(parsed("HEAD /nope HTTP/1.1\r\nHost: x\r\n\r\n"), room());
  // Taken from the answer, so that a change in the wording of the 404 page does not break the
  // test. The check that it is not 0 shows that the length is that of the page GET would send.
  const std::string length = field(missing.response, "Content-Length");
  EXPECT_NE(length, "0");
  // The expected text stops right after the blank line, which proves that no body follows. There
  // is no Connection line, as an HTTP/1.1 connection stays open by default.
  EXPECT_EQ(wire(missing.response), "HTTP/1.1 404 Not Found\r\n" + PROTECTED +
                                        "Content-Type: text/html; charset=utf-8\r\n"
                                        "Content-Length: " +
                                        length + "\r\nCache-Control: no-store\r\n\r\n");
}

// `first` is the index of the first event to send, which equals the number of events the client
// already has. With 25 the stream goes on at index 25, event 26; with 29 there is nothing to send
// until the next event.
TEST_F(ResponseTest, TheStreamBeginsAfterTheLastEventIdTheGameHolds) {
  // 29 events posted: beyond them, the client followed another game and gets this one whole.
  const struct {
    const char* lastEventId;
    std::size_t first;
  } cases[] = {
      {nullptr, 0}, {"0", 0},          {"1", 1},          {"25", 25},  {"29", 29}, {"30", 0},
      {"31", 0},    {"4294967295", 0}, {"4294967296", 0}, {"junk", 0}, {"-1", 0},  {"007", 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.lastEventId == nullptr ? "none" : test.lastEventId);
    std::string request = "GET /events HTTP/1.1\r\nHost: x\r\n";
    // The null row sends no such header at all, which is the state of a client on its first visit.
    if (test.lastEventId != nullptr) request += std::string("Last-Event-ID: ") + test.lastEventId;
    // After a Last-Event-ID the first CRLF ends that line and the second ends the header. In the
    // null row the header is already over after the first, and the parser leaves the second
    // unread.
    const Answer reply = answer(parsed(request + "\r\n\r\n"), room());
    ASSERT_EQ(reply.then, Then::STREAM);
    EXPECT_EQ(reply.first, test.first);
  }
}

// Pins the order of the header lines, the blank line and the body together, which the checks by
// field name cannot see.
TEST_F(ResponseTest, WholeResponsesByteForByte) {
  // The game is renamed before the table is built, because the rows call answer() as they are
  // initialised and the stream's opening quotes the name in its JSON.
  Room held = room();
  held.game = "g-1";
  // The stream's opening already carries its first frame as body: the retry time and the game,
  // with no id line, so it leaves the client's last event id as it was. The 503 declares 24, the
  // length of its sentence.
  const struct {
    const char* name;
    Response response;
    std::string bytes;
  } cases[] = {
      {"the form's redirect, kept alive",
       answer(parsed("GET /card?n=12 HTTP/1.1\r\nHost: x\r\n\r\n"), held).response,
       "HTTP/1.1 303 See Other\r\n" + PROTECTED +
           "Location: /card/12\r\nContent-Type: text/html; charset=utf-8\r\n"
           "Content-Length: 0\r\nCache-Control: no-store\r\n\r\n"},
      {"the stream's opening", answer(parsed("GET /events HTTP/1.1\r\n\r\n"), held).response,
       "HTTP/1.1 200 OK\r\n" + PROTECTED +
           "X-Accel-Buffering: no\r\n"
           "Content-Type: text/event-stream; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Connection: close\r\n\r\nretry: 1000\n\nevent: game\ndata: "
           R"({"set":"229V77","game":"g-1"})"
           "\n\n"},
      {"every connection taken", refusal(Refusal::BUSY),
       "HTTP/1.1 503 Service Unavailable\r\n" + PROTECTED +
           "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 24\r\n"
           "Connection: close\r\nRetry-After: 5\r\n\r\nToo many screens, sorry."},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(wire(test.response), test.bytes);
  }
  // The id is what the client sends back as Last-Event-ID after a break, so it has to be the
  // event's number counted from 1. The empty line at the end is what makes the browser deliver the
  // event.
  EXPECT_EQ(eventFrame(12, R"({"type":"drop","cards":[3]})"),
            "id: 12\ndata: {\"type\":\"drop\",\"cards\":[3]}\n\n");
}

// refusal() gets no request, since in these cases there may be none that could be read. It
// therefore cannot know whether the client wanted to stay, and the answer closes the connection.
TEST_F(ResponseTest, ARefusedHeaderEndsTheConnection) {
  const struct {
    Refusal why;
    int status;
  } cases[] = {{Refusal::TOO_LARGE, 431}, {Refusal::NOT_HTTP, 400}, {Refusal::BUSY, 503}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.status);
    const Response response = refusal(test.why);
    EXPECT_EQ(response.result_int(), test.status);
    EXPECT_EQ(field(response, "Connection"), "close");
    EXPECT_EQ(field(response, "Content-Security-Policy"), POLICY);
    EXPECT_EQ(field(response, "Content-Length"), std::to_string(response.body().size()));
  }
}

// A room with claims: card N's key is "KEY-N" and its token "TOKEN-N" (any other text is
// wrong), bounds of 2 claims a card, 3 wrong keys and 2 wrong keys a client a minute, a
// request from 192.0.2.50.
class ClaimResponseTest : public ResponseTest {
 protected:
  // The checks, the token maker and the limits are passed as pointers to fixture members. A test
  // can thus spend the limits before or after it makes a Room, and the Room sees the current
  // counts.
  Room claimRoom() const {
    Room held = room();
    held.claims = true;
    held.keys = &keyOf;
    // In this const method the pointer is to const: answering may look at the bounds, while
    // counting is left to whoever holds the limits. That is why a wrong key comes back as
    // wrongKeyOf in the Answer.
    held.limits = &limits;
    held.tokenOf = &tokenOf;
    held.tokenFits = &tokenFits;
    held.now = now;
    held.peer = "192.0.2.50";
    return held;
  }

  static std::string post(std::string_view body, std::string_view extra = "") {
    // Builds the header alone; the body gives just its size and is handed over separately. Lines
    // in `extra` must each end in CRLF, or they would run into Content-Length.
    return "POST /claim HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
           std::string(extra) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  }
  // What the server answers to `body` posted.
  Answer claim(std::string_view body) const {
    // Follows the server's two steps with one Room: the header alone must first be answered with
    // READ_CLAIM, then claimed() judges the body together with the same header.
    const Room held = claimRoom();
    const Answer header = answer(parsed(post(body)), held);
    EXPECT_EQ(header.then, Then::READ_CLAIM);
    return claimed(parsed(post(body)), body, held);
  }

  // The range is part of the check: "KEY-41" has the right form for card 41 but fails, because
  // there are 40 cards. Such a card then looks just like a wrong key.
  const KeyCheck keyOf = [](long long card, std::string_view key) {
    return card >= 1 && card <= 40 && key == "KEY-" + std::to_string(card);
  };
  const TokenOf tokenOf = [](long long card) { return "TOKEN-" + std::to_string(card); };
  // Compares the whole token, so "TOKEN-170" does not pass for card 17 although it begins with the
  // right one.
  const TokenCheck tokenFits = [](long long card, std::string_view token) {
    return card >= 1 && card <= 40 && token == "TOKEN-" + std::to_string(card);
  };
  // Small bounds, in the order given above, so that two or three calls are enough to reach them.
  ClaimLimits limits{2, 3, 2};
  // A fixed time in place of the real clock: what is taken and what is checked fall at the same
  // moment, so no bound runs out while a test is running.
  Clock::time_point now = Clock::time_point{} + std::chrono::hours(1);
};

TEST_F(ClaimResponseTest, AClaimThatReadsAsOneGoesToTheGame) {
  // The members may come in any order, and an unknown one such as "extra" is passed over. Calls 0
  // and 90 are the two ends of the range that is taken, and cards 1 and 40 those of the file.
  const struct {
    const char* body;
    long long card;
    std::optional<PrizeKind> prize;
    int call;
    // Stays 0 for the rows that name no game. This is unambiguous, since a claim that itself says
    // "game":0 is refused as no claim.
    int game = 0;
  } cases[] = {
      {R"({"card":17,"key":"KEY-17","prize":"first-cinko","call":27})", 17, PrizeKind::FIRST_CINKO,
       27},
      {R"({"call":0,"key":"KEY-1","card":1})", 1, std::nullopt, 0},
      {R"({"card":40,"key":"KEY-40","prize":"bottom-row","call":90,"extra":[1]})", 40,
       PrizeKind::BOTTOM_ROW, 90},
      {R"({"card":17,"key":"KEY-17","call":27,"game":3})", 17, std::nullopt, 27, 3},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.body);
    const Answer reply = claim(test.body);
    ASSERT_EQ(reply.then, Then::CLAIM);
    ASSERT_TRUE(reply.claim);
    EXPECT_EQ(reply.claim->card, test.card);
    EXPECT_EQ(reply.claim->prize, test.prize);
    EXPECT_EQ(reply.claim->call, test.call);
    EXPECT_EQ(reply.claim->game, test.game);
    // The time comes from the Room and not from a clock read inside, so the moment of arrival is
    // the caller's to set.
    EXPECT_EQ(reply.claim->arrived, now);
    EXPECT_FALSE(reply.wrongKeyOf);
    // Nothing has been decided about the claim yet, but the response already carries what becomes
    // of the connection, which the request left open.
    EXPECT_TRUE(reply.response.keep_alive());
  }
}

TEST_F(ClaimResponseTest, ABodyThatIsNoClaimGets400) {
  // The bodies fail in turn as JSON, as an object, for a missing member, for a wrong type and for
  // a range. 2147483648 is one past the largest 32-bit int, and the longer number is the largest
  // unsigned 64-bit one, which must not turn into -1. A null prize is not the same as none.
  for (const char* body : {
           "",
           "{",
           "[]",
           "17",
           R"({"card":17,"key":"KEY-17","call":27)",
           R"({"key":"KEY-17","call":27})",
           R"({"card":17,"call":27})",
           R"({"card":17,"key":"KEY-17"})",
           R"({"card":"17","key":"KEY-17","call":27})",
           R"({"card":17.5,"key":"KEY-17","call":27})",
           R"({"card":0,"key":"KEY-17","call":27})",
           R"({"card":-17,"key":"KEY-17","call":27})",
           R"({"card":2147483648,"key":"KEY-17","call":27})",
           R"({"card":18446744073709551615,"key":"KEY-17","call":27})",
           R"({"card":17,"key":17,"call":27})",
           R"({"card":17,"key":"KEY-17","call":91})",
           R"({"card":17,"key":"KEY-17","call":-1})",
           R"({"card":17,"key":"KEY-17","call":true})",
           R"({"card":17,"key":"KEY-17","call":27,"prize":"birinci-çinko"})",
           R"({"card":17,"key":"KEY-17","call":27,"prize":"jackpot"})",
           R"({"card":17,"key":"KEY-17","call":27,"prize":null})",
           R"({"card":17,"key":"KEY-17","call":27,"game":0})",
           R"({"card":17,"key":"KEY-17","call":27,"game":"2"})",
           R"({"card":17,"key":"KEY-17","call":27,"game":2147483648})",
           "{\"card\":17,\"key\":\"KEY-17\",\"call\":27}\xff",
       }) {
    SCOPED_TRACE(body);
    const Answer reply = claim(body);
    EXPECT_EQ(reply.then, Then::SEND);
    EXPECT_EQ(reply.response.result_int(), 400);
    EXPECT_EQ(field(reply.response, "Content-Security-Policy"), POLICY);
    // A body that is no claim is refused before its key is judged, so it uses up nothing from the
    // bounds of wrong keys.
    EXPECT_FALSE(reply.wrongKeyOf);
  }
}

// A guesser learns nothing from a wrong key: its answer is, byte for byte, that of a card the
// file lacks, of a path that does not exist, of a card's data without its key.
TEST_F(ClaimResponseTest, AWrongKeyIsAnsweredAsACardThatDoesNotExist) {
  const Room held = claimRoom();
  // The answer for a path with no route is the yardstick. It is made with the same Room and HTTP
  // version as the rows, so nothing but the reason for the refusal can differ.
  const std::string missing =
      wire(answer(parsed("GET /nope HTTP/1.1\r\nHost: x\r\n\r\n"), held).response);
  // Without this the comparison below could hold between equal answers that are not 404s.
  ASSERT_EQ(testing::statusOf(missing), 404);
  // "KEY-16" is a real key, but of another card. The rows for the data show that a key counts only
  // in the X-Card-Key header, not in the URL, and that the card's cookie does not make up for a
  // wrong one.
  const struct {
    const char* name;
    Answer reply;
  } cases[] = {
      {"a wrong key", claim(R"({"card":17,"key":"KEY-16","call":27})")},
      {"a card the file lacks", claim(R"({"card":41,"key":"KEY-41","call":27})")},
      {"the data of a card the file lacks",
       answer(parsed("GET /card/41/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: KEY-41\r\n\r\n"), held)},
      {"the data without a key",
       answer(parsed("GET /card/17/data HTTP/1.1\r\nHost: x\r\n\r\n"), held)},
      {"the data with a wrong key",
       answer(parsed("GET /card/17/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: KEY-1\r\n\r\n"), held)},
      {"the data with the key in the URL",
       answer(parsed("GET /card/17/data?key=KEY-17 HTTP/1.1\r\nHost: x\r\n\r\n"), held)},
      {"a wrong key with the card's cookie",
       answer(parsed("GET /card/17/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: KEY-1\r\n"
                     "Cookie: tombala-card-17=TOKEN-17\r\n\r\n"),
              held)},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(test.reply.then, Then::SEND);
    // The answers look the same to the client, but each names the peer to be charged with a wrong
    // key. A request with no key at all counts as well.
    EXPECT_EQ(test.reply.wrongKeyOf, "192.0.2.50");
    EXPECT_EQ(wire(test.reply.response), missing);
  }
}

TEST_F(ClaimResponseTest, TheCardsDataForItsKeyAndThePageWithoutIt) {
  const Room held = claimRoom();
  const Answer data =
      answer(parsed("GET /card/17/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: KEY-17\r\n\r\n"), held);
  ASSERT_EQ(data.response.result_int(), 200);
  EXPECT_FALSE(data.wrongKeyOf);
  EXPECT_EQ(field(data.response, "Content-Type"), "application/json");
  // The Room has no public address here, so the cookie comes without Secure; over plain HTTP a
  // browser would not keep it otherwise. Max-Age is 86400 seconds, one day.
  EXPECT_EQ(field(data.response, "Set-Cookie"),
            "tombala-card-17=TOKEN-17; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict");
  // Behind a site that takes HTTPS, the cookie goes over HTTPS only.
  for (const auto& [publicUrl, cookie] :
       {std::pair{"https://tombala.example.org",
                  "tombala-card-17=TOKEN-17; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict; "
                  "Secure"},
        std::pair{"http://tombala.example.org",
                  "tombala-card-17=TOKEN-17; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict"}}) {
    SCOPED_TRACE(publicUrl);
    // A new Room for each address, as the scheme of publicUrl alone decides whether Secure is
    // added.
    Room behind = claimRoom();
    behind.publicUrl = publicUrl;
    const Answer reply = answer(
        parsed("GET /card/17/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: KEY-17\r\n\r\n"), behind);
    EXPECT_EQ(field(reply.response, "Set-Cookie"), cookie);
  }
  EXPECT_EQ(field(data.response, "Cache-Control"), "no-store");
  const auto json = nlohmann::json::parse(data.response.body());
  EXPECT_EQ(json["card"], 17);
  ASSERT_EQ(json["grid"].size(), 3U);
  for (std::size_t row = 0; row < 3; ++row) {
    ASSERT_EQ(json["grid"][row].size(), 9U);
    for (std::size_t column = 0; column < 9; ++column) {
      // cards[16] is card 17. The empty cells are compared too: they are 0 in the grid and have to
      // arrive as 0, so that each number stays in its column.
      EXPECT_EQ(json["grid"][row][column], game.cards[16][row][column]) << row << "," << column;
    }
  }

  // The page holds none of the card's numbers, nor where its empty cells are.
  const std::string page =
      answer(parsed("GET /card/17 HTTP/1.1\r\nHost: x\r\n\r\n"), held).response.body();
  // These two finds show that this really is the page of card 17 with claims on. On an error page
  // the checks for absence that follow would pass without proving anything.
  EXPECT_NE(page.find("Card 17"), std::string::npos);
  EXPECT_NE(page.find("data-claims=\"on\""), std::string::npos);
  EXPECT_EQ(page.find("data-n="), std::string::npos);
  EXPECT_EQ(page.find("class=\"empty\""), std::string::npos);
  for (const auto& row : game.cards[16]) {
    for (const int number : row) {
      if (number != 0) {
        // The signs around the number make it match a whole text only: a 7 on the card is not
        // found inside "Card 17".
        EXPECT_EQ(page.find(">" + std::to_string(number) + "<"), std::string::npos);
      }
    }
  }
  // Without claims the page carries its card, and the data route does not exist.
  const Room watching = room();
  const std::string printed =
      answer(parsed("GET /card/17 HTTP/1.1\r\nHost: x\r\n\r\n"), watching).response.body();
  // The counterpart to the checks above: the same search finds the numbers when claims are off, so
  // their absence there is not due to a changed attribute name.
  EXPECT_NE(printed.find("data-n="), std::string::npos);
  EXPECT_NE(printed.find("data-claims=\"off\""), std::string::npos);
  const Answer none = answer(
      parsed("GET /card/17/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: KEY-17\r\n\r\n"), watching);
  EXPECT_EQ(none.response.result_int(), 404);
  // With claims off there is no key to be wrong, so this 404 charges nobody, unlike the one that
  // looks the same with claims on.
  EXPECT_FALSE(none.wrongKeyOf);
}

// Judges headers alone. The declared length is what counts: 1024 is let through to be read and
// 1025 is refused, though no byte of either body is ever passed on.
TEST_F(ClaimResponseTest, MethodsAndSizesOfClaims) {
  // Both Rooms are named before the table because the rows hold pointers to them.
  const Room with = claimRoom();
  const Room without = room();
  const struct {
    const char* name;
    std::string request;
    const Room* room;
    // 0 stands in the rows that go on to READ_CLAIM, where the loop stops before it compares a
    // status.
    int status;
    std::string_view allow;
    Then then;
  } cases[] = {
      {"a claim without claims", post("{}"), &without, 405, "GET, HEAD", Then::SEND},
      {"GET of the claims without claims", "GET /claim HTTP/1.1\r\n\r\n", &without, 404, "",
       Then::SEND},
      {"GET of the claims", "GET /claim HTTP/1.1\r\n\r\n", &with, 405, "POST", Then::SEND},
      {"HEAD of the claims", "HEAD /claim HTTP/1.1\r\n\r\n", &with, 405, "POST", Then::SEND},
      {"PUT of the claims", "PUT /claim HTTP/1.1\r\n\r\n", &with, 405, "GET, HEAD", Then::SEND},
      {"POST elsewhere", "POST /card/17 HTTP/1.1\r\nContent-Length: 2\r\n\r\n", &with, 405,
       "GET, HEAD", Then::SEND},
      {"a body of the limit", post(std::string(1024, ' ')), &with, 0, "", Then::READ_CLAIM},
      {"a body beyond the limit", post(std::string(1025, ' ')), &with, 413, "", Then::SEND},
      {"a huge length", "POST /claim HTTP/1.1\r\nContent-Length: 100000\r\n\r\n", &with, 413, "",
       Then::SEND},
      {"chunked: the limit is held as it is read",
       "POST /claim HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", &with, 0, "",
       Then::READ_CLAIM},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Answer reply = answer(parsed(test.request), *test.room);
    EXPECT_EQ(reply.then, test.then);
    if (test.then != Then::SEND) continue;
    EXPECT_EQ(reply.response.result_int(), test.status);
    EXPECT_EQ(field(reply.response, "Allow"), test.allow);
    EXPECT_EQ(field(reply.response, "Content-Security-Policy"), POLICY);
    // These answers go out without the body having been read. On a kept connection its bytes would
    // be taken for the start of the next request, so the connection has to close.
    if (test.status == 413 || test.status == 405) {
      EXPECT_FALSE(reply.response.keep_alive());
    }
  }
}

// Once the room's bound of wrong keys is spent, no key is looked at but a known phone's: its
// card's token and right key pass; every other key, right or wrong, gets one 429, uncounted.
TEST_F(ClaimResponseTest, BeyondTheRoomsBoundOnlyAKnownPhonesRightKeyPasses) {
  // Three wrong keys taken this minute, and card 5's two claims.
  for (int i = 0; i < 3; ++i) limits.takeWrongKeyOf("192.0.2." + std::to_string(i), now);
  limits.takeClaim(5, now);
  limits.takeClaim(5, now);
  // Ends in CRLF, as post() and the lambda below need it to be a complete header line.
  const std::string known17 = "Cookie: tombala-card-17=TOKEN-17\r\n";
  const struct {
    const char* name;
    std::string header;  // the claim's extra header lines
    const char* body;
    int status;  // 0: the claim goes to the game
  } cases[] = {
      {"a wrong key", "", R"({"card":17,"key":"KEY-16","call":3})", 429},
      {"a card the file lacks", "", R"({"card":41,"key":"KEY-41","call":3})", 429},
      {"a right key without its token", "", R"({"card":17,"key":"KEY-17","call":3})", 429},
      {"a body that is no claim", "", "{", 429},
      {"a right key with its token", known17, R"({"card":17,"key":"KEY-17","call":3})", 0},
      {"a wrong key with the card's token", known17, R"({"card":17,"key":"KEY-16","call":3})", 429},
      {"a right key with another card's token", known17, R"({"card":6,"key":"KEY-6","call":3})",
       429},
      {"a right key with an altered token", "Cookie: tombala-card-6=TOKEN-60\r\n",
       R"({"card":6,"key":"KEY-6","call":3})", 429},
      {"a known phone past its card's bound", "Cookie: tombala-card-5=TOKEN-5\r\n",
       R"({"card":5,"key":"KEY-5","call":3})", 429},
  };
  // Holds the first refusal as the yardstick for the later ones. The first row therefore has to be
  // a plain 429; the row about the card's own bound would not do.
  std::string waited;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Goes to claimed() directly, as the header's own answer is not in question here. The Room is
    // new for each row, but the limits behind it are the same.
    const Answer reply = claimed(parsed(post(test.body, test.header)), test.body, claimRoom());
    EXPECT_FALSE(reply.wrongKeyOf) << "nothing judged, nothing counted";
    if (test.status == 0) {
      ASSERT_EQ(reply.then, Then::CLAIM);
      // The one row with status 0 is that of card 17, hence the fixed number.
      EXPECT_EQ(reply.claim->card, 17);
      // The phone's cookie is given out anew with the claim. It travels in the Answer, because the
      // response is made later by claimReply(), which takes the cookie as its last argument.
      EXPECT_EQ(reply.cookie,
                "tombala-card-17=TOKEN-17; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict");
      continue;
    }
    EXPECT_EQ(reply.then, Then::SEND);
    EXPECT_EQ(reply.response.result_int(), test.status);
    EXPECT_EQ(field(reply.response, "Retry-After"), "60");
    // A refusal hands out no token; otherwise a client could become known without a key that was
    // accepted.
    EXPECT_EQ(field(reply.response, "Set-Cookie"), "");
    if (test.name == std::string_view("a known phone past its card's bound")) continue;
    // One answer, byte for byte, the card's own bound apart ("too many claims for this card").
    if (waited.empty()) waited = wire(reply.response);
    EXPECT_EQ(wire(reply.response), waited);
  }
  // `lines` must end in CRLF; the lambda adds the blank line.
  const auto data = [&](std::string_view lines) {
    return answer(parsed("GET /card/17/data HTTP/1.1\r\n" + std::string(lines) + "\r\n"),
                  claimRoom());
  };
  EXPECT_EQ(wire(data("X-Card-Key: KEY-16\r\n").response), waited);
  // The right key gets the same bytes as the wrong one above, and the same as a refused claim, so
  // neither the key nor the route can be told from the answer.
  EXPECT_EQ(wire(data("X-Card-Key: KEY-17\r\n").response), waited);
  EXPECT_EQ(wire(data("X-Card-Key: KEY-16\r\n" + known17).response), waited);
  // Key and token together still open the data, which shows that the bound shuts out strangers and
  // not the phones already playing.
  const Answer known = data("X-Card-Key: KEY-17\r\n" + known17);
  EXPECT_EQ(known.response.result_int(), 200);
  EXPECT_NE(known.response.body().find(R"("card":17)"), std::string::npos);
}

// A phone is known by the cookie of its card's token, wherever the Cookie fields put it.
TEST_F(ClaimResponseTest, APhoneIsKnownByItsCardsCookieAlone) {
  // With the room's bound spent, the right key alone is no longer enough. That makes the cookie
  // the one thing that decides between 200 and 429 in the rows below.
  for (int i = 0; i < 3; ++i) limits.takeWrongKeyOf("192.0.2." + std::to_string(i), now);
  // The last two names contain the wanted one or begin with it, so a plain search for the text
  // would wrongly accept them. The pairs may be parted by a semicolon with or without a space.
  const struct {
    const char* name;
    const char* cookies;
    bool known;
  } cases[] = {
      {"its cookie", "Cookie: tombala-card-17=TOKEN-17\r\n", true},
      {"among others", "Cookie: theme=dark; tombala-card-3=TOKEN-3;tombala-card-17=TOKEN-17\r\n",
       true},
      {"in a second field", "Cookie: theme=dark\r\nCookie: tombala-card-17=TOKEN-17\r\n", true},
      {"no cookie", "", false},
      {"another card's", "Cookie: tombala-card-3=TOKEN-3\r\n", false},
      {"another card's token under its name", "Cookie: tombala-card-17=TOKEN-3\r\n", false},
      {"an altered token", "Cookie: tombala-card-17=TOKEN-170\r\n", false},
      {"an empty token", "Cookie: tombala-card-17=\r\n", false},
      {"under a longer name", "Cookie: xtombala-card-17=TOKEN-17\r\n", false},
      {"under card 177's name", "Cookie: tombala-card-177=TOKEN-17\r\n", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const Answer reply = answer(parsed("GET /card/17/data HTTP/1.1\r\nX-Card-Key: KEY-17\r\n" +
                                       std::string(test.cookies) + "\r\n"),
                                claimRoom());
    EXPECT_EQ(reply.response.result_int(), test.known ? 200 : 429);
  }
}

// A client past its own bound gets one 429 for every key it sends, right or wrong, so that it
// learns nothing of them; the client is the peer, or its X-Real-IP from a loopback peer only.
TEST_F(ClaimResponseTest, AClientBeyondItsBoundLearnsNothingOfItsKeys) {
  // Two wrong keys reach the bound of one client but leave the room's bound of 3 unspent, so other
  // clients still pass with the right key and no cookie.
  limits.takeClientWrongKey("198.51.100.7", now);
  limits.takeClientWrongKey("198.51.100.7", now);
  // Card 17's data (41's with KEY-41) for `key`, with the header lines `extra`.
  const auto data = [](std::string_view key, std::string_view extra = "") {
    // The card follows from the key, so that "KEY-41" asks for card 41, which the file lacks. Any
    // other key is tried on card 17.
    const std::string card = key == "KEY-41" ? "41" : "17";
    return "GET /card/" + card + "/data HTTP/1.1\r\nHost: x\r\nX-Card-Key: " + std::string(key) +
           "\r\n" + std::string(extra) + "\r\n";
  };
  // Gives the header and the body as a pair, since the header declares the length of just this
  // body and the loop needs both.
  const auto claimOf = [](std::string_view body, std::string_view extra = "") {
    return std::pair{post(body, extra), std::string(body)};
  };
  const std::string rightClaim = R"({"card":17,"key":"KEY-17","call":3})";
  // X-Real-IP counts when the peer is a loopback address, over IPv4 or IPv6. From any other peer
  // it is passed over, so it can neither hide the sender nor charge someone else. Two such fields
  // name nobody, and the request then counts as the proxy's own.
  const struct {
    const char* name;
    const char* peer;
    std::pair<std::string, std::string> request;  // the header, and the claim's body if any
    int status;                                   // 0: the claim goes to the game
  } cases[] = {
      {"its right key", "198.51.100.7", {data("KEY-17"), ""}, 429},
      {"a wrong key", "198.51.100.7", {data("KEY-16"), ""}, 429},
      {"a card the file lacks", "198.51.100.7", {data("KEY-41"), ""}, 429},
      {"a claim with its right key", "198.51.100.7", claimOf(rightClaim), 429},
      {"a claim with a wrong key", "198.51.100.7", claimOf(R"({"card":17,"key":"K","call":3})"),
       429},
      {"a claim that is no claim", "198.51.100.7", claimOf("{"), 429},
      {"through the proxy", "127.0.0.1", {data("KEY-17", "X-Real-IP: 198.51.100.7\r\n"), ""}, 429},
      {"through the proxy over IPv6", "::1", claimOf(rightClaim, "X-Real-IP: 198.51.100.7\r\n"),
       429},
      {"forging another address",
       "198.51.100.7",
       {data("KEY-17", "X-Real-IP: 203.0.113.9\r\n"), ""},
       429},
      {"a page, which carries no key", "198.51.100.7", {"GET /card/17 HTTP/1.1\r\n\r\n", ""}, 200},
      {"another client", "198.51.100.8", {data("KEY-17"), ""}, 200},
      {"another client naming it",
       "198.51.100.8",
       {data("KEY-17", "X-Real-IP: 198.51.100.7\r\n"), ""},
       200},
      {"the proxy itself", "127.0.0.1", {data("KEY-17"), ""}, 200},
      {"the proxy with two addresses",
       "127.0.0.1",
       {data("KEY-17", "X-Real-IP: 198.51.100.7\r\nX-Real-IP: 198.51.100.7\r\n"), ""},
       200},
      {"another client's claim through the proxy", "127.0.0.1",
       claimOf(rightClaim, "X-Real-IP: 198.51.100.8\r\n"), 0},
      // A phone that has shown its key before, at the guesser's address, passes on.
      {"its right key with its token",
       "198.51.100.7",
       {data("KEY-17", "Cookie: tombala-card-17=TOKEN-17\r\n"), ""},
       200},
      {"a claim with its token through the proxy", "127.0.0.1",
       claimOf(rightClaim, "X-Real-IP: 198.51.100.7\r\nCookie: tombala-card-17=TOKEN-17\r\n"), 0},
      {"a wrong key with its token",
       "198.51.100.7",
       {data("KEY-16", "Cookie: tombala-card-17=TOKEN-17\r\n"), ""},
       429},
  };
  // One yardstick for each route. The rows are compared within their own route, so the first
  // refused data request and the first refused claim set them.
  std::string refusedData;
  std::string refusedClaim;
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Room held = claimRoom();
    held.peer = test.peer;
    const auto& [header, body] = test.request;
    Answer reply = answer(parsed(header), held);
    // Tells the two routes apart by what the header's answer asks for. The claims go on to
    // claimed() with their body, and the result replaces the first answer.
    const bool isClaim = reply.then == Then::READ_CLAIM;
    if (isClaim) reply = claimed(parsed(header), body, held);
    if (test.status == 0) {
      EXPECT_EQ(reply.then, Then::CLAIM);
      continue;
    }
    EXPECT_EQ(reply.response.result_int(), test.status);
    // What follows is about refusals; for a page or an accepted key the status is enough.
    if (test.status != 429) continue;
    EXPECT_FALSE(reply.wrongKeyOf) << "refused, not counted";
    EXPECT_EQ(field(reply.response, "Retry-After"), "60");
    // Byte for byte one answer, whatever the key.
    std::string& first = isClaim ? refusedClaim : refusedData;
    if (first.empty()) first = wire(reply.response);
    EXPECT_EQ(wire(reply.response), first);
  }
}

TEST_F(ClaimResponseTest, TheGamesAnswerAsJson) {
  // The arguments are the game's verdict with its message, whether the connection is kept, and a
  // cookie that may be left out.
  const Response reply =
      claimReply({false, "Card 17 has no \"çinko\":\nrow 2 still needs 44"}, true);
  // A claim that does not hold is still a 200: the request was understood, and "holds" in the body
  // tells the outcome.
  EXPECT_EQ(reply.result_int(), 200);
  EXPECT_EQ(field(reply, "Content-Type"), "application/json");
  EXPECT_EQ(field(reply, "Cache-Control"), "no-store");
  EXPECT_EQ(field(reply, "Connection"), "");
  // The quotes and the line break are escaped, so the message cannot end its JSON string early,
  // while the ç goes out as it is in UTF-8.
  EXPECT_EQ(
      reply.body(),
      "{\"holds\":false,\"message\":\"Card 17 has no \\\"çinko\\\":\\nrow 2 still needs 44\"}");
  EXPECT_EQ(field(claimReply({true, "x"}, false), "Connection"), "close");
  EXPECT_EQ(field(reply, "Set-Cookie"), "");
  EXPECT_EQ(field(claimReply({true, "x"}, true, "tombala-card-3=T; Path=/"), "Set-Cookie"),
            "tombala-card-3=T; Path=/");
}

TEST_F(ClaimResponseTest, TheEventsPassProxiesAndThePublicAddressIsTheJoinAddress) {
  // The header asks a proxy that honours it not to buffer, as events held back there would reach
  // the screens late. HEAD has to show the same.
  for (const char* method : {"GET", "HEAD"}) {
    SCOPED_TRACE(method);
    const Answer events =
        answer(parsed(std::string(method) + " /events HTTP/1.1\r\n\r\n"), claimRoom());
    EXPECT_EQ(field(events.response, "X-Accel-Buffering"), "no");
  }
  // Both are set on purpose: a public address is one that phones can reach, so it takes the place
  // of the note that says they cannot.
  Room held = room();
  held.joinNote = "Phones cannot reach this address.";
  held.publicUrl = "https://tombala.example.org";
  const std::string board =
      answer(parsed("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"), held).response.body();
  // The signs around it show that the address with /card added is the whole text of its element,
  // with nothing of the local host or port.
  EXPECT_NE(board.find(">https://tombala.example.org/card</span>"), std::string::npos);
  EXPECT_EQ(board.find("Phones cannot reach"), std::string::npos);
  EXPECT_NE(board.find("<svg class=\"qr\""), std::string::npos);
}

}  // namespace
}  // namespace tombala::web
