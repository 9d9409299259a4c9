// The single exit path for broken invariants: a bad index or size or a breached precondition
// is a bug in the caller, never bad user input, so the process reports it and ends at once.
#pragma once

#include <string_view>

namespace tombala {

// Writes `message` and a newline to standard error, flushes it and ends the process
// with status 1 through `std::exit`. Nothing is unwound and no exception is thrown.
[[noreturn]] void failFast(std::string_view message);

// Ends the process through failFast with `message` unless `condition` holds: the check of a
// documented precondition, whose breach is a bug in the caller, as GSL's `Expects`.
// Costs one test of `condition` when it holds, so it may sit on a hot path.
inline void expects(bool condition, std::string_view message) {
  if (!condition) failFast(message);
}

// Writes "Illegal <container> index: <index> max index = <count - 1>" as failFast does.
// `container` is the word that names the kind of index ("vector", "matrix").
[[noreturn]] void failIndex(std::string_view container, int index, int count);

}  // namespace tombala
