// The caller's three ways to run, each from the request its command line fills in: a new
// game, a game resumed from its log, and the check of a list of calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "address.h"
#include "language.h"
#include "prize_kind.h"
#include "prize_money.h"
#include "report_format.h"
#include "room_rules.h"

namespace tombala::call {

struct CallRequest {
  std::string cards;                  // the card file; empty for a game without cards
  std::optional<std::uint64_t> seed;  // a fixed order; nothing for a random one
  bool manual = false;                // numbers typed from a bag
  std::string log;                    // the log to create; empty for the default name
  std::string resume;                 // the log to go on with
  std::vector<int> numbers;           // --numbers: the calls to check, in order; none: no check
  std::optional<std::string> play;    // the cards in play, "1-20,25"; nothing for all
  std::string names;                  // --names: the names file; empty for none
  std::string games;                  // --games: the programme's file; empty for none
  std::optional<web::ServeAddress> serve;  // serve the room's pages there; nothing: no server
  PrizeList prizes = defaultPrizes();      // the game's prizes, or those --numbers checks
  std::vector<PrizeMoney> money{};         // what each of `prizes` gives (GameOpening::money)
  std::optional<Kurus> price{};            // --price: a card's price for one game
  std::optional<std::string> currency{};   // --currency: as given; nothing: the language's
  bool noServe = false;                    // --no-serve: no server, whatever the log says
  std::optional<Language> language;        // --lang as given; nothing: from the environment
  RoomRules rules{};                       // --claims, --late-claims, --marking, --every, ...
  bool newKeys = false;   // --new-keys: make the card file's secret file when it has none
  std::string publicUrl;  // --public-url as parsePublicUrl gives it; empty: none
  std::optional<int> maxConnections;  // --max-connections; nothing: the server's default
  std::string voice;                  // --voice: the folder of recordings; empty: espeak-ng alone
  std::optional<int> voiceRate;       // --voice-rate in words a minute; nothing: espeak-ng's pace
  std::optional<Language> alsoSay;    // --also-say: each call again in this language
  std::string report;                 // --report: the log to print the night's record of
  report::ReportFormat reportFormat = report::ReportFormat::TEXT;  // --format
};

// Each runs one mode to its end and returns the program's status: 0 done, 1 a failure (a
// message "Error: ..." on standard error, error_report.h), 2 a --play card beyond the card
// file's count, or a --names file that does not read (the message, with the file's line, and
// the hint to --help; nothing is started), or a --games file that does not read (its line
// named); game 1 then plays the programme's first line. A new game's names are logged as its first
// events. A game ended by SIGTERM or SIGHUP ends the process by that signal once the terminal is
// restored and the resume hint shown. Precondition: the request passed its command line's checks
// (call/main.cpp): every value given is one the option takes (--numbers' calls each 1 to 90, none
// twice), --play and --numbers come with a card file, and --serve and
// --no-serve do not come together, and the room's rules only come as main.cpp lets them.
// A new game by claims needs the card file's secret file, or with newKeys makes it (saying
// so on standard error); without either it fails before anything is written.
// A resume checks everything that can refuse it (the log's lock and lines, the cards, the
// secret, the options, the address to serve on) and starts listening before it touches the
// log: a refused resume leaves the log byte for byte as it was, and a cut last line is dropped
// only from a resume that goes ahead.
// A new game writes its language and --serve into the log's header. A resumed game speaks
// the header's language and serves where the header says, each unless the request gives its
// own (--lang; --serve or --no-serve); its resume hint names what the request gave that the
// header does not say, so that following the hint brings back the same room.
// The room's voice (--voice, --voice-rate, --also-say) is never kept either, and is said again
// in the hint. A --voice folder is read when the room starts: a recording that cannot be used
// fails the start (status 1, naming it) before the game opens, and the numbers it has no file
// for are named in a note on standard error. An --also-say that is the game's own language
// (a resumed game's, from its header) fails the start too.
// --public-url and --max-connections are never kept in the header: each start of a served room
// takes them from its own command line, and the resume hint names those given. A served room
// with a public URL announces it, not the addresses it listens on, and no loopback note.
int newGame(const CallRequest& request);
int resumeGame(const CallRequest& request);
int checkNumbers(const CallRequest& request);

}  // namespace tombala::call
