// tombala-sheet: the command line that turns a card file into a print-ready PDF.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "command_line.h"
#include "error_report.h"
#include "messages.h"
#include "program_main.h"
#include "render.h"
#include "sheet.h"

namespace {

// Declares the options, each bound to a field of one request, then parses, settles what depends on
// several options together, and hands the request to makeSheet. The result is the process's exit
// status: from the parse when that ends the run, from a reported mistake, or from makeSheet.
int runCommandLine(int argc, char** argv) {
  using tombala::tr;
  using tombala::sheet::Paper;
  // The options keep references to this object's fields and the parse writes through them, so it
  // has to outlive `app`.
  tombala::sheet::SheetRequest request;
  request.creator = "tombala-sheet " TOMBALA_VERSION;
  // Must come before the first tr below: the help texts are looked up while the options are being
  // declared, before the parse has read --lang.
  tombala::setUpMessagesForArguments(argc, argv);

  CLI::App app(tr("Turns a card file written by tombala into a PDF ready to print, cut and play."),
               "tombala-sheet");
  app.set_version_flag("--version", "tombala-sheet " TOMBALA_VERSION);
  std::string language;  // set up already by setUpMessagesForArguments
  app.add_option("--lang", language,
                 tr("The language of the labels and messages: en or tr (default: from "
                    "LANGUAGE, LC_ALL, LC_MESSAGES, LANG)"))
      ->check(tombala::languageOption())
      ->option_text("en|tr");
  app.add_option("CARDS", request.cards, tr("The card file, or - for standard input"))->required();
  app.add_option("-o,--output", request.output,
                 tr("The PDF (default: CARDS with the extension .pdf; - for standard output)"));
  // Stays "a4" when --paper is absent. The check compares exactly, so "A4" is refused.
  std::string paper = "a4";
  app.add_option("--paper", paper, tr("The paper size: a4 (the default) or letter"))
      ->check(CLI::IsMember({"a4", "letter"}))
      ->option_text("a4|letter");
  app.add_option("--title", request.title,
                 tr("A title printed above every card (UTF-8, no control characters)"))
      ->check(CLI::Validator(tombala::sheet::titleProblem, "UTF-8"));
  app.add_option("--preview", request.preview, tr("Also write page 1 as a PNG at 150 dpi"))
      ->option_text("FILE.png");
  auto* stripsFlag = app.add_flag(
      "--strips", request.strips,
      tr("Print every six cards as a strip (as tombala-strips writes them): checked to "
         "hold 1 to 90 once, named in the headers, tinted in turn"));
  tombala::needsValue(
      app.add_option("--per-page", request.perPage,
                     tr("Cards a page: 1, 2, 4 or 6 in large print, or 12 (the default); with "
                        "--strips 6 or 12"))
          ->check(CLI::Validator(
              [stripsFlag](const std::string& text) {
                // An empty answer accepts the value, any other text is the refusal. CLI11
                // validates once the whole line is collected, so "--per-page 4 --strips" is
                // refused in either order. Both tests matter: --strips=false counts as given but
                // reads false, and 4 is then accepted.
                return tombala::sheet::perPageProblem(
                    text, stripsFlag->count() > 0 && stripsFlag->as<bool>());
              },
              "N")))
      ->option_text("1|2|4|6|12");
  auto* keysFlag = app.add_flag(
      "--keys", request.keys,
      tr("Print each card's key, made from the card file's secret file (CARDS.keys; made when "
         "it does not exist yet): keep that file for the game"));
  tombala::needsValue(app.add_option("--keys-file", request.keysFile,
                                     tr("The secret file of the keys (default: CARDS.keys)")))
      ->needs(keysFlag)
      ->option_text("PATH");
  tombala::needsValue(
      app.add_option("--room", request.room,
                     tr("Also print on each card a QR code that opens its page in this room "
                        "(tombala-call --serve), its key in the address's fragment"))
          ->check(CLI::Validator(tombala::sheet::roomProblem, "URL")))
      ->needs(keysFlag)
      ->option_text("URL");
  tombala::translateHelp(app);

  // A value here is the exit status of a run that is already over; the request may be used only
  // when there is none.
  if (const std::optional<int> ended =
          tombala::parseCommandLine(app, argc, argv, "tombala-sheet")) {
    return *ended;
  }
  request.paper = paper == "letter" ? Paper::LETTER : Paper::A4;
  // The default name derives from CARDS, which standard input cannot supply. An explicit "-o -" is
  // not empty and passes through.
  if (request.output.empty()) {
    if (request.cards == "-") {
      return tombala::reportMistake(
          "tombala-sheet",
          std::string("--output: ") + tr("is required when CARDS is - (standard input)"));
    }
    request.output = tombala::sheet::defaultOutput(request.cards);
  }
  // Checked after the parse because it joins three options; without --keys, cards from standard
  // input need no keys file.
  if (request.keys && request.cards == "-" && request.keysFile.empty()) {
    return tombala::reportMistake(
        "tombala-sheet", std::string("--keys-file: ") +
                             tr("is required with --keys when CARDS is - (standard input)"));
  }
  return tombala::sheet::makeSheet(request, std::cin, STDOUT_FILENO, std::cerr);
}

}  // namespace

int main(int argc, char** argv) { return tombala::runProgram(argc, argv, runCommandLine); }
