// Writing the game log line by line with write(2) and fsync, and reading it back strictly.
#include "game_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <limits>
#include <random>
#include <utility>

#include "card_list.h"
#include "fail_fast.h"
#include "messages.h"
#include "night.h"
#include "night_fold.h"
#include "player_name.h"
#include "priced_prizes.h"
#include "shuffle.h"
#include "text_convert.h"
#include "wording.h"
#include "write_everything.h"

namespace tombala::call {
namespace {

// Turns a night of games into lines of text and back. A header and events are formatted into text
// that GameLogWriter appends and syncs while holding a lock on the file. loadGameLog reads the
// header in a fixed order, has the cards loaded, then replays the event lines through decide and
// apply on a Night. Many values are parsed, formatted again and compared with the text, so a
// formatter and its parser must change together. A cut-off end does not fail the load: it is told
// in `dropped`, and goodLength stops before it.
constexpr std::string_view TITLE = "# tombala-call game log";
constexpr std::string_view EVENTS_START = "calls";
// 16 << 20 is 16777216 bytes, or 16 MiB. A log of exactly this size is still read.
constexpr std::size_t MAX_LOG_BYTES = std::size_t{16} << 20U;
// The upper bound for a seed, so that the whole 64-bit range reads back.
constexpr auto ANY = std::numeric_limits<std::uint64_t>::max();

constexpr std::string_view ABANDONED = "abandoned";

// modeOf is the inverse and must follow any change here. A manual game's seed is not written, and
// modeOf gives 0 for it.
std::string modeText(Mode mode, std::uint64_t seed) {
  switch (mode) {
    case Mode::SEED:
      return "seed " + std::to_string(seed);
    case Mode::RANDOM:
      return "random " + std::to_string(seed);
    case Mode::MANUAL:
      return "manual";
  }
  return "manual";
}

// The value after "<key> " on `line`, or nothing when the line has another key.
std::optional<std::string_view> valueOf(std::string_view line, std::string_view key) {
  // The size test comes first, so that line[key.size()] exists when it is read, and it also
  // refuses a key with nothing after its space. The space test keeps a key from matching a longer
  // one: "claims on" is no "claim" line, as an 's' stands where the space should be.
  if (line.size() <= key.size() + 1 || line.substr(0, key.size()) != key ||
      line[key.size()] != ' ') {
    return std::nullopt;
  }
  return line.substr(key.size() + 1);
}

// A list of cards written the one way formatCardList writes it, or nothing.
std::optional<std::vector<int>> cardsOf(std::string_view text, int cardCount) {
  Result<std::vector<int>> read = parseCardList(text, cardCount, LeadingZeros::REFUSED);
  // Formatting the parsed list again and comparing is what holds the text to one spelling. A list
  // that parses but is written another way gives nothing.
  if (!read || formatCardList(*read) != text) return std::nullopt;
  return std::move(*read);
}

// Stands where the prize would in a bogey line that names no prize.
constexpr std::string_view NO_PRIZE = "none";

// A prize's id as prizeId writes it, or nothing.
std::optional<PrizeKind> prizeOf(std::string_view text) {
  // The parser reads a whole list, so a single entry is asked for, and the comparison with prizeId
  // refuses another spelling of the same prize.
  const std::optional<PrizeList> list = parsePrizeList(text);
  if (!list || list->size() != 1 || prizeId(list->front()) != text) return std::nullopt;
  return list->front();
}

// "claim CARD KIND CALL" or "bogey CARD KIND CALL" (KIND "none" for a bogey only), written the
// one way formatEvent writes it, or nothing.
std::optional<LogEvent> claimOf(std::string_view line, int cardCount) {
  for (const EventKind kind : {EventKind::CLAIM, EventKind::BOGEY}) {
    const auto rest = valueOf(line, kind == EventKind::CLAIM ? "claim" : "bogey");
    if (!rest) continue;
    // The first and the last space mark off the prize. In "17 none 42" they stand at 2 and 7, so
    // the prize is the 4 characters from 3, "none". With a single space both searches give the
    // same place and the line is refused.
    const std::size_t first = rest->find(' ');
    const std::size_t second = rest->rfind(' ');
    if (first == std::string_view::npos || first == second) return std::nullopt;
    // With no cards loaded the range would run from 1 down to 0, so its top is kept at 1 or more.
    // The test against cardCount below then refuses card 1 of an empty set.
    const auto card = parseWholeNumber(rest->substr(0, first), 1,
                                       static_cast<std::uint64_t>(std::max(cardCount, 1)));
    const std::string_view prize = rest->substr(first + 1, second - first - 1);
    // Unlike the number of a "call" line, this may be 0. Whether that many calls were made is not
    // known here; decide refuses a claim for a call not made yet.
    const auto call = parseWholeNumber(rest->substr(second + 1), 0, cardfile::HIGHEST_NUMBER);
    const std::optional<PrizeKind> named = prizeOf(prize);
    if (!card || !call || static_cast<int>(*card) > cardCount) return std::nullopt;
    // A claim must name a prize that prizeOf knows, while a bogey may have either such a prize or
    // the word "none".
    if (!named && (kind == EventKind::CLAIM || prize != NO_PRIZE)) return std::nullopt;
    // Cards count from 1 in the log and from 0 in memory: "claim 17 ..." is kept as card 16, and
    // formatEvent adds the 1 back.
    return LogEvent{kind, static_cast<int>(*call), {static_cast<int>(*card) - 1}, named};
  }
  return std::nullopt;
}

// "name LIST NAME" or "name LIST", written the one way formatEvent writes it (the name as
// checkName keeps it), or nothing.
std::optional<LogEvent> namingOf(std::string_view line, int cardCount) {
  const auto rest = valueOf(line, "name");
  if (!rest) return std::nullopt;
  // The list ends at the first space, so the name after it may hold spaces of its own. Without a
  // space, find gives npos and substr takes all of the rest as the list, which makes a naming with
  // an empty name.
  const std::size_t space = rest->find(' ');
  auto cards = cardsOf(rest->substr(0, space), cardCount);
  if (!cards) return std::nullopt;
  if (space == std::string_view::npos) return LogEvent::naming(std::move(*cards), {});
  const std::string_view name = rest->substr(space + 1);
  const Result<std::string> kept = checkName(name);
  if (!kept || *kept != name) return std::nullopt;
  return LogEvent::naming(std::move(*cards), std::string(name));
}

// An event line without its newline, or nothing when it does not read as one. The values are
// written one way only: no sign, no leading zero, lists as formatCardList writes them.
std::optional<LogEvent> parseEvent(std::string_view line, int cardCount) {
  if (line == "undo") return LogEvent::undo();
  // The readers give nothing both for another key and for a bad value under their own key. A
  // damaged "call" line therefore falls through the remaining tests, matches none of them and ends
  // as nothing.
  if (auto naming = namingOf(line, cardCount)) return naming;
  if (auto claim = claimOf(line, cardCount)) return claim;
  if (const auto number = valueOf(line, "call")) {
    const auto value = parseWholeNumber(*number, 1, cardfile::HIGHEST_NUMBER);
    if (value) return LogEvent::call(static_cast<int>(*value));
  }
  for (const EventKind kind : {EventKind::PLAY, EventKind::DROP}) {
    const auto list = valueOf(line, kind == EventKind::PLAY ? "play" : "drop");
    if (!list) continue;
    auto cards = cardsOf(*list, cardCount);
    if (cards) return LogEvent{kind, 0, std::move(*cards)};
  }
  return std::nullopt;
}

// The mode and seed of `text` ("seed N", "random N", "manual"), written the one way modeText
// writes them, or nothing.
std::optional<std::pair<Mode, std::uint64_t>> modeOf(std::string_view text) {
  if (text == "manual") return std::pair{Mode::MANUAL, std::uint64_t{0}};
  // At most one of the two is set, as the text starts with one key. "seed 8" gives SEED and 8,
  // "random 8" gives RANDOM and 8.
  const auto seed = valueOf(text, "seed");
  const auto random = valueOf(text, "random");
  const auto value = parseWholeNumber(seed ? *seed : random ? *random : "", 0, ANY);
  if (!value) return std::nullopt;
  return std::pair{seed ? Mode::SEED : Mode::RANDOM, *value};
}

// The money of `list` as GameOpening keeps it: none for a list without any.
std::vector<PrizeMoney> moneyOf(const PricedPrizes& list) {
  // A single entry with money keeps the whole list, entries of form NONE included, so positions
  // stay as they were parsed. An empty list is what pricedText and the header take as "no money at
  // all".
  const bool any = std::any_of(list.money.begin(), list.money.end(), [](const PrizeMoney& money) {
    return money.form != PrizeMoney::Form::NONE;
  });
  return any ? list.money : std::vector<PrizeMoney>{};
}

// `prizes` and `money` (GameOpening's) as formatPricedPrizes writes them.
std::string pricedText(const PrizeList& prizes, const std::vector<PrizeMoney>& money) {
  if (money.empty()) return formatPrizeList(prizes);
  return formatPricedPrizes({prizes, money});
}

// The opening of a later game on `line` ("game 2 seed 8 prizes ..."), written the one way
// formatOpening writes it, or nothing when the line is no opening.
std::optional<GameOpening> openingOf(std::string_view line) {
  const auto rest = valueOf(line, "game");
  if (!rest) return std::nullopt;
  const std::size_t space = rest->find(' ');
  // For "2 seed 8 prizes ..." the first space is at 1 and " prizes " at 8, so the mode is the 6
  // characters from 2, "seed 8", and the list starts at 16. When the mode is missing, as in "2
  // prizes ...", both places are 1, the length wraps round to the largest size_t, and modeOf
  // refuses the text it is given.
  const std::size_t prizesAt = rest->find(" prizes ");
  if (space == std::string_view::npos || prizesAt == std::string_view::npos) return std::nullopt;
  // The first game is opened by the header, so a "game" line starts at 2. INT_MAX keeps the cast
  // to int below in range.
  const auto number = parseWholeNumber(rest->substr(0, space), 2, INT_MAX);
  const auto mode = modeOf(rest->substr(space + 1, prizesAt - space - 1));
  const std::string_view list = rest->substr(prizesAt + 8);
  // This function sees one line and not the header, so it passes true where the header's own lists
  // pass whether a price is set.
  const Result<PricedPrizes> prizes = parsePricedPrizes(list, true);
  if (!number || !mode || !prizes || formatPricedPrizes(*prizes) != list) return std::nullopt;
  return GameOpening{static_cast<int>(*number), mode->first, mode->second, prizes->prizes,
                     moneyOf(*prizes)};
}

// A game's name written the one way newGameName writes it.
bool isGameName(std::string_view text) {
  return text.size() == GAME_NAME_DIGITS &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A long line is cut for the message: one of 41 bytes shows its first 40 and then "...".
std::string lineNote(std::string_view line) {
  return tombala::quoted(line.substr(0, 40)) + (line.size() > 40 ? "..." : "");
}

// The header's lines of `rules`, each only where it is not the default, in this order.
std::string formatRules(const RoomRules& rules) {
  // The order is that of HEADER_LINES, and it matters to the reader: "claim-wait" is accepted only
  // after "claims" and "every" have been read.
  std::string text;
  // lateClaims counts only together with claims; without claims no line is written and the flag is
  // lost on reading back.
  if (rules.claims) text += rules.lateClaims ? "claims late\n" : "claims on\n";
  if (rules.marking == Marking::SELF) text += "marking self\n";
  if (rules.every) text += "every " + std::to_string(*rules.every) + "\n";
  // The reader refuses this line in a game without claims or without a timer, so a wait other than
  // the default must come with both.
  if (rules.claimWait != DEFAULT_CLAIM_WAIT_SECONDS) {
    text += "claim-wait " + std::to_string(rules.claimWait) + "\n";
  }
  return text;
}

}  // namespace

std::string newGameName() {
  // One byte gives two digits, so GAME_NAME_DIGITS must be even for the name to have the exact
  // length isGameName asks for.
  std::array<unsigned char, GAME_NAME_DIGITS / 2> bits{};
  std::size_t done = 0;
  while (done < bits.size()) {
    const ssize_t got = ::getrandom(bits.data() + done, bits.size() - done, 0);
    // A signal may interrupt the call before it gives any bytes; that is no failure, so it is
    // asked again.
    if (got < 0 && errno == EINTR) continue;
    // Any other error, or no bytes at all, leaves `done` short of the size. The block below then
    // draws all the bytes anew from std::random_device, those already filled included.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done < bits.size()) {
    std::random_device device;
    for (unsigned char& byte : bits) byte = static_cast<unsigned char>(device() & 0xFFU);
  }
  constexpr std::string_view DIGITS = "0123456789abcdef";
  std::string name;
  for (const unsigned char byte : bits) {
    // The high half goes first: the byte 0xA7 becomes "a7". The digits are lower case because
    // isGameName accepts no others.
    name += DIGITS[byte >> 4U];
    name += DIGITS[byte & 0xFU];
  }
  return name;
}

std::string formatHeader(const LogHeader& header) {
  std::string text(TITLE);
  text += "\nversion " + header.version + "\n";
  // An empty name is written as "none", since valueOf takes no line with an empty value. The card
  // file and the set code must be empty together or given together, or the reader refuses the
  // header.
  text += "cards " + (header.cardFile.empty() ? std::string("none") : header.cardFile) + "\n";
  text += "set " + (header.setCode.empty() ? std::string("none") : header.setCode) + "\n";
  text += "mode " + modeText(header.mode, header.seed) + "\n";
  // From here on a line is written only when there is something to say. The order must stay that
  // of HEADER_LINES, which the reader walks once without going back: an optional line out of place
  // is met when its key is no longer looked for, and the load fails at the test for "calls".
  if (!header.game.empty()) text += "game " + header.game + "\n";
  if (header.language) text += "lang " + std::string(languageName(*header.language)) + "\n";
  if (header.serve) text += "serve " + web::formatServeAddress(*header.serve) + "\n";
  if (header.inPlay) text += "play " + formatCardList(*header.inPlay) + "\n";
  // Stands before the prizes and the programme because their readers ask whether a price has been
  // set.
  if (header.price) text += "price " + amountText(*header.price) + "\n";
  if (header.currency) text += "currency " + *header.currency + "\n";
  // Money alone is reason enough for the line: the default prizes with money on them are written,
  // the default prizes without money are not.
  if (header.prizes != defaultPrizes() || !header.money.empty()) {
    text += "prizes " + pricedText(header.prizes, header.money) + "\n";
  }
  // The games are joined with ';' and split at it again, so a formatted list may not hold one. The
  // programme needs at least one game, as a line with an empty value is not recognised.
  if (header.programme) {
    std::string lists;
    for (const ProgrammeLine& game : *header.programme) {
      if (!lists.empty()) lists += ";";
      lists += formatPricedPrizes(game.prizes);
    }
    text += "programme " + lists + "\n";
  }
  text += formatRules(header.rules);
  text += std::string(EVENTS_START) + "\n";
  return text;
}

// The first game has no "game" line of its own. Building its opening from the header's fields lets
// a night treat it like the later ones.
GameOpening firstOpening(const LogHeader& header) {
  return {1, header.mode, header.seed, header.prizes, header.money};
}

std::string formatOpening(const GameOpening& opening, bool abandoning) {
  expects(opening.number >= 2, "formatOpening: the first game opens in the header");
  // "abandoned" and the opening are made as one text, so that writeOpening sends them in one go
  // and cuts both back together when the write fails.
  return (abandoning ? std::string(ABANDONED) + "\n" : std::string()) + "game " +
         std::to_string(opening.number) + " " + modeText(opening.mode, opening.seed) + " prizes " +
         pricedText(opening.prizes, opening.money) + "\n";
}

namespace {

// The line of a naming, "name LIST NAME" or "name LIST", put at the end of `text`.
void appendNaming(std::string& text, std::span<const int> cards, std::string_view name) {
  text += "name ";
  text += formatCardList(cards);
  // An empty name leaves out the space as well, because namingOf tells the two forms apart by
  // whether there is a space after the list.
  if (!name.empty()) {
    text += ' ';
    text += name;
  }
  text += '\n';
}

}  // namespace

std::string formatEvent(const LogEvent& event) {
  switch (event.kind) {
    case EventKind::CALL:
      return "call " + std::to_string(event.number) + "\n";
    case EventKind::UNDO:
      return "undo\n";
    case EventKind::PLAY:
      return "play " + formatCardList(event.cards) + "\n";
    case EventKind::DROP:
      return "drop " + formatCardList(event.cards) + "\n";
    case EventKind::CLAIM:
    case EventKind::BOGEY:
      // The line has room for one card, and front() below needs one to be there.
      expects(event.cards.size() == 1, "formatEvent: a claim names one card");
      return std::string(event.kind == EventKind::CLAIM ? "claim " : "bogey ") +
             std::to_string(event.cards.front() + 1) + " " +
             (event.prize ? std::string(prizeId(*event.prize)) : std::string(NO_PRIZE)) + " " +
             std::to_string(event.number) + "\n";
    case EventKind::NAME: {
      std::string line;
      appendNaming(line, event.cards, event.name);
      return line;
    }
    // These two belong to NightEvent. The overload below deals with them before it passes a game's
    // event on to this one.
    case EventKind::OPENING:
    case EventKind::END:
      failFast("formatEvent: an event of the night, not of a game");
  }
  return "undo\n";
}

std::string formatEvent(const NightEvent& event) {
  switch (event.kind()) {
    case EventKind::OPENING:
      return formatOpening(event.opening, event.abandons);
    // The night's end leaves no line in the log. A span holding nothing else gives empty text, and
    // write() then returns without touching the file.
    case EventKind::END:
      return {};
    default:
      return formatEvent(event.event);
  }
}

namespace {

// What the header's lines give beyond the header itself: the list of cards in play, read
// once the cards are loaded, and the line it stood on.
struct HeaderReading {
  // A reference, so that the readers in HEADER_LINES fill loadGameLog's own header directly.
  LogHeader& header;
  // A view into the log's text, not a copy, so it may be used only while that text lives.
  std::optional<std::string_view> playList{};
  // Kept because the list is checked after the whole header has been read, when lineNumber has
  // moved on; a failure must still name this line.
  int playLine = 0;
  int lineNumber = 0;
};

// One line of the header after its title: its key, whether every log has it, what it says when
// it is missing (required lines only), and how its value is read into the header (nothing, or
// what is wrong with it).
struct HeaderLine {
  std::string_view key;
  bool required = false;
  // Plain function pointers, which the lambdas of the table convert to because they capture
  // nothing; this is what lets the table be constexpr. Whatever a reader needs must therefore come
  // through its HeaderReading.
  std::string (*missing)() = nullptr;
  std::optional<std::string> (*read)(std::string_view value, HeaderReading& reading) = nullptr;
};

std::string expectedLine(std::string_view key) {
  return fill(tr("expected the header line '{1} ...'"), {key});
}

std::string modeProblem() { return tr("the mode is not 'seed N', 'random N' or 'manual'"); }

// The header's lines in the one order the writer writes them (formatHeader).
constexpr std::array<HeaderLine, 16> HEADER_LINES = {{
    {"version", true, [] { return expectedLine("version"); },
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       // The version is kept as text and compared with nothing here, so logs of other versions are
       // not refused by this line.
       reading.header.version = value;
       return std::nullopt;
     }},
    {"cards", true, [] { return expectedLine("cards"); },
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       if (value != "none") reading.header.cardFile = value;
       return std::nullopt;
     }},
    {"set", true, [] { return expectedLine("set"); },
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       LogHeader& header = reading.header;
       if (value != "none") header.setCode = value;
       // The "cards" line comes just before in the table, so both fields are settled here: "none"
       // has left its field empty, any other value has filled it.
       if (header.cardFile.empty() != header.setCode.empty()) {
         return tr("the header names a card file without a set code, or a set code without one");
       }
       return std::nullopt;
     }},
    {"mode", true, modeProblem,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       const auto mode = modeOf(value);
       if (!mode) return modeProblem();
       reading.header.mode = mode->first;
       reading.header.seed = mode->second;
       return std::nullopt;
     }},
    {"game", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       if (!isGameName(value)) {
         return fill(tr("the game's name {1} is not {2} hexadecimal digits"),
                     {tombala::quoted(value), std::to_string(GAME_NAME_DIGITS)});
       }
       reading.header.game = value;
       return std::nullopt;
     }},
    {"lang", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       reading.header.language = languageNamed(value);
       if (!reading.header.language) {
         return fill(tr("the language {1} is not en or tr"), {tombala::quoted(value)});
       }
       return std::nullopt;
     }},
    {"serve", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       std::optional<web::ServeAddress>& serve = reading.header.serve;
       serve = web::parseServeAddress(value);
       // An address that parses but would be formatted differently is refused. The price, prizes
       // and programme below are held to one spelling in the same way.
       if (!serve || web::formatServeAddress(*serve) != value) {
         return fill(tr("the address served {1} is not an address and port written as the "
                        "caller writes it"),
                     {tombala::quoted(value)});
       }
       return std::nullopt;
     }},
    // Read once the cards are loaded, for their count.
    {"play", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       reading.playList = value;
       reading.playLine = reading.lineNumber;
       return std::nullopt;
     }},
    {"price", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       const Result<Kurus> price = parseAmount(value);
       if (!price || amountText(*price) != value) {
         return fill(tr("the price {1} is not an amount written as the caller writes it"),
                     {tombala::quoted(value)});
       }
       reading.header.price = *price;
       return std::nullopt;
     }},
    {"currency", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       const Result<std::string> kept = checkName(value);
       if (!kept || *kept != value) {
         return fill(tr("the currency {1} is not one the caller keeps"), {tombala::quoted(value)});
       }
       reading.header.currency = std::string(value);
       return std::nullopt;
     }},
    {"prizes", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       // Written only for a list other than the default or with money, in English ids.
       const Result<PricedPrizes> list = parsePricedPrizes(value, reading.header.price.has_value());
       const std::vector<PrizeMoney> money = list ? moneyOf(*list) : std::vector<PrizeMoney>{};
       // formatHeader leaves the default list without money out, so finding it here means the line
       // was not written by it. `list` is tested first because the other tests read its value.
       if (!list || formatPricedPrizes(*list) != value ||
           (list->prizes == defaultPrizes() && money.empty())) {
         return fill(tr("the prizes {1} are not a list of prizes other than the default, "
                        "written as the caller writes it"),
                     {tombala::quoted(value)});
       }
       reading.header.prizes = list->prizes;
       reading.header.money = money;
       return std::nullopt;
     }},
    {"programme", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       Programme programme;
       std::size_t from = 0;
       for (int line = 1;; ++line) {
         // For "A;B" the first turn finds ';' at 1 and takes "A", the second starts at 2, finds
         // none and takes the rest, "B". With `end` at npos the length is still far beyond the
         // text, and substr stops at its end. A ';' at the very end gives one more, empty list,
         // since substr may start at the text's size.
         const std::size_t end = value.find(';', from);
         const std::string_view list = value.substr(from, end - from);
         const Result<PricedPrizes> prizes =
             parsePricedPrizes(list, reading.header.price.has_value());
         if (!prizes || formatPricedPrizes(*prizes) != list) {
           return fill(tr("the programme's game {1} {2} is not a list of prizes written as the "
                          "caller writes it"),
                       {std::to_string(line), tombala::quoted(list)});
         }
         // The games are numbered from 1 in the order of the line, the same number the failure
         // above gives.
         programme.push_back({line, *prizes});
         if (end == std::string_view::npos) break;
         from = end + 1;
       }
       reading.header.programme = std::move(programme);
       return std::nullopt;
     }},
    {"claims", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       if (value != "on" && value != "late") {
         return fill(tr("the claims {1} are not 'on' or 'late'"), {tombala::quoted(value)});
       }
       // The line being there at all turns claims on; "late" adds to that and does not replace it.
       reading.header.rules.claims = true;
       reading.header.rules.lateClaims = value == "late";
       return std::nullopt;
     }},
    {"marking", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       // The other marking is the default, which formatRules expresses by writing no line.
       if (value != "self") {
         return fill(tr("the marking {1} is not 'self'"), {tombala::quoted(value)});
       }
       reading.header.rules.marking = Marking::SELF;
       return std::nullopt;
     }},
    {"every", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       const auto seconds = parseWholeNumber(value, MIN_EVERY_SECONDS, MAX_EVERY_SECONDS);
       if (!seconds) {
         return fill(tr("the seconds between calls {1} are not a whole number from {2} to {3}"),
                     {tombala::quoted(value), std::to_string(MIN_EVERY_SECONDS),
                      std::to_string(MAX_EVERY_SECONDS)});
       }
       reading.header.rules.every = static_cast<int>(*seconds);
       return std::nullopt;
     }},
    {"claim-wait", false, nullptr,
     [](std::string_view value, HeaderReading& reading) -> std::optional<std::string> {
       RoomRules& rules = reading.header.rules;
       const auto seconds = parseWholeNumber(value, 0, MAX_EVERY_SECONDS);
       // The rules it asks about were set by lines earlier in the table, which is why "claim-wait"
       // must stay after "claims" and "every". A wait of 0 is accepted, while the default is
       // refused because formatRules does not write it.
       if (!seconds || *seconds == DEFAULT_CLAIM_WAIT_SECONDS || !rules.claims || !rules.every) {
         return fill(tr("the claim wait {1} is not a whole number of seconds from 0 to {2} "
                        "other than the default, in a game of claims with calls on a timer"),
                     {tombala::quoted(value), std::to_string(MAX_EVERY_SECONDS)});
       }
       rules.claimWait = static_cast<int>(*seconds);
       return std::nullopt;
     }},
}};

