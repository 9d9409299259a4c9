// The guards around a program's body: the signals of writing, standard output, the last catch.
#include "program_main.h"

#include <csignal>
#include <exception>
#include <string>

#include "error_report.h"
#include "messages.h"
#include "output_file.h"
#include "standard_descriptors.h"

namespace tombala {

int runProgram(int argc, char** argv, ProgramBody body, ProgramGuards guards) {
  holdStandardDescriptors();
  ignoreFileSizeSignal();
  if (guards.ignoreBrokenPipe) std::signal(SIGPIPE, SIG_IGN);
  if (guards.checkStandardOutput) watchStandardOutput();
  try {
    const int status = body(argc, argv);
    return guards.checkStandardOutput ? endWithStandardOutput(status) : status;
  } catch (const std::exception& error) {
    return reportFailure(tr("unexpected failure: ") + std::string(error.what()));
  } catch (...) {
    return reportFailure(tr("unexpected failure: ") + std::string(tr("an unknown failure")));
  }
}

}  // namespace tombala
