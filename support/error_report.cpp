// "Error: ", "Note: " and the hint to --help, in the language set up.
#include "error_report.h"

#include "messages.h"
#include "wording.h"

namespace tombala {

std::string errorLine(std::string_view message) {
  std::string line = tr("Error: ");
  line += message;
  line += '\n';
  return line;
}

std::string standardOutputFailure(int error) {
  return tr("cannot write standard output: ") + systemReason(error);
}

int reportFailure(std::string_view message, std::ostream& err) {
  err << errorLine(message) << std::flush;
  return 1;
}

std::string noteLine(std::string_view message) {
  // TRANSLATORS: before a line on what the program does that the user may not expect.
  std::string line = tr("Note: ");
  line += message;
  line += '\n';
  return line;
}

void reportNote(std::string_view message, std::ostream& err) {
  err << noteLine(message) << std::flush;
}

int reportMistake(std::string_view program, std::string_view message) {
  // TRANSLATORS: {1} is the program's name, as tombala-call.
  std::cerr << errorLine(message) << fill(tr("Run '{1} --help' for the options."), {program})
            << std::endl;
  return 2;
}

}  // namespace tombala
