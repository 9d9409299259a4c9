// An output file that takes the place of its name only once it is complete, so that a
// failed or interrupted run leaves the old file of that name exactly as it was.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace tombala {

// How an OutputFile reaches its name.
enum class OutputKind {
  // Nothing of that name existed: a temporary file gets the name on commit.
  NEW_FILE,
  // A regular file of that name existed: a temporary file replaces it on commit.
  REPLACEMENT,
  // Not a regular file (a FIFO, a character device such as /dev/null), or, under
  // Unreplaceable::WRITE_IN_PLACE, a regular file that cannot be replaced (see there):
  // opened with O_TRUNC and written in place, so a failure leaves what was written so far.
  DIRECT,
  // A name of a descriptor the process already has open (/dev/stdout, /dev/stderr,
  // /dev/fd/N, /proc/self/fd/N): written in place through that descriptor, at its offset
  // and with its flags (O_APPEND stays appending), never truncated, replaced or closed.
  OPEN_DESCRIPTOR,
};

// What opening does with an existing regular file that no temporary file can replace: one
// whose folder takes no new file (no write permission, a read-only or immutable folder), or
// whose folder has its sticky bit set and does not let this process rename over it.
enum class Unreplaceable {
  // Opens it with O_TRUNC and writes it in place (OutputKind::DIRECT), as tombala's manual
  // promises: a failed or interrupted run leaves it cut where the writing stopped.
  WRITE_IN_PLACE,
  // Leaves it untouched and fails to open: isOpen() false, refusedUnsafe() true, error() the
  // reason the temporary file was refused (EACCES, EPERM, EROFS).
  REFUSE,
};

// How often a DescriptorBuffer writes what it holds.
enum class Flushing {
  EVERY_SYNC,  // at every flush of the stream, for a reader that may wait for each line
  WHEN_FULL,   // only when the buffer is full and at writeOut(), for a file nobody reads yet
};

// A stream buffer over a file descriptor it does not own. Each write of the buffer writes
// all of it with as many write calls as the system needs; the first failure is kept (errno,
// see error()) and makes every later write and sync fail. A sync (std::flush) writes the
// buffer out under Flushing::EVERY_SYNC and does nothing else under WHEN_FULL.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer() = default;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override = default;

  // Makes later writes go to `fd`; before this, every write fails with EBADF.
  void attach(int fd, Flushing flushing = Flushing::EVERY_SYNC) {
    fd_ = fd;
    flushing_ = flushing;
  }

  // Writes everything the buffer holds, whatever its Flushing; false after any failure.
  [[nodiscard]] bool writeOut();

  // errno of the first failed write, 0 while none failed.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd_ = -1;
  int error_ = 0;
  Flushing flushing_ = Flushing::EVERY_SYNC;
  std::array<char, 1 << 16> buffer_{};
};

// A file opened for writing under `name`, replaced atomically where the system allows.
//
// Opening resolves a symbolic link at `name` (and any chain of them) to the path it
// points to, as a write through the link would, stopping at a name of an open descriptor
// (OutputKind::OPEN_DESCRIPTOR), and then:
// - for a regular file or a name that does not exist, creates the temporary file
//   ".<base name>.tombala-XXXXXX" (six random characters) in the same folder with
//   mkstemp. A replacement gets the old file's permission bits and, where the process may
//   set them, its owner and group; a new file gets 0666 less the umask, as a plain open
//   gives it. The base name is shortened in the temporary name when it would otherwise be
//   longer than 255 bytes. The temporary file is written through a buffer (nobody reads
//   it before commit), so a flush of the stream costs no write call.
//   A regular file that no temporary file can replace is handled as `unreplaceable` says.
// - for anything else, see OutputKind::DIRECT and OPEN_DESCRIPTOR, where every flush of
//   the stream writes, for a reader that waits for each line.
// It fails, with isOpen() false and error() the errno a plain open for writing would
// give, when the name is a folder, its folder does not exist, the file may not be
// written, and so on; a descriptor that is not open for writing gives EBADF, as does a
// standard descriptor that the process was started without (closedAtStart,
// standard_descriptors.h).
//
// While a temporary file exists, SIGINT, SIGTERM and SIGHUP (unless the process ignores
// them) remove it, write "Error: interrupted; the old NAME is left as it was." (a
// replacement) or "Error: interrupted; NAME was not created." (a new file) to standard
// error, NAME being `shownName` as it is, and end the process by the same signal, which a
// shell reports as status 128+n; std::exit (failFast) removes it as well. The message is
// armed with the temporary file, so a signal at any moment either finds no temporary file
// and leaves nothing to say, or removes it and says so. Opening also
// makes the process ignore SIGXFSZ (see ignoreFileSizeSignal).
//
// Up to MAX_PENDING OutputFiles may hold a temporary file at a time, so that one run can
// finish several and put them in place together; one more is a bug and ends the process
// through failFast. Not for use from more than one thread.
class OutputFile {
 public:
  static constexpr int MAX_PENDING = 4;

  // `shownName`: the name as messages show it ('cards.txt'), for the interrupt message.
  OutputFile(const std::string& name, Unreplaceable unreplaceable, const std::string& shownName);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the file; removes the temporary file unless commit() succeeded.
  ~OutputFile();

