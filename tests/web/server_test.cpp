// The server as a hostile network meets it, with the game posting events throughout: refused
// methods and paths, oversized and slow headers, one connection too many, a client that never
// reads; and the event stream's replay for browsers that come late or reconnect.
#include "server.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "card_key.h"
#include "card_token.h"
#include "http_client.h"
#include "rate_limit.h"
#include "speech.h"
#include "synthetic_game.h"

namespace tombala::web {
namespace {

using std::chrono::milliseconds;
using testing::Client;

// Runs a real Server on a loopback port the system picks and talks to it through raw HTTP clients,
// so the tests see status lines, headers and the event stream byte by byte. A test starts the
// server from short-timeout options, often with a Caller thread posting the seeded game's events
// meanwhile, and compares what comes back with that same game. Counters from stats() are polled,
// since the server works on its own while the test goes on. A second fixture adds a claim desk,
// whose claims pass through a queue to a thread that plays the game.
class ServerTest : public ::testing::Test {
 protected:
  // Limits small enough for a test to reach quickly; a test that needs idle clients to stay raises
  // headerTimeout again.
  static ServerOptions fastOptions() {
    ServerOptions options;
    // Port 0 lets the system choose a free port, so tests can run side by side; server->port()
    // tells which one it is.
    options.port = 0;
    options.headerTimeout = milliseconds(300);
    options.streamBacklog = std::size_t{16} * 1024;
    return options;
  }

  // Without a speaker the /say/ paths are 404, which the table of hostile requests relies on. The
  // card lookup captures the fixture, so the server must not outlive it; as a local of the test
  // body it does not.
  std::unique_ptr<Server> start(ServerOptions options, speech::Speaker* speaker = nullptr) {
    return std::make_unique<Server>(
        std::move(options),
        [this](long long number) -> std::optional<cardfile::Card> {
          // Cards are numbered from 1 as printed, so 17 reads index 16; 0 or 41 gives no card,
          // which the server turns into a 404.
          if (number < 1 || number > static_cast<long long>(reference.cards.size())) return {};
          return reference.cards[static_cast<std::size_t>(number - 1)];
        },
        reference.setCode, speaker);
  }

  // Waits until `done` holds, for at most 10 s.
  template <typename Done>
  static bool eventually(Done done) {
    // 1,000 rounds of 10 ms. The condition is asked once more after the loop, so one that comes
    // true during the last sleep still counts.
    for (int i = 0; i < 1000 && !done(); ++i) std::this_thread::sleep_for(milliseconds(10));
    return done();
  }

  // Posts the game's events one every 2 ms, and then calls again and again, until stopped.
  class Caller {
   public:
    // The thread starts at once and uses the server and the game by reference, so a Caller has to
    // be declared after both and be gone before them.
    Caller(Server& server, const testing::SyntheticGame& game)
        : thread_([this, &server, &game] {
            for (std::size_t i = 0; !stop_; ++i) {
              // Wraps round at the end of the game, so event id N carries the game's event (N - 1)
              // % size; the checks use the same formula.
              server.post(game.events[i % game.events.size()]);
              // Set after the post has returned, so once the thread is joined the count is exactly
              // the number of events posted.
              posted_ = i + 1;
              std::this_thread::sleep_for(milliseconds(2));
            }
          }) {}
    // The thread holds `this`; a copy would leave it working on the other object's members.
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;
    // Destroying a std::thread that is still joinable ends the program, so a test that returns
    // early on a failed ASSERT needs this too.
    ~Caller() { stop(); }
    // May be called more than once: the joinable() check makes the destructor's call after an
    // explicit one harmless, and both return the final count.
    std::size_t stop() {
      stop_ = true;
      if (thread_.joinable()) thread_.join();
      return posted_;
    }

   private:
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> posted_{0};
    // Declared last, so that stop_ and posted_ are initialized before the thread that uses them
    // begins.
    std::thread thread_;
  };

