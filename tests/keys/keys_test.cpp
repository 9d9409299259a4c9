// Card keys: their derivation from a secret, the form a player types them in, and the secret's
// file: owner-only, made once whatever runs at once, never cut or replaced, refused when it is
// damaged, of another set, or open to others.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "card_key.h"
#include "secret_file.h"
#include "test_files.h"

namespace tombala::keys {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::readFile;
using ::tombala::testing::ScratchDir;

// Holds card keys to digests computed apart, checks which typed forms parse, then takes the
// secret's file through writing, reading, refusal and contention. A secret reaches its file
// through SecretFileWriter, finish() before commit(), or through keepSecretFile, and comes back
// through readSecretFile, which gives no value for a missing file and throws KeyError for one it
// refuses. The file tests work in a fixture's scratch folder and count its entries to catch
// leftover temporary files. The last two fork children that report over pipes, so that the parent
// can compare what each process saw.
Secret countingSecret() {
  Secret::Bytes bytes{};
  std::iota(bytes.begin(), bytes.end(), 0);
  return Secret(bytes);
}

// Differs from countingSecret() in every byte, so a file overwritten with the wrong one of the two
// shows.
Secret fullSecret() {
  Secret::Bytes bytes{};
  bytes.fill(0xff);
  return Secret(bytes);
}

TEST(CardKeyTest, KeysAreKeyedBlake2bOfTheSetAndTheCard) {
  // Computed apart, with Python's hashlib.blake2b(b"5382CB:1", key=bytes(range(32)),
  // digest_size=16), its first five bytes in Crockford's base32.
  const Secret secret = countingSecret();
  // Five bytes are 40 bits, which base32 spells as exactly eight characters of 5 bits each, with
  // no padding.
  EXPECT_EQ(cardKey(secret, "5382CB", 1).text(), "K8QK3NV8");
  EXPECT_EQ(cardKey(secret, "5382CB", 2).text(), "08FE7G4A");
  // shown() sets a dash after the fourth character, where text() gives the eight bare.
  EXPECT_EQ(cardKey(secret, "5382CB", 17).shown(), "GWHV-W8AW");
  EXPECT_EQ(cardKey(fullSecret(), "5382CB", 1).text(), "01QDJ4HJ");
  // Cards far beyond one file's count are numbered the same way, in plain decimal.
  EXPECT_EQ(cardKey(secret, "5382CB", 10000000).text(), "YE9P0FKR");
  // The largest 64-bit long long, 2^63 - 1: the card's number has to reach the hash without
  // overflow or rounding.
  EXPECT_EQ(cardKey(secret, "5382CB", 9223372036854775807).text(), "WJ9S7H44");
}

TEST(CardKeyTest, ASecretIsWipedWhenItGoes) {
  // The secret is built in storage the test owns, so that its bytes can still be looked at after
  // the destructor has run.
  alignas(Secret) std::array<unsigned char, sizeof(Secret)> storage{};
  auto* secret = new (storage.data()) Secret(fullSecret().bytes());
  // Without this, the zeros the storage starts with could pass for a wiped secret.
  ASSERT_EQ(secret->bytes()[0], 0xff);
  secret->~Secret();
  for (const unsigned char byte : storage) EXPECT_EQ(byte, 0);
}

TEST(CardKeyDeathTest, CardsAreNumberedFromOne) {
  // The statement runs in a child process that has to die with this text on its standard error; a
  // returned key or a thrown exception fails the test.
  EXPECT_DEATH((void)cardKey(countingSecret(), "5382CB", 0), "numbered from 1");
  EXPECT_DEATH((void)cardKey(countingSecret(), "5382CB", -1), "numbered from 1");
}

TEST(CardKeyTest, EveryCardOfAFileHasItsOwnKeyAndEverySecretItsOwnKeys) {
  const Secret one = Secret::make();
  const Secret other = Secret::make();
  EXPECT_NE(one.bytes(), other.bytes());
  std::set<std::string> keys;
  for (long long card = 1; card <= 1000; ++card) {
    const CardKey key = cardKey(one, "5382CB", card);
    EXPECT_TRUE(sameKey(key, cardKey(one, "5382CB", card)));
    EXPECT_FALSE(sameKey(key, cardKey(other, "5382CB", card))) << card;
    keys.insert(key.text());
  }
  // The secret is random, so a clash is possible but remote: 1000 cards make 499,500 pairs over
  // 2^40 keys, about one run in two million.
  EXPECT_EQ(keys.size(), 1000U);
  // The same card of another set is another key.
  EXPECT_FALSE(sameKey(cardKey(one, "5382CB", 1), cardKey(one, "5382CC", 1)));
}

TEST(CardKeyTest, ParseReadsWhatAPlayerTypes) {
  struct Case {
    const char* typed;
    const char* key;  // nullptr: refused
  };
  const Case cases[] = {
      {"K7Q2-M9XD", "K7Q2M9XD"},
      {"K7Q2M9XD", "K7Q2M9XD"},
      {"k7q2-m9xd", "K7Q2M9XD"},
      {"k7Q2m9Xd", "K7Q2M9XD"},
      {"IiLl-OoAB",
       "11110"
       "0AB"},
      {"0000-0000", "00000000"},
      {"ZZZZZZZZ", "ZZZZZZZZ"},
      {"", nullptr},
      {"K7Q2-M9X", nullptr},
      {"K7Q2M9X", nullptr},
      {"K7Q2M9XDA", nullptr},
      {"K7Q2-M9XDA", nullptr},
      {"K7Q-2M9XD", nullptr},
      {"K7Q2--M9XD", nullptr},
      {"K7Q2 M9XD", nullptr},
      {" K7Q2M9XD", nullptr},
      {"K7Q2M9XU", nullptr},
      {"k7q2m9xu", nullptr},
      {"K7Q2_M9XD", nullptr},
      {"K7Q2-M9X*", nullptr},
      {"K7Q2\nM9XD", nullptr},
      {"K7Q2-M9XD\n", nullptr},
      {"\xc4\xb0K7Q2M9X", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<CardKey> key = parseKey(c.typed);
    if (c.key == nullptr) {
      EXPECT_FALSE(key.has_value());
    } else {
      // ASSERT leaves the test here, so an empty optional is not dereferenced below.
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->text(), c.key);
    }
  }
  const CardKey made = cardKey(countingSecret(), "5382CB", 17);
  EXPECT_TRUE(sameKey(*parseKey("gwhv-w8aw"), made));
  // Only the last character differs from the made key, W against X.
  EXPECT_FALSE(sameKey(*parseKey("GWHV-W8AX"), made));
}

// gtest builds a new fixture for each test, so no file carries over from one to the next; the
// counts of entries() rely on the folder starting empty.
class SecretFileTest : public ::testing::Test {
 protected:
  // An empty name gives the folder itself with a trailing slash, which some tests use as a path
  // that is no regular file.
  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
  // A file of the owner's alone (0600), as the sheet makes every secret file.
  void write(const std::string& name, const std::string& text) const {
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the permissions change. An existing file is cut first, which lets a loop reuse
    // one name.
    std::ofstream(path(name), std::ios::binary) << text;
    fs::permissions(path(name), fs::perms::owner_read | fs::perms::owner_write);
  }
  // Counts hidden names too, though not "." and "..", so a temporary file left in the folder
  // raises the count whatever it is called.
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
  }