// What a log's event that decide refused says, as the log's failure.
std::string refusedText(const Refused& refused) {
  switch (refused.reason) {
    case Refusal::BEGINS_BEFORE_OVER:
      return fill(tr("game {1} begins before game {2} is over or abandoned"),
                  {std::to_string(refused.game), std::to_string(refused.current)});
    case Refusal::CANNOT_FOLLOW:
      return fill(tr("game {1} cannot follow game {2} of this night"),
                  {std::to_string(refused.game), std::to_string(refused.current)});
    case Refusal::ABANDONED_OVER:
      return tr("a game that is over is abandoned");
    case Refusal::AFTER_OVER:
      return tr("the log goes on after the game was over");
    case Refusal::CLAIM_WITHOUT_CLAIMS:
      return tr("a claim in a game that does not play by claims");
    case Refusal::CLAIM_NOT_MADE:
      return fill(tr("a claim for call {1}, which is not made yet"),
                  {std::to_string(refused.call)});
    case Refusal::CLAIM_DOES_NOT_HOLD:
      return fill(tr("the claim of card {1} for call {2} does not hold"),
                  {std::to_string(refused.card), std::to_string(refused.call)});
    case Refusal::CALLED_TWICE:
      return fill(tr("{1} is called twice"), {std::to_string(refused.number)});
    // The expected number comes before the logged one: with call 5, expected 12 and number 40 the
    // text is "call 5 of this game is 12, not 40".
    case Refusal::OUT_OF_ORDER:
      return fill(tr("call {1} of this game is {2}, not {3}"),
                  {std::to_string(refused.call), std::to_string(refused.expected),
                   std::to_string(refused.number)});
    case Refusal::UNDO_WITHOUT_CALL:
      return tr("undo with no call to take back");
    case Refusal::NAMED_ALREADY:
      return fill(tr("the naming of cards {1} changes no card's name"),
                  {formatCardList(refused.cards)});
    // A reason without a text above ends the run instead of failing the load, so a new Refusal
    // that a logged event can meet needs a case of its own here.
    default:
      failFast("loadGameLog: decide refused a logged event for a reason of the host's");
  }
}

}  // namespace

