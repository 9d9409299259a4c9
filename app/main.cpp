// The Tombala card generator: asks how many cards are wanted and where to save them, then
// writes that many freshly drawn cards into the file.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "card.h"
#include "prompt.h"

namespace {

// Reports a run that could not do its job; the returned status is main's.
int failRun(const std::string& message) {
  std::cerr << "Error: " << message << std::endl;
  return 1;
}

std::string quoted(const std::string& fileName) { return "'" + fileName + "'"; }

// The system's reason for a failed file operation, from the errno it left.
std::string reasonText(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

}  // namespace

int main() {
  std::cout << "Welcome to the Tombala Card Generator !" << std::endl;
  std::cout << "How many Tombala Cards do you need for the Christmas?" << std::endl;

  int count = 0;
  if (!(std::cin >> count) || count < 0) {
    return failRun("the number of cards must be a whole number from 0 to 2147483647.");
  }

  std::ofstream out;
  const std::string fileName =
      tombala::promptWord("Please enter the output filename for the Tombala Cards: ");
  if (fileName.empty()) return failRun("input ended before an output file name was given.");

  out.open(fileName, std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    const int reason = errno;
    return failRun("cannot open " + quoted(fileName) + " for writing: " + reasonText(reason));
  }

  // A failed write stops the run: the rest would be lost as well.
  for (int made = 0; made < count && out; ++made) tombala::makeCard(out);
  int reason = errno;
  if (out) {
    out.close();
    reason = errno;
  }
  if (!out) {
    return failRun("could not write the cards to " + quoted(fileName) + ": " + reasonText(reason));
  }
  return 0;
}
