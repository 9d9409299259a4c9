// Process start-up for the caller's program tests: whole runs through the programs' common
// runner, and a running caller fed through a pipe.
#include "run_call.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace tombala::testing {
namespace {

// In the child: runs the program with `arguments`; never returns.
[[noreturn]] void execCall(const std::vector<std::string>& arguments) {
  // The pointers in argv point into these strings, so words must be complete before the loop below
  // and must not change until execv has run.
  std::vector<std::string> words = {callProgram()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  // Reached only when execv fails. _exit skips the exit handlers and buffered output that the fork
  // copied from the test process.
  _exit(127);
}

}  // namespace

std::string callProgram() { return TOMBALA_CALL_PROGRAM; }

CallRun runCall(const std::vector<std::string>& arguments, const std::string& input,
                const std::filesystem::path& folder,
                const std::vector<std::pair<std::string, std::string>>& environment) {
  RunOptions options;
  options.environment = environment;
  return runProgram(callProgram(), arguments, input, folder, options);
}

CallRun runCall(const std::vector<std::string>& arguments, const std::string& input,
                const std::filesystem::path& folder, const RunOptions& options) {
  return runProgram(callProgram(), arguments, input, folder, options);
}

RunningCall::RunningCall(const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const std::string& output) {
  int pipeEnds[2] = {-1, -1};
  // On failure pid_ and input_ keep their -1, so kill() returns 0 and the destructor has nothing
  // to close or stop.
  if (pipe(pipeEnds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // A relative folder is resolved here against the test's own directory, so the file has to be
    // opened before the chdir below.
    const std::string to = output.empty() ? "/dev/null" : (folder / output).string();
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (dup2(pipeEnds[0], 0) < 0 || out < 0 || dup2(out, 1) < 0 || chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    // While the child held this write end itself, it would never see end of input on its standard
    // input.
    close(pipeEnds[1]);
    execCall(arguments);
  }
  close(pipeEnds[0]);
  input_ = pipeEnds[1];
}

RunningCall::~RunningCall() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) kill(SIGKILL);
}

void RunningCall::type(const std::string& text) {
  std::size_t done = 0;
  // write may take only part of the text, so each round goes on from the first byte not yet
  // written.
  while (done < text.size()) {
    const ssize_t written = write(input_, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

int RunningCall::kill(int signal) {
  if (pid_ <= 0) return 0;
  ::kill(pid_, signal);
  int waitStatus = 0;
  waitpid(pid_, &waitStatus, 0);
  // Forgetting the reaped process makes a second kill(), or the destructor's, return 0 instead of
  // signalling a process id that may have been reused.
  pid_ = -1;
  return waitStatus;
}

}  // namespace tombala::testing
