// The addresses of this machine that a server on it is opened at, and the one that phones are
// sent to: shared by the room's server (tombala-call --serve) and the QR codes of tombala-sheet.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tombala {

// The addresses to open, "http://ADDR:PORT/": the one given, or for a wildcard address
// ("0.0.0.0", or "::" with IPv6 too) one for each address of this machine's interfaces that
// are up, loopback last. Never empty: without interfaces it gives the loopback address.
// Precondition: `address` is numeric.
std::vector<std::string> addressesToOpen(std::string_view address, unsigned short port);

// The address that phones are sent to for a server listening on `address` at `port`: the first
// of addressesToOpen(address, port), so for "0.0.0.0" this machine's first outward IPv4
// address, or the loopback address on a machine without one ("http://192.168.1.20:8090/").
// tombala-call puts it in the board's QR code and lists it first; tombala-sheet --room :PORT
// prints the same one for "0.0.0.0". Precondition: `address` is numeric.
std::string joinAddress(std::string_view address, unsigned short port);

}  // namespace tombala
