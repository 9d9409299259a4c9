// Parsing --serve's and --public-url's values with inet_pton, and a host name with getaddrinfo.
#include "address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <memory>

#include "messages.h"
#include "server.h"
#include "wording.h"

namespace tombala::web {
namespace {

bool isAddress(const std::string& text, int family) {
  std::array<unsigned char, sizeof(in6_addr)> bytes{};
  return inet_pton(family, text.c_str(), bytes.data()) == 1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Labels of letters, digits and inner "-", joined by single dots, with a letter somewhere.
bool isHostName(std::string_view text) {
  constexpr std::size_t LONGEST = 253;
  if (text.empty() || text.size() > LONGEST) return false;
  bool letter = false;
  std::size_t label = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      if (label == 0 || text[i - 1] == '-') return false;
      label = 0;
      continue;
    }
    const char c = text[i];
    if (c == '-' ? label == 0 : !isLetter(c) && !isDigit(c)) return false;
    letter = letter || isLetter(c);
    ++label;
  }
  return letter;
}

// The text of an address that getaddrinfo gives, or nothing for a family it does not know.
std::optional<std::string> numericText(const sockaddr* address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast): the system gives sockaddr
  const void* bytes = nullptr;
  if (address->sa_family == AF_INET) {
    bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
  } else if (address->sa_family == AF_INET6) {
    bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
  }
  // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast)
  if (bytes == nullptr || inet_ntop(address->sa_family, bytes, text.data(), text.size()) == nullptr)
    return std::nullopt;
  return std::string(text.data());
}

}  // namespace

std::optional<ServeAddress> parseServeAddress(std::string_view text) {
  std::string address = "127.0.0.1";
  std::string_view port = text;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    address = std::string(text.substr(1, close - 1));
    port = text.substr(close + 2);
    if (!isAddress(address, AF_INET6)) return std::nullopt;
  } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
    address = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
    if (!isAddress(address, AF_INET) && !isHostName(address)) return std::nullopt;
  }
  const auto number = parseWholeNumber(port, 1, 65535);
  if (!number) return std::nullopt;
  return ServeAddress{address, static_cast<unsigned short>(*number)};
}

std::optional<std::string> parsePublicUrl(std::string_view text) {
  std::string scheme;
  for (const std::string_view known : {"http://", "https://"}) {
    if (text.size() >= known.size() && std::equal(known.begin(), known.end(), text.begin(),
                                                  [](char k, char c) { return k == lower(c); })) {
      scheme = known;
    }
  }
  if (scheme.empty()) return std::nullopt;
  std::string_view rest = text.substr(scheme.size());
  if (rest.ends_with('/')) rest.remove_suffix(1);
  std::optional<std::string_view> port;
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    if (!isAddress(std::string(rest.substr(1, close - 1)), AF_INET6)) return std::nullopt;
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      port = after.substr(1);
    }
  } else {
    const std::size_t colon = rest.find(':');
    const std::string host(rest.substr(0, colon));
    if (!isAddress(host, AF_INET) && !isHostName(host)) return std::nullopt;
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  if (port && !parseWholeNumber(*port, 1, 65535)) return std::nullopt;
  return scheme.append(rest);
}

std::string formatServeAddress(const ServeAddress& serve) {
  const bool v6 = serve.address.find(':') != std::string::npos;
  return (v6 ? "[" + serve.address + "]" : serve.address) + ":" + std::to_string(serve.port);
}

std::string resolveServeAddress(const ServeAddress& serve) {
  if (!isHostName(serve.address)) return serve.address;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int failure = ::getaddrinfo(serve.address.c_str(), nullptr, &hints, &list);
  if (failure != 0) {
    // TRANSLATORS: {1} is the host name given to --serve; {2} the resolver's reason.
    throw ServeError(fill(tr("cannot find the address of {1}: {2}"),
                          {tombala::quoted(serve.address), ::gai_strerror(failure)}));
  }
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(list, &freeaddrinfo);
  // The best address by rank: outward IPv4, outward IPv6, loopback IPv4, loopback IPv6.
  std::array<std::string, 4> best;
  for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    const std::optional<std::string> text = numericText(entry->ai_addr);
    if (!text || text->rfind("fe80:", 0) == 0) continue;  // a link-local address needs a zone
    const std::size_t rank =
        (isLoopbackAddress(*text) ? 2U : 0U) + (entry->ai_family == AF_INET6 ? 1U : 0U);
    if (best[rank].empty()) best[rank] = *text;
  }
  for (const std::string& address : best) {
    if (!address.empty()) return address;
  }
  throw ServeError(fill(tr("cannot find the address of {1}: {2}"),
                        {tombala::quoted(serve.address), ::gai_strerror(EAI_NONAME)}));
}

bool isLoopbackAddress(std::string_view address) {
  const std::string text(address);
  std::array<unsigned char, sizeof(in6_addr)> bytes{};
  if (inet_pton(AF_INET, text.c_str(), bytes.data()) == 1) return bytes[0] == 127;
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) return false;
  // ::1, or ::ffff:127.x.y.z (an IPv4 address mapped, in the last four bytes).
  constexpr std::array<unsigned char, sizeof(in6_addr)> ONE = {0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 0, 1};
  constexpr std::array<unsigned char, 12> MAPPED = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  return bytes == ONE ||
         (std::equal(MAPPED.begin(), MAPPED.end(), bytes.begin()) && bytes[MAPPED.size()] == 127);
}

std::string loopbackNote(unsigned short port) {
  // TRANSLATORS: {1} is the port, as 8090; "--serve 0.0.0.0:" stays as it is.
  return fill(tr("Phones cannot reach these pages: the server listens on this machine only. To "
                 "let them in, serve with --serve 0.0.0.0:{1}."),
              {std::to_string(port)});
}

}  // namespace tombala::web
