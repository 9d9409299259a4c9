// The cards' keys across the programs: tombala-sheet --keys prints them (read back from the PDF
// with pdftotext and from its QR codes with zbarimg), tombala-call's check shows the same ones
// from the same secret file, and a secret file that cannot be used stops both, keeping it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "card_key.h"
#include "loopback_port.h"
#include "run_program.h"
#include "secret_file.h"
#include "test_files.h"

namespace tombala {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::dataFile;
using ::tombala::testing::findTool;
using ::tombala::testing::freePort;
using ::tombala::testing::ProgramRun;
using ::tombala::testing::readFile;
using ::tombala::testing::RunOptions;
using ::tombala::testing::ScratchDir;

// tests/data/seed-1-40-cards.txt is set 229V77. Its secret here is the bytes 0 to 31; the keys
// were computed apart with Python's hashlib.blake2b(b"229V77:N", key=bytes(range(32)),
// digest_size=16), the first 40 bits in Crockford's base32.
const std::string SECRET_FILE =
    "tombala card key secret for set 229V77\n"
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n";
// Element 0 is card 1. Each key is 40 bits at 5 bits a character, so 8 characters, kept here
// without a dash as the QR links carry it; dashed() gives the form shown to people, so 6ZQXEZ8B is
// looked for as 6ZQX-EZ8B.
const std::vector<std::string> PAGE_ONE_KEYS = {"6ZQXEZ8B", "AA9NENX6", "GE7SJQWV", "RTEP84S6",
                                                "CMMF8DG1", "V568FZ6Y", "06F41R3V", "K9AZ886S",
                                                "7KX2BZAA", "3A9ACQ9M", "1VKSY00S", "4G15JTV4"};
// Unlike the keys of page one, these two already hold the dash, since they are only compared with
// text that people read.
const std::string CARD_17_KEY = "40EG-ZWJP";
const std::string CARD_40_KEY = "8PEH-ZG07";

// Needs at least four characters: substr(4) throws std::out_of_range on a shorter key.
std::string dashed(const std::string& key) { return key.substr(0, 4) + "-" + key.substr(4); }

// The first IPv4 address of an interface that is up and no loopback, in the order the system
// lists them, or 127.0.0.1 without one: where phones are sent for a room on 0.0.0.0.
std::string firstOutwardAddress() {
  // Also the answer when getifaddrs fails or when no entry passes the filter below.
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may have no address at all, so the null test has to come before sa_family is
    // read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
        (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0) {
      continue;
    }
    std::array<char, INET_ADDRSTRLEN> text{};
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): getifaddrs gives sockaddr
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    // An address that cannot be turned into text is passed over and the search goes on with the
    // next entry.
    if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr) {
      found = text.data();
      break;
    }
  }
  // The loop leaves with break and not with return, so the list is freed on every path once
  // getifaddrs has succeeded. `found` holds its own copy of the text.
  freeifaddrs(list);
  return found;
}

// The secret kept in `secretFile` for set 229V77, as keys/ reads it.
keys::Secret keptSecret(const fs::path& secretFile) {
  // ADD_FAILURE marks the test as failed without returning, which a fatal assertion could not do
  // here, as those need a void function. The zero-filled secret only gives the function something
  // to return after that failure.
  const std::optional<keys::Secret> secret = keys::readSecretFile(secretFile, "229V77");
  if (!secret) ADD_FAILURE() << "no secret in " << secretFile;
  return secret ? *secret : keys::Secret(keys::Secret::Bytes{});
}

