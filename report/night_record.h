// The record of a night as its log holds it: each game's prizes and who won them with which
// call, the places not given, the bogeys and the night's scores, built by a pure function from
// the log read back; what --report prints, in any of its formats (report_format.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "amount.h"
#include "game_log.h"
#include "game_opening.h"
#include "night.h"
#include "prize_kind.h"

namespace tombala::report {

using call::Mode;
using tombala::PrizeKind;
using tombala::PrizeList;

// Money in whole kuruş (hundredths of the currency), never in floating point.
using call::Kurus;

// A place of a game's list that was given.
struct GivenPrize {
  int place = 0;  // in the game's list, 1 the first
  PrizeKind kind = PrizeKind::FIRST_CINKO;
  int ordinal = 1;         // which prize of its kind (prizeOrdinal): 2 for a second Tombala
  std::vector<int> cards;  // the winning cards as printed (1 the first of the file), ascending
  int call = 0;            // the call it fell with, 1 the first (for a card put in play late,
                           // the calls made when it joined)
  int number = 0;          // the number that call called
  // The night's money, when it has any: the prize's amount and each card's part of it, in
  // the order of `cards` (empty without money).
  std::optional<Kurus> amount{};
  std::vector<Kurus> shares{};
  bool operator==(const GivenPrize&) const = default;
};

// A place of a game's list that nobody won: in a game abandoned, one over after all 90 numbers,
// or one still played (where it is still open).
struct OpenPlace {
  int place = 0;
  PrizeKind kind = PrizeKind::FIRST_CINKO;
  int ordinal = 1;
  std::optional<Kurus> amount{};  // what it would have given, when the night has money
  bool operator==(const OpenPlace&) const = default;
};

// A claim from a card's phone of what the card did not have.
struct BogeyRecord {
  int card = 0;                      // as printed
  std::optional<PrizeKind> prize{};  // the prize checked; nothing when none was open to it
  int call = 0;                      // the call the claim counted for
  bool operator==(const BogeyRecord&) const = default;
};

enum class GameEnd {
  OVER,       // every place won, or all 90 numbers called
  ABANDONED,  // ended by the next game's opening before it was over
  PLAYING,    // the log's last game, not over yet (a game still being played, or left)
};

struct GameRecord {
  int number = 1;  // in the night, 1 the first
  Mode mode = Mode::SEED;
  std::uint64_t seed = 0;  // SEED and RANDOM: the seed of its order; 0 for MANUAL
  PrizeList prizes;        // the game's list, in the order shown
  GameEnd end = GameEnd::OVER;
  int calls = 0;                    // the calls standing at its end (undone ones not counted)
  std::vector<GivenPrize> given;    // in the order they fell
  std::vector<OpenPlace> notGiven;  // in the list's order
  std::vector<BogeyRecord> bogeys;  // in the order of the log
  bool operator==(const GameRecord&) const = default;
};

// One card's night: what it won and its bogeys.
struct CardRecord {
  int card = 0;                 // as printed
  std::vector<call::Win> wins;  // in the order they fell, a shared prize counted for each card
  int bogeys = 0;
  std::optional<Kurus> won{};  // the money its wins came to, when the night has money
  bool operator==(const CardRecord&) const = default;
};

struct NightRecord {
  std::string setCode;             // of the card file; empty for a night without cards
  int cardCount = 0;               // the cards of the file
  std::vector<GameRecord> games;   // game 1 first
  std::vector<CardRecord> scores;  // every card that won or made a bogey, ascending by card
  // The players' names by card as printed; empty for a night without names.
  std::map<int, std::string> names{};
  // What one card costs for one game, and the currency's symbol shown after every amount
  // (may be empty); nothing for a night played without money.
  std::optional<Kurus> price{};
  std::string currency{};
  bool operator==(const NightRecord&) const = default;
};

// The record of the night that `loaded` (loadGameLog's, of any log it reads) holds: its
// earlier games and the current one, the current one PLAYING while not over. The night's
// scores count every bogey of the log, as the session's do, and its names are those of the
// log's end (LoadedGame::names); in a night for a price, its money as splitGame gives it (the
// cards paying each game those in play at its first call), the currency the log's or the
// language's. A pure function of the log (and of the language set up, for the currency).
NightRecord nightRecord(const call::LoadedGame& loaded);

// Whether the program version `log` (a log header's "version" line, as "1.2.0") is newer than
// `program`: both dot-separated whole numbers, compared number by number from the left, a
// missing number counting as 0. False when either is not written so: such a log is left to
// the reading of its lines to judge.
bool isNewerVersion(std::string_view log, std::string_view program);

// The version that a log's text names on its second line, after its title line, or nothing
// when the text does not begin as a game log does.
std::optional<std::string> logVersion(std::string_view text);

}  // namespace tombala::report
