// The one way the programs report a run that cannot do its job: "Error: " in the language set
// up, the message, a newline; and for a mistake on the command line, the hint to --help. Beside
// it the one way they tell what a run does on that the user may not expect: "Note: ".
#pragma once

#include <iostream>
#include <string>
#include <string_view>

namespace tombala {

// "Error: <message>" and a newline, "Error: " in the language set up (tr(): English in a
// program that sets no messages up). For a report written later, where building it then
// would not be safe (a signal handler's).
std::string errorLine(std::string_view message);

// "cannot write standard output: <reason>", the reason systemReason(error) gives for the errno
// value `error`: the message of a run whose standard output took not all it was given.
std::string standardOutputFailure(int error);

// Writes errorLine(message) to `err` and flushes it (std::cerr flushes std::cout first, so
// what the run printed comes before its end); returns 1, the status of a failed run.
int reportFailure(std::string_view message, std::ostream& err = std::cerr);

// Writes errorLine(message) and "Run '<program> --help' for the options." to std::cerr;
// returns 2, the status of a mistake on the command line.
int reportMistake(std::string_view program, std::string_view message);

// "Note: <message>" and a newline, "Note: " in the language set up (tr(), as errorLine).
std::string noteLine(std::string_view message);

// Writes noteLine(message) to `err` and flushes it: for what a run that goes on does that the
// user may not expect (a voice it cannot speak with, a line of a log it drops, a file it makes).
void reportNote(std::string_view message, std::ostream& err = std::cerr);

}  // namespace tombala
