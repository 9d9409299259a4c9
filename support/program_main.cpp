// The guards around a program's body: the signals of writing, standard output, the last catch.
#include "program_main.h"

#include <csignal>
#include <exception>
#include <iostream>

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
    std::cerr << tr("Error: ") << tr("unexpected failure: ") << error.what() << std::endl;
  } catch (...) {
    std::cerr << tr("Error: ") << tr("unexpected failure: ") << tr("an unknown failure")
              << std::endl;
  }
  return 1;
}

}  // namespace tombala