Result<LoadedGame> loadGameLog(std::string_view text, const std::string& name,
                               const CardLoader& loadCards) {
  LoadedGame loaded;
  LogHeader& header = loaded.header;
  HeaderReading reading{header};
  // Another name for the counter in `reading`, so that the header's readers and the failures below
  // see the same line number.
  int& lineNumber = reading.lineNumber;
  std::size_t offset = 0;
  // Prints lineNumber as it stands at the moment of the call. Code that finds a fault in an
  // earlier line must set the number back first, as the check of the cards in play does.
  auto fail = [&](const std::string& what) {
    return Failure{printableText(name) + ":" + std::to_string(lineNumber) + ": " + what};
  };
  // The next line of the header, or nothing at the end of the text.
  std::string_view line;
  auto nextLine = [&]() -> std::optional<std::string> {
    ++lineNumber;
    const std::size_t end = text.find('\n', offset);
    // At the text's exact end the last line was whole and the next is missing; otherwise some
    // bytes are left over without a newline.
    if (end == std::string_view::npos) {
      return offset == text.size() ? tr("the header ends early; this is not a whole game log")
                                   : tr("the header line is cut off");
    }
    line = text.substr(offset, end - offset);
    offset = end + 1;
    return std::nullopt;
  };

  // The header: the title, then the lines of HEADER_LINES in their order, each required one
  // present, then "calls".
  if (auto problem = nextLine()) return fail(*problem);
  if (line != TITLE) return fail(tr("not a tombala-call game log"));
  if (auto problem = nextLine()) return fail(*problem);
  // `line` moves on only when an entry has used it. An absent optional line leaves it in place for
  // the next entry, so a header that goes from "mode" straight to "calls" passes the 12 optional
  // entries untouched. A key given twice is not matched the second time and fails the test for
  // "calls".
  for (const HeaderLine& entry : HEADER_LINES) {
    const auto value = valueOf(line, entry.key);
    if (!value) {
      if (entry.required) return fail(entry.missing());
      continue;
    }
    if (auto problem = entry.read(*value, reading)) return fail(*problem);
    if (auto problem = nextLine()) return fail(*problem);
  }
  if (line != EVENTS_START) return fail(tr("expected the line 'calls' that ends the header"));
  const int callsLine = lineNumber;

  // The loader gets the header without inPlay, which cannot be read until the number of cards is
  // known. Its error is passed on as it is, without a line of the log, because it is not about
  // one.
  Result<CardSet> cards = loadCards(header);
  if (!cards) return Failure{cards.error()};
  const int cardCount = cards->size();
  if (reading.playList) {
    lineNumber = reading.playLine;
    header.inPlay = cardsOf(*reading.playList, cardCount);
    if (!header.inPlay) {
      return fail(fill(tr("the cards in play {1} are not a list of cards of the file, written as "
                          "the caller writes it"),
                       {tombala::quoted(*reading.playList)}));
    }
    // The events follow the "calls" line, so their numbers must be counted from there.
    lineNumber = callsLine;
  }

  // The replay, a fold over the events: each line is a command "this happened" that the
  // night's rules admit (decide) before it is applied (apply), openings and "abandoned"
  // among them.
  Night night = startNight(std::move(*cards), header);
  bool abandoning = false;  // the line before was "abandoned"
  // The line to name in `dropped` should the log end before the next opening.
  int abandonedAt = 0;
  // The header is whole by now, so a log without a single whole event is good up to here.
  loaded.goodLength = offset;
  while (offset < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', offset);
    // The last line counts only with its newline, even when it reads as an event: "call 4" may be
    // the start of "call 42". It is reported and not treated as damage, and goodLength stays
    // before it.
    if (end == std::string_view::npos) {
      loaded.dropped = fill(tr("line {1} {2} was cut off"),
                            {std::to_string(lineNumber), lineNote(text.substr(offset))});
      break;
    }
    line = text.substr(offset, end - offset);
    std::optional<NightEvent> event;
    // Tried first because an opening is the one line that may follow "abandoned"; the next branch
    // refuses anything else there.
    if (std::optional<GameOpening> opening = openingOf(line)) {
      event = NightEvent::opened(std::move(*opening), abandoning);
    } else if (abandoning) {
      return fail(tr("'abandoned' is not followed by the next game's line"));
    } else if (line == ABANDONED) {
      // "abandoned" makes no event of its own, so decide is asked about it separately. What it
      // does to the night comes with the opening, which carries the flag.
      if (const Decision decision = decide(night, LoggedAbandon{}); decision.refused) {
        return fail(refusedText(*decision.refused));
      }
      abandoning = true;
      abandonedAt = lineNumber;
      // `offset` moves on but goodLength does not. If the log ends before the opening is whole,
      // the good part stops before "abandoned" as well.
      offset = end + 1;
      continue;
    } else if (std::optional<LogEvent> logged = parseEvent(line, cardCount)) {
      event = NightEvent::of(std::move(*logged));
    } else {
      return fail(fill(tr("damaged line {1}; the log cannot be trusted"), {lineNote(line)}));
    }
    // Asked while the night is still in its state before the event. A refusal fails the whole
    // load, since a whole line that breaks the rules is no cut-off write.
    const Decision decision = decide(night, Logged{*event});
    if (decision.refused) return fail(refusedText(*decision.refused));
    if (event->kind() == EventKind::OPENING) {
      // Must come before apply, while the night still holds the game that is ending: its opening,
      // prizes, calls and paying cards are taken from there, and the opening about to be applied
      // begins another.
      loaded.earlier.push_back({night.opening, std::move(loaded.events), abandoning,
                                night.game.prizes(), night.game.calls(),
                                night.paying.value_or(std::vector<int>{})});
      // A vector that was moved from may hold anything, so it is emptied before the next game's
      // events go in.
      loaded.events.clear();
      abandoning = false;
    } else {
      loaded.events.push_back(event->event);
    }
    apply(night, *event);
    offset = end + 1;
    loaded.goodLength = offset;
  }
  // This also replaces the message of a cut-off opening after "abandoned", so the line named is
  // the first of those lost.
  if (abandoning) {
    // "abandoned" and its opening are written together: without the opening, the write was cut.
    loaded.dropped =
        fill(tr("line {1} {2} was cut off"), {std::to_string(abandonedAt), lineNote(ABANDONED)});
  }
  loaded.opening = night.opening;
  loaded.names = std::move(night.names);
  loaded.paying = std::move(night.paying);
  loaded.game = std::move(night.game);
  return loaded;
}

