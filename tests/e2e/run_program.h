// Runs a program as a user at a console would: standard input typed in advance, standard
// output and standard error captured, in a folder of the test's choosing.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tombala::testing {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  // A non-negative id runs the program as that user and the nobody group, which needs
  // root; the folder must then be open to that user.
  int userId = -1;
  // Variables set for the program on top of the test's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
};

// Starts `program` without arguments in `folder` with `input` as its whole standard
// input and waits for it to end.
ProgramRun runProgram(const std::filesystem::path& program, const std::string& input,
                      const std::filesystem::path& folder, const RunOptions& options = {});

// The same with `arguments` after the program's name.
ProgramRun runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const std::string& input,
                      const std::filesystem::path& folder, const RunOptions& options = {});

}  // namespace tombala::testing