  // Const, because the server's card lookup, the Caller's thread and the test body read it without
  // a lock.
  const testing::SyntheticGame reference = testing::syntheticGame();
};

// Every response, refusals included, carries the protective headers, the policy whole.
void expectProtected(const std::string& response) {
  EXPECT_EQ(testing::headerOf(response, "X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(testing::headerOf(response, "Referrer-Policy"), "no-referrer");
  const std::string policy = testing::headerOf(response, "Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
  // Equality over the whole string also fails on a directive added, dropped or reordered, which
  // the two searches above would let pass.
  EXPECT_EQ(policy,
            "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
            "media-src 'self'; connect-src 'self'; form-action 'self'; base-uri 'none'; "
            "frame-ancestors 'none'");
}

// One request per connection, each with its expected status, while a watcher's stream shows
// afterwards that no event was lost, doubled or changed by the refusals.
TEST_F(ServerTest, HostileRequestsAreRefusedWhileTheGameGoesOn) {
  const auto server = start(fastOptions());
  Client watcher(server->port());
  watcher.send(testing::get("/events"));
  // Nothing was posted before, so the ids on the stream run from 1 to the count that stop()
  // returns.
  Caller caller(*server, reference);

  // A request header of `size` bytes in all.
  const auto headerOf = [](std::size_t size) {
    const std::string start = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nX: ";
    // The 4 bytes are the two closing CRLFs. The fixed start is 55 bytes, so 8192 takes 8,133
    // letters. A size below 59 would wrap round in the unsigned subtraction.
    return start + std::string(size - start.size() - 4, 'a') + "\r\n\r\n";
  };
  // The header limit is inclusive: 8,192 bytes are served and 8,193 get 431. POST is 405 even for
  // /events, as this server has no claims.
  const struct {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      {"the board", testing::get("/"), 200},
      {"a card", testing::get("/card/17"), 200},
      {"HEAD of the board", testing::get("/", "HEAD"), 200},
      {"POST", "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 405},
      {"POST to the events", "POST /events HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", 405},
      {"PUT", testing::get("/card/1", "PUT"), 405},
      {"DELETE", testing::get("/", "DELETE"), 405},
      {"a path that climbs", testing::get("/../../etc/passwd"), 404},
      {"a path that climbs, encoded", testing::get("/%2e%2e/%2e%2e/etc/passwd"), 404},
      {"a path that climbs from the files", testing::get("/static/../../etc/passwd"), 404},
      {"encoded slashes", testing::get("/static/..%2f..%2fetc%2fpasswd"), 404},
      {"an absolute path", testing::get("//etc/passwd"), 404},
      {"a card the file lacks", testing::get("/card/41"), 404},
      {"a number beyond 90", testing::get("/say/91.wav"), 404},
      {"no speaker", testing::get("/say/5.wav"), 404},
      {"a header of 8 KiB", headerOf(8192), 200},
      {"a header over 8 KiB", headerOf(8193), 431},
      {"a header of 64 KiB", headerOf(65536), 431},
      {"not HTTP", "HELLO THERE\r\n\r\n", 400},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string response = testing::exchange(server->port(), test.request);
    // Only the first 200 characters are printed on failure, enough for the status line and the
    // first headers.
    EXPECT_EQ(testing::statusOf(response), test.status) << response.substr(0, 200);
    expectProtected(response);
    if (test.status == 405) {
      // A 405 has to say which methods are allowed; HTTP requires the Allow header with it.
      EXPECT_EQ(testing::headerOf(response, "Allow"), "GET, HEAD");
    }
  }

  // The Caller must be stopped before the last id is worked out, or more events would follow the
  // one waited for.
  const std::size_t posted = caller.stop();
  // The newline belongs to the search: without it "id: 12" would already match in "id: 123".
  const std::string last = "id: " + std::to_string(posted) + "\n";
  std::string stream = watcher.readUntil(last);
  // The id line is not the end of its event, so the rest is read up to the blank line that closes
  // it.
  stream += watcher.readUntil("\n\n");
  const auto events = testing::eventsOf(testing::bodyOf(stream));
  // An ASSERT, because the loop below indexes `events` up to `posted`.
  ASSERT_EQ(events.size(), posted);
  for (std::size_t i = 0; i < posted; ++i) {
    EXPECT_EQ(events[i].id, static_cast<long long>(i + 1));
    EXPECT_EQ(events[i].data, toJson(reference.events[i % reference.events.size()]));
  }
}

// HEAD gets what GET gets, the same status line and header, without the body.
TEST_F(ServerTest, HeadIsGetWithoutTheBody) {
  const auto server = start(fastOptions());
  // Three targets that are 404 and two that are 200, so error pages are held to the same rule as
  // real ones.
  for (const char* target : {"/nope", "/card/41", "/static/nothing.js", "/", "/card/40"}) {
    SCOPED_TRACE(target);
    const std::string get = testing::exchange(server->port(), testing::get(target));
    const std::string head = testing::exchange(server->port(), testing::get(target, "HEAD"));
    const std::string body = testing::bodyOf(get);
    // With an empty GET body the checks on HEAD below would pass without proving anything.
    EXPECT_NE(body, "");
    // Compares everything before the blank line, so a header that only one of the two methods
    // sends fails here.
    EXPECT_EQ(head.substr(0, head.find("\r\n\r\n")), get.substr(0, get.find("\r\n\r\n")));
    EXPECT_EQ(testing::headerOf(head, "Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(testing::bodyOf(head), "");
    expectProtected(head);
  }
}

TEST_F(ServerTest, OneConnectionServesRequestsInTurnUntilOneIsRefused) {
  const auto server = start(fastOptions());
  Client client(server->port());
  // No Connection header: HTTP/1.1 keeps a connection open unless told otherwise.
  const std::string keep = "Host: 127.0.0.1\r\n\r\n";
  // Both requests go out in one send, so the second is already waiting while the first is
  // answered; the answers must come in the order asked.
  client.send("GET /card/1 HTTP/1.1\r\n" + keep + "HEAD / HTTP/1.1\r\n" + keep);
  // Stops at the end of the first page, so that the next read begins with the second response's
  // status line.
  const std::string first = client.readUntil("</html>\n");
  EXPECT_EQ(testing::statusOf(first), 200);
  EXPECT_NE(first.find("Card 1"), std::string::npos);
  // The answer to HEAD has no body, so the blank line after the header is its end.
  const std::string second = client.readUntil("\r\n\r\n");
  EXPECT_EQ(testing::statusOf(second), 200);
  EXPECT_EQ(testing::headerOf(second, "Connection"), "");
  // 9,000 letters exceed the 8 KiB header limit. After refusing such a request the server cannot
  // go on with the connection, so it answers "close" and does so.
  client.send("GET / HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n" + keep);
  const std::string refused = client.readAll();
  EXPECT_EQ(testing::statusOf(refused), 431);
  EXPECT_EQ(testing::headerOf(refused, "Connection"), "close");
  EXPECT_TRUE(client.closedWithin(milliseconds(5000)));
}

TEST_F(ServerTest, ASlowHeaderIsDroppedAndOthersAreServed) {
  const auto server = start(fastOptions());
  Caller caller(*server, reference);
  // Sends the request line and then nothing, the plain case of a header that never ends.
  Client silent(server->port());
  silent.send("GET / HTTP/1.1\r\n");
  Client trickling(server->port());
  std::thread trickle([&trickling] {
    // One byte every 50 ms: never a whole header within the 300 ms allowed.
    for (const char c : std::string("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: yes\r\n\r\n")) {
      // The header is 48 bytes, about 2.4 s at this pace. No pause between bytes comes near 300
      // ms, so a timer restarted at each byte would never fire: the limit has to cover the header
      // as a whole. A failed send means the server has closed, and ends the loop.
      if (!trickling.send(std::string(1, c))) return;
      std::this_thread::sleep_for(milliseconds(50));
    }
  });
  // Asked while both slow clients are still connected, so neither may hold up another's request.
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), testing::get("/"))), 200);
  EXPECT_TRUE(silent.closedWithin(milliseconds(5000)));
  // Joined before `trickling` is looked at, as the thread uses the same client.
  trickle.join();
  EXPECT_TRUE(trickling.closedWithin(milliseconds(5000)));
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), testing::get("/card"))), 200);
}