 private:
  ScratchDir folder_;
};

// The exact bytes for countingSecret(): a first line of 39, then 64 lower-case hex digits and a
// newline, 104 in all.
const std::string COUNTING_FILE =
    "tombala card key secret for set 5382CB\n"
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n";

TEST_F(SecretFileTest, WrittenOwnerOnlyAndReadBack) {
  EXPECT_EQ(secretFileFor("cards.txt"), "cards.txt.keys");
  EXPECT_EQ(secretFileFor("night/cards"), "night/cards.keys");
  // A missing file is no value rather than an error; the polling readers in the last test depend
  // on that.
  EXPECT_FALSE(readSecretFile(path("cards.txt.keys"), "5382CB").has_value());
  const mode_t mask = umask(022);
  {
    SecretFileWriter writer(path("cards.txt.keys"), "5382CB", countingSecret());
    writer.finish();
    // After finish() the name is still free: the secret appears under it only with commit().
    EXPECT_FALSE(fs::exists(path("cards.txt.keys")));
    EXPECT_TRUE(writer.commit());
  }
  // The mask can be read only by setting it, so this one call restores the earlier mask and also
  // shows that the writer left 022 in place.
  EXPECT_EQ(umask(mask), 022U);  // the process's mask is as it was
  EXPECT_EQ(readFile(path("cards.txt.keys")), COUNTING_FILE);
  struct stat status {};
  ASSERT_EQ(stat(path("cards.txt.keys").c_str(), &status), 0);
  // 07777 drops the file type and keeps the permission bits together with set-user-ID,
  // set-group-ID and sticky.
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  const std::optional<Secret> read = readSecretFile(path("cards.txt.keys"), "5382CB");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->bytes(), countingSecret().bytes());
}

