// The Tombala card generator: asks how many cards are wanted and where to save them, then
// writes that many freshly drawn cards into the file.
#include <climits>
#include <iostream>
#include <string>

#include "card.h"
#include "error_report.h"
#include "output_file.h"
#include "program_main.h"
#include "prompt.h"
#include "wording.h"

namespace {

// The longest file name the system accepts, without its terminating NUL.
constexpr std::size_t LONGEST_FILE_NAME = PATH_MAX - 1;

// Reports a run that could not do its job; the returned status is main's.
int failRun(const std::string& message) { return tombala::reportFailure(message); }

using tombala::systemReason;

std::string unreadableInput(int error) {
  return "cannot read standard input: " + systemReason(error);
}

// The dialogue and the writing of the cards; returns main's status. Takes no arguments.
int run(int /*argc*/, char** /*argv*/) {
  using tombala::Reading;
  std::cout << "Welcome to the Tombala Card Generator !" << std::endl;
  std::cout << "How many Tombala Cards do you need for the Christmas?" << std::endl;

  const tombala::WholeNumberAnswer count = tombala::readWholeNumber();
  if (count.reading == Reading::ENDED) {
    return failRun("input ended before the number of cards was given.");
  }
  if (count.reading == Reading::FAILED) return failRun(unreadableInput(count.error));
  if (count.reading != Reading::ANSWERED || count.value < 0) {
    return failRun("the number of cards must be a whole number from 0 to 2147483647.");
  }

  const tombala::WordAnswer name = tombala::promptWordOfAtMost(
      "Please enter the output filename for the Tombala Cards: ", LONGEST_FILE_NAME);
  if (name.reading == Reading::ENDED) {
    return failRun("input ended before an output file name was given.");
  }
  if (name.reading == Reading::FAILED) return failRun(unreadableInput(name.error));
  if (name.reading == Reading::REJECTED) {
    return failRun("the output file name is longer than " + std::to_string(LONGEST_FILE_NAME) +
                   " bytes.");
  }
  const std::string& fileName = name.word;
  if (fileName.find('\0') != std::string::npos) {
    return failRun("the output file name " + tombala::quoted(fileName) + " contains a NUL byte.");
  }

  tombala::OutputFile out(fileName, tombala::Unreplaceable::WRITE_IN_PLACE,
                          tombala::quoted(fileName));
  if (!out.isOpen()) {
    return failRun("cannot open " + tombala::quoted(fileName) +
                   " for writing: " + systemReason(out.error()));
  }
  const std::string left = out.whatFailureLeaves();

  // A failed write stops the run: the rest would be lost as well.
  for (int made = 0; made < count.value && out.stream(); ++made) tombala::makeCard(out.stream());
  if (!out.commit()) {
    return failRun("could not write the cards to " + tombala::quoted(fileName) + ": " +
                   systemReason(out.error()) + (left.empty() ? "" : "; " + left));
  }
  return 0;
}

}  // namespace

// The dialogue is written through std::cout, so the guards watch standard output as they do
// by default; the messages are never set up, so they stay English.
int main(int argc, char** argv) { return tombala::runProgram(argc, argv, run); }
