// tombala-sheet: the command line that turns a card file into a print-ready PDF.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "language.h"
#include "messages.h"
#include "output_file.h"
#include "render.h"
#include "sheet.h"
#include "text_convert.h"

namespace {

int runCommandLine(int argc, char** argv) {
  using tombala::sheet::Paper;
  tombala::sheet::SheetRequest request;
  request.creator = "tombala-sheet " TOMBALA_VERSION;
  request.language = tombala::setUpMessages(tombala::languageOfEnvironment());

  CLI::App app("Turns a card file written by tombala into a PDF ready to print, cut and play.",
               "tombala-sheet");
  app.set_version_flag("--version", "tombala-sheet " TOMBALA_VERSION);
  // First, so that the checks of the options after it already speak its language.
  std::string language;
  app.add_option("--lang", language,
                 "The language of the labels and messages: en or tr (default: from "
                 "LANGUAGE, LC_ALL, LC_MESSAGES, LANG)")
      ->check(CLI::IsMember({"en", "tr"}))
      ->option_text("en|tr")
      ->each([&request](const std::string& name) {
        request.language = tombala::setUpMessages(*tombala::languageNamed(name));
      });
  app.add_option("CARDS", request.cards, "The card file, or - for standard input")->required();
  app.add_option("-o,--output", request.output,
                 "The PDF (default: CARDS with the extension .pdf; - for standard output)");
  std::string paper = "a4";
  app.add_option("--paper", paper, "The paper size: a4 (the default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}))
      ->option_text("a4|letter");
  app.add_option("--title", request.title,
                 "A title printed above every card (UTF-8, no control characters)")
      ->check(CLI::Validator(tombala::sheet::titleProblem, "UTF-8"));
  app.add_option("--preview", request.preview, "Also write page 1 as a PNG at 150 dpi")
      ->option_text("FILE.png");
  app.add_flag("--strips", request.strips,
               "Print every six cards as a strip (as tombala-strips writes them): checked to "
               "hold 1 to 90 once, named in the headers, tinted in turn");

  try {
    app.parse(argc, argv);
    request.paper = paper == "letter" ? Paper::LETTER : Paper::A4;
    if (request.output.empty()) {
      if (request.cards == "-") {
        throw CLI::ValidationError("--output",
                                   tombala::tr("is required when CARDS is - (standard input)"));
      }
      request.output = tombala::sheet::defaultOutput(request.cards);
    }
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::CallForVersion& version) {
    return app.exit(version);
  } catch (const CLI::ParseError& error) {
    // CLI11 quotes back what was typed as it is: escaped here, like every shown value.
    std::cerr << tombala::tr("Error: ") << tombala::printableText(error.what()) << "\n"
              << tombala::tr("Run 'tombala-sheet --help' for the options.") << std::endl;
    return 2;
  }
  return tombala::sheet::makeSheet(request, std::cin, STDOUT_FILENO, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  tombala::ignoreFileSizeSignal();
  tombala::watchStandardOutput();
  try {
    return tombala::endWithStandardOutput(runCommandLine(argc, argv));
  } catch (const std::exception& error) {  // from setting up the options: out of memory
    std::cerr << "Error: " << error.what() << std::endl;
  } catch (...) {
    std::cerr << "Error: an unknown failure" << std::endl;
  }
  return 1;
}
