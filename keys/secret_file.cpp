// Reading and writing a card file's secret file.
#include "secret_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "messages.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::keys {
namespace {

constexpr std::string_view FIRST_LINE = "tombala card key secret for set ";
constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
// Longer than any secret file, so that reading a wrong file (a card file, a log) stops early.
constexpr std::streamsize MOST_BYTES = 256;

std::string notASecretFile(const std::string& name) {
  return fill(tr("{1} is not a card key secret file written by tombala-sheet --keys: it is "
                 "damaged or another file"),
              {name});
}

// The secret of `hex`, 64 lower-case hexadecimal digits, or nothing.
std::optional<Secret> fromHex(std::string_view hex) {
  if (hex.size() != 2 * SECRET_BYTES) return std::nullopt;
  Secret::Bytes bytes{};
  for (std::size_t i = 0; i < SECRET_BYTES; ++i) {
    const std::size_t high = HEX_DIGITS.find(hex[2 * i]);
    const std::size_t low = HEX_DIGITS.find(hex[2 * i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return std::nullopt;
    bytes[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return Secret(bytes);
}

}  // namespace

std::string secretFileFor(const std::string& cards) { return cards + ".keys"; }

std::optional<Secret> readSecretFile(const std::string& path, const std::string& setCode) {
  const std::string name = tombala::quoted(path);
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    throw KeyError(fill(tr("cannot read {1}: "), {name}) + systemReason(error));
  }
  std::string text(static_cast<std::size_t>(MOST_BYTES + 1), '\0');
  in.read(text.data(), MOST_BYTES + 1);
  if (in.bad()) {
    throw KeyError(fill(tr("cannot read {1}: "), {name}) + systemReason(errno));
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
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
  {
    // The temporary file is made under an owner-only mask, so the secret is never readable by
    // others, not even before its rename; the process's own mask comes back at once.
    const mode_t mask = umask(077);
    file_.emplace(path, Unreplaceable::REFUSE, name_);
    umask(mask);
  }
  if (file_->refusedUnsafe()) throw KeyError(file_->unsafeRefusal(name_));
  if (!file_->isOpen()) {
    throw KeyError(fill(tr("cannot open {1} for writing: "), {name_}) +
                   systemReason(file_->error()));
  }
  if (file_->kind() == OutputKind::REPLACEMENT) {
    throw KeyError(
        fill(tr("{1} appeared while the key secret was made; it is left as it was"), {name_}));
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
  if (!file_->finish()) {
    throw KeyError(fill(tr("could not write {1}: "), {name_}) + systemReason(file_->error()));
  }
}

void SecretFileWriter::commit() {
  if (!file_->commit()) {
    throw KeyError(fill(tr("could not write {1}: "), {name_}) + systemReason(file_->error()));
  }
}

}  // namespace tombala::keys
