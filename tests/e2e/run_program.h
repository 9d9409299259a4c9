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
  // Runs the program without root's powers over files (dropRootPowers, root_powers.h), so
  // that the permission bits hold for it even when the tests run as root. When they cannot be
  // dropped the program is not started: status 127, and standard error says so.
  bool withoutRootPowers = false;
  // Variables set for the program on top of the test's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Standard input read from this path in place of the input text; a folder makes every
  // read fail.
  std::optional<std::filesystem::path> inputPath;
  // Starts the program with standard input closed.
  bool closeInput = false;
  // Starts the program with standard output, or standard error, closed (a shell's >&- and
  // 2>&-); `out` or `err` is then empty.
  bool closeOutput = false;
  bool closeError = false;
  // A limit on the size of the files the program writes (RLIMIT_FSIZE), in bytes.
  std::optional<long> fileSizeLimit;
  // Called with the program's process id once it has started, before it is waited for.
  std::function<void(pid_t)> whileRunning;
  // Signals the program starts with ignored, as nohup starts it with SIGHUP ignored; the
  // others of SIGINT, SIGTERM and SIGHUP start at their defaults.
  std::vector<int> ignoredSignals;
};

// The variables that preload `library` into the program (LD_PRELOAD), with the one that lets
// a program built with AddressSanitizer accept it.
std::vector<std::pair<std::string, std::string>> preloading(const std::string& library);

// Options that preload the library built from tests/sync_shim.cpp, which records, fails or
// signals the program's syncs as `settings` (its variables and their values) ask.
RunOptions withSyncShim(const std::vector<std::pair<std::string, std::string>>& settings);

// The program `name` as the PATH finds it (an executable file in one of its folders), or the
// empty path when none is there.
std::filesystem::path findTool(const std::string& name);

// Starts `program` without arguments in `folder` with `input` as its whole standard
// input and waits for it to end.
ProgramRun runProgram(const std::filesystem::path& program, const std::string& input,
                      const std::filesystem::path& folder, const RunOptions& options = {});

// The same with `arguments` after the program's name.
ProgramRun runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const std::string& input,
                      const std::filesystem::path& folder, const RunOptions& options = {});

}  // namespace tombala::testing
