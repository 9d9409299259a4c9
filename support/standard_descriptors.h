// Descriptors 0, 1 and 2 held open for the whole run, so that no file the program opens takes
// the number of a standard stream it was started without.
#pragma once

namespace tombala {

// Opens each of descriptors 0, 1 and 2 that is closed onto /dev/null, in the access mode that
// its stream does not use (0 for writing only, 1 and 2 for reading only): a log, a card file
// or a socket opened later can then never become a standard stream, and every read of a
// standard input and every write of a standard output or error that was closed still fails
// with EBADF ("Bad file descriptor"), as it did on the closed descriptor. Every program calls
// it first (runProgram does), before anything else opens a file. When /dev/null cannot be
// opened in a closed one's place, writes "Error: cannot open /dev/null for a closed standard
// descriptor: <reason>" to standard error (where that is open) and ends the process with
// status 1. A second call does nothing.
void holdStandardDescriptors();

// Whether `fd` is one of 0, 1 and 2 and was closed when holdStandardDescriptors() ran; false
// before it ran.
[[nodiscard]] bool closedAtStart(int fd);

}  // namespace tombala