// Fills the server to its default limit of 2,000 connections with one stream and 1,999 idle
// clients, then checks that one more is turned away, the stream goes on, and a freed place can be
// used again.
TEST_F(ServerTest, TheConnectionBeyondTheLimitGets503AndTheGameGoesOn) {
  // 2,000 connections on each side of the loopback, and some to spare.
  rlimit files{};
  // Both ends of each connection are descriptors of this process, so 2,000 clients need 4,000;
  // 4,300 leaves 300 for everything else.
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  if (files.rlim_max < 4300) GTEST_SKIP() << "the hard limit of open files is below 4,300";
  // Raises the soft limit but never lowers it; it stays raised for the rest of the process.
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, 4300);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);

  ServerOptions options = fastOptions();
  options.headerTimeout = milliseconds(60'000);  // the idle clients must stay
  const auto server = start(options);
  std::vector<Client> clients;
  clients.emplace_back(server->port());
  // The first client is the stream; the others send nothing, so only the long headerTimeout keeps
  // them connected.
  clients.front().send(testing::get("/events"));
  for (int i = 1; i < 2000; ++i) clients.emplace_back(server->port());
  // A connect can succeed before the server has accepted it, so the test waits for the server's
  // own count; otherwise the next client might still find room.
  ASSERT_TRUE(eventually([&] { return server->stats().connections == 2000; }))
      << server->stats().connections;

  Caller caller(*server, reference);
  const std::string refused = testing::exchange(server->port(), testing::get("/"));
  EXPECT_EQ(testing::statusOf(refused), 503);
  expectProtected(refused);
  // Exactly one: none of the 2,000 may have been refused on the way up.
  EXPECT_EQ(server->stats().refused, 1);
  // The stream among the 2,000 still gets the game.
  EXPECT_NE(clients.front().readUntil("id: 20\n").find("id: 20\n"), std::string::npos);

  // Destroying the client closes its socket. The server notices a little later, so the place is
  // free only once the count has dropped.
  clients.pop_back();
  ASSERT_TRUE(eventually([&] { return server->stats().connections == 1999; }));
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), testing::get("/"))), 200);
}

// Two streams get the same 400 large events. One client never reads and must be dropped; the other
// reads along and must get all of them.
TEST_F(ServerTest, AStreamThatBacksUpIsDroppedAndTheOthersKeepUp) {
  const auto server = start(fastOptions());
  Client stuck(server->port(), 2048);
  stuck.send(testing::get("/events"));
  Client reader(server->port());
  reader.send(testing::get("/events"));
  // Both streams have to be open before the first post, so that the server has two to write to
  // from the start.
  ASSERT_TRUE(eventually([&] { return server->stats().streams == 2; }));

  // Plays of 1,000 cards, about 5 KB each: 2 MB that the stuck client never takes.
  GameEvent play{EventType::PLAY, 0, 0, PrizeKind::FIRST_CINKO, {}};
  for (int card = 1; card <= 1000; ++card) play.cards.push_back(card);
  std::string got;
  for (int i = 1; i <= 400; ++i) {
    // Posting and reading go in step: the next event is posted only after this one's id has
    // reached the reader, so the reader never has much waiting while the stuck client's share
    // grows past the 16 KiB backlog.
    server->post(play);
    // The reader keeps up as a browser does.
    got += reader.readUntil("id: " + std::to_string(i) + "\n");
  }
  // Dropping happens while the server writes, so it is waited for. The count must be 1: a second
  // drop would be the reader's.
  EXPECT_TRUE(eventually([&] { return server->stats().dropped == 1; }))
      << server->stats().dropped << " dropped, " << server->stats().streams << " streams";
  EXPECT_EQ(server->stats().streams, 1);
  // The loop ended at the id line of event 400; this fetches the rest of that event.
  got += reader.readUntil("\n\n");
  const auto events = testing::eventsOf(testing::bodyOf(got));
  ASSERT_EQ(events.size(), 400U);
  EXPECT_EQ(events.back().id, 400);
  // Dropping a stream must also close its connection, not just stop sending to it.
  EXPECT_TRUE(stuck.closedWithin(milliseconds(10'000)));
}

TEST_F(ServerTest, AStreamReplaysTheGameFromLastEventId) {
  const auto server = start(fastOptions());
  for (std::size_t i = 0; i < 30; ++i) server->post(reference.events[i]);
  // A post is taken in by the server after it returns, so without this wait the late client could
  // connect before all 30 events are known.
  ASSERT_TRUE(eventually([&] { return server->stats().events == 30; }));

  // Without a Last-Event-ID the stream starts from event 1.
  Client late(server->port());
  late.send(testing::get("/events"));
  std::string head = late.readUntil("id: 30\n");
  EXPECT_EQ(testing::statusOf(head), 200);
  EXPECT_EQ(testing::headerOf(head, "Content-Type"), "text/event-stream; charset=utf-8");
  expectProtected(head);
  head += late.readUntil("\n\n");
  const auto all = testing::eventsOf(testing::bodyOf(head));
  ASSERT_EQ(all.size(), 30U);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].id, static_cast<long long>(i + 1));
    EXPECT_EQ(all[i].data, toJson(reference.events[i]));
  }

  // With 30 events so far, a known id continues after itself: 25 starts at 26, and 30 has nothing
  // to replay and waits for 31. An id the game has not reached (31, 33), or one that is no valid
  // number, starts again from 1.
  const struct {
    const char* lastEventId;
    long long firstId;
  } cases[] = {{"25", 26}, {"0", 1}, {"30", 31}, {"31", 1}, {"33", 1}, {"junk", 1}, {"-1", 1}};
  std::vector<Client> reconnected;
  for (const auto& test : cases) {
    reconnected.emplace_back(server->port());
    reconnected.back().send(
        std::string("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nLast-Event-ID: ") +
        test.lastEventId + "\r\n\r\n");
  }
  // Seven reconnected clients and the late one. They must be connected before the next ten posts:
  // after those, 31 and 33 would be real ids and the server would continue after them.
  ASSERT_TRUE(eventually([&] { return server->stats().streams == 8; }));
  for (std::size_t i = 30; i < 40; ++i) server->post(reference.events[i]);
  for (std::size_t c = 0; c < reconnected.size(); ++c) {
    SCOPED_TRACE(cases[c].lastEventId);
    std::string stream = reconnected[c].readUntil("id: 40\n");
    stream += reconnected[c].readUntil("\n\n");
    const auto events = testing::eventsOf(testing::bodyOf(stream));
    // An ASSERT, because front() and back() of an empty vector are undefined.
    ASSERT_FALSE(events.empty()) << stream;
    EXPECT_EQ(events.front().id, cases[c].firstId);
    EXPECT_EQ(events.back().id, 40);
    // Each event once, in order, the game's own.
    for (std::size_t i = 0; i < events.size(); ++i) {
      // Consecutive ids from the first one rule out gaps and repeats where the replay hands over
      // to live events.
      EXPECT_EQ(events[i].id, cases[c].firstId + static_cast<long long>(i));
      EXPECT_EQ(events[i].data,
                toJson(reference.events[static_cast<std::size_t>(events[i].id - 1)]));
    }
    EXPECT_EQ(events.back().data, toJson(reference.events[39]));
  }
}