  bool isOpen() const { return fd_ >= 0; }
  OutputKind kind() const { return kind_; }
  // Whether opening failed because Unreplaceable::REFUSE kept an existing regular file from
  // being written in place; the file is then exactly as it was.
  bool refusedUnsafe() const { return refusedUnsafe_; }

  // What a failure leaves at the name, as the end of a sentence: "the old file is left as it
  // was." (REPLACEMENT), "no file was created." (NEW_FILE), or empty where the file is written
  // in place (DIRECT, OPEN_DESCRIPTOR) and keeps what was written so far.
  std::string whatFailureLeaves() const;

  // The message of an open that refusedUnsafe(), after "Error: ", in the language set up
  // (tr, messages.h): "cannot replace NAME safely: its folder does not let a temporary file
  // take its place (<reason>); NAME is left as it was.", NAME being `shownName` as it is.
  std::string unsafeRefusal(const std::string& shownName) const;

  // errno of the first failure of opening, writing or committing; 0 while none failed
  // or when the system gave no reason.
  int error() const;

  // The stream to write to. After a failure it is bad and writes go nowhere.
  // Precondition: isOpen().
  std::ostream& stream() { return stream_; }

  // Writes out the stream and, for a temporary file, syncs it to disk and closes it, so
  // that only the rename of commit() is left; for DIRECT and OPEN_DESCRIPTOR, writes out
  // and closes (a descriptor's duplicate only). Returns true when all of it succeeded; on
  // failure the temporary file is removed and error() says why. A run with several outputs
  // finishes them all before it commits any, so a failure leaves every name as it was.
  // Precondition: isOpen(), or an earlier finish() that succeeded (then it does nothing).
  [[nodiscard]] bool finish();

  // finish() unless it was called, then renames the temporary file over the name. Returns
  // true when all of it succeeded; on failure the temporary file is removed, so the name is
  // left as it was, and error() says why. Precondition: commit() not called before.
  [[nodiscard]] bool commit();

  // As commit(), but the temporary file takes the name only while nothing has it
  // (renameat2 with RENAME_NOREPLACE, or link(2) on a file system without that rename): of
  // several runs that commit under one name at once exactly one succeeds, and a reader of the
  // name finds either no file or a whole one. Returns false with error() EEXIST when anything
  // has the name (a file that appeared since opening, another run's), which is left as it was;
  // the temporary file is removed on every failure. Precondition: kind() is NEW_FILE or
  // REPLACEMENT, and commit() was not called before.
  [[nodiscard]] bool commitWithoutReplacing();

 private:
  struct OldFile;  // what a replacement keeps of the file it replaces
  void openDescriptor(int descriptor);
  void openDirect();
  void openTemporary(const OldFile* old, const std::string& shownName);
  void openUnreplaceable(int refusal);
  void fail(int error);
  void removeTemporary();

  std::string target_;  // the path after symbolic links, which commit replaces
  std::string temporary_;
  std::string interruptMessage_;
  OutputKind kind_ = OutputKind::DIRECT;
  int fd_ = -1;
  int error_ = 0;
  int slot_ = -1;  // the signal handler's record of the temporary file, while it exists
  bool finished_ = false;
  Unreplaceable unreplaceable_;
  bool refusedUnsafe_ = false;
  DescriptorBuffer buffer_;
  std::ostream stream_;
};

// The descriptor that `path` names without a lookup in the file system: 0, 1 and 2 for
// /dev/stdin, /dev/stdout and /dev/stderr, N for /dev/fd/N, /proc/self/fd/N and
// /proc/<this process>/fd/N; -1 for every other path.
int descriptorNamed(const std::string& path);

// Whether two names reach the same file as OutputFile (or a read) would reach it: after
// symbolic links, by the device and inode of an existing file (a descriptor's, for the
// name of an open descriptor), and by the resolved folder and base name of a file that
// does not exist yet. Names whose folder cannot be resolved are told apart by their text.
[[nodiscard]] bool sameFile(const std::string& a, const std::string& b);

// Makes the process ignore SIGXFSZ, so that a write beyond the file size limit (ulimit -f)
// fails with EFBIG ("File too large") and gets a message instead of killing the process.
// Every program calls it first.
void ignoreFileSizeSignal();

// Makes std::cout write to descriptor 1 through a DescriptorBuffer (Flushing::EVERY_SYNC),
// which keeps the reason of the first failed write for endWithStandardOutput; std::cerr,
// tied to std::cout, still flushes it first. Every program calls it first, with
// ignoreFileSizeSignal. Output through C's stdout is not watched: the programs use none.
void watchStandardOutput();

// Flushes std::cout. When that or any earlier write to it failed, writes "Error: cannot
// write standard output: <reason>" to std::cerr and returns 1; otherwise returns `status`.
// Every program ends through it, so that `--help > /dev/full` is an error as well.
// Precondition: watchStandardOutput() ran, else the reason is "unknown error".
[[nodiscard]] int endWithStandardOutput(int status);

}  // namespace tombala
