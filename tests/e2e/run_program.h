// Runs a program as a user at a console would: standard input typed in advance, standard
// output and standard error captured, in a folder of the test's choosing.
#pragma once

#include <filesystem>
#include <string>

namespace tombala::testing {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Starts `program` without arguments in `folder` with `input` as its whole standard
// input and waits for it to end. A non-negative `userId` runs it as that user (and the
// nobody group), which needs root; the folder must then be open to that user.
ProgramRun runProgram(const std::filesystem::path& program, const std::string& input,
                      const std::filesystem::path& folder, int userId = -1);

}  // namespace tombala::testing
