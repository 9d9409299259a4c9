// The caller's three ways to run, each from the request its command line fills in: a new
// game, a game resumed from its log, and the check of a list of calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "address.h"
#include "prize_kind.h"

namespace tombala::call {

struct CallRequest {
  std::string cards;                       // the card file; empty for a game without cards
  std::optional<std::uint64_t> seed;       // a fixed order; nothing for a random one
  bool manual = false;                     // numbers typed from a bag
  std::string log;                         // the log to create; empty for the default name
  std::string resume;                      // the log to go on with
  std::string numbers;                     // the calls to check, "15,73,51"
  std::optional<std::string> play;         // the cards in play, "1-20,25"; nothing for all
  std::optional<web::ServeAddress> serve;  // serve the room's pages there; nothing: no server
  PrizeList prizes = defaultPrizes();      // the game's prizes, or those --numbers checks
};

// Each runs one mode to its end and returns the program's status: 0 done, 1 a failure (a
// message "Error: ..." on standard error, error_report.h), 2 a --play card beyond the card
// file's count (the message and the hint to --help). A game ended by SIGTERM or SIGHUP ends
// the process by that signal once the terminal is restored and the resume hint shown.
// Precondition: the request passed its command line's checks (call/main.cpp): every value
// given is one the option takes, and --play and --numbers come with a card file.
int newGame(const CallRequest& request);
int resumeGame(const CallRequest& request);
int checkNumbers(const CallRequest& request);

}  // namespace tombala::call