std::vector<NightEvent> nightEvents(const LoadedGame& loaded) {
  std::vector<NightEvent> events;
  for (std::size_t at = 0; at < loaded.earlier.size(); ++at) {
    const PlayedGame& played = loaded.earlier[at];
    for (const LogEvent& event : played.events) events.push_back(NightEvent::of(event));
    // What follows an earlier game is the opening of the next earlier one or, after the last, that
    // of the current game. With two earlier games the order is: events of game 1, opening 2,
    // events of game 2, opening 3, events of game 3. No opening is given for game 1, as startNight
    // makes it. The abandoned flag belongs to the game before the opening that carries it.
    const GameOpening& next =
        at + 1 < loaded.earlier.size() ? loaded.earlier[at + 1].opening : loaded.opening;
    events.push_back(NightEvent::opened(next, played.abandoned));
  }
  for (const LogEvent& event : loaded.events) events.push_back(NightEvent::of(event));
  return events;
}

// Gives the night before its first event, with game 1 open. header.inPlay must already be filled
// in, so loadGameLog calls this after checking the list of cards in play.
Night startNight(CardSet cards, const LogHeader& header) {
  Night night{startGame(std::move(cards), header.inPlay, header.prizes, header.rules),
              firstOpening(header)};
  night.price = header.price;
  return night;
}

