// The signals that end a game: Ctrl-C, SIGTERM and SIGHUP are caught and noted, so that the
// session ends the game in order (terminal restored, log synced, resume hint shown).
#pragma once

namespace tombala::call {

// Catches SIGINT, SIGTERM and SIGHUP from now on: each is noted and interrupts a waiting read
// (no SA_RESTART). Any later one that comes overrides nothing: the first is kept.
void catchStopSignals();

// The first stop signal caught, or 0.
int stopSignal();

// Ends the process by `signal` as if it had not been caught (status 128 + n in a shell); for
// SIGINT, which is how a host ends a game at the prompt, status 0 instead.
[[noreturn]] void endBySignal(int signal);

}  // namespace tombala::call
