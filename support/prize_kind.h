// The three prizes of a game, in the order they fall: shared by the caller, which gives them,
// and the room's screens and voice, which show and announce them.
#pragma once

namespace tombala {

// Each numbered by its place: 1 the first çinko (one full row), 2 the second (two), 3 Tombala.
enum class PrizeKind { FIRST_CINKO = 1, SECOND_CINKO = 2, TOMBALA = 3 };

// The prize's name as every text writes it, in the language set up (messages.h): "First
// çinko", "Second çinko", "Tombala"; in Turkish "Birinci çinko", ... A value outside the
// three is a bug (failFast).
const char* writtenPrizeName(PrizeKind kind);

}  // namespace tombala
