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
  // Not a regular file (a FIFO, a character device such as /dev/null), or a regular file
  // whose folder takes no new file or does not let it be renamed over: opened with
  // O_TRUNC and written in place, so a failure leaves what was written so far.
  DIRECT,
};

// A stream buffer over a file descriptor it does not own. Every sync writes the whole
// buffer with as many write calls as the system needs; the first failure is kept (errno,
// see error()) and makes every later write and sync fail.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer() = default;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override = default;

  // Makes later writes go to `fd`; before this, every write fails with EBADF.
  void attach(int fd) { fd_ = fd; }

  // errno of the first failed write, 0 while none failed.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd_ = -1;
  int error_ = 0;
  std::array<char, 8192> buffer_{};
};

// A file opened for writing under `name`, replaced atomically where the system allows.
//
// Opening resolves a symbolic link at `name` (and any chain of them) to the path it
// points to, as a write through the link would, and then:
// - for a regular file or a name that does not exist, creates the temporary file
//   ".<base name>.tombala-XXXXXX" (six random characters) in the same folder with
//   mkstemp. A replacement gets the old file's permission bits and, where the process may
//   set them, its owner and group; a new file gets 0666 less the umask, as a plain open
//   gives it. The base name is shortened in the temporary name when it would otherwise be
//   longer than 255 bytes.
// - for anything else, see OutputKind::DIRECT.
// It fails, with isOpen() false and error() the errno a plain open for writing would
// give, when the name is a folder, its folder does not exist, the file may not be
// written, and so on.
//
// While a temporary file exists, SIGINT, SIGTERM and SIGHUP (unless the process ignores
// them) remove it, write the interrupt message, and end the process by the same signal,
// which a shell reports as status 128+n; std::exit (failFast) removes it as well. Opening also
// makes the process ignore SIGXFSZ for good, so a write beyond the file size limit fails with EFBIG
// ("File too large").
//
// At most one OutputFile may hold a temporary file at a time; a second one is a bug and
// ends the process through failFast. Not for use from more than one thread.
class OutputFile {
 public:
  explicit OutputFile(const std::string& name);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the file; removes the temporary file unless commit() succeeded.
  ~OutputFile();

  bool isOpen() const { return fd_ >= 0; }
  OutputKind kind() const { return kind_; }

  // errno of the first failure of opening, writing or committing; 0 while none failed
  // or when the system gave no reason.
  int error() const;

  // The stream to write to. After a failure it is bad and writes go nowhere.
  // Precondition: isOpen().
  std::ostream& stream() { return stream_; }

  // Makes a signal that ends the process while the temporary file exists write
  // "Error: interrupted; the old NAME is left as it was." (a replacement) or
  // "Error: interrupted; NAME was not created." (a new file) to standard error, NAME being
  // `shownName` as it is. Before this call such a signal writes nothing.
  void setInterruptName(const std::string& shownName);

  // Flushes the stream and, for a temporary file, syncs it to disk, closes it and renames
  // it over the name; for DIRECT, closes the file. Returns true when all of it succeeded.
  // On failure the temporary file is removed, so the name is left as it was; error()
  // says why. Precondition: isOpen(), and commit() not called before.
  bool commit();

 private:
  struct OldFile;  // what a replacement keeps of the file it replaces
  void openDirect();
  void openTemporary(const OldFile* old);
  void fail(int error);
  void removeTemporary();

  std::string target_;  // the path after symbolic links, which commit replaces
  std::string temporary_;
  std::string interruptMessage_;
  OutputKind kind_ = OutputKind::DIRECT;
  int fd_ = -1;
  int error_ = 0;
  DescriptorBuffer buffer_;
  std::ostream stream_;
};

}  // namespace tombala
