// Replacing an output file by a temporary file in its folder, and removing that file when
// a signal ends the run before it is complete.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fail_fast.h"

namespace tombala {

struct OutputFile::OldFile {
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
};

namespace {

constexpr int CLEANED_UP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::string_view TEMPORARY_SUFFIX = ".tombala-XXXXXX";
constexpr std::size_t FILE_NAME_LIMIT = 255;  // bytes in one path component
constexpr int LINK_HOPS = 40;                 // as the kernel follows before ELOOP
constexpr mode_t PERMISSION_BITS = 07777;

// What the signal handler removes and writes. Changed only while the cleaned-up signals
// are blocked, so the handler never sees them half set.
volatile std::sig_atomic_t temporaryPending = 0;
const char* pendingPath = nullptr;
const char* pendingMessage = nullptr;
std::size_t pendingMessageLength = 0;

// Async-signal-safe: removes the temporary file, writes the message, and ends the process
// by the same signal under its default action.
void removeTemporaryAndEnd(int signalNumber) {
  if (temporaryPending != 0) {
    unlink(pendingPath);
    if (pendingMessageLength > 0) {
      [[maybe_unused]] const ssize_t ignored =
          write(STDERR_FILENO, pendingMessage, pendingMessageLength);
    }
  }
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signalNumber, &byDefault, nullptr);
  sigset_t own;
  sigemptyset(&own);
  sigaddset(&own, signalNumber);
  sigprocmask(SIG_UNBLOCK, &own, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

// Run at std::exit, which skips the destructors of a run that a bug ends through failFast.
void removePendingTemporary() {
  if (temporaryPending != 0) unlink(pendingPath);
  temporaryPending = 0;
}

sigset_t cleanedUpSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : CLEANED_UP_SIGNALS) sigaddset(&set, signalNumber);
  return set;
}

// Holds back the cleaned-up signals while it lives; they arrive when it goes.
class SignalsHeldBack {
 public:
  SignalsHeldBack() {
    const sigset_t set = cleanedUpSignals();
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;
  ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_{};
};

// Installs the handler once, for each signal the process does not ignore: a run started
// with SIGINT or SIGHUP ignored (in the background, under nohup) keeps ignoring it.
void installCleanUp() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(removePendingTemporary);
  struct sigaction cleanUp {};
  cleanUp.sa_handler = removeTemporaryAndEnd;
  cleanUp.sa_mask = cleanedUpSignals();
  for (const int signalNumber : CLEANED_UP_SIGNALS) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) == 0 &&
        ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_IGN)) {
      sigaction(signalNumber, &cleanUp, nullptr);
    }
  }
}

// The folder part of `path` with its trailing slash, or the empty text for a bare name.
std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// `name` with every symbolic link at its end replaced by what it points to. Stops where
// the path is no link or cannot be read, and leaves the error to the open.
std::string linkTarget(const std::string& name) {
  std::string path = name;
  std::vector<char> text(PATH_MAX);
  for (int hop = 0; hop < LINK_HOPS; ++hop) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    const ssize_t length = readlink(path.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return path;
    const std::string link(text.data(), static_cast<std::size_t>(length));
    path = link.front() == '/' ? std::string() : folderOf(path);
    path += link;
  }
  return path;
}

// Whether the folder's sticky bit keeps this process from renaming over `old`.
bool stickyFolderForbidsReplacing(const std::string& target, const struct stat& old) {
  const std::string folder = folderOf(target);
  struct stat status {};
  if (stat(folder.empty() ? "." : folder.c_str(), &status) != 0) return false;
  const uid_t self = geteuid();
  return (status.st_mode & S_ISVTX) != 0 && self != 0 && status.st_uid != self &&
         old.st_uid != self;
}

}  // namespace

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