// Gives each test a scratch folder of its own with the 40 cards in cards.txt. The sheet, the
// caller and the PDF tools all run in that folder, so the tests pass them bare names such as
// "cards.txt" and look at the same files through file().
class CardKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // any program can open the file.
    std::ofstream(folder_ / "cards.txt", std::ios::binary)
        << readFile(dataFile("seed-1-40-cards.txt"));
  }
  // `whileRunning` is called once the sheet has started, before it is waited for.
  ProgramRun sheet(const std::vector<std::string>& arguments, const std::string& input = "",
                   const std::function<void(pid_t)>& whileRunning = {}) {
    RunOptions options;
    // SOURCE_DATE_EPOCH is the reproducible-builds convention for a fixed time; only the sheet
    // gets it, not the caller.
    options.environment = {{"SOURCE_DATE_EPOCH", "1766880000"}};
    options.whileRunning = whileRunning;
    return testing::runProgram(TOMBALA_SHEET_PROGRAM, arguments, input, folder_.path(), options);
  }
  ProgramRun call(const std::vector<std::string>& arguments, const std::string& input,
                  const std::function<void(pid_t)>& whileRunning = {}) {
    RunOptions options;
    options.whileRunning = whileRunning;
    return testing::runProgram(TOMBALA_CALL_PROGRAM, arguments, input, folder_.path(), options);
  }
  std::string tool(const std::string& name, const std::vector<std::string>& arguments) {
    // A failing tool is reported with its standard error, but whatever it printed is still
    // returned, so the caller's own checks run as well.
    const ProgramRun run = testing::runProgram(findTool(name), arguments, "", folder_.path());
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    return run.out;
  }
  // With an empty name this is the folder itself, which the test of simultaneous runs uses to
  // count the entries.
  fs::path file(const std::string& name) const { return folder_ / name; }
  // A file of the owner's alone (0600), as the sheet makes every secret file.
  void writeSecret(const std::string& name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
    // Set explicitly so that the mode does not depend on the umask of whoever runs the tests. A
    // test that wants another mode must change it after this call.
    fs::permissions(file(name), fs::perms::owner_read | fs::perms::owner_write);
  }

 private:
  ScratchDir folder_;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would end only the helper and the test would carry on.
#define SKIP_WITHOUT_TOOLS()                                                              \
  if (findTool("pdftotext").empty() || findTool("pdftoppm").empty() ||                    \
      findTool("zbarimg").empty())                                                        \
  GTEST_SKIP() << "pdftotext, pdftoppm or zbarimg is missing: install poppler-utils and " \
                  "zbar-tools to read the sheet back"

