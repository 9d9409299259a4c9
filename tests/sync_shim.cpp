// Preloaded (LD_PRELOAD) into one program by a test to see and steer its fsync and fdatasync:
//   TOMBALA_SYNC_RECORD=FILE  appends "PATH SIZE" to FILE for every sync: the synced file's
//                             path and its size at that moment (-1 when it is no regular file)
//   TOMBALA_SYNC_FAIL=N       the N-th sync (from 1) syncs nothing and fails with EIO
//   TOMBALA_SYNC_RAISE=S,...  at the first sync, raises each signal number S in turn
//   TOMBALA_MADE_NOTE=FD      writes the path of every temporary file that mkostemp makes,
//                             and a newline, to descriptor FD once the file exists
//   TOMBALA_MADE_HOLD=FD      then waits for one byte on descriptor FD (or its end) before
//                             the program goes on
// The variables are read once at load and removed, with LD_PRELOAD, from the program's
// environment, so that a program it starts runs without the shim.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

std::array<char, 4096> recordPath{};
long failingSync = 0;
std::array<char, 256> raisedSignals{};
long syncs = 0;
int madeNote = -1;
int madeHold = -1;

void copySetting(const char* name, char* into, std::size_t size) {
  const char* const value = std::getenv(name);
  if (value != nullptr) std::snprintf(into, size, "%s", value);
}

__attribute__((constructor)) void readSettings() {
  copySetting("TOMBALA_SYNC_RECORD", recordPath.data(), recordPath.size());
  std::array<char, 32> failing{};
  copySetting("TOMBALA_SYNC_FAIL", failing.data(), failing.size());
  failingSync = std::strtol(failing.data(), nullptr, 10);
  copySetting("TOMBALA_SYNC_RAISE", raisedSignals.data(), raisedSignals.size());
  for (const auto& [name, descriptor] :
       {std::pair{"TOMBALA_MADE_NOTE", &madeNote}, std::pair{"TOMBALA_MADE_HOLD", &madeHold}}) {
    std::array<char, 32> number{};
    copySetting(name, number.data(), number.size());
    if (number[0] != '\0') *descriptor = static_cast<int>(std::strtol(number.data(), nullptr, 10));
  }
  for (const char* name : {"TOMBALA_SYNC_RECORD", "TOMBALA_SYNC_FAIL", "TOMBALA_SYNC_RAISE",
                           "TOMBALA_MADE_NOTE", "TOMBALA_MADE_HOLD", "LD_PRELOAD"}) {
    unsetenv(name);
  }
}

void record(int fd) {
  std::array<char, 64> link{};
  std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", fd);
  std::array<char, 4096> path{};
  const ssize_t length = readlink(link.data(), path.data(), path.size() - 1);
  if (length < 0) std::snprintf(path.data(), path.size(), "?");
  struct stat status {};
  const long long size = fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                             ? static_cast<long long>(status.st_size)
                             : -1;
  std::array<char, 4200> line{};
  const int used = std::snprintf(line.data(), line.size(), "%s %lld\n", path.data(), size);
  const int out = open(recordPath.data(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return;
  if (write(out, line.data(), static_cast<std::size_t>(used)) != used) std::abort();
  close(out);
}

// Does what the settings ask before sync number `syncs`; false when that sync must fail.
bool beforeSync(int fd) {
  ++syncs;
  if (recordPath[0] != '\0') record(fd);
  if (syncs == 1) {
    for (char* next = raisedSignals.data(); *next != '\0';) {
      char* end = nullptr;
      const long signal = std::strtol(next, &end, 10);
      if (end == next) break;
      std::raise(static_cast<int>(signal));
      next = *end == ',' ? end + 1 : end;
    }
  }
  return syncs != failingSync;
}

template <typename Function>
Function* real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// Tells of the temporary file `path` that now exists, and waits for the word to go on.
void made(const char* path) {
  if (madeNote >= 0) {
    std::array<char, 4200> line{};
    const int used = std::snprintf(line.data(), line.size(), "%s\n", path);
    if (write(madeNote, line.data(), static_cast<std::size_t>(used)) != used) std::abort();
  }
  if (madeHold >= 0) {
    char word = 0;
    while (read(madeHold, &word, 1) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace

extern "C" int mkostemp(char* pattern, int flags) {
  static auto* const next = real<int(char*, int)>("mkostemp");
  const int fd = next(pattern, flags);
  if (fd >= 0) made(pattern);
  return fd;
}

extern "C" int mkostemp64(char* pattern, int flags) { return mkostemp(pattern, flags); }

extern "C" int fsync(int fd) {
  if (!beforeSync(fd)) {
    errno = EIO;
    return -1;
  }
  static auto* const next = real<int(int)>("fsync");
  return next(fd);
}

extern "C" int fdatasync(int fd) {
  if (!beforeSync(fd)) {
    errno = EIO;
    return -1;
  }
  static auto* const next = real<int(int)>("fdatasync");
  return next(fd);
}
