// Runs a program as a user at a console would: standard input typed in advance, standard
// output and standard error captured, in a folder of the test's choosing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tombala::testing {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when the program did not exit normally
  int signal = 0;   // the signal that ended the program, or 0
  std::string out;
  std::string err;
};

struct RunOptions {
  // A non-negative id runs the program as that user and the nobody group, which needs
  // root; the folder must then be open to that user.
  int userId = -1;
  // Variables set for the program on top of the test's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Standard input read from this path in place of the input text; a folder makes every
  // read fail.
  std::optional<std::filesystem::path> inputPath;
  // Starts the program with standard input closed.
  bool closeInput = false;
  // A limit on the size of the files the program writes (RLIMIT_FSIZE), in bytes.
  std::optional<long> fileSizeLimit;
  // Called with the program's process id once it has started, before it is waited for.
  std::function<void(pid_t)> whileRunning;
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
