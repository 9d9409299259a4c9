// The file that keeps a card file's secret: beside the card file unless the host names another,
// owner-only, written once and never in place, read back strictly.
//
// Its text is two lines, each ending in a newline:
//   tombala card key secret for set 5382CB
//   <the 32 bytes of the secret as 64 lower-case hexadecimal digits>
// The first line names what the file is and the set code of the card file it belongs to, so
// that the secret of another card file is refused instead of giving keys that match no card.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "card_key.h"
#include "output_file.h"

namespace tombala::keys {

// A secret file that cannot be read, written or used, for the host to act on; what() is the
// message after "Error: ", in the language set up, names quoted (tombala::quoted).
class KeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The secret file of the card file `cards` where no other is named: "cards.txt.keys" for
// "cards.txt", in the same folder. Precondition: `cards` is a file's name, not "-".
std::string secretFileFor(const std::string& cards);

// The secret kept in `path` for the card file of set `setCode`, or nothing when no file of
// that name exists (the keys were never printed). Throws KeyError when it exists but cannot be
// read, is no regular file, may be read or written by others than its owner (any of the mode
// bits 077: the message names the file and `chmod 600`), is longer than a secret file, is not
// exactly the text above (a damaged or foreign file), or belongs to another set (whatever the
// two set codes have in common, a prefix included).
std::optional<Secret> readSecretFile(const std::string& path, const std::string& setCode);

// A new secret file, written the way every output is (support/output_file.h): a temporary file
// beside `path` created owner-only (0600), which takes the name at commit() only while nothing
// has it, so that a run that fails or is stopped leaves no part of a secret under the name and
// a secret file is never replaced, not even by another run that makes one at the same moment.
// A name that is no regular file (a descriptor's name, a device, a FIFO: a secret belongs on a
// disk) is refused, and so is a folder that takes no temporary file; a regular file already
// there is left alone, nothing is written and commit() gives false. The constructor throws
// KeyError when the file cannot be opened; finish() and commit() throw KeyError when writing,
// syncing or putting it in place fails, and the name is then as it was.
class SecretFileWriter {
 public:
  SecretFileWriter(const std::string& path, const std::string& setCode, const Secret& secret);

  // Writes and syncs all of it, leaving only the placing.
  void finish();
  // Puts the finished file in place: true when it took the name, false when a file had it
  // already (made by another run since the name was looked at), which is left as it was. The
  // temporary file is gone either way. Precondition: finish() succeeded; called once.
  [[nodiscard]] bool commit();

 private:
  std::string name_;                // as messages show it
  std::optional<OutputFile> file_;  // there from the constructor until a commit() that is refused
  bool taken_ = false;              // a regular file had the name when it was opened
};

// The secret that `path` keeps for the card file of set `setCode`.
struct KeptSecret {
  Secret secret;
  // Whether this call made it and put its file in place; false when it was read from a file
  // there already, or made by another run at the same moment.
  bool made = false;
};

// The one secret of `path`, whatever runs at once: the secret file read as readSecretFile reads
// it, or when there is none, a new secret (Secret::make) written whole by a SecretFileWriter
// and put in place, or, when another run put its own there first, that one read back. So every
// run that returns uses the secret kept, and a reader never sees part of a file. Throws
// KeyError as readSecretFile and SecretFileWriter do, and when the name keeps coming and going
// while the secret is made.
KeptSecret keepSecretFile(const std::string& path, const std::string& setCode);

}  // namespace tombala::keys
