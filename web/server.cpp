// One io_context on one thread: an acceptor, a Session per connection that reads a request
// header (and a claim's body) and sends what answer() (response.h) makes of it, a Stream per
// /events client that writes the game's frames from one shared list as fast as its client
// reads them, and one timer that sends a comment to the streams that have been quiet.
#include "server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

// After <utility>: Boost 1.74's asio/awaitable.hpp uses std::exchange without including it.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "fail_fast.h"
#include "messages.h"
#include "rate_limit.h"
#include "response.h"
#include "speech.h"
#include "wording.h"

namespace tombala::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

constexpr int STREAM_SEND_BUFFER = 64 * 1024;
constexpr std::string_view KEEP_ALIVE = ": keep-alive\n\n";

// Whether `error`, from reading a body, says that its bytes do not read as HTTP (a chunk size
// beyond any number, a chunk without its line's end) rather than that the client went or was
// too slow.
bool malformed(const ErrorCode& error) {
  return error && error.category() == http::make_error_code(http::error::bad_chunk).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

// Bytes that a client sends beyond a claim while it awaits the game's answer (the next
// requests, pipelined) are kept up to this; beyond, the connection is closed.
constexpr std::size_t MOST_AHEAD = std::size_t{16} * 1024;

}  // namespace

struct Server::Impl {
  class Session;
  class Stream;
  class Slot;

  Impl(ServerOptions serverOptions, CardLookup lookup, std::string code, speech::Speaker* voice,
       ClaimDesk claimDesk)
      : options(std::move(serverOptions)),
        cards(std::move(lookup)),
        setCode(std::move(code)),
        speaker(voice),
        desk(std::move(claimDesk)),
        limits(options.claimsPerCardPerMinute, options.wrongKeysPerMinute,
               options.wrongKeysPerClientPerMinute) {}

  void listen();
  void accept();
  void append(const GameEvent& event, const std::string& json);
  // Every quarter of keepAlive: a comment to each stream quiet for keepAlive.
  void keepStreamsAlive();
  // What the answers depend on at `now` for a connection from `peer`; it borrows from the
  // server and `peer`, for one answer().
  Room room(Clock::time_point now, std::string_view peer) const;
  // The time a request is answered at: options.clock's, or the steady clock's.
  Clock::time_point now() const { return options.clock ? options.clock() : Clock::now(); }

  const ServerOptions options;
  const CardLookup cards;
  const std::string setCode;
  speech::Speaker* const speaker;
  const ClaimDesk desk;
  ClaimLimits limits;  // owned by the loop thread
  // What a claim's answer posts to, from the game's thread: the loop until the server stops,
  // then nothing, so that an answer that comes late falls on nothing.
  struct Lifeline {
    std::mutex mutex;
    asio::io_context* context = nullptr;
  };
  const std::shared_ptr<Lifeline> lifeline = std::make_shared<Lifeline>();
  unsigned short port = 0;
  int maxConnections = 0;  // options.maxConnections, or fewer where the open files limit

  // Owned by the loop thread.
  std::vector<GameEvent> events;
  std::deque<std::string> frames;  // one SSE frame per event; a deque keeps each in place
  std::unordered_set<Stream*> streams;
  int connections = 0;
  // The latest postState, and how many were posted: a stream sends the state when it has not
  // sent that many yet.
  StateJson state;
  std::size_t states = 0;
  CardNightJson cardNight;  // the latest postCardNight
  // The latest state's frame as made at `stateFrameAt`, shared by the streams sent it within a
  // tenth of a second after (the times in it are tenths), so that a full room makes it once.
  std::shared_ptr<const std::string> stateFrameMade;
  std::size_t stateFrameOf = 0;  // the `states` it was made for
  std::chrono::steady_clock::time_point stateFrameAt{};
  std::shared_ptr<const std::string> stateFrame(std::chrono::steady_clock::time_point now) {
    if (!stateFrameMade || stateFrameOf != states ||
        now - stateFrameAt >= std::chrono::milliseconds(100)) {
      stateFrameMade =
          std::make_shared<const std::string>("event: state\ndata: " + state(now) + "\n\n");
      stateFrameOf = states;
      stateFrameAt = now;
    }
    return stateFrameMade;
  }

