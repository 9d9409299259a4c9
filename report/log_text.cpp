// Reading a game log read-only, with the caller's size limit.
#include "log_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "descriptor.h"
#include "messages.h"
#include "wording.h"

namespace tombala::report {
namespace {

// The most a game log holds, as GameLogWriter::open reads it.
constexpr std::size_t MAX_LOG_BYTES = std::size_t{16} << 20U;

}  // namespace

Result<std::string> readLogText(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one; with it the open
  // returns and the file type check below refuses the FIFO.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    return call::Failure{fill(tr("cannot open the game log {1}: "), {tombala::quoted(path)}) +
                         systemReason(errno)};
  }
  struct stat status {};
  // Asks about the open descriptor, not the path, so the file checked is the file read even if the
  // path is replaced meanwhile. A folder can be opened read-only, hence its own refusal.
  const bool known = ::fstat(fd.get(), &status) == 0;
  if (known && S_ISDIR(status.st_mode)) {
    return call::Failure{fill(tr("{1} is a folder, not a game log"), {tombala::quoted(path)})};
  }
  if (!known || !S_ISREG(status.st_mode)) {
    return call::Failure{
        fill(tr("{1} is not a regular file, so not a game log"), {tombala::quoted(path)})};
  }
  std::string text;
  // The size only spares reallocations; the loop reads until the end of the file, so a log that
  // has grown since is still read to its end.
  text.reserve(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
  std::array<char, std::size_t{64} << 10U> chunk{};
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    // A signal interrupted the read before any byte came: it is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return call::Failure{fill(tr("cannot read the game log {1}: "), {tombala::quoted(path)}) +
                           systemReason(errno)};
    }
    if (got == 0) break;
    text.append(chunk.data(), static_cast<std::size_t>(got));
    // Tested on the bytes read, not on the size reported earlier, so growth during the reading
    // counts too. A log of exactly 16 MiB passes.
    if (text.size() > MAX_LOG_BYTES) {
      return call::Failure{fill(tr("{1} is too big to be a game log"), {tombala::quoted(path)})};
    }
  }
  return text;
}

}  // namespace tombala::report
