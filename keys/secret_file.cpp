// Reading and writing a card file's secret file.
#include "secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor.h"
#include "messages.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::keys {
namespace {

constexpr std::string_view FIRST_LINE = "tombala card key secret for set ";
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
// Longer than any secret file, so that reading a wrong file (a card file, a log) stops early.
constexpr std::size_t MOST_BYTES = 256;
// The mode bits that let the group or others read, write or run a file.
constexpr mode_t NOT_THE_OWNERS = 077;
// How often keepSecretFile looks again at a name that another run took and then let go.
constexpr int KEEPING_TRIES = 3;

std::string notASecretFile(const std::string& name) {
  return fill(tr("{1} is not a card key secret file written by tombala-sheet --keys: it is "
                 "damaged or another file"),
              {name});
}

// The secret of `hex`, 64 lower-case hexadecimal digits, or nothing.
std::optional<Secret> fromHex(std::string_view hex) {
  // This check comes first because the loop reads hex[2 * i + 1] without a bounds check.
  if (hex.size() != 2 * SECRET_BYTES) return std::nullopt;
  Secret::Bytes bytes{};
  for (std::size_t i = 0; i < SECRET_BYTES; ++i) {
    const std::size_t high = HEX_DIGITS.find(hex[2 * i]);
    const std::size_t low = HEX_DIGITS.find(hex[2 * i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    // The first digit is the high half: "a3" gives 10 * 16 + 3 = 163.
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return Secret(bytes);
}

// A file's permission bits in octal, four digits: "0644".
std::string octalMode(mode_t mode) {
  std::string text;
  for (int shift = 9; shift >= 0; shift -= 3) {
    text += static_cast<char>('0' + ((mode >> shift) & 7U));
  }
  return text;
}

std::string cannotRead(const std::string& name, int error) {
  return fill(tr("cannot read {1}: "), {name}) + systemReason(error);
}

}  // namespace

std::string secretFileFor(const std::string& cards) { return cards + ".keys"; }

std::optional<Secret> readSecretFile(const std::string& path, const std::string& setCode) {
  const std::string name = tombala::quoted(path);
  // Without blocking, so that a FIFO under the name is refused instead of waited on.
  const Descriptor in(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    throw KeyError(cannotRead(name, error));
  }
  struct stat status {};
  if (fstat(in.get(), &status) != 0) throw KeyError(cannotRead(name, errno));
  if (!S_ISREG(status.st_mode)) throw KeyError(notASecretFile(name));
  if ((status.st_mode & NOT_THE_OWNERS) != 0) {
    // TRANSLATORS: {1} is the secret file's name, {2} its mode in octal, as 0644; "chmod 600"
    // is a command and stays as it is.
    throw KeyError(fill(tr("{1} may be read or changed by others than its owner (mode {2}), "
                           "and whoever reads it can claim for every card: make it its owner's "
                           "alone with chmod 600 {1}"),
                        {name, octalMode(status.st_mode)}));
  }
  std::string text(MOST_BYTES + 1, '\0');
  std::size_t length = 0;
  while (length < text.size()) {
    const ssize_t got = read(in.get(), text.data() + length, text.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw KeyError(cannotRead(name, errno));
    if (got == 0) break;
    length += static_cast<std::size_t>(got);
  }
  text.resize(length);
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string::npos || !text.ends_with('\n') ||
      text.compare(0, FIRST_LINE.size(), FIRST_LINE) != 0) {
    throw KeyError(notASecretFile(name));
  }
  const std::string set = text.substr(FIRST_LINE.size(), firstEnd - FIRST_LINE.size());
  const std::string_view hex =
      std::string_view(text).substr(firstEnd + 1, text.size() - firstEnd - 2);
  std::optional<Secret> secret = fromHex(hex);
  if (!secret || set.empty() || set.find_first_of(" \r") != std::string::npos) {
    throw KeyError(notASecretFile(name));
  }
  if (set != setCode) {
    throw KeyError(fill(tr("{1} holds the key secret of set {2}, not of set {3}: it belongs to "
                           "another card file"),
                        {name, printableText(set), setCode}));
  }
  return secret;
}

SecretFileWriter::SecretFileWriter(const std::string& path, const std::string& setCode,
                                   const Secret& secret)
    : name_(tombala::quoted(path)) {
  // Refused before any open, which would wait on a FIFO for a reader.
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    throw KeyError(
        fill(tr("cannot keep the key secret in {1}: it is not a regular file"), {name_}));
  }
  {
    // The temporary file is made under an owner-only mask, so the secret is never readable by
    // others, not even before it takes the name; the process's own mask comes back at once.
    const mode_t mask = umask(NOT_THE_OWNERS);
    file_.emplace(path, Unreplaceable::REFUSE, name_);
    umask(mask);
  }
  if (file_->refusedUnsafe()) {
    taken_ = true;  // a regular file is there, which the commit would leave alone anyway
    return;
  }
  if (!file_->isOpen()) {
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      taken_ = true;  // another run's file, there since the name was looked at
      return;
    }
    throw KeyError(fill(tr("cannot open {1} for writing: "), {name_}) +
                   systemReason(file_->error()));
  }
  if (file_->kind() == OutputKind::REPLACEMENT) {
    // The temporary file has the mode of the file there: nothing of the secret goes into it.
    taken_ = true;
    return;
  }
  if (file_->kind() != OutputKind::NEW_FILE) {
    throw KeyError(
        fill(tr("cannot keep the key secret in {1}: it is not a regular file"), {name_}));
  }
  std::string hex;
  for (const unsigned char byte : secret.bytes()) {
    hex += HEX_DIGITS[byte / 16];
    hex += HEX_DIGITS[byte % 16];
  }
  file_->stream() << FIRST_LINE << setCode << "\n" << hex << "\n";
}

void SecretFileWriter::finish() {
  if (taken_) return;
  if (!file_->finish()) {
    throw KeyError(fill(tr("could not write {1}: "), {name_}) + systemReason(file_->error()));
  }
}

bool SecretFileWriter::commit() {
  if (taken_) {
    file_.reset();  // removes the temporary file
    return false;
  }
  if (file_->commitWithoutReplacing()) return true;
  if (file_->error() == EEXIST) return false;
  throw KeyError(fill(tr("could not write {1}: "), {name_}) + systemReason(file_->error()));
}

KeptSecret keepSecretFile(const std::string& path, const std::string& setCode) {
  for (int tries = 0; tries < KEEPING_TRIES; ++tries) {
    if (std::optional<Secret> kept = readSecretFile(path, setCode)) return {*kept, false};
    const Secret made = Secret::make();
    SecretFileWriter writer(path, setCode, made);
    writer.finish();
    if (writer.commit()) return {made, true};
    // Another run's file took the name first: the next look reads it.
  }
  throw KeyError(fill(tr("{1} came and went while the key secret was made; nothing was kept"),
                      {tombala::quoted(path)}));
}

}  // namespace tombala::keys