// Both programs are held against the constants above and not against each other, so an error they
// share in deriving keys would still show. The secret is put in place first; the sheet then has to
// use it unchanged, and the caller has to find it beside the same cards.
TEST_F(CardKeysTest, TheSheetPrintsAndTheCallerShowsTheKeysOfTheSecret) {
  SKIP_WITHOUT_TOOLS();
  writeSecret("cards.txt.keys", SECRET_FILE);
  const ProgramRun printed = sheet({"--keys", "--room", "http://10.0.0.5:8090/", "cards.txt"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.err, "");  // the secret was there: nothing made, nothing said
  EXPECT_EQ(readFile(file("cards.txt.keys")), SECRET_FILE);

  const std::string first = tool("pdftotext", {"-f", "1", "-l", "1", "-raw", "cards.pdf", "-"});
  for (std::size_t card = 0; card < PAGE_ONE_KEYS.size(); ++card) {
    SCOPED_TRACE(card + 1);
    EXPECT_NE(first.find("Card " + std::to_string(card + 1) + " \u00b7 Key " +
                         dashed(PAGE_ONE_KEYS[card])),
              std::string::npos)
        << first;
  }
  // A page holds 12 cards, so pages 1 to 3 take cards 1 to 36 and card 40 is on page 4.
  const std::string last = tool("pdftotext", {"-f", "4", "-l", "4", "-raw", "cards.pdf", "-"});
  EXPECT_NE(last.find("Card 40 \u00b7 Key " + CARD_40_KEY), std::string::npos) << last;

  // With -singlefile the image is named page.png, without a page number, which is the name that
  // zbarimg is given next.
  tool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", "cards.pdf", "page"});
  std::istringstream codes(tool("zbarimg", {"-q", "--raw", "page.png"}));
  // Sets, because the order in which zbarimg finds the codes does not matter. Comparing whole sets
  // also fails on a code that should not be on the page.
  std::set<std::string> read;
  for (std::string line; std::getline(codes, line);) read.insert(line);
  std::set<std::string> expected;
  for (std::size_t card = 0; card < PAGE_ONE_KEYS.size(); ++card) {
    // The key follows the '#', and browsers do not send that part of an address to the server. For
    // card 1 the link ends in /card/1#key=6ZQXEZ8B, without the dash.
    expected.insert("http://10.0.0.5:8090/card/" + std::to_string(card + 1) +
                    "#key=" + PAGE_ONE_KEYS[card]);
  }
  EXPECT_EQ(read, expected);

  const ProgramRun checked =
      call({"cards.txt", "--seed", "1", "--log", "game.log"}, "check 17\ncheck 1\nquit\n");
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_NE(checked.out.find("Card 17 (set 229V77), in play\nKey " + CARD_17_KEY + "\n"),
            std::string::npos)
      << checked.out;
  EXPECT_NE(checked.out.find("Key " + dashed(PAGE_ONE_KEYS[0]) + "\n"), std::string::npos);
  // A resumed game reads the same secret again.
  const ProgramRun resumed = call({"--resume", "game.log"}, "check 17\nquit\n");
  EXPECT_NE(resumed.out.find("Key " + CARD_17_KEY + "\n"), std::string::npos) << resumed.out;
}

TEST_F(CardKeysTest, ANewSecretIsMadeOnceOwnerOnlyAndKept) {
  SKIP_WITHOUT_TOOLS();
  const ProgramRun plain = call({"cards.txt", "--seed", "1", "--log", "a.log"}, "check 3\nquit\n");
  EXPECT_EQ(plain.out.find("Key "), std::string::npos) << plain.out;  // no secret, no key
  ASSERT_EQ(sheet({"cards.txt"}).status, 0);
  EXPECT_FALSE(fs::exists(file("cards.txt.keys")));  // without --keys, no secret is made

  const ProgramRun made = sheet({"--keys", "cards.txt"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err,
            "made a new key secret for 'cards.txt' in 'cards.txt.keys': keep it for the game\n");
  struct stat status {};
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so
  // the comparison asks for exactly 0600.
  ASSERT_EQ(stat(file("cards.txt.keys").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  // The secret and the text of the whole PDF are kept as the baseline: the second run must
  // reproduce both, and the run with other.keys must differ from this text in every key.
  const std::string secret = readFile(file("cards.txt.keys"));
  const std::string keys = tool("pdftotext", {"-raw", "cards.pdf", "-"});

  const ProgramRun again = sheet({"--keys", "cards.txt", "-o", "again.pdf"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(readFile(file("cards.txt.keys")), secret);
  EXPECT_EQ(tool("pdftotext", {"-raw", "again.pdf", "-"}), keys);

  // Another secret gives other keys on every card.
  ASSERT_EQ(sheet({"--keys", "--keys-file", "other.keys", "cards.txt", "-o", "other.pdf"}).status,
            0);
  const std::string other = tool("pdftotext", {"-raw", "other.pdf", "-"});
  for (int card = 1; card <= 40; ++card) {
    SCOPED_TRACE(card);
    // The space and dot after the number keep "Card 1" from matching "Card 10" or "Card 12".
    const std::string label = "Card " + std::to_string(card) + " \u00b7 Key ";
    const std::size_t at = keys.find(label);
    const std::size_t otherAt = other.find(label);
    ASSERT_NE(at, std::string::npos);
    ASSERT_NE(otherAt, std::string::npos);
    // Nine characters are the key as shown: four, a dash and four.
    EXPECT_NE(keys.substr(at + label.size(), 9), other.substr(otherAt + label.size(), 9));
  }

  // Cards from standard input keep their secret where --keys-file says.
  const ProgramRun piped = sheet({"--keys", "--keys-file", "piped.keys", "-o", "piped.pdf", "-"},
                                 readFile(file("cards.txt")));
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.err,
            "made a new key secret for standard input in 'piped.keys': keep it for the game\n");
}

TEST_F(CardKeysTest, ADozenSheetsAndACallerAtOnceAllUseTheOneSecretKept) {
  SKIP_WITHOUT_TOOLS();
  constexpr int RUNS = 12;
  // Sized in advance and never resized, because the nested runs below store their results while
  // the outer ones are still waiting to store theirs.
  std::vector<ProgramRun> runs(RUNS);
  // Each run starts the next one as soon as it has started itself, so that all run at once,
  // and the first starts a caller that makes the secret for a room with phones only.
  ProgramRun caller;
  // A std::function so that the lambda can call itself by name. Each run's callback starts the
  // next run before its own program is waited for, so the calls nest 12 deep and run 11, the last
  // started, is the first waited for. `start` is captured by reference and has to outlive the
  // whole chain.
  std::function<void(int)> start = [&](int run) {
    const auto next = [&start, run](pid_t) {
      if (run + 1 < RUNS) start(run + 1);
    };
    runs[static_cast<std::size_t>(run)] =
        sheet({"--keys", "-o", "r" + std::to_string(run) + ".pdf", "cards.txt"}, "", next);
  };
  // The caller starts first, and its callback returns only when all twelve sheets have ended, so
  // it is launched before them and waited for after them.
  caller = call({"--claims", "--new-keys", "--serve", freePort(), "--manual", "--log", "game.log",
                 "cards.txt"},
                "check 17\nquit\n", [&start](pid_t) { start(0); });

  struct stat status {};
  ASSERT_EQ(stat(file("cards.txt.keys").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  // Any of the 13 programs may be the one that makes the secret, so the test does not ask which,
  // only that exactly one says so. A sheet that did not make it must print nothing on standard
  // error.
  int made = 0;
  for (const ProgramRun& run : runs) {
    EXPECT_EQ(run.status, 0) << run.err;
    if (run.err.empty()) continue;
    EXPECT_EQ(run.err,
              "made a new key secret for 'cards.txt' in 'cards.txt.keys': keep it for the game\n");
    ++made;
  }
  EXPECT_EQ(caller.status, 0) << caller.err;
  if (caller.err.find("Note: made the secret file 'cards.txt.keys'") != std::string::npos) ++made;
  EXPECT_EQ(made, 1);
  // The secret is new in each run of the test, so the expected keys are computed from the file
  // that was kept. A program that had gone on with a secret of its own would show other keys.
  const keys::Secret kept = keptSecret(file("cards.txt.keys"));
  EXPECT_NE(caller.out.find("Key " + keys::cardKey(kept, "229V77", 17).shown() + "\n"),
            std::string::npos)
      << caller.out;
  std::vector<std::string> labels;
  for (long long card = 1; card <= 40; ++card) {
    labels.push_back("Card " + std::to_string(card) + " \u00b7 Key " +
                     keys::cardKey(kept, "229V77", card).shown());
  }
  for (int run = 0; run < RUNS; ++run) {
    SCOPED_TRACE(run);
    const std::string text = tool("pdftotext", {"-raw", "r" + std::to_string(run) + ".pdf", "-"});
    for (const std::string& label : labels) {
      EXPECT_NE(text.find(label), std::string::npos) << label;
    }
  }
  // Nothing else is left beside the cards, the secret, the PDFs and the game's log.
  EXPECT_EQ(std::distance(fs::directory_iterator(file("")), fs::directory_iterator()), RUNS + 3);
}

TEST_F(CardKeysTest, ARoomGivenByItsPortAloneIsWhereTheCallerSendsPhones) {
  SKIP_WITHOUT_TOOLS();
  const std::string port = freePort();
  // Depends on the network of the machine that runs the test, so both the expected note and the
  // expected links are built from this value.
  const std::string room = "http://" + firstOutwardAddress() + ":" + port + "/";
  const ProgramRun printed = sheet({"--keys", "--room", ":" + port, "cards.txt"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  std::string note = "Note: the QR codes open the room at " + room +
                     ", the address that tombala-call --serve 0.0.0.0:" + port + " gives phones.";
  // On a machine with only loopback the note carries one more sentence, so the test passes with or
  // without a network.
  if (firstOutwardAddress() == "127.0.0.1") {
    note +=
        " No phone can reach it: this machine has no network address now; print the cards once "
        "it is on the network that the phones use.";
  }
  EXPECT_EQ(printed.err,
            "made a new key secret for 'cards.txt' in 'cards.txt.keys': keep it for the game\n" +
                note + "\n");

  const keys::Secret kept = keptSecret(file("cards.txt.keys"));
  tool("pdftoppm", {"-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile", "cards.pdf", "page"});
  std::istringstream codes(tool("zbarimg", {"-q", "--raw", "page.png"}));
  std::set<std::string> read;
  for (std::string line; std::getline(codes, line);) read.insert(line);
  std::set<std::string> expected;
  for (long long card = 1; card <= 12; ++card) {
    // text() is the key without the dash, for links; shown() is the form with it.
    expected.insert(room + "card/" + std::to_string(card) +
                    "#key=" + keys::cardKey(kept, "229V77", card).text());
  }
  EXPECT_EQ(read, expected);

  // The caller served on every interface names the same address first.
  const ProgramRun served = call({"--serve", "0.0.0.0:" + port, "--log", "c.log"}, "");
  EXPECT_EQ(served.status, 0) << served.err;
  // The colon and line break before the address tie it to the first line of the list, so finding
  // it further down is not enough.
  EXPECT_NE(served.out.find(":\n  " + room + "\n"), std::string::npos) << served.out;
}

TEST_F(CardKeysTest, SecretsThatCannotBeUsedStopBothProgramsAndAreKept) {
  struct Case {
    const char* what;
    std::string secret;
    std::string error;
    // Owner-only unless a case says otherwise, so the first two cases are refused for their
    // contents and the third, whose contents are valid, for its mode alone.
    fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
  };
  // "read by others" has to stay last, since the Turkish check after the loop builds on the file
  // it leaves. The cut at 60 characters keeps the first line whole, 39 with its line break, and
  // leaves 21 of the 64 hex digits.
  const Case cases[] = {
      {"another set",
       "tombala card key secret for set 5382CB\n"
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n",
       "Error: 'cards.txt.keys' holds the key secret of set 5382CB, not of set 229V77: it "
       "belongs to another card file\n"},
      {"cut short", SECRET_FILE.substr(0, 60),
       "Error: 'cards.txt.keys' is not a card key secret file written by tombala-sheet --keys: "
       "it is damaged or another file\n"},
      {"read by others", SECRET_FILE,
       "Error: 'cards.txt.keys' may be read or changed by others than its owner (mode 0644), and "
       "whoever reads it can claim for every card: make it its owner's alone with chmod 600 "
       "'cards.txt.keys'\n",
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::others_read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeSecret("cards.txt.keys", c.secret);
    // After writeSecret, which sets 0600 each time and would undo the mode of the case.
    fs::permissions(file("cards.txt.keys"), c.mode);
    const ProgramRun printed = sheet({"--keys", "cards.txt"});
    EXPECT_EQ(printed.status, 1);
    EXPECT_EQ(printed.err, c.error);
    // Neither program may leave output behind: the secret is refused before the PDF or the game's
    // log exists.
    EXPECT_FALSE(fs::exists(file("cards.pdf")));
    const ProgramRun called = call({"cards.txt", "--seed", "1", "--log", "game.log"}, "quit\n");
    EXPECT_EQ(called.status, 1);
    EXPECT_EQ(called.err, c.error);
    EXPECT_FALSE(fs::exists(file("game.log")));
    EXPECT_EQ(readFile(file("cards.txt.keys")), c.secret);
    EXPECT_EQ(fs::status(file("cards.txt.keys")).permissions(), c.mode);
  }
  // In Turkish too, and for a file others may write.
  fs::permissions(file("cards.txt.keys"), fs::perms::others_write, fs::perm_options::add);
  // The last case left mode 0644; adding write for others gives the 0646 named in the message.
  const ProgramRun turkish = sheet({"--lang", "tr", "--keys", "cards.txt"});
  EXPECT_EQ(turkish.status, 1);
  EXPECT_EQ(turkish.err,
            "Hata: 'cards.txt.keys' sahibinden ba\u015fkalar\u0131nca okunabilir ya da "
            "de\u011fi\u015ftirilebilir (kip 0646) ve onu okuyan her kart i\u00e7in iddia "
            "edebilir: chmod 600 'cards.txt.keys' ile yaln\u0131zca sahibinin yap\u0131n\n");

  struct Mistake {
    std::vector<std::string> arguments;
    int status;
    const char* error;  // a part of standard error
  };
  // Status 2 goes with arguments that are wrong in themselves, status 1 with a secret file that
  // would be the PDF or the cards. The ports try both sides of the range (0 and 65536), no digits,
  // a letter among the digits and a leading zero.
  const Mistake mistakes[] = {
      {{"--keys", "-o", "x.pdf", "-"}, 2, "--keys-file: is required with --keys when CARDS is -"},
      {{"--keys", "--keys-file", "x.pdf", "-o", "x.pdf", "cards.txt"},
       1,
       "the key secret file 'x.pdf' must be a file of its own"},
      {{"--keys", "--keys-file", "cards.txt", "cards.txt"},
       1,
       "the key secret file 'cards.txt' must be a file of its own"},
      {{"--keys-file", "k.keys", "cards.txt"}, 2, "Error: --keys-file requires --keys\n"},
      {{"--room", "http://10.0.0.5:8090", "cards.txt"}, 2, "Error: --room requires --keys\n"},
      {{"--keys", "--room", "10.0.0.5:8090", "cards.txt"}, 2, "must start with http://"},
      {{"--keys", "--room", "http://10.0.0.5:8090/#x", "cards.txt"}, 2, "? or #"},
      {{"--keys", "--room", "http:///card", "cards.txt"}, 2, "names no host"},
      {{"--keys", "--room", ":0", "cards.txt"},
       2,
       "Error: --room: takes a port alone as :PORT from 1 to 65535, as :8090"},
      {{"--keys", "--room", ":65536", "cards.txt"}, 2, "takes a port alone"},
      {{"--keys", "--room", ":", "cards.txt"}, 2, "takes a port alone"},
      {{"--keys", "--room", ":8o90", "cards.txt"}, 2, "takes a port alone"},
      {{"--keys", "--room", ":08090", "cards.txt"}, 2, "takes a port alone"},
  };
  // Removed so that the check in the loop shows that no refused run made a secret.
  fs::remove(file("cards.txt.keys"));
  for (const Mistake& m : mistakes) {
    // The last argument but one tells the rows apart, such as ":65536"; every row has at least
    // three arguments, so the index is valid.
    SCOPED_TRACE(m.arguments[m.arguments.size() - 2]);
    const ProgramRun run = sheet(m.arguments);
    EXPECT_EQ(run.status, m.status) << run.err;
    EXPECT_NE(run.err.find(m.error), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(file("cards.txt.keys")));
    EXPECT_FALSE(fs::exists(file("x.pdf")));
  }
  // One of the mistakes names cards.txt as the secret file, so this shows that the cards were not
  // overwritten.
  EXPECT_EQ(readFile(file("cards.txt")), readFile(dataFile("seed-1-40-cards.txt")));
}

}  // namespace
}  // namespace tombala