  std::atomic<int> connectionsSeen{0};
  std::atomic<int> streamsSeen{0};
  std::atomic<long long> refused{0};
  std::atomic<long long> dropped{0};
  std::atomic<long long> eventCount{0};

  // Declared after the state above, so that the sessions that the io_context destroys with
  // its handlers still find it.
  asio::io_context context{1};
  Tcp::acceptor acceptor{context};
  asio::steady_timer retryTimer{context};
  asio::steady_timer keepAliveTimer{context};
  asio::thread_pool voicePool{1};  // synthesis, away from the loop
  std::thread loop;
};

// One counted connection, given back when the last owner lets it go.
class Server::Impl::Slot {
 public:
  explicit Slot(Impl& server) : server_(&server) {
    server_->connectionsSeen = ++server_->connections;
  }
  Slot(Slot&& other) noexcept : server_(std::exchange(other.server_, nullptr)) {}
  Slot& operator=(Slot&&) = delete;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() {
    if (server_ != nullptr) server_->connectionsSeen = --server_->connections;
  }

 private:
  Impl* server_;
};

class Server::Impl::Stream : public std::enable_shared_from_this<Stream> {
 public:
  // `opening`: the bytes before the first frame; `first`: the index of the first frame.
  Stream(Impl& server, beast::tcp_stream stream, Slot slot, std::string opening, std::size_t first)
      : server_(server),
        stream_(std::move(stream)),
        slot_(std::move(slot)),
        next_(first),
        header_(std::move(opening)) {
    // A small send buffer: a client that stops reading backs up into waiting_ soon, and a
    // thousand streams hold little of the kernel's memory.
    ErrorCode ignored;
    stream_.socket().set_option(asio::socket_base::send_buffer_size(STREAM_SEND_BUFFER), ignored);
    // A phone that leaves without a word (out of the Wi-Fi, its battery flat) gives its slot
    // back within about a minute: probes after 30 s of quiet, and unacknowledged data given up
    // after 60 s.
    stream_.socket().set_option(asio::socket_base::keep_alive(true), ignored);
    const int socket = stream_.socket().native_handle();
    for (const auto& [option, value] :
         {std::pair{TCP_KEEPIDLE, 30}, std::pair{TCP_KEEPINTVL, 10}, std::pair{TCP_KEEPCNT, 3},
          std::pair{TCP_USER_TIMEOUT, 60'000}}) {
      setsockopt(socket, IPPROTO_TCP, option, &value, sizeof value);
    }
    server_.streams.insert(this);
    server_.streamsSeen = static_cast<int>(server_.streams.size());
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ~Stream() {
    server_.streams.erase(this);
    server_.streamsSeen = static_cast<int>(server_.streams.size());
  }

  void start() {
    watchForClose();
    pump();
  }

  // A frame was added to the game. A closed stream waits only for its handlers to end.
  void wake() {
    if (closed_) return;
    if (!writing_) {
      pump();
      return;
    }
    waiting_ += server_.frames.back().size();
    if (waiting_ > server_.options.streamBacklog) {
      ++server_.dropped;
      close();
    }
  }

  void close() {
    if (closed_) return;
    closed_ = true;
    ErrorCode ignored;
    stream_.socket().shutdown(Tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  // Sends the keep-alive comment when nothing has been sent since `quietSince`.
  void keepAlive(Clock::time_point quietSince) {
    if (closed_ || writing_ || lastSent_ > quietSince) return;
    comment_ = true;
    pump();
  }

  // A state was posted: sent now, or after the write under way.
  void stateChanged() {
    if (!closed_ && !writing_) pump();
  }

 private:
  // The latest state after the frames, once each new one; the frame is the stream's own
  // until the next write, as a later post may come during this one.
  void addState() {
    if (statesSent_ == server_.states || !server_.state) return;
    statesSent_ = server_.states;
    stateFrame_ = server_.stateFrame(std::chrono::steady_clock::now());
    buffers_.emplace_back(asio::buffer(*stateFrame_));
  }

  // A client that goes away (or sends anything) ends its stream at once.
  void watchForClose() {
    stream_.socket().async_read_some(
        asio::buffer(readBuffer_),
        [self = shared_from_this()](ErrorCode, std::size_t) { self->close(); });
  }

  void pump() {
    if (writing_ || closed_) return;
    buffers_.clear();
    if (!headerSent_) {
      buffers_.emplace_back(asio::buffer(header_));
      headerSent_ = true;
    }
    for (; next_ < server_.frames.size(); ++next_) {
      buffers_.emplace_back(asio::buffer(server_.frames[next_]));
    }
    addState();
    if (buffers_.empty() && comment_) buffers_.emplace_back(asio::buffer(KEEP_ALIVE));
    comment_ = false;
    waiting_ = 0;
    if (buffers_.empty()) return;
    lastSent_ = Clock::now();
    writing_ = true;
    stream_.expires_after(server_.options.writeTimeout);
    asio::async_write(stream_, buffers_, [self = shared_from_this()](ErrorCode error, std::size_t) {
      self->writing_ = false;
      if (error) {
        if (error == beast::error::timeout) ++self->server_.dropped;
        self->close();
        return;
      }
      self->pump();
    });
  }

  Impl& server_;
  beast::tcp_stream stream_;
  Slot slot_;
  std::size_t next_;
  std::string header_;
  bool headerSent_ = false;
  bool writing_ = false;
  bool closed_ = false;
  bool comment_ = false;  // the keep-alive comment is due
  Clock::time_point lastSent_ = Clock::now();
  std::size_t waiting_ = 0;
  std::size_t statesSent_ = 0;
  std::shared_ptr<const std::string> stateFrame_;
  std::vector<asio::const_buffer> buffers_;
  std::array<char, 64> readBuffer_{};
};

class Server::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, Tcp::socket socket)
      : server_(server), stream_(std::move(socket)), slot_(server) {
    ErrorCode error;
    const auto endpoint = stream_.socket().remote_endpoint(error);
    if (!error) peer_ = endpoint.address().to_string();
  }

  void start() { readHeader(); }

 private:
  void readHeader() {
    parser_.emplace();
    // Beast stops reading a little beyond the limit; onHeader holds the header to it exactly.
    parser_->header_limit(static_cast<std::uint32_t>(server_.options.headerLimit + 64));
    stream_.expires_after(server_.options.headerTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](ErrorCode error, std::size_t size) {
                              self->onHeader(error, size);
                            });
  }

  // `size`: the bytes of the header, its empty last line included.
  void onHeader(ErrorCode error, std::size_t size) {
    // A refused header leaves the parser lost in the stream: the connection ends after it.
    if (error == http::error::header_limit || (!error && size > server_.options.headerLimit)) {
      send(refusal(Refusal::TOO_LARGE));
      return;
    }
    // Beast refuses a Content-Length beyond its own bound (1 MiB) with the header already.
    if (error == http::error::body_limit) {
      send(refusal(Refusal::BODY_TOO_LARGE));
      return;
    }
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::eof) {
      close();
      return;
    }
    if (error) {
      send(refusal(Refusal::NOT_HTTP));
      return;
    }
    const Clock::time_point now = server_.now();
    Answer reply = answer(parser_->get(), server_.room(now, peer_));
    go(std::move(reply), now);
  }

  // Does what `reply` (answered at `now`) says.
  void go(Answer reply, Clock::time_point now) {
    if (reply.wrongKeyOf) server_.limits.takeWrongKeyOf(*reply.wrongKeyOf, now);
    switch (reply.then) {
      case Then::SEND:
        send(std::move(reply.response));
        return;
      case Then::READ_CLAIM:
        readClaim();
        return;
      case Then::CLAIM:
        server_.limits.takeClaim(reply.claim->card, now);
        handOver(*reply.claim, reply.response.keep_alive(), std::move(reply.cookie));
        return;
      case Then::SPEAK:
        say(std::move(reply));
        return;
      case Then::STREAM:
        openStream(reply);
        return;
    }
  }

  // The claim's body, within bodyLimit bytes and bodyTimeout, then claimed()'s answer.
  void readClaim() {
    header_ = parser_->get();
    claimParser_.emplace(std::move(*parser_));
    parser_.reset();
    claimParser_->body_limit(server_.options.bodyLimit);
    stream_.expires_after(server_.options.bodyTimeout);
    http::async_read(
        stream_, buffer_, *claimParser_, [self = shared_from_this()](ErrorCode error, std::size_t) {
          if (error == http::error::body_limit) {
            self->send(refusal(Refusal::BODY_TOO_LARGE));
          } else if (malformed(error)) {
            self->send(refusal(Refusal::NOT_HTTP));
          } else if (error) {
            self->close();  // gone or too slow
          } else {
            const Clock::time_point read = self->server_.now();
            const std::string body = std::move(self->claimParser_->get().body());
            self->claimParser_.reset();
            self->go(claimed(self->header_, body, self->server_.room(read, self->peer_)), read);
          }
        });
  }

  // Hands `claim` to the game, and sends its answer once given; meanwhile the connection
  // waits (watch), and a client that goes away leaves the answer to fall on nothing.
  void handOver(const ClaimRequest& claim, bool keepAlive, std::string cookie) {
    stream_.expires_never();
    awaiting_ = true;
    watch();
    auto answered = std::make_shared<std::atomic<bool>>(false);
    server_.desk.take(
        claim, [weak = std::weak_ptr<Session>(shared_from_this()), lifeline = server_.lifeline,
                answered, keepAlive, cookie = std::move(cookie)](ClaimReply reply) {
          if (answered->exchange(true)) return;  // only the first answer counts
          const std::lock_guard lock(lifeline->mutex);
          if (lifeline->context == nullptr) return;
          asio::post(*lifeline->context, [weak, keepAlive, cookie, reply = std::move(reply)] {
            const auto self = weak.lock();
            if (!self || !self->awaiting_) return;
            self->awaiting_ = false;
            ErrorCode ignored;
            self->stream_.socket().cancel(ignored);
            self->send(claimReply(reply, keepAlive, cookie));
          });
        });
  }

  // While a claim awaits its answer: keeps the session, keeps what the client sends ahead,
  // and ends it when the client goes.
  void watch() {
    stream_.socket().async_read_some(
        buffer_.prepare(1024), [self = shared_from_this()](ErrorCode error, std::size_t size) {
          if (!self->awaiting_) {
            self->buffer_.commit(size);
            return;
          }
          if (error) {
            self->awaiting_ = false;
            self->close();
            return;
          }
          self->buffer_.commit(size);
          if (self->buffer_.size() > MOST_AHEAD) {
            self->awaiting_ = false;
            self->close();
            return;
          }
          self->watch();
        });
  }

  // The speech that `reply` names, made on the voice thread, then sent.
  void say(Answer reply) {
    speech::Speaker* voice = server_.speaker;
    asio::post(server_.voicePool, [self = shared_from_this(), voice,
                                   reply = std::move(reply)]() mutable {
      const speech::Wav wav = reply.prize ? voice->prize(reply.prize->prize, reply.prize->cards,
                                                         reply.prize->ordinal, reply.prize->names)
                              : reply.number == 0 ? voice->gameOver()
                                                  : voice->number(reply.number);
      asio::io_context& serving = self->server_.context;
      asio::post(serving, [self = std::move(self), wav, reply = std::move(reply)] {
        self->send(spoken(reply, *wav));
      });
    });
  }

  void openStream(const Answer& reply) {
    stream_.expires_never();
    std::make_shared<Stream>(server_, std::move(stream_), std::move(slot_), wire(reply.response),
                             reply.first)
        ->start();
    // The bytes after the request header, if any, are ignored: the stream owns the socket now.
  }

  // Writes one whole response, then reads the next request or ends the connection as the
  // response says.
  void send(Response response) {
    response_ = std::move(response);
    keepAlive_ = response_.keep_alive();
    stream_.expires_after(server_.options.writeTimeout);
    http::async_write(stream_, response_,
                      [self = shared_from_this()](ErrorCode error, std::size_t) {
                        if (error) {
                          self->close();
                        } else if (!self->keepAlive_) {
                          self->linger();
                        } else {
                          self->readHeader();
                        }
                      });
  }

  // Ends the answer, then reads and drops what the client still sends (a body never read)
  // for a moment before closing, so that closing over unread bytes resets nothing the client
  // has yet to read.
  void linger() {
    ErrorCode ignored;
    stream_.socket().shutdown(Tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(drain_),
                            [self = shared_from_this()](ErrorCode error, std::size_t) {
                              if (error) {
                                self->close();
                              } else {
                                self->drain();
                              }
                            });
  }

  void close() {
    ErrorCode ignored;
    stream_.socket().shutdown(Tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  Impl& server_;
  beast::tcp_stream stream_;
  Slot slot_;
  beast::flat_buffer buffer_{std::size_t{16} * 1024};
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::optional<http::request_parser<http::string_body>> claimParser_;
  Request header_;         // the claim's header, while its body is read
  std::string peer_;       // the client's address, numeric; empty when the socket lost it
  bool awaiting_ = false;  // a claim is with the game
  Response response_;
  std::array<char, 4096> drain_{};
  bool keepAlive_ = false;
};

void Server::Impl::listen() {
  ErrorCode error;
  const auto ip = asio::ip::make_address(options.address, error);
  const std::string where = options.address + ":" + std::to_string(options.port);
  if (error)
    throw ServeError(fill(tr("{1} is not an IP address"), {tombala::quoted(options.address)}));
  const Tcp::endpoint endpoint(ip, options.port);
  const auto fail = [&](const ErrorCode& why) {
    // TRANSLATORS: {1} is the address and port, as 0.0.0.0:8090; {2} the system's reason.
    throw ServeError(fill(tr("cannot listen on {1}: {2}"), {where, why.message()}));
  };
  acceptor.open(endpoint.protocol(), error);
  if (error) fail(error);
  acceptor.set_option(asio::socket_base::reuse_address(true), error);
  acceptor.bind(endpoint, error);
  if (error) fail(error);
  acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) fail(error);
  port = acceptor.local_endpoint().port();
}

void Server::Impl::accept() {
  acceptor.async_accept([this](ErrorCode error, Tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (!error) {
      if (connections >= maxConnections) {
        // Answered at once without waiting for the client: the reply fits any send buffer.
        ++refused;
        static const std::string busy = wire(refusal(Refusal::BUSY));
        ErrorCode ignored;
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(busy), ignored);
        socket.shutdown(Tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
      } else {
        std::make_shared<Session>(*this, std::move(socket))->start();
      }
    }
    if (!error || error == asio::error::connection_aborted) {
      accept();
      return;
    }
    // Out of descriptors (EMFILE) or memory: try again in a moment rather than at once, which
    // would spin until a descriptor is free.
    retryTimer.expires_after(std::chrono::milliseconds(100));
    retryTimer.async_wait([this](ErrorCode waited) {
      if (!waited) accept();
    });
  });
}

void Server::Impl::keepStreamsAlive() {
  const auto tick = std::max(options.keepAlive / 4, std::chrono::milliseconds(1));
  keepAliveTimer.expires_after(tick);
  keepAliveTimer.async_wait([this](ErrorCode error) {
    if (error) return;
    const Clock::time_point quietSince = Clock::now() - options.keepAlive;
    const std::vector<Stream*> open(streams.begin(), streams.end());
    for (Stream* stream : open) {
      if (streams.count(stream) != 0) stream->keepAlive(quietSince);
    }
    keepStreamsAlive();
  });
}

void Server::Impl::append(const GameEvent& event, const std::string& json) {
  events.push_back(event);
  frames.push_back(eventFrame(events.size(), json));
  eventCount = static_cast<long long>(events.size());
  // A copy, as a stream that backs up closes and leaves the set.
  const std::vector<Stream*> open(streams.begin(), streams.end());
  for (Stream* stream : open) {
    if (streams.count(stream) != 0) stream->wake();
  }
  if (speaker != nullptr && (event.type == EventType::CALL || event.type == EventType::PRIZE)) {
    asio::post(voicePool, [voice = speaker, event] {
      if (event.type == EventType::CALL) {
        voice->number(event.number);
      } else if (!event.cards.empty()) {
        voice->prize(event.prize, event.cards, event.ordinal, event.names);
      }
    });
  }
}

Room Server::Impl::room(Clock::time_point now, std::string_view peer) const {
  Room held{setCode, options.game, options.joinUrl,    options.address, port,
            &cards,  events,       speaker != nullptr, options.joinNote};
  held.publicUrl = options.publicUrl;
  held.claims = options.claims;
  held.selfMarking = options.selfMarking;
  held.keys = &desk.keyOf;
  held.limits = &limits;
  held.tokenOf = &desk.tokenOf;
  held.tokenFits = &desk.tokenFits;
  held.now = now;
  held.bodyLimit = options.bodyLimit;
  held.peer = peer;
  held.cardNight = &cardNight;
  return held;
}

Server::Server(ServerOptions options, CardLookup cards, std::string setCode,
               speech::Speaker* speaker, ClaimDesk desk)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(cards), std::move(setCode),
                                   speaker, std::move(desk))) {
  expects(!impl_->options.claims || (impl_->desk.keyOf && impl_->desk.take),
          "a server with claims needs a desk that checks keys and takes claims");
  expects(!impl_->desk.tokenOf == !impl_->desk.tokenFits,
          "a desk gives the cards' tokens and checks them, or neither");
  // Room for every connection and the program's own files; where the hard limit allows
  // fewer, fewer connections are taken, and the rest get 503 rather than no answer.
  constexpr int SPARE_FILES = 64;
  rlimit files{};
  const auto wanted = static_cast<rlim_t>(impl_->options.maxConnections) + SPARE_FILES;
  impl_->maxConnections = impl_->options.maxConnections;
  if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
    if (files.rlim_cur < wanted) {
      files.rlim_cur = std::min(wanted, files.rlim_max);
      if (setrlimit(RLIMIT_NOFILE, &files) != 0) getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < wanted) {
      impl_->maxConnections = std::max(1, static_cast<int>(files.rlim_cur) - SPARE_FILES);
    }
  }
  impl_->lifeline->context = &impl_->context;
  impl_->listen();
  impl_->accept();
  impl_->keepStreamsAlive();
  impl_->loop = std::thread([impl = impl_.get()] { impl->context.run(); });
}

