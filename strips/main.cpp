// tombala-strips: the command line that writes strips of six cards holding 1 to 90 once each.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "command_line.h"
#include "make_strips.h"
#include "program_main.h"

namespace {

// Binds the options to the fields of one StripsRequest, parses, then lets makeStrips do the work;
// its 0 or 1 is the result. The request is declared before the app because the options keep
// references to its fields.
int runCommandLine(int argc, char** argv) {
  tombala::strips::StripsRequest request;
  CLI::App app(
      "Writes strips of six Tombala cards that between them hold every number from 1 to 90 "
      "once, every strip equally likely, in the card file format of tombala.",
      "tombala-strips");
  app.set_version_flag("--version", "tombala-strips " TOMBALA_VERSION);
  // The upper bound is the one makeStrips insists on: INT_MAX / 6, which is 357913941 strips.
  app.add_option("STRIPS", request.strips,
                 "How many strips to write, 0 to " + std::to_string(tombala::strips::MOST_STRIPS) +
                     " (six cards each)")
      ->transform(tombala::wholeNumber(0, tombala::strips::MOST_STRIPS))
      ->type_name("TEXT")
      ->required();
  // Without this option the seed stays empty, and that emptiness is what makes writeStrips call
  // engineFromDevice().
  tombala::needsValue(
      app.add_option("--seed", request.seed,
                     "Draw from std::mt19937_64 seeded with N (0 to 18446744073709551615): the "
                     "same file every time (default: std::random_device)")
          ->transform(tombala::seedNumber()))
      ->option_text("N");
  tombala::needsValue(app.add_option("-o,--output", request.output,
                                     "The card file (default: standard output, as for -)"))
      ->option_text("FILE");

  // The test is whether a status is present, not its value, so a status of 0 also ends the run
  // here.
  if (const std::optional<int> ended =
          tombala::parseCommandLine(app, argc, argv, "tombala-strips")) {
    return *ended;
  }
  return tombala::strips::makeStrips(request, STDOUT_FILENO, std::cerr);
}

}  // namespace

int main(int argc, char** argv) { return tombala::runProgram(argc, argv, runCommandLine); }
