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

// Pipes on which the sync shim tells the test of each temporary file that the program makes
// (mkostemp), so that a test that signals a run or changes its files meanwhile waits for the
// file to exist, and for its interrupt message to be armed with it, instead of for its
// appearance on disk. Held, the program waits after each such file until release().
// Not copyable: it owns the pipes' descriptors.
class MadeFiles {
 public:
  explicit MadeFiles(bool held = false);
  MadeFiles(const MadeFiles&) = delete;
  MadeFiles& operator=(const MadeFiles&) = delete;
  // Closes the pipes: a held program goes on.
  ~MadeFiles();

  // Options that preload the sync shim with these pipes and `settings` besides.
  RunOptions options(const std::vector<std::pair<std::string, std::string>>& settings = {}) const;

  // From whileRunning: waits until `count` temporary files have been made in all (each
  // after the previous was released when held), and returns their paths; fewer when the
  // program ended first. Closes the test's copies of the program's ends at the first call.
  std::vector<std::string> await(std::size_t count);

  // Lets a held program go on past the temporary file it made last.
  void release();

 private:
  int note_[2] = {-1, -1};  // the program writes the paths, the test reads them
  int hold_[2] = {-1, -1};  // the test writes the word to go on, the program reads it
  std::string received_;
};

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