Server::~Server() {
  {
    const std::lock_guard lock(impl_->lifeline->mutex);
    impl_->lifeline->context = nullptr;
  }
  asio::post(impl_->context, [impl = impl_.get()] {
    ErrorCode ignored;
    impl->acceptor.close(ignored);
    impl->retryTimer.cancel();
    impl->keepAliveTimer.cancel();
    const std::vector<Impl::Stream*> open(impl->streams.begin(), impl->streams.end());
    for (Impl::Stream* stream : open) stream->close();
    impl->context.stop();
  });
  impl_->loop.join();
  impl_->voicePool.join();
}

void Server::post(GameEvent event) {
  std::string json = toJson(event);
  asio::post(impl_->context, [impl = impl_.get(), event = std::move(event),
                              json = std::move(json)]() mutable { impl->append(event, json); });
}

void Server::postState(StateJson json) {
  asio::post(impl_->context, [impl = impl_.get(), json = std::move(json)]() mutable {
    impl->state = std::move(json);
    ++impl->states;
    const std::vector<Impl::Stream*> open(impl->streams.begin(), impl->streams.end());
    for (Impl::Stream* stream : open) {
      if (impl->streams.count(stream) != 0) stream->stateChanged();
    }
  });
}

void Server::postCardNight(CardNightJson json) {
  asio::post(impl_->context, [impl = impl_.get(), json = std::move(json)]() mutable {
    impl->cardNight = std::move(json);
  });
}

unsigned short Server::port() const { return impl_->port; }

ServerStats Server::stats() const {
  return {impl_->connectionsSeen.load(), impl_->streamsSeen.load(), impl_->refused.load(),
          impl_->dropped.load(), impl_->eventCount.load()};
}

}  // namespace tombala::web
