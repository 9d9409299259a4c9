// The address the room's server listens on as --serve gives it and the game log keeps it, and
// the room's address behind a proxy as --public-url gives it: text in and text out, no lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tombala::web {

struct ServeAddress {
  // As given: a numeric address ("127.0.0.1", "0.0.0.0", "::1", "::") or a host name
  // ("localhost", the machine's name), which resolveServeAddress looks up at each start.
  std::string address;
  unsigned short port = 0;
  bool operator==(const ServeAddress&) const = default;
};

// "[ADDR:]PORT": a PORT alone listens on 127.0.0.1; ADDR is a numeric IPv4 address, an IPv6
// address in brackets ("[::]:8090") or a host name (letters, digits, "-" and "." between
// labels, at most 253 bytes, with a letter in it so that it is no mistyped IPv4 address).
// PORT is 1-65535 in plain digits (parseWholeNumber). Nothing when the text is not of this
// form; a name is not looked up here.
std::optional<ServeAddress> parseServeAddress(std::string_view text);

// The one way the game log writes a ServeAddress, which parseServeAddress reads back to it:
// "ADDR:PORT", "[ADDR]:PORT" for IPv6; the name as given, never the address it stood for.
std::string formatServeAddress(const ServeAddress& serve);

// --public-url's value, the room's address as guests from far away reach it through a proxy:
// "http://" or "https://" (in any case), a host (a host name as parseServeAddress takes it, a
// numeric IPv4 address or an IPv6 address in brackets), an optional ":PORT" (1-65535 in plain
// digits) and at most a "/" after it. Gives the URL without that "/" and with the scheme in
// lower case, as ServerOptions::publicUrl takes it; nothing for any other text: another
// scheme, a path, a query or fragment, a user name ("user@"), an empty host or port.
std::optional<std::string> parsePublicUrl(std::string_view text);

// Whether `text` is a host name as parseServeAddress takes one: labels of letters, digits and
// inner "-", joined by single dots, at most 253 bytes, with a letter somewhere.
bool isHostName(std::string_view text);

}  // namespace tombala::web
