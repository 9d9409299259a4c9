// Putting /dev/null in place of the standard descriptors a program was started without.
#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "error_report.h"
#include "wording.h"

namespace tombala {
namespace {

bool held = false;
bool closed[3] = {false, false, false};

}  // namespace

void holdStandardDescriptors() {
  if (held) return;
  held = true;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    closed[fd] = true;
    // The lowest free number: `fd` itself, as every lower one is open by now.
    const int opened = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (opened == fd) continue;
    const std::string message =
        errorLine("cannot open /dev/null for a closed standard descriptor: " +
                  systemReason(opened < 0 ? errno : EBADF));
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
    _exit(1);
  }
}

bool closedAtStart(int fd) { return fd >= STDIN_FILENO && fd <= STDERR_FILENO && closed[fd]; }

}  // namespace tombala