TEST_F(ServerTest, PagesShowTheSetAndTheCardAsPrinted) {
  const auto server = start(fastOptions());
  const std::string board = testing::exchange(server->port(), testing::get("/"));
  EXPECT_EQ(testing::headerOf(board, "Content-Type"), "text/html; charset=utf-8");
  const std::string body = testing::bodyOf(board);
  EXPECT_NE(body.find("Set 229V77"), std::string::npos);
  EXPECT_NE(body.find("<svg class=\"qr\""), std::string::npos);
  EXPECT_NE(body.find("http://127.0.0.1/card"), std::string::npos);
  // The policy's script-src 'self' makes browsers ignore inline scripts, so a page that carried
  // one would not work.
  EXPECT_EQ(body.find("<script>"), std::string::npos) << "scripts come from /static/ only";
  const std::string head = testing::exchange(server->port(), testing::get("/", "HEAD"));
  EXPECT_EQ(testing::headerOf(head, "Content-Length"), std::to_string(body.size()));
  EXPECT_EQ(testing::bodyOf(head), "");

  // Card 17 of seed-1-40-cards.txt, as the file holds it.
  const std::string card =
      testing::bodyOf(testing::exchange(server->port(), testing::get("/card/17")));
  EXPECT_NE(card.find("Card 17"), std::string::npos);
  int cells = 0;
  // Index 16 is card 17, as the vector starts with card 1.
  for (const auto& row : reference.cards[16]) {
    for (const int number : row) {
      // 0 marks an empty cell of the grid, which has no number to look for on the page.
      if (number == 0) continue;
      ++cells;
      EXPECT_NE(card.find("data-n=\"" + std::to_string(number) + "\""), std::string::npos);
    }
  }
  // Guards the loop above, which would pass on a grid of zeros: a card has 15 numbers.
  EXPECT_EQ(cells, 15);
  const std::string go = testing::exchange(server->port(), testing::get("/card?n=5"));
  // The form's number leads to the card's own address by a redirect, so /card?n=5 and /card/5 do
  // not both serve the card.
  EXPECT_EQ(testing::statusOf(go), 303);
  EXPECT_EQ(testing::headerOf(go, "Location"), "/card/5");
  const std::string script = testing::exchange(server->port(), testing::get("/static/board.js"));
  EXPECT_EQ(testing::headerOf(script, "Content-Type"), "text/javascript; charset=utf-8");
}

// The address shown for joining comes from the request's Host header, which the client chooses. It
// is used only when it is a plain host with an optional port; otherwise the address the server is
// bound to stands in.
TEST_F(ServerTest, TheBoardsQrCodeTakesAPlainHostAndNothingElse) {
  const auto server = start(fastOptions());
  const std::string bound = "http://127.0.0.1:" + std::to_string(server->port()) + "/card";
  // Accepted are an IPv4 address with a port, a name, and an IPv6 address in brackets. Markup, a
  // path or query, a port above 65535 and an empty host fall back to `bound`.
  const struct {
    const char* host;
    std::string join;
  } cases[] = {
      {"192.168.1.5:8090", "http://192.168.1.5:8090/card"},
      {"tombala.local", "http://tombala.local/card"},
      {"[fe80::1]:8090", "http://[fe80::1]:8090/card"},
      {"\"><script>alert(1)</script>", bound},
      {"evil.example/phish?", bound},
      {"host:99999999", bound},
      {"", bound},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.host);
    const std::string board = testing::bodyOf(testing::exchange(
        server->port(),
        std::string("GET / HTTP/1.1\r\nHost: ") + test.host + "\r\nConnection: close\r\n\r\n"));
    // The enclosing ">" and "</span>" make this a match of the whole text, so an address with
    // something added before or after it fails.
    EXPECT_NE(board.find(">" + test.join + "</span>"), std::string::npos) << board;
    EXPECT_EQ(board.find("<script>alert"), std::string::npos);
  }
  ServerOptions given = fastOptions();
  given.port = 0;
  // A join address given in the options takes the place of one made from the Host header.
  given.joinUrl = "http://192.168.7.7:8090/card";
  const auto other = start(given);
  EXPECT_NE(testing::bodyOf(testing::exchange(other->port(), testing::get("/")))
                .find(">http://192.168.7.7:8090/card</span>"),
            std::string::npos);
}

TEST_F(ServerTest, SpeaksNumbersAndPrizes) {
  // Declared before the server, which keeps a bare pointer to it, so it is destroyed after the
  // server.
  speech::Speaker speaker;
  const auto server = start(fastOptions(), &speaker);
  for (std::size_t i = 0; i < reference.eventsThroughCall(27); ++i)
    server->post(reference.events[i]);
  // The game up to call 27 is 29 events. The wait matters because a prize is looked up among the
  // events the server has taken in.
  ASSERT_TRUE(eventually([&] { return server->stats().events == 29; }));

  const std::string number = testing::exchange(server->port(), testing::get("/say/17.wav"));
  EXPECT_EQ(testing::statusOf(number), 200);
  EXPECT_EQ(testing::headerOf(number, "Content-Type"), "audio/wav");
  EXPECT_EQ(testing::bodyOf(number), *speaker.number(17));
  // Event 29 is the first çinko of call 27: card 17.
  const std::string prize = testing::exchange(server->port(), testing::get("/say/prize/29.wav"));
  EXPECT_EQ(testing::statusOf(prize), 200);
  const int cards[] = {17};
  EXPECT_EQ(testing::bodyOf(prize), *speaker.prize(PrizeKind::FIRST_CINKO, cards));
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), testing::get("/say/prize/28.wav"))),
            404);
}

TEST_F(ServerTest, AnAddressThatCannotBeBoundIsAnError) {
  const auto server = start(fastOptions());
  ServerOptions taken = fastOptions();
  // The first server stays alive through the test and holds this port, so the second one's bind
  // must fail.
  taken.port = server->port();
  try {
    // The constructor is expected to throw; the next line is reached only if it does not.
    start(taken);
    ADD_FAILURE() << "a second server on port " << taken.port;
  } catch (const ServeError& error) {
    EXPECT_EQ(
        std::string(error.what()),
        "cannot listen on 127.0.0.1:" + std::to_string(taken.port) + ": Address already in use");
  }
  ServerOptions nonsense = fastOptions();
  // Fails when the address is read, before any bind, and therefore with a message of its own.
  nonsense.address = "nonsense";
  try {
    start(nonsense);
    ADD_FAILURE() << "a server on 'nonsense'";
  } catch (const ServeError& error) {
    EXPECT_EQ(std::string(error.what()), "'nonsense' is not an IP address");
  }
}

