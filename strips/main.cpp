// tombala-strips: the command line that writes strips of six cards holding 1 to 90 once each.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <limits>
#include <string>

#include "make_strips.h"
#include "program_main.h"
#include "wording.h"

namespace {

// The refusal of `text` given for `name`, which takes a whole number from 0 to `highest`.
CLI::ValidationError notAWholeNumber(const std::string& name, std::uint64_t highest,
                                     const std::string& text) {
  return CLI::ValidationError(name, "must be a whole number from 0 to " + std::to_string(highest) +
                                        ", not " + tombala::quoted(text));
}

int runCommandLine(int argc, char** argv) {
  tombala::strips::StripsRequest request;
  CLI::App app(
      "Writes strips of six Tombala cards that between them hold every number from 1 to 90 "
      "once, every strip equally likely, in the card file format of tombala.",
      "tombala-strips");
  app.set_version_flag("--version", "tombala-strips " TOMBALA_VERSION);
  std::string strips;
  app.add_option("STRIPS", strips,
                 "How many strips to write, 0 to " + std::to_string(tombala::strips::MOST_STRIPS) +
                     " (six cards each)")
      ->required();
  std::string seed;
  app.add_option("--seed", seed,
                 "Draw from std::mt19937_64 seeded with N (0 to 18446744073709551615): the same "
                 "file every time (default: std::random_device)")
      ->option_text("N");
  app.add_option("-o,--output", request.output,
                 "The card file (default: standard output, as for -)")
      ->option_text("FILE");

  try {
    app.parse(argc, argv);
    const auto count = tombala::parseWholeNumber(strips, 0, tombala::strips::MOST_STRIPS);
    if (!count) throw notAWholeNumber("STRIPS", tombala::strips::MOST_STRIPS, strips);
    request.strips = *count;
    if (app.count("--seed") > 0) {
      constexpr std::uint64_t HIGHEST_SEED = std::numeric_limits<std::uint64_t>::max();
      request.seed = tombala::parseWholeNumber(seed, 0, HIGHEST_SEED);
      if (!request.seed) throw notAWholeNumber("--seed", HIGHEST_SEED, seed);
    }
    if (request.output.empty()) throw CLI::ValidationError("--output", "needs a file name");
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    std::cerr << "Error: " << error.what() << "\n"
              << "Run 'tombala-strips --help' for the options." << std::endl;
    return 2;
  }
  return tombala::strips::makeStrips(request, STDOUT_FILENO, std::cerr);
}

}  // namespace

int main(int argc, char** argv) { return tombala::runProgram(argc, argv, runCommandLine); }
