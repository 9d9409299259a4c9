// Where the room's server listens and what the host tells the room to open: the value of
// --serve, the address a host name stands for at this start, and the room's address as the
// world sees it behind a proxy (the addresses of this machine are in machine_address.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine_address.h"  // the addresses to open, shared with tombala-sheet
#include "serve_address.h"    // --serve's and --public-url's values, written in the game log too

namespace tombala::web {

// The numeric address to listen on for `serve`: its address when numeric; for a host name
// the addresses getaddrinfo gives it now, an outward one before a loopback one and IPv4
// before IPv6 within each. Throws ServeError "cannot find the address of 'NAME': REASON"
// when the name has none.
std::string resolveServeAddress(const ServeAddress& serve);

// Whether `address` (numeric, as resolveServeAddress gives it) is of this machine alone:
// 127.0.0.0/8, ::1 and ::ffff:127.0.0.0/104. No other machine, no phone, reaches it.
bool isLoopbackAddress(std::string_view address);

// What the terminal and the board say when the server listens on loopback only: that phones
// cannot reach it, and that --serve 0.0.0.0:PORT lets them in. One sentence pair, no newline,
// in the language set up.
std::string loopbackNote(unsigned short port);

}  // namespace tombala::web