// A room with claims whose keys are those of a fixed secret, and a game that answers each claim
// from a thread of its own: it holds for card 17 and for no other.
class ClaimServerTest : public ServerTest {
 protected:
  // Adds claims to the short limits. bodyTimeout runs for the body separately from the header's,
  // and the night's name goes into the phones' tokens.
  static ServerOptions claimOptions() {
    ServerOptions options = fastOptions();
    options.claims = true;
    options.bodyTimeout = milliseconds(300);
    options.game = "night 1";
    return options;
  }

  // The cards' tokens are those of the secret and the night's name (options.game).
  std::unique_ptr<Server> startClaims(ServerOptions options) {
    ClaimDesk desk;
    // The name is copied out because `options` is moved into the server below, while the desk goes
    // on using it.
    desk.tokenOf = [this, night = options.game](long long card) {
      return keys::cardToken(secret, reference.setCode, night, card);
    };
    // Takes its own copy of tokenOf, since `desk` is moved away at the end; tokenOf must therefore
    // be set before this line.
    desk.tokenFits = [tokenOf = desk.tokenOf](long long card, std::string_view token) {
      return card >= 1 && card <= 40 && keys::sameToken(tokenOf(card), token);
    };
    desk.keyOf = [this](long long card, std::string_view key) {
      // parseKey yields nothing for text that is no key. The range check comes first, so a
      // correctly derived key for card 41 is refused as well.
      const auto parsed = keys::parseKey(key);
      return card >= 1 && card <= 40 && parsed && keys::sameKey(*parsed, keyOf(card));
    };
    // Only queues the claim with its answer callback and returns, so the server does not wait
    // here; the answer comes later from whichever thread takes it off the queue.
    desk.take = [this](const ClaimRequest& claim, ClaimAnswer answer) {
      const std::lock_guard lock(mutex);
      queue.emplace_back(claim, std::move(answer));
      ++taken;
      ready.notify_all();
    };
    return std::make_unique<Server>(
        std::move(options),
        [this](long long number) -> std::optional<cardfile::Card> {
          if (number < 1 || number > static_cast<long long>(reference.cards.size())) return {};
          return reference.cards[static_cast<std::size_t>(number - 1)];
        },
        reference.setCode, nullptr, std::move(desk));
  }

  keys::CardKey keyOf(long long card) const {
    return keys::cardKey(secret, reference.setCode, card);
  }

  // The body for card 17 and key K is {"card":17,"key":"K","call":27}, with `rest` put before the
  // closing brace. The key is inserted without escaping, which lets a test send JSON escapes.
  static std::string claim(long long card, std::string_view key, std::string_view rest = "") {
    const std::string body = R"({"card":)" + std::to_string(card) + R"(,"key":")" +
                             std::string(key) + R"(","call":27)" + std::string(rest) + "}";
    return "POST /claim HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  // Card `card`'s data as its page asks for it, with `key` and the header lines `extra`.
  static std::string dataOf(long long card, std::string_view key, std::string_view extra = "") {
    // Each line in `extra` must bring its own CRLF, because the one added at the end closes the
    // header.
    return "GET /card/" + std::to_string(card) +
           "/data HTTP/1.1\r\nConnection: close\r\nX-Card-Key: " + std::string(key) + "\r\n" +
           std::string(extra) + "\r\n";
  }

  // The Cookie line that gives back what `response` set.
  static std::string cookieOf(const std::string& response) {
    const std::string set = testing::headerOf(response, "Set-Cookie");
    // Keeps name=value and cuts the attributes from the first ";" on, as a browser does when it
    // sends a cookie back.
    return "Cookie: " + set.substr(0, set.find(';')) + "\r\n";
  }

  // `count` wrong keys, claims and cards' data in turn, each from an address of its own through
  // the proxy (10.x.y.z from the `first`th on); how many got 404, and how many 429.
  static std::pair<int, int> flood(unsigned short port, int count, int first = 0) {
    std::pair<int, int> answered{0, 0};
    for (int i = first; i < first + count; ++i) {
      // Gives each i an address of its own: 2151 becomes 10.0.8.152. The last part runs from 1 to
      // 250, the third from 0 to 249, and 62,500 addresses share a second part.
      const std::string address = "10." + std::to_string(i / 62500) + "." +
                                  std::to_string(i / 250 % 250) + "." + std::to_string(i % 250 + 1);
      const std::string wrong = "ZZZZ-Z" + std::string(1, "0123456789"[i % 10]) + "ZZ";
      // Even numbers claim for card 3 and odd ones ask for card 4's data, so both ways of trying a
      // key draw on the same bound.
      const std::string guess = i % 2 == 0 ? claim(3, wrong) : dataOf(4, wrong);
      const int status = testing::statusOf(testing::exchange(port, from(guess, address)));
      answered.first += status == 404 ? 1 : 0;
      answered.second += status == 429 ? 1 : 0;
    }
    return answered;
  }

  // `request` with the header line `line` (its CRLF included) after its request line.
  static std::string withLine(std::string request, std::string_view line) {
    // Right after the request line is a place that exists in any request, whatever headers and
    // body follow.
    return request.insert(request.find("\r\n") + 2, line);
  }

  // `request` as the proxy on this machine passes it on from a client at `address`.
  static std::string from(std::string request, std::string_view address) {
    return withLine(std::move(request), "X-Real-IP: " + std::string(address) + "\r\n");
  }

  // Answers every claim taken, until stopped, from this thread: the game's.
  void answerClaims() {
    gameThread = std::thread([this] {
      std::unique_lock lock(mutex);
      while (!stopping) {
        // The predicate covers a claim queued, or a stop asked for, before the wait began, and
        // wakeups without cause.
        ready.wait(lock, [this] { return stopping || !queue.empty(); });
        while (!queue.empty()) {
          // Moved out before the erase, which destroys the element the answer callback lived in.
          auto [claim, answer] = std::move(queue.front());
          queue.erase(queue.begin());
          const bool holds = claim.card == 17;
          answer({holds, holds ? "Card 17 has \"first çinko\""
                               : "Card " + std::to_string(claim.card) + " has no çinko"});
        }
      }
    });
  }

  void TearDown() override {
    {
      // The inner scope gives the lock back before the join; the game thread needs it to wake up
      // and see `stopping`, so joining with it held would hang.
      const std::lock_guard lock(mutex);
      stopping = true;
      ready.notify_all();
    }
    // Not each test starts the game thread, and an unstarted one cannot be joined. TearDown also
    // runs after a failed ASSERT.
    if (gameThread.joinable()) gameThread.join();
  }

  // Shared by keyOf and the desk, so the keys the tests send are the ones the server accepts, and
  // the same in each run.
  const keys::Secret secret{keys::Secret::Bytes{7, 7, 7}};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::pair<ClaimRequest, ClaimAnswer>> queue;
  // Counts the claims that reached the game and never goes down, unlike the queue's size; `mutex`
  // guards the updates.
  int taken = 0;
  bool stopping = false;
  std::thread gameThread;
};