TEST_F(SecretFileTest, AnEarlierSecretIsNeverCutOrReplaced) {
  write("cards.txt.keys", COUNTING_FILE);
  {
    // A taken name stops neither the constructor nor finish(); commit() reports it by returning
    // false. The other secret is used so that a replacement would show in the text.
    SecretFileWriter writer(path("cards.txt.keys"), "5382CB", fullSecret());
    writer.finish();
    EXPECT_FALSE(writer.commit());
  }
  EXPECT_EQ(readFile(path("cards.txt.keys")), COUNTING_FILE);
  // A writer that goes before its commit leaves nothing at all, not even its temporary file.
  {
    SecretFileWriter writer(path("other.keys"), "5382CB", fullSecret());
    writer.finish();
  }
  EXPECT_FALSE(fs::exists(path("other.keys")));
  EXPECT_EQ(entries(), 1U);
  // A file that takes the name while the writer has its temporary file is kept as well.
  {
    SecretFileWriter writer(path("late.keys"), "5382CB", fullSecret());
    write("late.keys", COUNTING_FILE);
    writer.finish();
    EXPECT_FALSE(writer.commit());
  }
  EXPECT_EQ(readFile(path("late.keys")), COUNTING_FILE);
  // These are cards.txt.keys and late.keys; the refused writers' temporary files are gone.
  EXPECT_EQ(entries(), 2U);
  // A missing folder is reported by the constructor, before there is a writer to finish or commit.
  EXPECT_THROW(SecretFileWriter(path("missing/cards.txt.keys"), "5382CB", fullSecret()), KeyError);
}

TEST_F(SecretFileTest, ASecretBelongsInARegularFile) {
  // Nothing opens the other end of this pipe, so an ordinary blocking open would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(path("fifo.keys").c_str(), 0600), 0);
  for (const std::string& name :
       {std::string("/dev/null"), std::string("/dev/stdout"), path("fifo.keys"), path("")}) {
    SCOPED_TRACE(name);
    try {
      const SecretFileWriter writer(name, "5382CB", fullSecret());
      // Reached only if the constructor did not throw; ADD_FAILURE records that and lets the
      // remaining names be tried.
      ADD_FAILURE() << "opened";
    } catch (const KeyError& error) {
      EXPECT_NE(std::string(error.what()).find("it is not a regular file"), std::string::npos)
          << error.what();
    }
    // Read without waiting for a writer, and refused.
    EXPECT_THROW((void)readSecretFile(name, "5382CB"), KeyError);
  }
  // The one entry is the pipe made above.
  EXPECT_EQ(entries(), 1U);
}

