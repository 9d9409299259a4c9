// The prizes a game can be played for, each a rule over a card and the numbers called: their
// ids, their names and the lists a host chooses, shared by the caller, which gives them, and
// the room's screens and voice, which show and announce them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tombala {

// The kinds, each met by a card when every number it names is called:
// FIRST_CINKO one full row, SECOND_CINKO two full rows, TOMBALA all three; EARLY_FIVE any five
// of the card's fifteen numbers; CORNERS the first and the last number of the top row and of
// the bottom row; TOP_ROW, MIDDLE_ROW, BOTTOM_ROW that row full.
enum class PrizeKind {
  FIRST_CINKO = 1,
  SECOND_CINKO,
  TOMBALA,
  EARLY_FIVE,
  CORNERS,
  TOP_ROW,
  MIDDLE_ROW,
  BOTTOM_ROW
};

// Every kind, in the order --help and the errors list them.
inline constexpr std::array ALL_PRIZE_KINDS{
    PrizeKind::FIRST_CINKO, PrizeKind::SECOND_CINKO, PrizeKind::TOMBALA,    PrizeKind::EARLY_FIVE,
    PrizeKind::CORNERS,     PrizeKind::TOP_ROW,      PrizeKind::MIDDLE_ROW, PrizeKind::BOTTOM_ROW};

// The kind's name at the head of a line, in the language set up (messages.h): "First çinko",
// "Second çinko", "Tombala", "Early five", "Corners", "Top row", ...; in Turkish "Birinci
// çinko", ... A value outside the kinds is a bug (failFast), as in every function here.
const char* writtenPrizeName(PrizeKind kind);
// The kind's name inside a sentence: "first çinko", ..., "Tombala", "early five", "corners".
const char* prizeNameInText(PrizeKind kind);

// The id of a kind as the log, the event stream and --prizes spell it: "first-cinko",
// "second-cinko", "tombala", "early-five", "corners", "top-row", "middle-row", "bottom-row".
const char* prizeId(PrizeKind kind);
// Its Turkish name for --prizes: "birinci-çinko", "ikinci-çinko", "tombala", "ilk-beş",
// "köşeler", "üst-sıra", "orta-sıra", "alt-sıra".
const char* turkishPrizeId(PrizeKind kind);

// The prizes of a game in the order they are shown; a kind may stand more than once, the
// second of a kind going to the next cards that meet its rule after the first has fallen.
using PrizeList = std::vector<PrizeKind>;

// The prizes of a game that names none: first çinko, second çinko, Tombala.
PrizeList defaultPrizes();

// The list that `text` names, in the order given: names separated by commas (spaces around
// a name are ignored), each the kind's id or its Turkish name, the Turkish letters typed or
// not (ç, ğ, ı, ö, ş, ü as c, g, i, o, s, u), in any case (I and ı, İ and i each read as i).
// Nothing for an empty list, an empty name or a name that is no kind's.
std::optional<PrizeList> parsePrizeList(std::string_view text);

// The ids of `prizes` joined by commas, as parsePrizeList reads them back.
std::string formatPrizeList(const PrizeList& prizes);

// Every kind as --prizes takes it, for help and errors: "first-cinko (birinci-çinko),
// second-cinko (ikinci-çinko), ...".
std::string prizeKindsText();

// Which prize of its kind place `place` of `prizes` is: 1 for the first of its kind, 2 for
// the second... Precondition: 1 <= place <= prizes.size() (a bug otherwise).
int prizeOrdinal(const PrizeList& prizes, int place);

// The name of the prize of kind `kind` that is the `ordinal`-th of its kind (ordinal >= 1,
// a bug otherwise): at the head of a line "Tombala", "Second Tombala", "Third Tombala",
// "Tombala number 4"; inside a sentence "Tombala", "second Tombala", ...
std::string prizeTitle(PrizeKind kind, int ordinal = 1);
std::string prizeTitleInText(PrizeKind kind, int ordinal = 1);

}  // namespace tombala
