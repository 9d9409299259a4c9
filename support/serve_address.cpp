// Reading and writing --serve's and --public-url's values: plain text, checked with inet_pton.
#include "serve_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>

#include "wording.h"

namespace tombala::web {
namespace {

// The buffer has the size of the larger, IPv6 result, so it serves both families; the bytes
// themselves are discarded.
bool isAddress(const std::string& text, int family) {
  std::array<unsigned char, sizeof(in6_addr)> bytes{};
  return inet_pton(family, text.c_str(), bytes.data()) == 1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool isHostName(std::string_view text) {
  constexpr std::size_t LONGEST = 253;
  if (text.empty() || text.size() > LONGEST) return false;
  bool letter = false;
  std::size_t label = 0;
  // Runs one step past the end so that the last label is closed by the same test as one before a
  // dot: "a." fails there with an empty label.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      // The empty label is tested first, so text[i - 1] is not read at i = 0.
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

std::optional<ServeAddress> parseServeAddress(std::string_view text) {
  std::string address = "127.0.0.1";
  std::string_view port = text;
  if (!text.empty() && text.front() == '[') {
    // For "[::1]:8090" close is 4, which gives the address "::1" and the port "8090"; a bracketed
    // address without a port is refused.
    const auto close = text.find("]:");
    if (close == std::string_view::npos) return std::nullopt;
    address = std::string(text.substr(1, close - 1));
    port = text.substr(close + 2);
    // Splitting at the last colon leaves "::1" as the address of an unbracketed "::1:80", and
    // neither check below accepts it.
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
    // The size test comes first because std::equal would otherwise read past the end of a shorter
    // text.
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
    // Without a colon, substr takes the whole rest as the host.
    const std::string host(rest.substr(0, colon));
    if (!isAddress(host, AF_INET) && !isHostName(host)) return std::nullopt;
    if (colon != std::string_view::npos) port = rest.substr(colon + 1);
  }
  if (port && !parseWholeNumber(*port, 1, 65535)) return std::nullopt;
  return scheme.append(rest);
}

std::string formatServeAddress(const ServeAddress& serve) {
  // Of the forms parseServeAddress accepts, only IPv6 addresses contain a colon.
  const bool v6 = serve.address.find(':') != std::string::npos;
  return (v6 ? "[" + serve.address + "]" : serve.address) + ":" + std::to_string(serve.port);
}

}  // namespace tombala::web
