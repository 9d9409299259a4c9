// Process start-up for the end-to-end tests, with files in place of pipes so that no
// output can block the program.
#include "run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "root_powers.h"
#include "test_files.h"

namespace tombala::testing {

// Keeps whatever ASAN_OPTIONS the tests run with and appends one more after a colon: "a=1" becomes
// "a=1:verify_asan_link_order=0". Setting the new option alone would drop the caller's, because
// the child's variable is overwritten.
std::vector<std::pair<std::string, std::string>> preloading(const std::string& library) {
  const char* const asanOptions = std::getenv("ASAN_OPTIONS");
  const std::string sanitizer = asanOptions != nullptr ? asanOptions : "";
  return {{"LD_PRELOAD", library}, {"ASAN_OPTIONS", sanitizer + ":verify_asan_link_order=0"}};
}

// `settings` go after the preload variables and the child sets them in order, so on a repeated
// name the value from `settings` wins.
RunOptions withSyncShim(const std::vector<std::pair<std::string, std::string>>& settings) {
  RunOptions options;
  options.environment = preloading(TOMBALA_SYNC_SHIM);
  options.environment.insert(options.environment.end(), settings.begin(), settings.end());
  return options;
}

ProgramRun runProgram(const std::filesystem::path& program, const std::string& input,
                      const std::filesystem::path& folder, const RunOptions& options) {
  return runProgram(program, {}, input, folder, options);
}

ProgramRun runProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments, const std::string& input,
                      const std::filesystem::path& folder, const RunOptions& options) {
  const ScratchDir streams;
  const std::string inPath = streams / "stdin";
  const std::string outPath = streams / "stdout";
  const std::string errPath = streams / "stderr";
  // The unnamed stream is destroyed at the end of this statement, so the input is flushed and
  // closed before the fork.
  std::ofstream(inPath, std::ios::binary) << input;

  const pid_t child = fork();
  if (child == 0) {
    // Opened before chdir, so a relative `inputPath` is resolved against the test's working
    // directory, not `folder`.
    const std::string source = options.inputPath ? options.inputPath->string() : inPath;
    const int in = open(source.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(folder.c_str()) != 0) {
      // _exit rather than exit: the child is a copy of the test runner and must not run its exit
      // handlers or flush its buffered output a second time.
      _exit(127);
    }
    // The output files were created above even if their descriptors close here, so the parent
    // still finds them, empty.
    if (options.closeInput) close(0);
    if (options.closeOutput) close(1);
    if (options.closeError) close(2);
    // A console starts programs with these at their defaults, whatever the test runner set.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, SIG_DFL);
    // Comes after the defaults so that a signal in both lists ends up ignored; an ignored signal
    // stays ignored across execv.
    for (const int signalNumber : options.ignoredSignals) std::signal(signalNumber, SIG_IGN);
    if (options.fileSizeLimit) {
      // Soft and hard limit are equal, so an unprivileged program cannot raise its own. Captured
      // output and error are files too and fall under the same limit.
      const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                         static_cast<rlim_t>(*options.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    for (const auto& [name, value] : options.environment) {
      if (setenv(name.c_str(), value.c_str(), 1) != 0) _exit(127);
    }
    // Done after the streams are opened and the folder entered, so those steps still have the
    // test's own rights.
    if (options.withoutRootPowers && !dropRootPowers()) {
      constexpr std::string_view NOT_DROPPED = "the test could not drop root's powers\n";
      [[maybe_unused]] const ssize_t ignored =
          write(STDERR_FILENO, NOT_DROPPED.data(), NOT_DROPPED.size());
      _exit(127);
    }
    // The array only borrows the strings' memory, which stays valid until execv replaces the
    // process. execv does not search the PATH, and a relative `program` is looked up from
    // `folder`.
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  // The child has not been reaped yet, so its process id cannot pass to another process while the
  // callback sends signals.
  if (child > 0 && options.whileRunning) options.whileRunning(child);
  ProgramRun run;
  int waitStatus = 0;
  if (child > 0 && waitpid(child, &waitStatus, 0) == child) {
    // An exit with 3 gives status 3 and signal 0; death by SIGTERM leaves status at -1 and sets
    // signal to 15.
    if (WIFEXITED(waitStatus)) run.status = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) run.signal = WTERMSIG(waitStatus);
  }
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

MadeFiles::MadeFiles(bool held) {
  // Only the program's ends are inherited, so that the test's closing them ends the pipes.
  if (pipe2(note_, O_CLOEXEC) != 0 || fcntl(note_[1], F_SETFD, 0) != 0) std::abort();
  if (held && (pipe2(hold_, O_CLOEXEC) != 0 || fcntl(hold_[0], F_SETFD, 0) != 0)) std::abort();
}

MadeFiles::~MadeFiles() {
  for (const int fd : {note_[0], note_[1], hold_[0], hold_[1]}) {
    if (fd >= 0) close(fd);
  }
}

// Call before await(), which closes the program's ends and sets them to -1. Descriptor numbers
// survive fork and exec, so they can be passed as text.
RunOptions MadeFiles::options(
    const std::vector<std::pair<std::string, std::string>>& settings) const {
  std::vector<std::pair<std::string, std::string>> all = settings;
  all.emplace_back("TOMBALA_MADE_NOTE", std::to_string(note_[1]));
  if (hold_[0] >= 0) all.emplace_back("TOMBALA_MADE_HOLD", std::to_string(hold_[0]));
  return withSyncShim(all);
}

std::vector<std::string> MadeFiles::await(std::size_t count) {
  // While the test holds a write end of the note pipe itself, read would never report the end of
  // the program. The child must already be forked, or it would inherit neither end.
  for (int* const end : {&note_[1], &hold_[0]}) {
    if (*end >= 0) close(*end);
    *end = -1;
  }
  std::vector<std::string> paths;
  std::size_t start = 0;
  for (;;) {
    // `received_` outlives the call and is scanned from its start, which makes the count
    // cumulative. With "a\nb\nc" received, "a" and "b" are returned and "c" waits for its newline.
    for (std::size_t newline = received_.find('\n', start); newline != std::string::npos;
         newline = received_.find('\n', start)) {
      paths.push_back(received_.substr(start, newline - start));
      start = newline + 1;
    }
    if (paths.size() >= count) break;
    std::array<char, 4096> bytes{};
    const ssize_t got = read(note_[0], bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the program ended
    received_.append(bytes.data(), static_cast<std::size_t>(got));
  }
  return paths;
}

// Sends one byte per call; without a hold pipe it does nothing.
void MadeFiles::release() {
  constexpr char GO = 'g';
  if (hold_[1] >= 0 && write(hold_[1], &GO, 1) != 1) std::abort();
}

std::filesystem::path findTool(const std::string& name) {
  const char* const path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  // The first match in PATH order wins; an unset PATH gives no folders and so the empty path.
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace tombala::testing