TEST_F(SecretFileTest, DamagedAndForeignFilesAreRefused) {
  const std::string hex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // a part of the error
  };
  // Each text departs from the format in one way. The cut case keeps 94 of 104 bytes, so 55 of the
  // 64 digits remain. Upper-case digits spell the same bytes and are still refused, which leaves a
  // secret a single valid spelling. A well-formed file of another set gets a message of its own,
  // naming both sets.
  const Case cases[] = {
      {"another set", "tombala card key secret for set 5382CC\n" + hex + "\n",
       "holds the key secret of set 5382CC, not of set 5382CB"},
      {"empty", "", "is not a card key secret file"},
      {"cut in the secret", COUNTING_FILE.substr(0, COUNTING_FILE.size() - 10),
       "is not a card key secret file"},
      {"no last newline", COUNTING_FILE.substr(0, COUNTING_FILE.size() - 1),
       "is not a card key secret file"},
      {"a line more", COUNTING_FILE + "\n", "is not a card key secret file"},
      {"CRLF", "tombala card key secret for set 5382CB\r\n" + hex + "\r\n",
       "is not a card key secret file"},
      {"upper-case digits", "tombala card key secret for set 5382CB\n" + hex.substr(0, 62) + "1F\n",
       "is not a card key secret file"},
      {"another first line", "tombala card keys for set 5382CB\n" + hex + "\n",
       "is not a card key secret file"},
      {"a card file", std::string(4096, ' ') + "\n", "is not a card key secret file"},
      {"no set code", "tombala card key secret for set \n" + hex + "\n",
       "is not a card key secret file"},
      {"a blank in the set code", "tombala card key secret for set 5382 CB\n" + hex + "\n",
       "is not a card key secret file"},
      // Set codes are compared whole: neither may stand for the other by a prefix.
      {"a set code the cards' begins with", "tombala card key secret for set 5382C\n" + hex + "\n",
       "holds the key secret of set 5382C, not of set 5382CB"},
      {"a set code that begins with the cards'",
       "tombala card key secret for set 5382CBA\n" + hex + "\n",
       "holds the key secret of set 5382CBA, not of set 5382CB"},
      {"a control character in the set code",
       "tombala card key secret for set 53\x1b[2J\n" + hex + "\n",
       "holds the key secret of set 53\\x1b[2J, not of set 5382CB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("cards.txt.keys", c.text);
    try {
      (void)readSecretFile(path("cards.txt.keys"), "5382CB");
      ADD_FAILURE() << "read";
    } catch (const KeyError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("cards.txt.keys'"), std::string::npos);
      // The set code comes from the file, so a raw escape character in it could drive the terminal
      // that shows the error; it has to be spelled out as \x1b.
      EXPECT_EQ(std::string(error.what()).find('\x1b'), std::string::npos);
    }
  }
  EXPECT_THROW((void)readSecretFile(path(""), "5382CB"), KeyError);  // a folder
}

TEST_F(SecretFileTest, ASecretOthersMayReadOrWriteIsRefused) {
  // The owner's own bits do not matter, so 0400 and 0700 pass. One bit for the group or for others
  // is enough to refuse, even execute alone, as in 0610 and 0601.
  const struct {
    mode_t mode;
    bool accepted;
  } cases[] = {
      {0600, true},  {0400, true},  {0700, true},  {0640, false}, {0604, false},
      {0660, false}, {0666, false}, {0644, false}, {0620, false}, {0602, false},
      {0610, false}, {0601, false}, {0440, false}, {0777, false},
  };
  for (const auto& c : cases) {
    // Spells the mode in octal as the error does. For 0640, which is 416: 416 / 64 is 6, 416 / 8 %
    // 8 is 4 and 416 % 8 is 0.
    const std::string mode = "0" + std::to_string(c.mode / 64) + std::to_string(c.mode / 8 % 8) +
                             std::to_string(c.mode % 8);
    SCOPED_TRACE(mode);
    // An ordinary user could not open a file left at 0400 for writing, so each case starts from a
    // new one.
    fs::remove(path("cards.txt.keys"));
    write("cards.txt.keys", COUNTING_FILE);
    ASSERT_EQ(chmod(path("cards.txt.keys").c_str(), c.mode), 0);
    if (c.accepted) {
      const std::optional<Secret> read = readSecretFile(path("cards.txt.keys"), "5382CB");
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->bytes(), countingSecret().bytes());
      continue;
    }
    try {
      (void)readSecretFile(path("cards.txt.keys"), "5382CB");
      ADD_FAILURE() << "read";
    } catch (const KeyError& error) {
      const std::string name = "'" + path("cards.txt.keys") + "'";
      std::string expected = name;
      expected += " may be read or changed by others than its owner (mode ";
      expected += mode;
      expected +=
          "), and whoever reads it can claim for every card: make it its owner's alone "
          "with chmod 600 ";
      expected += name;
      // The whole message is compared, so a change to its wording has to be made here as well.
      EXPECT_EQ(std::string(error.what()), expected);
    }
    struct stat status {};
    ASSERT_EQ(stat(path("cards.txt.keys").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode);  // left as it was
    // Nor is a new secret made over it.
    EXPECT_THROW((void)keepSecretFile(path("cards.txt.keys"), "5382CB"), KeyError);
    // Every mode refused here still lets the owner read, so the content can be compared.
    EXPECT_EQ(readFile(path("cards.txt.keys")), COUNTING_FILE);
  }
}