TEST_F(ClaimServerTest, ClaimsAreAnsweredByTheGameAndForgedKeysAsMissingCards) {
  const auto server = startClaims(claimOptions());
  answerClaims();
  // Kept whole, as a refused key must give this very response and so not reveal whether the card
  // exists.
  const std::string missing = testing::exchange(server->port(), testing::get("/card/41/data"));
  ASSERT_EQ(testing::statusOf(missing), 404);
  const std::string shown = keyOf(17).shown();
  std::string lower = keyOf(17).text();
  // The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A printed key has nine characters with its dash, so index 8 is the last, changed here to A, or
  // to B if it is A. All rows come from one client, whose wrong keys are bounded at ten; further
  // wrong-key rows would end in 429 instead of 404.
  const struct {
    const char* name;
    std::string request;
    int status;
    std::string body;  // for 200; for 404 the missing card's response whole
  } cases[] = {
      {"the key as printed", claim(17, shown, R"(,"prize":"first-cinko")"), 200,
       R"({"holds":true,"message":"Card 17 has \"first çinko\""})"},
      {"the key in lower case without its dash", claim(17, lower), 200,
       R"({"holds":true,"message":"Card 17 has \"first çinko\""})"},
      {"a right key, a claim that does not hold", claim(5, keyOf(5).shown()), 200,
       R"({"holds":false,"message":"Card 5 has no çinko"})"},
      {"another card's key", claim(17, keyOf(18).shown()), 404, ""},
      {"a key one character off", claim(17, shown.substr(0, 8) + (shown[8] == 'A' ? "B" : "A")),
       404, ""},
      {"an empty key", claim(17, ""), 404, ""},
      {"a card the file lacks", claim(41, keyOf(41).shown()), 404, ""},
      {"a key in a JSON string's escapes", claim(17, "\\u004b7Q2-M9XD"), 404, ""},
      {"not JSON", "POST /claim HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\n{{{", 400,
       ""},
      {"POST elsewhere", "POST /card/17 HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string response = testing::exchange(server->port(), test.request);
    EXPECT_EQ(testing::statusOf(response), test.status) << response.substr(0, 300);
    expectProtected(response);
    if (test.status == 200) {
      EXPECT_EQ(testing::headerOf(response, "Content-Type"), "application/json");
      EXPECT_EQ(testing::bodyOf(response), test.body);
    }
    if (test.status == 404) {
      // Compares status line, headers and body, so no difference in any of them tells a wrong key
      // from a missing card.
      EXPECT_EQ(response, missing);
    }
  }
  // The data for the key given in the header, and for no other.
  const std::string data = testing::exchange(
      server->port(),
      "GET /card/17/data HTTP/1.1\r\nConnection: close\r\nX-Card-Key: " + lower + "\r\n\r\n");
  EXPECT_EQ(testing::statusOf(data), 200);
  // The first 19 characters end just after the grid's opening bracket.
  EXPECT_EQ(testing::bodyOf(data).substr(0, 19), R"({"card":17,"grid":[)");
  EXPECT_EQ(testing::exchange(server->port(),
                              "GET /card/17/data HTTP/1.1\r\nConnection: close\r\nX-Card-Key: " +
                                  keyOf(16).text() + "\r\n\r\n"),
            missing);
}

