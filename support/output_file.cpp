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
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "error_report.h"
#include "fail_fast.h"
#include "messages.h"
#include "standard_descriptors.h"
#include "wording.h"
#include "write_everything.h"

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

// What the signal handler removes and writes, one record for each temporary file. Changed
// only while the cleaned-up signals are blocked, so the handler never sees one half set.
struct Pending {
  volatile std::sig_atomic_t used = 0;
  const char* path = nullptr;
  const char* message = nullptr;
  std::size_t messageLength = 0;
};
Pending pending[OutputFile::MAX_PENDING];

// Async-signal-safe: removes the temporary files, writes their messages, and ends the
// process by the same signal under its default action.
void removeTemporaryAndEnd(int signalNumber) {
  for (const Pending& file : pending) {
    if (file.used == 0) continue;
    unlink(file.path);
    if (file.messageLength > 0) {
      [[maybe_unused]] const ssize_t ignored =
          write(STDERR_FILENO, file.message, file.messageLength);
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
  for (Pending& file : pending) {
    if (file.used != 0) unlink(file.path);
    file.used = 0;
  }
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
// the path is no link or cannot be read, and leaves the error to the open; stops as well at
// the name of an open descriptor, whose link leads to the file behind the descriptor.
std::string linkTarget(const std::string& name) {
  std::string path = name;
  std::vector<char> text(PATH_MAX);
  for (int hop = 0; hop < LINK_HOPS; ++hop) {
    if (descriptorNamed(path) >= 0) return path;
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

int DescriptorBuffer::sync() {
  if (flushing_ == Flushing::WHEN_FULL) return error_ == 0 ? 0 : -1;
  return drain() ? 0 : -1;
}

bool DescriptorBuffer::writeOut() { return drain(); }

bool DescriptorBuffer::drain() {
  if (error_ == 0) {
    error_ =
        writeEverything(fd_, std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0;
}

OutputFile::OutputFile(const std::string& name, Unreplaceable unreplaceable,
                       const std::string& shownName)
    : target_(linkTarget(name)), unreplaceable_(unreplaceable), stream_(&buffer_) {
  ignoreFileSizeSignal();
  struct stat status {};
  if (const int descriptor = descriptorNamed(target_); descriptor >= 0) {
    openDescriptor(descriptor);
  } else if (stat(target_.c_str(), &status) != 0) {
    // A missing folder, a denied search, a trailing slash: the plain open says why.
    if (errno == ENOENT && !target_.empty() && target_.back() != '/') {
      openTemporary(nullptr, shownName);
    } else {
      openDirect();
    }
  } else if (S_ISREG(status.st_mode) &&
             faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    // A file the process may not write is refused, even where its folder would let a
    // new file take its place.
    fail(errno);
  } else if (!S_ISREG(status.st_mode)) {
    openDirect();  // a folder fails here with EISDIR
  } else if (stickyFolderForbidsReplacing(target_, status)) {
    openUnreplaceable(EPERM);  // what the rename over it would fail with
  } else {
    const OldFile old{status.st_mode & PERMISSION_BITS, status.st_uid, status.st_gid};
    openTemporary(&old, shownName);
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  removeTemporary();
}

std::string OutputFile::whatFailureLeaves() const {
  switch (kind_) {
    case OutputKind::REPLACEMENT:
      return "the old file is left as it was.";
    case OutputKind::NEW_FILE:
      return "no file was created.";
    case OutputKind::DIRECT:
    case OutputKind::OPEN_DESCRIPTOR:
      break;
  }
  return "";
}

std::string OutputFile::unsafeRefusal(const std::string& shownName) const {
  // TRANSLATORS: {1} is the output file's name, {2} the system's reason ("Permission denied").
  return fill(tr("cannot replace {1} safely: its folder does not let a temporary file take its "
                 "place ({2}); {1} is left as it was."),
              {shownName, systemReason(error())});
}

int OutputFile::error() const { return error_ != 0 ? error_ : buffer_.error(); }

bool OutputFile::finish() {
  if (finished_) return true;
  bool done = !stream_.bad() && buffer_.writeOut();
  int failure = buffer_.error();
  if (done && !temporary_.empty() && fsync(fd_) != 0) {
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
  if (!done) {
    error_ = failure;
    removeTemporary();
  }
  finished_ = done;
  return done;
}

bool OutputFile::commit() {
  if (!finish()) return false;
  if (temporary_.empty()) return true;
  const SignalsHeldBack heldBack;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    removeTemporary();
    return false;
  }
  pending[slot_].used = 0;
  pending[slot_].messageLength = 0;
  slot_ = -1;
  temporary_.clear();
  return true;
}

bool OutputFile::commitWithoutReplacing() {
  expects(kind_ == OutputKind::NEW_FILE || kind_ == OutputKind::REPLACEMENT,
          "OutputFile::commitWithoutReplacing: no temporary file to put in place");
  if (!finish()) return false;
  const SignalsHeldBack heldBack;
  if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    pending[slot_].used = 0;
    pending[slot_].messageLength = 0;
    slot_ = -1;
    temporary_.clear();
    return true;
  }
  int failure = errno;
  // A file system whose rename takes no flags (NFS) still makes a hard link only where no
  // name is; the temporary name then goes, leaving the file under its own name alone.
  if (failure == EINVAL || failure == ENOSYS || failure == ENOTSUP) {
    failure = link(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno;
  }
  if (failure != 0) error_ = failure;
  removeTemporary();
  return failure == 0;
}

void OutputFile::openDescriptor(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || closedAtStart(descriptor) || (flags & O_ACCMODE) == O_RDONLY) {
    fail(EBADF);
    return;
  }
  fd_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) {
    fail(errno);
    return;
  }
  kind_ = OutputKind::OPEN_DESCRIPTOR;
  buffer_.attach(fd_);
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

void OutputFile::openTemporary(const OldFile* old, const std::string& shownName) {
  interruptMessage_ = errorLine(fill(old != nullptr
                                         // TRANSLATORS: {1} is a file's name, as 'cards.pdf'.
                                         ? tr("interrupted; the old {1} is left as it was.")
                                         : tr("interrupted; {1} was not created."),
                                     {shownName}));
  std::string base = target_.substr(folderOf(target_).size());
  const std::size_t room = FILE_NAME_LIMIT - 1 - TEMPORARY_SUFFIX.size();
  if (base.size() > room) base.resize(room);
  std::string pattern = folderOf(target_) + "." + base + std::string(TEMPORARY_SUFFIX);

  installCleanUp();
  int failure = 0;
  {
    const SignalsHeldBack heldBack;
    for (int slot = 0; slot < MAX_PENDING && slot_ < 0; ++slot) {
      if (pending[slot].used == 0) slot_ = slot;
    }
    if (slot_ < 0) failFast("OutputFile: more temporary files at once than MAX_PENDING");
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ >= 0) {
      temporary_ = pattern;
      pending[slot_].path = temporary_.c_str();
      pending[slot_].message = interruptMessage_.data();
      pending[slot_].messageLength = interruptMessage_.size();
      pending[slot_].used = 1;
    } else {
      failure = errno;
      slot_ = -1;
    }
  }
  if (fd_ < 0) {
    // A folder that takes no new file may still let a writable file be written in place.
    if (failure == EACCES || failure == EPERM || failure == EROFS) {
      if (old != nullptr) {
        openUnreplaceable(failure);
      } else if (unreplaceable_ == Unreplaceable::WRITE_IN_PLACE) {
        openDirect();  // fails as well, unless the name has appeared since
      } else {
        fail(failure);
      }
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
  buffer_.attach(fd_, Flushing::WHEN_FULL);
}

void OutputFile::openUnreplaceable(int refusal) {
  if (unreplaceable_ == Unreplaceable::WRITE_IN_PLACE) {
    openDirect();
    return;
  }
  refusedUnsafe_ = true;
  fail(refusal);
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
  pending[slot_].used = 0;
  pending[slot_].messageLength = 0;
  slot_ = -1;
  temporary_.clear();
}

int descriptorNamed(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string self = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string_view folder :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"), std::string_view(self)}) {
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
      const std::optional<std::uint64_t> number =
          parseWholeNumber(std::string_view(path).substr(folder.size()), 0, INT_MAX);
      return number ? static_cast<int>(*number) : -1;
    }
  }
  return -1;
}

bool sameFile(const std::string& a, const std::string& b) {
  // What a name reaches: an existing file's device and inode, or a new file's full name.
  struct Reached {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
  };
  const auto reach = [](const std::string& name) {
    Reached reached;
    const std::string target = linkTarget(name);
    struct stat status {};
    const int descriptor = descriptorNamed(target);
    if (descriptor >= 0 ? fstat(descriptor, &status) == 0 : stat(target.c_str(), &status) == 0) {
      reached.exists = true;
      reached.device = status.st_dev;
      reached.inode = status.st_ino;
      return reached;
    }
    const std::string folder = folderOf(target);
    std::vector<char> resolved(PATH_MAX);
    reached.name = realpath(folder.empty() ? "." : folder.c_str(), resolved.data()) != nullptr
                       ? std::string(resolved.data()) + "/" + target.substr(folder.size())
                       : target;
    return reached;
  };
  const Reached first = reach(a);
  const Reached second = reach(b);
  if (first.exists != second.exists) return false;
  if (first.exists) return first.device == second.device && first.inode == second.inode;
  return first.name == second.name;
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

namespace {

// std::cout's stream buffer once watchStandardOutput() ran: writes to descriptor 1 at every
// flush, and keeps the errno of the first failed write.
DescriptorBuffer& standardOutput() {
  static DescriptorBuffer buffer;
  return buffer;
}
std::streambuf* originalStandardOutput = nullptr;

// Registered after standardOutput() exists, so it runs before that buffer goes and before
// the standard streams are flushed for the last time.
void restoreStandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(originalStandardOutput);
}

}  // namespace

void watchStandardOutput() {
  if (originalStandardOutput != nullptr) return;
  DescriptorBuffer& buffer = standardOutput();
  buffer.attach(STDOUT_FILENO);
  originalStandardOutput = std::cout.rdbuf(&buffer);
  std::atexit(restoreStandardOutput);
}

int endWithStandardOutput(int status) {
  std::cout.flush();
  if (std::cout.good()) return status;
  return reportFailure(standardOutputFailure(standardOutput().error()));
}

}  // namespace tombala