TEST_F(SecretFileTest, KeepingMakesTheSecretOnceAndThenReadsIt) {
  // With nothing masked, a group or other permission asked for when the file is created would show
  // up in its mode.
  const mode_t mask = umask(0);  // the secret is owner-only whatever the mask
  const KeptSecret made = keepSecretFile(path("cards.txt.keys"), "5382CB");
  EXPECT_EQ(umask(mask), 0U);
  EXPECT_TRUE(made.made);
  struct stat status {};
  ASSERT_EQ(stat(path("cards.txt.keys").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  const std::string text = readFile(path("cards.txt.keys"));
  EXPECT_EQ(text.substr(0, 39), "tombala card key secret for set 5382CB\n");
  // The second line is 64 hex digits and a newline.
  EXPECT_EQ(text.size(), 39U + 65U);

  const KeptSecret again = keepSecretFile(path("cards.txt.keys"), "5382CB");
  EXPECT_FALSE(again.made);
  // The first call has to return the very secret it put on file, or the keys of that run would not
  // match those of later ones.
  EXPECT_EQ(again.secret.bytes(), made.secret.bytes());
  EXPECT_EQ(readFile(path("cards.txt.keys")), text);
  EXPECT_EQ(entries(), 1U);
  // One of another set is refused, not made anew.
  EXPECT_THROW((void)keepSecretFile(path("cards.txt.keys"), "5382CC"), KeyError);
  EXPECT_EQ(readFile(path("cards.txt.keys")), text);
}

TEST_F(SecretFileTest, AWriteThatFailsLeavesNoSecretAndNoTemporaryFile) {
  // Smaller than a secret file: its one write fails with EFBIG (SIGXFSZ is ignored).
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard one stays, so the process may raise it again.
  small.rlim_cur = 50;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    (void)keepSecretFile(path("cards.txt.keys"), "5382CB");
  } catch (const KeyError& error) {
    message = error.what();
  }
  // Restored before anything is checked, since the limit holds for every file the process writes,
  // a redirected test log included.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  // Had nothing been thrown, the message would still be empty and fail here.
  EXPECT_EQ(message, "could not write '" + path("cards.txt.keys") + "': File too large");
  EXPECT_EQ(entries(), 0U);
}

// A pipe whose ends close when it goes.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(ends_.data()), 0); }
  // A copy would close the same two descriptors a second time.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    closeReading();
    closeWriting();
  }
  int reading() const { return ends_[0]; }
  int writing() const { return ends_[1]; }
  void closeReading() { closeEnd(0); }
  void closeWriting() { closeEnd(1); }
  // Everything written until every writing end is closed.
  std::string readAll() const {
    std::string text;
    std::array<char, 4096> buffer{};
    // The end comes only when no process holds a writing end, so the caller has to close its own
    // first or wait forever.
    for (;;) {
      const ssize_t got = read(ends_[0], buffer.data(), buffer.size());
      // A signal that interrupts the read is no end of the data.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return text;
      text.append(buffer.data(), static_cast<std::size_t>(got));
    }
  }

 private:
  void closeEnd(std::size_t end) {
    if (ends_.at(end) >= 0) close(ends_.at(end));
    // Marks the end as closed, so that the destructor does not close a number the system may have
    // given out again.
    ends_.at(end) = -1;
  }
  std::array<int, 2> ends_{-1, -1};
};

std::string hexOf(const Secret& secret) {
  std::string hex;
  for (const unsigned char byte : secret.bytes()) {
    // High digit first, as in the file: 31 gives 31 / 16 = 1 and 31 % 16 = 15, so "1f".
    hex += "0123456789abcdef"[byte / 16];
    hex += "0123456789abcdef"[byte % 16];
  }
  return hex;
}

// Writes `line` whole (shorter than PIPE_BUF, so that lines of several processes never mix).
void tell(int fd, const std::string& line) {
  // _exit skips the exit handlers and buffered output copied from the parent; the 3 then shows up
  // in expectAllEnded.
  if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
}

