// The three prizes of a game, in the order they fall: shared by the caller, which gives them,
// and the room's screens and voice, which show and announce them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tombala {

// Each numbered by its place: 1 the first çinko (one full row), 2 the second (two), 3 Tombala.
enum class PrizeKind { FIRST_CINKO = 1, SECOND_CINKO = 2, TOMBALA = 3 };

// The prize's name as every text writes it, in the language set up (messages.h): "First
// çinko", "Second çinko", "Tombala"; in Turkish "Birinci çinko", ... A value outside the
// three is a bug (failFast).
const char* writtenPrizeName(PrizeKind kind);

// The id of a kind as the log and the event stream spell it: "first-cinko", "second-cinko",
// "tombala".
const char* prizeId(PrizeKind kind);

// The prizes of a game in the order they are shown; a kind may stand more than once.
using PrizeList = std::vector<PrizeKind>;

// The prizes of a game that names none: first çinko, second çinko, Tombala.
PrizeList defaultPrizes();

// The list that `text` names: ids separated by commas, in the order given. Nothing for an
// empty list or a name that is no kind's.
std::optional<PrizeList> parsePrizeList(std::string_view text);

// The ids of `prizes` joined by commas, as parsePrizeList reads them back.
std::string formatPrizeList(const PrizeList& prizes);

}  // namespace tombala
