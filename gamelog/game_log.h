// The game log of a night: a header naming the card file, its set code, the mode, the night's
// name and the cards in play at the start, then one line per call, undo, play or drop, and
// for each game after the first a line that opens it (after a line that abandons the game
// before, where it was not over); each written and synced before it is announced, so that a
// crash loses nothing announced and --resume can replay the night.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game.h"
#include "game_opening.h"
#include "language.h"
#include "night_fold.h"
#include "programme.h"
#include "result.h"
#include "room_rules.h"
#include "serve_address.h"

namespace tombala::call {

struct LogHeader {
  std::string version;   // of the program that started the game
  std::string cardFile;  // the real path of the file read; empty when the game has no cards
  std::string setCode;   // of the card file; empty when the game has no cards
  Mode mode = Mode::SEED;
  std::uint64_t seed = 0;  // SEED and RANDOM: the order is callOrder(seed)
  // The cards in play at the start (indices from 0, ascending, each once), or nothing when
  // every card of the file is; logs written before cards could be left out have no such line.
  std::optional<std::vector<int>> inPlay;
  // The room, for --resume to bring back: the language of the messages, the pages and the voice
  // ("lang en" or "lang tr"), and where the pages were served, as --serve gave it
  // ("serve 0.0.0.0:8090", formatServeAddress; no line for a game without a server). Logs of
  // versions before them have neither line. The events and every number are the same bytes in
  // every language.
  std::optional<Language> language{};
  std::optional<web::ServeAddress> serve{};
  // The game's name on the room's event stream: GAME_NAME_DIGITS lowercase hexadecimal digits
  // drawn by newGameName when the log was made; empty in a log of a version before it.
  std::string game{};
  // The prizes of the game in the order shown (not empty); the header line "prizes LIST"
  // (English ids, formatPrizeList) is written only for a list other than the default, so a
  // log without it, as every log of an earlier version, plays the default three.
  PrizeList prizes = defaultPrizes();
  // The money of the night, in logs of versions before it none of their lines: what a card
  // costs for one game ("price 2.50", amountText's form) and the currency shown ("currency
  // ₺"), each written only when given; and what each place of the first game's list gives
  // (GameOpening::money), written with the prizes' line ("prizes first-cinko=5,tombala=50%",
  // formatPricedPrizes), which a list with money always has. A share of the pot needs the price.
  std::optional<Kurus> price{};
  std::optional<std::string> currency{};
  std::vector<PrizeMoney> money{};
  // The night's programme of games (--games): one line "programme LIST;LIST;..." after the
  // prizes' line, each LIST a game's prizes as formatPricedPrizes writes them, game 1 the
  // first (whose prizes the header's are); none without a programme.
  std::optional<Programme> programme{};
  // What the room plays by (room_rules.h); logs of versions before it hold none of its lines
  // and play by the defaults. Each line stands only where it differs from the default, after
  // the prizes' and in this order: "claims on" (claims) or "claims late" (claims and
  // lateClaims), "marking self", "every 8" (2 to 600), "claim-wait 5" (0 to 600, not 10, only
  // after "claims" and "every").
  RoomRules rules{};
  bool operator==(const LogHeader&) const = default;
};

inline constexpr std::size_t GAME_NAME_DIGITS = 32;

// The first game's opening, as `header` gives it.
GameOpening firstOpening(const LogHeader& header);

// The line that opens a later game, with its newline: "game 2 seed 8 prizes
// first-cinko,second-cinko,tombala", "game 3 random 991 prizes ...", "game 4 manual prizes
// ..." (the prizes with their amounts, formatPricedPrizes, in a game with money); with
// `abandoning`, after the line "abandoned" that ends the game before unfinished. Precondition:
// opening.number >= 2 (a bug otherwise).
std::string formatOpening(const GameOpening& opening, bool abandoning);

// A name for a new game: 128 bits from the system's random source (getrandom) as
// GAME_NAME_DIGITS lowercase hexadecimal digits, which says nothing of the game, the seed or
// the log. Should the system refuse its randomness, std::random_device draws it.
std::string newGameName();

// The header's text, ending with the line that opens the events. Precondition: the names
// hold no newline (the caller refuses such names as user input).
std::string formatHeader(const LogHeader& header);
// An event's line, with its newline: "call 15", "undo", "play 1-20,25", "drop 3"; a claim that
// holds "claim 17 first-cinko 12" (the card as printed, the prize's id as prizeId writes it,
// the call it counts for), written once it is decided, possibly after a later call; a bogey
// (a claim from a card's phone of what the card does not have, Game::answerClaim) "bogey 17
// corners 14" (the prize checked, the call it counted for), or "bogey 17 none 14" where no
// prize was open to the card; a naming "name 1-6 Mehmet" (the cards as formatCardList writes
// them, then the name as checkName keeps it, in UTF-8 as typed) or "name 17" (the cards' names
// taken away). A log of an earlier version may hold bogeys of the rule before, when every
// phone's claim that did not hold was one: they read and count as they did; one of a version
// before names holds no naming and reads as it did.
std::string formatEvent(const LogEvent& event);
// A night's event as the log keeps it: a game's event as above, an opening as formatOpening
// (with "abandoned" before it where it abandons the game before); the night's end is not
// logged (the empty text).
std::string formatEvent(const NightEvent& event);

// A game of the night before the current one, as its log kept it.
struct PlayedGame {
  GameOpening opening;
  std::vector<LogEvent> events;
  bool abandoned = false;       // ended by the next game's opening before it was over
  std::vector<Prize> prizes{};  // what it gave, in the order they fell
  std::vector<int> calls{};     // the numbers it called, in order
  std::vector<int> paying{};    // the cards in play at its first call, in a night with a price
  bool operator==(const PlayedGame&) const = default;
};

// A night read back from its log and replayed: the games before the current one, and the
// current one (the only game of a log with no opening line, as every earlier version wrote).
struct LoadedGame {
  LogHeader header;
  std::vector<PlayedGame> earlier;
  GameOpening opening;               // the current game's
  std::vector<LogEvent> events;      // the current game's, since its opening (namings among them)
  std::vector<std::string> names{};  // the cards' names at the log's end, as Night::names
  std::optional<std::vector<int>> paying{};  // the current game's, as Night::paying
  Game game{CardSet{}};
  std::size_t goodLength = 0;  // bytes up to and including the last line kept
  std::string dropped;         // when the last line was cut: what it was; else empty
};

// Gives the cards of the game that `header` describes (an empty set when it names no card
// file), or why it cannot.
using CardLoader = std::function<Result<CardSet>(const LogHeader& header)>;

// Reads a whole log and replays it on the cards that `loadCards` gives: the header line by
// line, then every event as a fold over the night (decide of the event as Logged, or of
// "abandoned" as LoggedAbandon, then apply). Every header line must be present and written the one
// way the writer writes it (the game's name, language, address served and cards in play may be
// absent, as in logs of earlier versions, and the prizes when they are the default); then every
// event must be too, and together they must make a possible night: each call a number 1..90 not
// called at that point of its game (in a seeded or random game, the next number of the order), each
// undo after a call of its game, each play or drop naming cards of the file, claims and bogeys
// only in a game played by claims, for a call made, each claim holding when it is replayed
// (Game::judgeClaim), after a game is over only undo, claims, bogeys or the next game's opening,
// and "abandoned" only in a game not over and only just before the next game's opening. Each
// opening must give the next number, the header's mode (a seeded night plays seed N + K - 1 in game
// K, modulo 2^64) and a list of prizes as formatPrizeList writes it; its game starts with the cards
// in play as the game before ended. Only a last line without its newline is a cut write: it is left
// out and described in `dropped`, and so is an "abandoned" whose opening line was cut, as the two
// are written together. Anything else wrong fails with
// "<name>:<line>: <what>", the name made safe by printableText; a failure of `loadCards` is
// given as is.
Result<LoadedGame> loadGameLog(std::string_view text, const std::string& name,
                               const CardLoader& loadCards);

// The events of `loaded`'s night after its header in the order they happened: each game's
// events, then the opening of the next (abandoning it where it was abandoned), and the current
// game's events.
std::vector<NightEvent> nightEvents(const LoadedGame& loaded);

// The night that `header` starts on `cards`: its first game, no event yet.
Night startNight(CardSet cards, const LogHeader& header);

// Applies `events` (as nightEvents gives them, of a log that loadGameLog read) to `night` in
// turn (apply), giving each change to `each` when it is set: the replay that shows a resumed
// night again, on the night startNight gave.
void replayNight(Night& night, std::span<const NightEvent> events,
                 const std::function<void(const Night&, const EventChange&)>& each = {});

struct OpenedLog;

// Appends a game's events to its log file, which it holds open, locked (flock) against any
// other tombala-call, and written with O_APPEND; closed and unlocked on destruction. Every
// write is followed by fsync, so a line returned from as written survives a crash.
class GameLogWriter {
 public:
  // Creates `path`, which must not exist yet, writes `header` and syncs the file and its
  // folder. Fails with "cannot create ...: <reason>" and the like; a file it made but could
  // not write the header into (a full disk, ulimit -f) is removed again, so that nothing is
  // left of a game that never began.
  static Result<GameLogWriter> create(const std::string& path, const LogHeader& header);
  // Opens the existing log `path` to go on with it, locks it and reads it whole. Refused: a
  // log in use by another tombala-call, a folder, anything but a regular file, a file over
  // 16 MiB, and whatever the system refuses.
  static Result<OpenedLog> open(const std::string& path);

