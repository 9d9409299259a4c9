// The one main() of the programs with a command line: their body run under the same guards,
// so that every program ends the same way whatever its body does.
#pragma once

namespace tombala {

// What a program's body reads and returns: main's arguments, and the status.
using ProgramBody = int (*)(int argc, char** argv);

struct ProgramGuards {
  // Standard output through watchStandardOutput (output_file.h), its flush and its first
  // failed write checked at the end (endWithStandardOutput); off for a program that writes
  // its screen itself.
  bool checkStandardOutput = true;
  // SIGPIPE ignored as well: a reader that goes away is a write error with its reason rather
  // than the end of the process.
  bool ignoreBrokenPipe = false;
};

// The whole of a program's main(): ignores SIGXFSZ (and SIGPIPE where asked), runs `body` and
// returns its status. An exception out of the body (memory running out: every input fault is
// reported where it is found) writes "Error: unexpected failure: ..." in the language set up
// to standard error and gives status 1. Before all of it, holds descriptors 0, 1 and 2 open
// (holdStandardDescriptors, standard_descriptors.h).
int runProgram(int argc, char** argv, ProgramBody body, ProgramGuards guards = {});

}  // namespace tombala
