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
// read, is longer than a secret file, is not exactly the text above (a damaged or foreign
// file), or belongs to another set.
std::optional<Secret> readSecretFile(const std::string& path, const std::string& setCode);

// A new secret file, written the way every output is (support/output_file.h): a temporary file
// beside `path` created owner-only (0600), which takes the name only at commit(), so that a
// run that fails or is stopped leaves no part of a secret under the name. It never replaces a
// file: a name that exists as a regular file (a secret is never made anew over one), or that is
// no regular file (a descriptor's name, a device, a FIFO: a secret belongs on a disk) is
// refused, and so is a folder that takes no temporary file (Unreplaceable::REFUSE). The
// constructor throws KeyError when the file cannot be opened; finish() and commit() throw
// KeyError when writing, syncing or renaming fails, and the name is then as it was.
class SecretFileWriter {
 public:
  SecretFileWriter(const std::string& path, const std::string& setCode, const Secret& secret);

  // Writes and syncs all of it, leaving only the rename.
  void finish();
  // Puts the finished file in place. Precondition: finish() succeeded.
  void commit();

 private:
  std::string name_;                // as messages show it
  std::optional<OutputFile> file_;  // always there once constructed
};

}  // namespace tombala::keys