void replayNight(Night& night, std::span<const NightEvent> events,
                 const std::function<void(const Night&, const EventChange&)>& each) {
  for (const NightEvent& event : events) {
    // decide is not asked here, so the events must be ones already admitted, such as those
    // nightEvents gives for a loaded log. `each` may be empty, and otherwise sees the night after
    // the event.
    const EventChange change = apply(night, event);
    if (each) each(night, change);
  }
}

Result<GameLogWriter> GameLogWriter::create(const std::string& path, const LogHeader& header) {
  // O_EXCL makes this fail when the file exists, so an earlier log is not written over. O_APPEND
  // sends each write to the end of the file, wherever that is at the time.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    return Failure{fill(tr("cannot create the game log {1}: "), {tombala::quoted(path)}) +
                   systemReason(errno)};
  }
  // The writer owns the descriptor from here on, so the returns below close it and with it let go
  // of the lock.
  GameLogWriter writer(fd, path);
  // Another process can open and lock the new file between the two calls. LOCK_NB then refuses
  // instead of waiting, and the file is left in place because the other one is using it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return Failure{fill(tr("the game log {1} was taken by another tombala-call as it was made"),
                        {tombala::quoted(path)})};
  }
  if (Result<Done> written = writer.writeAll(formatHeader(header)); !written) {
    // The file is this writer's own (made here, and locked): a game that never began leaves
    // no log behind, so that the same --log works again.
    ::unlink(path.c_str());
    return Failure{written.error()};
  }
  // The new name itself survives a power cut only once its folder is synced.
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path; its folder is the current one.
  if (folder.empty()) folder = ".";
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced does not fail the creation, as the log itself is
  // already written and synced.
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return writer;
}

