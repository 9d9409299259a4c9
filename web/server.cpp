// One io_context on one thread: an acceptor, a Session per connection that reads a request
// header and answers it, and a Stream per /events client that writes the game's frames from
// one shared list as fast as its client reads them.
#include "server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

// After <utility>: Boost 1.74's asio/awaitable.hpp uses std::exchange without including it.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "messages.h"
#include "pages.h"
#include "router.h"
#include "speech.h"
#include "web_assets.h"
#include "wording.h"

namespace tombala::web {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Tcp = asio::ip::tcp;
using ErrorCode = beast::error_code;

// The header lines that every response carries.
constexpr std::string_view COMMON_HEADER =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; "
    "img-src 'self'; media-src 'self'; connect-src 'self'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n";
constexpr int STREAM_SEND_BUFFER = 64 * 1024;
constexpr std::string_view EVENT_STREAM_HEADER =
    "Content-Type: text/event-stream; charset=utf-8\r\nCache-Control: no-store\r\n";

std::string statusLine(int status, std::string_view reason) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
}

std::string_view view(beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace

struct Server::Impl {
  class Session;
  class Stream;
  class Slot;

  Impl(ServerOptions serverOptions, CardLookup lookup, std::string code, speech::Speaker* voice)
      : options(std::move(serverOptions)),
        cards(std::move(lookup)),
        setCode(std::move(code)),
        speaker(voice) {}

  void listen();
  void accept();
  void append(const GameEvent& event, const std::string& json);
  std::string joinUrl(std::string_view host) const;

  const ServerOptions options;
  const CardLookup cards;
  const std::string setCode;
  speech::Speaker* const speaker;
  unsigned short port = 0;
  int maxConnections = 0;  // options.maxConnections, or fewer where the open files limit

  // Owned by the loop thread.
  std::vector<GameEvent> events;
  std::deque<std::string> frames;  // one SSE frame per event; a deque keeps each in place
  std::unordered_set<Stream*> streams;
  int connections = 0;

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
  Stream(Impl& server, beast::tcp_stream stream, Slot slot, std::size_t first)
      : server_(server),
        stream_(std::move(stream)),
        slot_(std::move(slot)),
        next_(first),
        // Reconnecting after a second, the least that browsers take.
        header_(statusLine(200, "OK") + std::string(COMMON_HEADER) +
                std::string(EVENT_STREAM_HEADER) + "Connection: close\r\n\r\nretry: 1000\n\n" +
                "event: game\ndata: " + gameJson(server.setCode, server.options.game) + "\n\n") {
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

 private:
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
    waiting_ = 0;
    if (buffers_.empty()) return;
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
  std::size_t waiting_ = 0;
  std::vector<asio::const_buffer> buffers_;
  std::array<char, 64> readBuffer_{};
};

class Server::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, Tcp::socket socket)
      : server_(server), stream_(std::move(socket)), slot_(server) {}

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
    keepAlive_ = false;
    if (error == http::error::header_limit || (!error && size > server_.options.headerLimit)) {
      answer(431, "Request Header Fields Too Large", "text/html; charset=utf-8",
             errorPage(431, tr("The request header is too large.")), false);
      return;
    }
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == asio::error::eof) {
      close();
      return;
    }
    if (error) {
      answer(400, "Bad Request", "text/html; charset=utf-8",
             errorPage(400, tr("The request does not read as HTTP.")), false);
      return;
    }
    const auto& request = parser_->get();
    const bool head = request.method() == http::verb::head;
    // A request with a body is answered and the connection closed: the body is never read.
    const bool hasBody = request.chunked() || (request.has_content_length() &&
                                               request[http::field::content_length] != "0");
    const Route route = web::route(view(request.method_string()), view(request.target()));
    keepAlive_ = request.keep_alive() && !hasBody && route.page != Page::NOT_ALLOWED;
    switch (route.page) {
      case Page::NOT_ALLOWED:
        answer(405, "Method Not Allowed", "text/html; charset=utf-8",
               errorPage(405, tr("Only GET and HEAD are served.")), false, "Allow: GET, HEAD\r\n");
        return;
      case Page::NOT_FOUND:
        notFound(head);
        return;
      case Page::BOARD:
        answer(200, "OK", "text/html; charset=utf-8",
               boardPage(server_.setCode, server_.joinUrl(view(request[http::field::host]))), head);
        return;
      case Page::CARD_ASK:
        answer(200, "OK", "text/html; charset=utf-8", askPage(server_.setCode), head);
        return;
      case Page::CARD_GO:
        answer(303, "See Other", "text/html; charset=utf-8", "", head,
               "Location: /card/" + std::to_string(route.number) + "\r\n");
        return;
      case Page::CARD: {
        auto card = server_.cards ? server_.cards(route.number) : std::nullopt;
        const int status = card ? 200 : 404;
        answer(status, card ? "OK" : "Not Found", "text/html; charset=utf-8",
               cardPage(route.number, card, server_.setCode), head);
        return;
      }
      case Page::ASSET: {
        const Asset& asset = webAsset(route.asset);
        answer(200, "OK", asset.type, asset.body, head);
        return;
      }
      case Page::EVENTS:
        openStream(view(request["Last-Event-ID"]), head);
        return;
      case Page::SAY_NUMBER:
        say(static_cast<int>(route.number), nullptr, head);
        return;
      case Page::SAY_PRIZE: {
        const auto index = static_cast<std::size_t>(route.number - 1);
        if (index >= server_.events.size() || server_.events[index].type != EventType::PRIZE) {
          notFound(head);
          return;
        }
        say(0, &server_.events[index], head);
        return;
      }
    }
  }

  void notFound(bool head) {
    answer(404, "Not Found", "text/html; charset=utf-8",
           errorPage(404, tr("There is no such page.")), head);
  }

  // `number` spoken, or the prize of `prize` when it is given: made on the voice thread.
  void say(int number, const GameEvent* prize, bool head) {
    speech::Speaker* voice = server_.speaker;
    if (voice == nullptr) {
      notFound(head);
      return;
    }
    std::optional<GameEvent> event;
    if (prize != nullptr) event = *prize;
    asio::post(server_.voicePool, [self = shared_from_this(), voice, number,
                                   event = std::move(event), head]() mutable {
      const speech::Wav wav =
          event ? voice->prize(event->prize, event->cards) : voice->number(number);
      asio::io_context& serving = self->server_.context;
      asio::post(serving, [self = std::move(self), wav, head] {
        self->answer(200, "OK", "audio/wav", *wav, head);
      });
    });
  }

  void openStream(std::string_view lastEventId, bool head) {
    std::size_t first = 0;
    if (const auto last = parseWholeNumber(lastEventId, 0, std::uint32_t{0xFFFFFFFF})) {
      first = static_cast<std::size_t>(*last);
    }
    if (head) {
      answer(200, "OK", "text/event-stream; charset=utf-8", "", true);
      return;
    }
    stream_.expires_never();
    std::make_shared<Stream>(server_, std::move(stream_), std::move(slot_), first)->start();
    // The bytes after the request header, if any, are ignored: the stream owns the socket now.
  }

  // Writes one whole response; `extra` holds further header lines, each ending in CRLF.
  void answer(int status, std::string_view reason, std::string_view type, std::string_view body,
              bool head, const std::string& extra = {}) {
    response_ = statusLine(status, reason) + std::string(COMMON_HEADER) + extra +
                "Content-Type: " + std::string(type) + "\r\n" +
                "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                "Cache-Control: no-store\r\n" + (keepAlive_ ? "" : "Connection: close\r\n") +
                "\r\n";
    if (!head) response_ += body;
    stream_.expires_after(server_.options.writeTimeout);
    asio::async_write(stream_, asio::buffer(response_),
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
  std::string response_;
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
        static const std::string busy =
            statusLine(503, "Service Unavailable") + std::string(COMMON_HEADER) +
            "Content-Type: text/plain; charset=utf-8\r\nContent-Length: 24\r\n"
            "Connection: close\r\nRetry-After: 5\r\n\r\nToo many screens, sorry.";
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

void Server::Impl::append(const GameEvent& event, const std::string& json) {
  events.push_back(event);
  frames.push_back("id: " + std::to_string(events.size()) + "\ndata: " + json + "\n\n");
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
        voice->prize(event.prize, event.cards);
      }
    });
  }
}

std::string Server::Impl::joinUrl(std::string_view host) const {
  if (!options.joinUrl.empty()) return options.joinUrl;
  if (isPlainHost(host)) return "http://" + std::string(host) + "/card";
  const bool v6 = options.address.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + options.address + "]" : options.address) + ":" +
         std::to_string(port) + "/card";
}

Server::Server(ServerOptions options, CardLookup cards, std::string setCode,
               speech::Speaker* speaker)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(cards), std::move(setCode),
                                   speaker)) {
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
  impl_->listen();
  impl_->accept();
  impl_->loop = std::thread([impl = impl_.get()] { impl->context.run(); });
}

Server::~Server() {
  asio::post(impl_->context, [impl = impl_.get()] {
    ErrorCode ignored;
    impl->acceptor.close(ignored);
    impl->retryTimer.cancel();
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

unsigned short Server::port() const { return impl_->port; }

ServerStats Server::stats() const {
  return {impl_->connectionsSeen.load(), impl_->streamsSeen.load(), impl_->refused.load(),
          impl_->dropped.load(), impl_->eventCount.load()};
}

}  // namespace tombala::web
