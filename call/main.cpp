// tombala-call: the command line, read into a request for one of the caller's three modes.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

#include "caller.h"
#include "command_line.h"
#include "language.h"
#include "messages.h"
#include "program_main.h"
#include "wording.h"

namespace {

using namespace tombala::call;
using tombala::fill;
using tombala::tr;

int runCommandLine(int argc, char** argv) {
  tombala::setUpMessagesForArguments(argc, argv);
  CLI::App app{tr("Calls the 90 numbers of a Tombala game and checks the cards in play of CARDS.")};
  CallRequest request;
  std::string seed;
  std::string play;
  std::string serve;
  std::string language;
  app.add_option("CARDS", request.cards,
                 tr("card file written by tombala; every call is checked on its cards in play"))
      ->type_name("");
  auto* seedOption =
      app.add_option("--seed", seed, tr("play the fixed order of seed N (0 to 2^64-1)"))
          ->type_name("N");
  auto* manualOption =
      app.add_flag("--manual", request.manual, tr("type each number as it is drawn from a bag"));
  auto* logOption = app.add_option("--log", request.log,
                                   tr("game log to create (default tombala-game-DATE-TIME.log)"))
                        ->type_name("FILE");
  auto* resumeOption =
      app.add_option("--resume", request.resume, tr("go on with the game saved in this log"))
          ->type_name("LOG");
  auto* numbersOption = app.add_option("--numbers", request.numbers,
                                       tr("print the prizes that these calls give, and exit"))
                            ->type_name("N,N,...");
  auto* playOption =
      app.add_option("--play", play,
                     tr("the cards in play by their numbers in the file, as 1-20,25 (default all)"))
          ->type_name("LIST");
  auto* serveOption =
      app.add_option("--serve", serve,
                     tr("serve the board and each player's card to browsers (ADDR 127.0.0.1 "
                        "by default, 0.0.0.0 for phones)"))
          ->type_name("[ADDR:]PORT");
  auto* languageOption =
      app.add_option("--lang", language,
                     tr("the language of the messages: en or tr (default from LANGUAGE, LC_ALL, "
                        "LC_MESSAGES, LANG)"))
          ->type_name("en|tr");
  seedOption->excludes(manualOption);
  resumeOption->excludes(seedOption)
      ->excludes(manualOption)
      ->excludes(logOption)
      ->excludes(playOption);
  numbersOption->excludes(seedOption)
      ->excludes(manualOption)
      ->excludes(logOption)
      ->excludes(resumeOption)
      ->excludes(serveOption);
  app.set_version_flag("--version", std::string("tombala-call ") + TOMBALA_VERSION);
  tombala::translateHelp(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);
    return commandLineMistake(tombala::parseMistake(error, app));
  }
  for (const CLI::Option* option : {seedOption, logOption, resumeOption, numbersOption, playOption,
                                    serveOption, languageOption}) {
    if (option->count() > 0 && option->as<std::string>().empty()) {
      return commandLineMistake(fill(tr("{1} needs a value"), {option->get_name()}));
    }
  }
  // A language that --lang names is set up already (languageOfArguments); any other is refused.
  if (languageOption->count() > 0 && !tombala::languageNamed(language)) {
    return commandLineMistake(fill(tr("--lang: {1} is not a language of the program: en or tr"),
                                   {tombala::quoted(language)}));
  }
  if (playOption->count() > 0) request.play = play;
  if (serveOption->count() > 0) {
    request.serve = tombala::web::parseServeAddress(serve);
    if (!request.serve) {
      return commandLineMistake(fill(tr("--serve: {1} is not a port from 1 to 65535, or an "
                                        "address and port as 0.0.0.0:8090 or [::]:8090"),
                                     {tombala::quoted(serve)}));
    }
  }
  if (seedOption->count() > 0) {
    request.seed = tombala::parseWholeNumber(seed, 0, std::numeric_limits<std::uint64_t>::max(),
                                             tombala::LeadingZeros::ALLOWED);
    if (!request.seed) {
      return commandLineMistake(fill(tr("--seed: {1} is not a whole number from 0 to "
                                        "18446744073709551615"),
                                     {tombala::quoted(seed)}));
    }
  }
  if (numbersOption->count() > 0) {
    if (request.cards.empty()) {
      return commandLineMistake(tr("--numbers needs a card file to check the numbers against"));
    }
    return checkNumbers(request);
  }
  if (resumeOption->count() > 0) return resumeGame(request);
  return newGame(request);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output is a write error with its reason, not the end of a game.
  return tombala::runProgram(argc, argv, runCommandLine,
                             {.checkStandardOutput = false, .ignoreBrokenPipe = true});
}