Result<OpenedLog> GameLogWriter::open(const std::string& path) {
  // Non-blocking, so that a FIFO is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return Failure{errno == EISDIR
                       ? fill(tr("{1} is a folder, not a game log"), {tombala::quoted(path)})
                       : fill(tr("cannot open the game log {1}: "), {tombala::quoted(path)}) +
                             systemReason(errno)};
  }
  OpenedLog opened{GameLogWriter(fd, path), {}};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return Failure{
        fill(tr("{1} is not a regular file, so not a game log"), {tombala::quoted(path)})};
  }
  // Taken before the text is read, so that another tombala-call holding to the same lock cannot
  // add lines between this reading and the writes that follow.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return Failure{errno == EWOULDBLOCK
                       ? fill(tr("the game log {1} is in use by another tombala-call; end that one "
                                 "first (quit or Ctrl-C)"),
                              {tombala::quoted(path)})
                       : fill(tr("cannot lock the game log {1}: "), {tombala::quoted(path)}) +
                             systemReason(errno)};
  }
  ::fcntl(fd, F_SETFL, O_APPEND);
  std::string& text = opened.text;
  // The one byte beyond the limit is what shows a file that is too big: once it is filled, `done`
  // exceeds MAX_LOG_BYTES, and the rest need not be read.
  text.assign(MAX_LOG_BYTES + 1, '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    // A read may give fewer bytes than asked for, so the loop goes on until it gives 0, the end of
    // the file, or the buffer is full.
    const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return Failure{fill(tr("cannot read the game log {1}: "), {tombala::quoted(path)}) +
                     systemReason(errno)};
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  text.resize(done);
  if (done > MAX_LOG_BYTES) {
    return Failure{fill(tr("{1} is too big to be a game log"), {tombala::quoted(path)})};
  }
  return opened;
}

