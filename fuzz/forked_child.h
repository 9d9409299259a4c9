// Forking for the fuzzers whose inputs need a process of their own: a seeded generator or
// a prompt that ends the process on ended input.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace tombala::fuzzing {

// Runs `child` in a forked process and returns that process's wait status. `child` must
// end the process itself with `_exit`; if it returns, the process ends with status 3.
// The child's own alarm ends it after ten seconds, since libFuzzer's timeout handler is
// replaced there. A failed fork or wait aborts the fuzzer.
template <typename Child>
int waitStatusOfForked(Child child) {
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    std::signal(SIGALRM, SIG_DFL);
    alarm(10);
    child();
    _exit(3);
  }
  int status = 0;
  // libFuzzer's timeout alarm interrupts the wait.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) std::abort();
  }
  return status;
}

}  // namespace tombala::fuzzing
