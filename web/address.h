// Where the room's server listens and what the host tells the room to open: the value of
// --serve, and the addresses of this machine for a server on every interface.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tombala::web {

struct ServeAddress {
  std::string address;  // numeric: "127.0.0.1", "0.0.0.0", "::1", "::"
  unsigned short port = 0;
  bool operator==(const ServeAddress&) const = default;
};

// "[ADDR:]PORT": a PORT alone listens on 127.0.0.1; ADDR is a numeric IPv4 address or an IPv6
// address in brackets ("[::]:8090"). PORT is 1-65535 in plain digits (parseWholeNumber).
// Nothing when the text is not of this form.
std::optional<ServeAddress> parseServeAddress(std::string_view text);

// The addresses to open, "http://ADDR:PORT/": the one given, or for a wildcard address
// ("0.0.0.0", or "::" with IPv6 too) one for each address of this machine's interfaces that
// are up, loopback last. Never empty: without interfaces it gives the loopback address.
std::vector<std::string> addressesToOpen(std::string_view address, unsigned short port);

}  // namespace tombala::web