  GameLogWriter(GameLogWriter&& other) noexcept;
  GameLogWriter& operator=(GameLogWriter&& other) noexcept;
  GameLogWriter(const GameLogWriter&) = delete;
  GameLogWriter& operator=(const GameLogWriter&) = delete;
  ~GameLogWriter();

  // Cuts the log back to `length` bytes (dropping a cut last line) and syncs it; fails when
  // the system refuses.
  Result<Done> cutTo(std::size_t length);
  // Writes and syncs one event's line; fails when the system refuses.
  Result<Done> write(const LogEvent& event);
  // Writes the lines of `events` in one write and syncs them once (nothing for no event). When
  // the system refuses, cuts the log back to its length before and fails with the reason.
  Result<Done> write(std::span<const LogEvent> events);
  // The same for a night's events, openings among them (formatEvent).
  Result<Done> write(std::span<const NightEvent> events);
  // The same for the namings that give card i (from 0) the name names[i], none for an empty
  // one: a naming for each run of cards that follow each other with the same name, spelt
  // alike, in card order, as "name 1-6 Mehmet". Precondition: each name is empty or one that
  // checkName kept (names/player_name.h).
  Result<Done> writeNamings(std::span<const std::string> names);
  // Writes and syncs the lines of formatOpening in one write. When the system refuses, cuts
  // the log back to its length before (so that it ends with the game before, as it was) and
  // fails with the reason of the write.
  Result<Done> writeOpening(const GameOpening& opening, bool abandoning);
  const std::string& path() const { return path_; }

 private:
  GameLogWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Writes `text` whole and syncs it, or fails with the reason, naming the log.
  Result<Done> writeAll(const std::string& text);
  Result<Done> writeCutBack(const std::string& text);

  int fd_ = -1;
  std::string path_;
};

// A log opened to go on with: the writer that holds it, and its whole text.
struct OpenedLog {
  GameLogWriter log;
  std::string text;
};

}  // namespace tombala::call
