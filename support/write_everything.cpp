// The write loop: short writes go on, EINTR is tried again, a write of nothing is EIO.
#include "write_everything.h"

#include <cerrno>

namespace tombala {

int writeEverything(int fd, std::string_view bytes, WriteCall write) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written == 0) {
      return EIO;
    } else if (errno != EINTR) {
      return errno != 0 ? errno : EIO;
    }
  }
  return 0;
}

}  // namespace tombala