// The other writer is left with -1, so its destructor does not close the descriptor that now
// belongs here.
GameLogWriter::GameLogWriter(GameLogWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

GameLogWriter& GameLogWriter::operator=(GameLogWriter&& other) noexcept {
  // Without this test, assigning a writer to itself would close the descriptor it goes on to use.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

GameLogWriter::~GameLogWriter() {
  if (fd_ >= 0) ::close(fd_);
}

Result<Done> GameLogWriter::cutTo(std::size_t length) {
  // The descriptor is in append mode, so the next write lands at the new end without a seek. The
  // sync comes after the cut, so that success means the shorter length was synced too.
  if (::ftruncate(fd_, static_cast<off_t>(length)) != 0 || ::fsync(fd_) != 0) {
    return Failure{
        fill(tr("cannot cut the damaged line from the game log {1}: "), {tombala::quoted(path_)}) +
        systemReason(errno)};
  }
  return Done{};
}

Result<Done> GameLogWriter::write(const LogEvent& event) { return writeAll(formatEvent(event)); }

Result<Done> GameLogWriter::write(std::span<const LogEvent> events) {
  // The lines are gathered and written as one text, so that a failure takes all of them back and
  // not just the last.
  std::string text;
  for (const LogEvent& event : events) text += formatEvent(event);
  if (text.empty()) return Done{};
  return writeCutBack(text);
}

Result<Done> GameLogWriter::write(std::span<const NightEvent> events) {
  std::string text;
  for (const NightEvent& event : events) text += formatEvent(event);
  if (text.empty()) return Done{};
  return writeCutBack(text);
}

Result<Done> GameLogWriter::writeNamings(std::span<const std::string> names) {
  std::size_t size = 0;
  for (const std::string& name : names) size += name.size();
  // Held in one buffer written once: for names of a few letters, a line a card with its
  // number and "name " takes less than 16 bytes more than the name.
  std::string text;
  text.reserve(size + names.size() * 16);
  std::vector<int> run;  // the cards of the naming being read, all of names[run.front()]
  // Goes one step past the last card, where `more` is false, so that the last run is written too.
  // For the names "A", "A", "", "B", cards 0 and 1 make a run, card 2 ends it, card 3 starts
  // another and step 4 writes that one.
  for (std::size_t card = 0; card <= names.size(); ++card) {
    // The bound is tested before the name is read, which the extra step past the end relies on. A
    // card without a name ends a run and starts none.
    const bool more = card < names.size() && !names[card].empty();
    if (more && !run.empty() && names[card] == names[static_cast<std::size_t>(run.front())]) {
      run.push_back(static_cast<int>(card));
      continue;
    }
    // Reached when the run cannot grow: at another name, at no name or past the end. The run must
    // be written before it is cleared, since its first card is how its name is found.
    if (!run.empty()) appendNaming(text, run, names[static_cast<std::size_t>(run.front())]);
    run.clear();
    if (more) run.push_back(static_cast<int>(card));
  }
  if (text.empty()) return Done{};
  return writeCutBack(text);
}

Result<Done> GameLogWriter::writeOpening(const GameOpening& opening, bool abandoning) {
  return writeCutBack(formatOpening(opening, abandoning));
}

Result<Done> GameLogWriter::writeCutBack(const std::string& text) {
  struct stat status {};
  // The size before the write is where a failed one is cut back to. If it could not be read
  // nothing is cut, because st_size would still be 0 and the cut would empty the log.
  const bool sized = ::fstat(fd_, &status) == 0;
  Result<Done> written = writeAll(text);
  // Whatever part of the lines went out is taken back, so that the log still ends with the
  // lines before and later lines do not run on from a cut one.
  if (!written && sized && ::ftruncate(fd_, status.st_size) == 0) ::fsync(fd_);
  // The caller gets the write's own failure, whatever came of the cut. A failed sync counts as a
  // failed write as well, so lines that went out whole are then taken back too.
  return written;
}

Result<Done> GameLogWriter::writeAll(const std::string& text) {
  // writeEverything gives back the error's number, or 0 when all was written, so errno is not
  // looked at here as it is after fsync.
  if (const int failure = writeEverything(fd_, text); failure != 0) {
    return Failure{fill(tr("cannot write the game log {1}: "), {tombala::quoted(path_)}) +
                   systemReason(failure)};
  }
  // Done is returned only after the sync, so a caller told of success need not fear losing the
  // lines still held in the system's cache.
  if (::fsync(fd_) != 0) {
    return Failure{fill(tr("cannot sync the game log {1}: "), {tombala::quoted(path_)}) +
                   systemReason(errno)};
  }
  return Done{};
}

}  // namespace tombala::call