bool DescriptorBuffer::drain() {
  const char* next = pbase();
  const char* const end = pptr();
  while (error_ == 0 && next < end) {
    const ssize_t written = write(fd_, next, static_cast<std::size_t>(end - next));
    if (written > 0) {
      next += written;
    } else if (written == 0) {
      error_ = EIO;  // a write that makes no progress would loop for ever
    } else if (errno != EINTR) {
      error_ = errno;
    }
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

OutputFile::OutputFile(const std::string& name) : target_(linkTarget(name)), stream_(&buffer_) {
  std::signal(SIGXFSZ, SIG_IGN);
  struct stat status {};
  if (stat(target_.c_str(), &status) != 0) {
    // A missing folder, a denied search, a trailing slash: the plain open says why.
    if (errno == ENOENT && !target_.empty() && target_.back() != '/') {
      openTemporary(nullptr);
    } else {
      openDirect();
    }
  } else if (S_ISREG(status.st_mode) &&
             faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    // A file the process may not write is refused, even where its folder would let a
    // new file take its place.
    fail(errno);
  } else if (!S_ISREG(status.st_mode) || stickyFolderForbidsReplacing(target_, status)) {
    openDirect();  // a folder fails here with EISDIR
  } else {
    const OldFile old{status.st_mode & PERMISSION_BITS, status.st_uid, status.st_gid};
    openTemporary(&old);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  removeTemporary();
}

int OutputFile::error() const { return error_ != 0 ? error_ : buffer_.error(); }

void OutputFile::setInterruptName(const std::string& shownName) {
  if (temporary_.empty()) return;
  const SignalsHeldBack heldBack;
  interruptMessage_ =
      "Error: interrupted; " + (kind_ == OutputKind::REPLACEMENT
                                    ? "the old " + shownName + " is left as it was.\n"
                                    : shownName + " was not created.\n");
  pendingMessage = interruptMessage_.data();
  pendingMessageLength = interruptMessage_.size();
}

bool OutputFile::commit() {
  bool done = static_cast<bool>(stream_.flush());
  int failure = buffer_.error();
  if (done && kind_ != OutputKind::DIRECT && fsync(fd_) != 0) {
    done = false;
    failure = errno;
  }
  if (close(fd_) != 0 && done) {
    done = false;
    failure = errno;
  }
  fd_ = -1;
  buffer_.attach(-1);
  stream_.setstate(std::ios::badbit);
  if (done && kind_ != OutputKind::DIRECT) {
    const SignalsHeldBack heldBack;
    if (std::rename(temporary_.c_str(), target_.c_str()) == 0) {
      temporaryPending = 0;
      pendingMessageLength = 0;
      temporary_.clear();
    } else {
      done = false;
      failure = errno;
    }
  }
  if (!done) {
    error_ = failure;
    removeTemporary();
  }
  return done;
}

void OutputFile::openDirect() {
  fd_ = open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    fail(errno);
    return;
  }
  kind_ = OutputKind::DIRECT;
  buffer_.attach(fd_);
}

void OutputFile::openTemporary(const OldFile* old) {
  std::string base = target_.substr(folderOf(target_).size());
  const std::size_t room = FILE_NAME_LIMIT - 1 - TEMPORARY_SUFFIX.size();
  if (base.size() > room) base.resize(room);
  std::string pattern = folderOf(target_) + "." + base + std::string(TEMPORARY_SUFFIX);

  installCleanUp();
  int failure = 0;
  {
    const SignalsHeldBack heldBack;
    if (temporaryPending != 0) failFast("OutputFile: a second temporary file while one is open");
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) {
      temporary_ = pattern;
      pendingPath = temporary_.c_str();
      pendingMessageLength = 0;
      temporaryPending = 1;
    } else {
      failure = errno;
    }
  }
  if (fd_ < 0) {
    // A folder that takes no new file still lets a writable file be written in place.
    if (failure == EACCES || failure == EPERM || failure == EROFS) {
      openDirect();
    } else {
      fail(failure);
    }
    return;
  }

  // Owner first: changing it may clear the set-user and set-group bits.
  if (old != nullptr) {
    struct stat made {};
    if (fstat(fd_, &made) == 0 && (made.st_uid != old->owner || made.st_gid != old->group) &&
        fchown(fd_, old->owner, old->group) != 0) {
      [[maybe_unused]] const int groupOnly = fchown(fd_, static_cast<uid_t>(-1), old->group);
    }
    [[maybe_unused]] const int modeSet = fchmod(fd_, old->mode);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    [[maybe_unused]] const int modeSet = fchmod(fd_, 0666 & ~mask);
  }
  kind_ = old != nullptr ? OutputKind::REPLACEMENT : OutputKind::NEW_FILE;
  buffer_.attach(fd_);
}

void OutputFile::fail(int error) {
  error_ = error;
  fd_ = -1;
  stream_.setstate(std::ios::badbit);
}

void OutputFile::removeTemporary() {
  if (temporary_.empty()) return;
  const SignalsHeldBack heldBack;
  unlink(temporary_.c_str());
  temporaryPending = 0;
  pendingMessageLength = 0;
  temporary_.clear();
}

}  // namespace tombala
