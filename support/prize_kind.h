// The three prizes of a game, in the order they fall: shared by the caller, which gives them,
// and the room's screens and voice, which show and announce them.
#pragma once

namespace tombala {

// Each numbered by its place: 1 the first çinko (one full row), 2 the second (two), 3 Tombala.
enum class PrizeKind { FIRST_CINKO = 1, SECOND_CINKO = 2, TOMBALA = 3 };

}  // namespace tombala