// The hostile room: a guesser behind the proxy with thousands of addresses, more than the
// clients counted apart, keeps the room's bound of wrong keys spent. The phones that joined
// before it are known by their cookies and play on, even from the guesser's own address; a
// new phone waits, told so; no cookie admits another card, and an altered one is nothing.
TEST_F(ClaimServerTest, AFloodOfClaimsIsBoundedAndAGuesserLocksNoPlayerOut) {
  // The whole flood falls in one minute of the bounds, however long a slow machine takes.
  ServerOptions options = claimOptions();
  options.clock = [still = std::chrono::steady_clock::now()] { return still; };
  const auto server = startClaims(options);
  answerClaims();
  Caller caller(*server, reference);
  const std::string right = claim(17, keyOf(17).shown());
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), right)), 200);
  }
  // Six claims are answered and the seventh is not, although its key is right: claims with good
  // keys have a bound too.
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), right)), 429);
  // Card 3's phone joins at 198.51.100.3 before the flood, and keeps its card's cookie.
  const std::string joined =
      testing::exchange(server->port(), from(dataOf(3, keyOf(3).text()), "198.51.100.3"));
  ASSERT_EQ(testing::statusOf(joined), 200);
  const std::string token = testing::headerOf(joined, "Set-Cookie");
  // The cookie's name carries the card's number and takes 15 characters with its "="; the token
  // follows, then the attributes.
  EXPECT_EQ(token.substr(0, 15), "tombala-card-3=");
  EXPECT_EQ(token.substr(15 + keys::TOKEN_CHARACTERS),
            "; Path=/; Max-Age=86400; HttpOnly; SameSite=Strict");
  const std::string card3 = cookieOf(joined);

  // The flood: twelve wrong keys from the phone's own address, ten of them judged (its
  // client's bound), then one from each of 2,100 more, the room's bound judging 50 of them.
  int notFound = 0;
  int tooMany = 0;
  for (int i = 0; i < 12; ++i) {
    const int status = testing::statusOf(testing::exchange(
        server->port(), from(claim(3, "0000-000" + std::to_string(i % 10)), "198.51.100.3")));
    notFound += status == 404 ? 1 : 0;
    tooMany += status == 429 ? 1 : 0;
  }
  const auto [floodNotFound, floodTooMany] =
      flood(server->port(), static_cast<int>(ClaimLimits::MOST_CLIENTS) + 52);
  // The phone's address gives 10 judged keys and 2 turned away, the 2,100 others 50 and 2,050.
  // That makes 60, the room's bound, and 2,052.
  EXPECT_EQ(notFound + floodNotFound, 60);
  EXPECT_EQ(tooMany + floodTooMany, 2052);

  // The phone that joined before, from its own address, claims and gets its card.
  const std::string claimed = testing::exchange(
      server->port(), from(withLine(claim(3, keyOf(3).shown()), card3), "198.51.100.3"));
  EXPECT_EQ(testing::statusOf(claimed), 200);
  EXPECT_EQ(testing::bodyOf(claimed), R"({"holds":false,"message":"Card 3 has no çinko"})");
  const std::string again =
      testing::exchange(server->port(), from(dataOf(3, keyOf(3).text(), card3), "198.51.100.3"));
  EXPECT_EQ(testing::statusOf(again), 200);
  EXPECT_EQ(testing::bodyOf(again).substr(0, 18), R"({"card":3,"grid":[)");
  // Any other key waits, with one answer, whatever it holds.
  const std::string waiting =
      testing::exchange(server->port(), from(dataOf(5, keyOf(5).text()), "198.51.100.5"));
  EXPECT_EQ(testing::statusOf(waiting), 429);
  EXPECT_NE(testing::bodyOf(waiting).find("wait a moment"), std::string::npos);
  std::string altered = card3;
  // The line ends in CRLF, so the third character from the end is the token's last. It becomes 1
  // if it was 0, and 0 otherwise, so it always changes.
  altered[altered.size() - 3] = altered[altered.size() - 3] == '0' ? '1' : '0';
  std::string renamed = card3;
  // Puts card 3's token under card 4's cookie name, to show that the token itself is bound to its
  // card.
  renamed.replace(renamed.find("card-3="), 7, "card-4=");
  const struct {
    const char* name;
    std::string request;
  } waits[] = {
      {"a new phone's claim with its right key", from(claim(5, keyOf(5).shown()), "198.51.100.5")},
      {"a new phone at the joined phone's address",
       from(dataOf(5, keyOf(5).text()), "198.51.100.3")},
      {"a new phone, direct", dataOf(5, keyOf(5).text())},
      {"card 3's cookie for card 4", from(dataOf(4, keyOf(4).text(), card3), "198.51.100.3")},
      {"card 3's token under card 4's name", dataOf(4, keyOf(4).text(), renamed)},
      {"an altered token", from(dataOf(3, keyOf(3).text(), altered), "198.51.100.3")},
      {"the cookie with a wrong key", from(dataOf(3, keyOf(4).text(), card3), "198.51.100.3")},
  };
  for (const auto& test : waits) {
    SCOPED_TRACE(test.name);
    const std::string response = testing::exchange(server->port(), test.request);
    EXPECT_EQ(testing::statusOf(response), 429);
    // The same body for right and wrong keys, so a client that waits learns nothing about the key
    // it sent.
    EXPECT_EQ(testing::bodyOf(response), testing::bodyOf(waiting));
  }
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), right)), 429);
  caller.stop();
}

// A phone's cookie holds for the night: a new server with the same secret and the same night's
// name (a resumed night) knows it, one for another night does not.
TEST_F(ClaimServerTest, APhonesCookieOutlivesItsServerForTheSameNight) {
  std::string card3;
  {
    const auto first = startClaims(claimOptions());
    const std::string joined = testing::exchange(first->port(), dataOf(3, keyOf(3).text()));
    // The cookie is read only from a response that did admit the phone; the first server is then
    // destroyed at the end of this scope.
    ASSERT_EQ(testing::statusOf(joined), 200);
    card3 = cookieOf(joined);
  }
  ServerOptions otherNight = claimOptions();
  otherNight.game = "night 2";
  const struct {
    const char* name;
    ServerOptions options;
    int status;
  } cases[] = {
      {"the same night", claimOptions(), 200},
      {"another night", otherNight, 429},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto server = startClaims(test.options);
    // 61 addresses with one wrong key each: no client reaches its own bound, and the room's lets
    // 60 through. With it spent, the right key alone gets 429 next, so a 200 after that is due to
    // the cookie.
    EXPECT_EQ(flood(server->port(), 61).first, 60);
    EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), dataOf(3, keyOf(3).text()))),
              429);
    EXPECT_EQ(
        testing::statusOf(testing::exchange(server->port(), dataOf(3, keyOf(3).text(), card3))),
        test.status);
  }
}

TEST_F(ClaimServerTest, AGuesserPastItsOwnBoundLearnsNothingMoreAndPlayersPassOn) {
  const auto server = startClaims(claimOptions());
  answerClaims();
  const std::string rightData =
      "GET /card/17/data HTTP/1.1\r\nConnection: close\r\nX-Card-Key: " + keyOf(17).text() +
      "\r\n\r\n";
  // Ten wrong keys from one client, claims and data alike, and each is a missing card's 404.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const std::string guess = i % 2 == 0 ? claim(17, "0000-000" + std::to_string(i))
                                         : "GET /card/17/data HTTP/1.1\r\nConnection: close\r\n"
                                           "X-Card-Key: 1111-111" +
                                               std::to_string(i) + "\r\n\r\n";
    EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), from(guess, "198.51.100.7"))),
              404);
  }
  // Then its right keys get the same 429 as its wrong ones.
  const std::string wrong = testing::exchange(
      server->port(), from("GET /card/17/data HTTP/1.1\r\nConnection: close\r\nX-Card-Key: "
                           "2222-2222\r\n\r\n",
                           "198.51.100.7"));
  EXPECT_EQ(testing::statusOf(wrong), 429);
  EXPECT_EQ(testing::headerOf(wrong, "Retry-After"), "60");
  // The whole response is equal, so a guesser past its bound cannot tell that it has found the
  // right key.
  EXPECT_EQ(testing::exchange(server->port(), from(rightData, "198.51.100.7")), wrong);
  EXPECT_EQ(testing::statusOf(testing::exchange(
                server->port(), from(claim(17, keyOf(17).shown()), "198.51.100.7"))),
            429);
  // The players, through the proxy or not, are untouched.
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), from(rightData, "198.51.100.8"))),
            200);
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), rightData)), 200);
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), claim(17, keyOf(17).shown()))),
            200);
  // Only the last claim reached the game; the right key sent from the blocked address was stopped
  // before the desk.
  EXPECT_EQ(taken, 1);
}