// Waits for every child of `children` and expects each to have ended by _exit(0).
void expectAllEnded(const std::vector<pid_t>& children) {
  for (const pid_t child : children) {
    int status = 0;
    // ASSERT returns from this helper alone, not from the test that called it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

TEST_F(SecretFileTest, RunsThatKeepTheSecretAtOnceAllUseTheOneKept) {
  constexpr int RUNS = 12;
  constexpr int ROUNDS = 5;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE(round);
    // A new name for each round, so that the runs start with no secret there.
    const std::string name = path("round" + std::to_string(round) + ".keys");
    Pipe gate;
    Pipe results;
    std::vector<pid_t> children;
    for (int run = 0; run < RUNS; ++run) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // All start together: when the gate's writing end closes, every read returns.
        close(gate.writing());
        // Nothing is ever written to the gate, so 0, the end of the data, is the only expected
        // result. The child closed its own writing end first, as that copy would keep the gate
        // shut.
        char ignored = 0;
        if (read(gate.reading(), &ignored, 1) != 0) _exit(2);
        try {
          const KeptSecret kept = keepSecretFile(name, "5382CB");
          tell(results.writing(), (kept.made ? "made " : "read ") + hexOf(kept.secret) + "\n");
        } catch (const KeyError& error) {
          tell(results.writing(), std::string("error ") + error.what() + "\n");
        }
        // The child must not fall back into the loop and fork again, nor run the fixture's
        // destructor on the folder it shares with the parent.
        _exit(0);
      }
      children.push_back(child);
    }
    // The parent's writing end is the last to go once the children have closed theirs, and this
    // releases them.
    gate.closeWriting();
    results.closeWriting();
    const std::string told = results.readAll();
    expectAllEnded(children);

    const std::optional<Secret> kept = readSecretFile(name, "5382CB");
    ASSERT_TRUE(kept.has_value());
    std::string expected = "made " + hexOf(*kept) + "\n";
    // Starts at 1 because one run made the secret: one "made" line and eleven "read" lines for
    // twelve runs.
    for (int run = 1; run < RUNS; ++run) expected += "read " + hexOf(*kept) + "\n";
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < told.size();) {
      const std::size_t end = told.find('\n', at);
      // Keeps the newline with its line: for "read ab\n" at 0, end is 7, eight characters are
      // taken and the next line starts at 8. This relies on each report ending in a newline.
      lines.push_back(told.substr(at, end + 1 - at));
      at = end + 1;
    }
    // The runs report in whatever order they finish, so the lines are put in a fixed order before
    // comparing.
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) sorted += line;
    EXPECT_EQ(sorted, expected);  // "made" sorts before "read"
  }
  EXPECT_EQ(entries(), static_cast<std::size_t>(ROUNDS));  // no temporary file is left
}

TEST_F(SecretFileTest, AReaderWhileAnotherRunMakesTheSecretSeesNoFileOrTheWholeOne) {
  constexpr int READERS = 4;
  constexpr int ROUNDS = 25;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE(round);
    const std::string name = path("round" + std::to_string(round) + ".keys");
    Pipe looking;
    Pipe results;
    std::vector<pid_t> children;
    for (int reader = 0; reader < READERS; ++reader) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        looking.closeReading();
        bool told = false;
        // Polls without a pause, to make it likely that some read falls while the file is being
        // made.
        for (;;) {
          try {
            const std::optional<Secret> read = readSecretFile(name, "5382CB");
            if (read) {
              tell(results.writing(), "read " + hexOf(*read) + "\n");
              _exit(0);
            }
          } catch (const KeyError& error) {
            tell(results.writing(), std::string("error ") + error.what() + "\n");
            _exit(0);
          }
          // Proof that this reader found no file at least once before it was made.
          if (!told) {
            tell(looking.writing(), "x");
            told = true;
          }
        }
      }
      children.push_back(child);
    }
    // With this end closed, the read below returns 0 instead of waiting forever should every
    // reader end without sending its mark.
    looking.closeWriting();
    results.closeWriting();
    for (int reader = 0; reader < READERS; ++reader) {
      char mark = 0;
      // Each reader sends one mark at most, so as many marks as readers mean that all of them have
      // looked and found nothing.
      ASSERT_EQ(read(looking.reading(), &mark, 1), 1);
    }
    // The readers are still polling at this point, and none of them makes a file, so this call has
    // to be the one that does.
    const KeptSecret made = keepSecretFile(name, "5382CB");
    ASSERT_TRUE(made.made);
    const std::string told = results.readAll();
    expectAllEnded(children);
    std::string expected;
    for (int reader = 0; reader < READERS; ++reader)
      expected += "read " + hexOf(made.secret) + "\n";
    // The expected lines are all alike, so no sorting is needed; a reader that met a half-written
    // file would have sent an "error" line instead.
    EXPECT_EQ(told, expected);
  }
}

}  // namespace
}  // namespace tombala::keys
