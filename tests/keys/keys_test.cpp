// Card keys: their derivation from a secret, the form a player types them in, and the secret's
// file: owner-only, never cut or replaced, refused when it is damaged or of another set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <set>
#include <string>

#include "card_key.h"
#include "secret_file.h"
#include "test_files.h"

namespace tombala::keys {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::readFile;
using ::tombala::testing::ScratchDir;

Secret countingSecret() {
  Secret::Bytes bytes{};
  std::iota(bytes.begin(), bytes.end(), 0);
  return Secret(bytes);
}

Secret fullSecret() {
  Secret::Bytes bytes{};
  bytes.fill(0xff);
  return Secret(bytes);
}

TEST(CardKeyTest, KeysAreKeyedBlake2bOfTheSetAndTheCard) {
  // Computed apart, with Python's hashlib.blake2b(b"5382CB:1", key=bytes(range(32)),
  // digest_size=16), its first five bytes in Crockford's base32.
  const Secret secret = countingSecret();
  EXPECT_EQ(cardKey(secret, "5382CB", 1).text(), "K8QK3NV8");
  EXPECT_EQ(cardKey(secret, "5382CB", 2).text(), "08FE7G4A");
  EXPECT_EQ(cardKey(secret, "5382CB", 17).shown(), "GWHV-W8AW");
  EXPECT_EQ(cardKey(fullSecret(), "5382CB", 1).text(), "01QDJ4HJ");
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
      ASSERT_TRUE(key.has_value());
      EXPECT_EQ(key->text(), c.key);
    }
  }
  const CardKey made = cardKey(countingSecret(), "5382CB", 17);
  EXPECT_TRUE(sameKey(*parseKey("gwhv-w8aw"), made));
  EXPECT_FALSE(sameKey(*parseKey("GWHV-W8AX"), made));
}

class SecretFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
  // A file of the owner's alone (0600), as the sheet makes every secret file.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    fs::permissions(path(name), fs::perms::owner_read | fs::perms::owner_write);
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
  }

 private:
  ScratchDir folder_;
};

const std::string COUNTING_FILE =
    "tombala card key secret for set 5382CB\n"
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n";

TEST_F(SecretFileTest, WrittenOwnerOnlyAndReadBack) {
  EXPECT_EQ(secretFileFor("cards.txt"), "cards.txt.keys");
  EXPECT_EQ(secretFileFor("night/cards"), "night/cards.keys");
  EXPECT_FALSE(readSecretFile(path("cards.txt.keys"), "5382CB").has_value());
  const mode_t mask = umask(022);
  {
    SecretFileWriter writer(path("cards.txt.keys"), "5382CB", countingSecret());
    writer.finish();
    EXPECT_FALSE(fs::exists(path("cards.txt.keys")));
    EXPECT_TRUE(writer.commit());
  }
  EXPECT_EQ(umask(mask), 022U);  // the process's mask is as it was
  EXPECT_EQ(readFile(path("cards.txt.keys")), COUNTING_FILE);
  struct stat status {};
  ASSERT_EQ(stat(path("cards.txt.keys").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  const std::optional<Secret> read = readSecretFile(path("cards.txt.keys"), "5382CB");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->bytes(), countingSecret().bytes());
}

TEST_F(SecretFileTest, AnEarlierSecretIsNeverCutOrReplaced) {
  write("cards.txt.keys", COUNTING_FILE);
  {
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
  EXPECT_EQ(entries(), 2U);
  EXPECT_THROW(SecretFileWriter(path("missing/cards.txt.keys"), "5382CB", fullSecret()), KeyError);
}

TEST_F(SecretFileTest, ASecretBelongsInARegularFile) {
  ASSERT_EQ(mkfifo(path("fifo.keys").c_str(), 0600), 0);
  for (const std::string& name : {std::string("/dev/null"), std::string("/dev/stdout"),
                                  path("fifo.keys"), path("")}) {
    SCOPED_TRACE(name);
    try {
      const SecretFileWriter writer(name, "5382CB", fullSecret());
      ADD_FAILURE() << "opened";
    } catch (const KeyError& error) {
      EXPECT_NE(std::string(error.what()).find("it is not a regular file"), std::string::npos)
          << error.what();
    }
    // Read without waiting for a writer, and refused.
    EXPECT_THROW((void)readSecretFile(name, "5382CB"), KeyError);
  }
  EXPECT_EQ(entries(), 1U);
}

TEST_F(SecretFileTest, DamagedAndForeignFilesAreRefused) {
  const std::string hex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
  struct Case {
    const char* what;
    std::string text;
    const char* message;  // a part of the error
  };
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
    }
  }
  EXPECT_THROW((void)readSecretFile(path(""), "5382CB"), KeyError);  // a folder
}

}  // namespace
}  // namespace tombala::keys