TEST_F(ClaimServerTest, OversizedAndSlowBodiesAreRefused) {
  const auto server = startClaims(claimOptions());
  answerClaims();
  const std::string start = "POST /claim HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  // The limit is 1,024 bytes. Chunk sizes are hexadecimal: two of 200 (512 bytes) reach it exactly
  // and the 10 (16 bytes) goes over. The gigabyte is refused on its announced length, with no body
  // sent. Eighteen f's need 72 bits, more than a 64-bit size holds.
  const struct {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      {"a length beyond the limit", start + "Content-Length: 1025\r\n\r\n" + std::string(1025, ' '),
       413},
      {"a length of a gigabyte", start + "Content-Length: 1000000000\r\n\r\n", 413},
      // Not HTTP to the parser.
      {"a length beyond any number", start + "Content-Length: 99999999999999999999999\r\n\r\n",
       400},
      {"chunks that grow beyond the limit",
       start + "Transfer-Encoding: chunked\r\n\r\n200\r\n" + std::string(512, ' ') + "\r\n200\r\n" +
           std::string(512, ' ') + "\r\n10\r\n" + std::string(16, ' ') + "\r\n0\r\n\r\n",
       413},
      {"a chunk size beyond any number",
       start + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n{\"card\":17}\r\n0\r\n\r\n",
       400},
      {"a chunk size that is no number",
       start + "Transfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", 400},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Answered, and then the connection is closed.
    Client client(server->port());
    // A client of its own instead of exchange(), because the test also checks that the server
    // closes the connection.
    client.send(test.request);
    const std::string response = client.readUntil("</html>\n");
    EXPECT_EQ(testing::statusOf(response), test.status) << response.substr(0, 200);
    EXPECT_EQ(testing::headerOf(response, "Connection"), "close");
    expectProtected(response);
    EXPECT_TRUE(client.closedWithin(milliseconds(5000)));
  }
  // A body that never ends within bodyTimeout is dropped; others are served meanwhile.
  Client slow(server->port());
  // Promises 60 bytes and sends 11, so the server is left waiting for the rest.
  slow.send(start + "Content-Length: 60\r\n\r\n{\"card\":17,");
  EXPECT_EQ(testing::statusOf(testing::exchange(server->port(), claim(5, keyOf(5).shown()))), 200);
  EXPECT_TRUE(slow.closedWithin(milliseconds(5000)));
  // Just the one valid claim: no refused or unfinished body was handed to the game.
  EXPECT_EQ(taken, 1);
}

TEST_F(ClaimServerTest, AClaimWaitsForTheGamesAnswerFromAnotherThread) {
  // answerClaims is not started here, so the claims stay in the queue until the test answers them
  // itself.
  const auto server = startClaims(claimOptions());
  // Two claims on connections kept alive; the second client goes away before the answer.
  Client waiting(server->port());
  std::string keep = claim(17, keyOf(17).shown());
  // 17 is the length of "Connection: close".
  keep.replace(keep.find("Connection: close"), 17, "Connection: keep-alive");
  waiting.send(keep);
  {
    Client gone(server->port());
    gone.send(claim(5, keyOf(5).shown()));
    // The second client may leave only after its claim has reached the desk; otherwise the server
    // might never have read it and there would be no answer to a vanished client to test.
    ASSERT_TRUE(eventually([&] {
      const std::lock_guard lock(mutex);
      return taken == 2;
    }));
  }
  EXPECT_EQ(waiting.readAll(milliseconds(200)), "") << "no answer before the game's";
  std::vector<std::pair<ClaimRequest, ClaimAnswer>> claims;
  {
    const std::lock_guard lock(mutex);
    // Taken out under the lock but answered outside it, from a thread that is not the server's.
    claims = std::move(queue);
    queue.clear();
  }
  ASSERT_EQ(claims.size(), 2U);
  std::thread game([&claims] {
    for (auto& [request, answer] : claims) {
      // Goes by the card in the request, since the two claims came on separate connections and may
      // be queued in either order.
      answer({request.card == 17, "Card " + std::to_string(request.card)});
      // An answer callback counts once. Were this one sent, it would turn up ahead of the page
      // read from the same connection below.
      answer({false, "a second answer is dropped"});
    }
  });
  game.join();
  const std::string reply = waiting.readUntil("}");
  EXPECT_EQ(testing::statusOf(reply), 200);
  EXPECT_EQ(testing::headerOf(reply, "Connection"), "");
  EXPECT_EQ(testing::bodyOf(reply), R"({"holds":true,"message":"Card 17"})");
  // The connection serves on.
  waiting.send(testing::get("/card/17"));
  EXPECT_EQ(testing::statusOf(waiting.readAll()), 200);
  // `waiting` is still in scope, so reaching 0 means the server has closed its side and keeps
  // nothing for the client that left.
  EXPECT_TRUE(eventually([&] { return server->stats().connections == 0; }));
}

TEST_F(ServerTest, AQuietStreamGetsAKeepAliveComment) {
  ServerOptions options = fastOptions();
  // Short enough that a comment comes within the test; the stream is quiet until the first post
  // below.
  options.keepAlive = milliseconds(100);
  const auto server = start(options);
  Client watcher(server->port());
  watcher.send(testing::get("/events"));
  const std::string opening = watcher.readUntil(": keep-alive\n\n");
  // Tells an nginx proxy in front not to buffer the response, which would hold events back.
  EXPECT_EQ(testing::headerOf(opening, "X-Accel-Buffering"), "no");
  // Needs two bare newlines before the comment. The header ends in CRLF pairs, which do not match,
  // so the stream itself must have sent something complete before it.
  EXPECT_NE(opening.find("\n\n: keep-alive\n\n"), std::string::npos) << opening;
  server->post(reference.events[0]);
  const std::string next = watcher.readUntil(": keep-alive\n\n");
  EXPECT_NE(next.find("id: 1\n"), std::string::npos) << next;
  // The previous read ended just after a comment, so position 0 means the event was sent without
  // another comment before it.
  EXPECT_EQ(next.find("id: 1\n"), 0U) << "the event comes first, then the quiet";
}

}  // namespace
}  // namespace tombala::web
