// Runs tombala-call as a host would: arguments, standard input typed in advance or fed
// through a pipe, output captured, in a folder of the test's choosing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace tombala::testing {

using CallRun = ProgramRun;

// Starts tombala-call with `arguments` in `folder`, `input` as its whole standard input and
// `environment` added to the test's own, and waits for it to end.
CallRun runCall(const std::vector<std::string>& arguments, const std::string& input,
                const std::filesystem::path& folder,
                const std::vector<std::pair<std::string, std::string>>& environment = {});
// The same with the common runner's options (a file size limit, a look while it runs).
CallRun runCall(const std::vector<std::string>& arguments, const std::string& input,
                const std::filesystem::path& folder, const RunOptions& options);

// tombala-call running with a pipe as standard input, for a test that stops it part way.
class RunningCall {
 public:
  // Standard output goes to the file `output` of `folder` (made anew), or nowhere when empty.
  RunningCall(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
              const std::string& output = "");
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;
  ~RunningCall();  // kills the program if it still runs

  void type(const std::string& text);  // writes to its standard input
  // Sends `signal`, waits for the program to end and returns its wait status (waitpid).
  int kill(int signal);

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

// The folder holding the program, to show in messages.
std::string callProgram();

}  // namespace tombala::testing
