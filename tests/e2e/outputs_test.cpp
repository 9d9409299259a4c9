// What tombala and tombala-sheet do to the files around them when their outputs are hostile
// (one file by two names, a link, a missing folder, a descriptor appended to, a full disk),
// how every message shows a name that holds an escape byte, a standard output that cannot be
// written, and standard streams that every program was started without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "card_rules.h"
#include "run_program.h"
#include "test_files.h"

namespace tombala {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::checkCardFile;
using ::tombala::testing::dataFile;
using ::tombala::testing::ProgramRun;
using ::tombala::testing::readFile;
using ::tombala::testing::RunOptions;
using ::tombala::testing::ScratchDir;

// Short marker texts that are no real PDF or PNG, so a file that still holds its marker was not
// replaced.
const char* const OLD_PDF = "an earlier PDF\n";
const char* const OLD_PNG = "an earlier preview\n";
const char* const KEPT = "kept\n";
// tombala prints these prompts on standard output, so they come before the cards when the cards go
// there too.
const char* const PROMPTS =
    "Welcome to the Tombala Card Generator !\n"
    "How many Tombala Cards do you need for the Christmas?\n"
    "Please enter the output filename for the Tombala Cards: ";

// Each test gets a new folder holding a card file, an old PDF, an old preview and a log. The cases
// within a test share that folder, so a test whose cases change files has to put them back itself.
class ProgramsTest : public ::testing::Test {
 protected:
  ProgramsTest() {
    writeFile("cards.txt", readFile(dataFile("seed-0-40-cards.txt")));
    writeFile("p.pdf", OLD_PDF);
    writeFile("p.png", OLD_PNG);
    writeFile("keep.log", KEPT);
  }

  // Runs `command` with /bin/sh in the folder, $0 being tombala-sheet and $1 tombala, so that
  // a case can redirect as a user's shell does.
  ProgramRun shell(const std::string& command, const std::string& input = "",
                   const RunOptions& options = {}) const {
    // After -c and the command, sh takes the next arguments as $0 and $1. The program paths thus
    // stay out of the command text, and "$0" in quotes is enough whatever characters they hold.
    return ::tombala::testing::runProgram("/bin/sh",
                                          {"-c", command, TOMBALA_SHEET_PROGRAM, TOMBALA_PROGRAM},
                                          input, folder_.path(), options);
  }

  fs::path file(const std::string& name) const { return folder_ / name; }
  void writeFile(const std::string& name, const std::string& content) const {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before a program runs.
    std::ofstream(file(name), std::ios::binary) << content;
  }
  // Every file of the folder but the card file, with its content (a link's as "-> target").
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      const std::string name = entry.path().filename().string();
      if (name == "cards.txt") continue;
      // The link test comes first because is_directory() follows a link and readFile() would read
      // its target; a link has to be seen as itself.
      found[name] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                    : entry.is_directory() ? "folder"
                                           : readFile(entry.path());
    }
    return found;
  }
  std::string folder() const { return folder_.path().string(); }

 private:
  ScratchDir folder_;
};

// What a file holds after a run: exactly `start` (EXACT), `start` and then more bytes
// (MORE), or `start` and then that many good cards.
constexpr int EXACT = -1;
constexpr int MORE = 0;
struct Content {
  std::string start;
  // Left out, this means EXACT, so {"-> p.pdf"} asks for that text and nothing more.
  int cards = EXACT;
};

TEST_F(ProgramsTest, HostileOutputsChangeNothingThatShouldStay) {
  const std::map<std::string, std::string> untouched = {
      {"p.pdf", OLD_PDF}, {"p.png", OLD_PNG}, {"keep.log", KEPT}};
  // Two names clash when they reach the same file, not when they are spelled alike: ./new.pdf and
  // new.pdf clash before either exists. A run that fails on one output must leave the other alone
  // too, so a preview in a missing folder keeps the old p.pdf. Device names are the delicate ones:
  // on Linux, opening /dev/stdout opens the log itself again, and truncating it there would lose
  // the kept line.
  const struct {
    const char* what;
    std::string command;
    std::string input;
    int status;
    std::string err;                         // standard error, whole
    // Empty for a run that has to leave the folder as it was. An entry replaces the one of the
    // same name in `untouched` or adds a new file, such as the link a command made.
    std::map<std::string, Content> changed;  // the files that differ from `untouched`
  } cases[] = {
      {"the preview is the PDF by another spelling",
       R"("$0" -o p.pdf --preview "$PWD/p.pdf" cards.txt)",
       "",
       1,
       "Error: the preview '" + folder() + "/p.pdf' and the PDF 'p.pdf' are the same file\n",
       {}},
      {"the preview is a link to the PDF",
       R"(ln -s p.pdf link.png && "$0" -o p.pdf --preview link.png cards.txt)",
       "",
       1,
       "Error: the preview 'link.png' and the PDF 'p.pdf' are the same file\n",
       {{"link.png", {"-> p.pdf"}}}},
      {"two names of one new file",
       R"("$0" -o new.pdf --preview ./new.pdf cards.txt)",
       "",
       1,
       "Error: the preview './new.pdf' and the PDF 'new.pdf' are the same file\n",
       {}},
      {"the preview in a missing folder",
       R"("$0" -o p.pdf --preview nodir/p.png cards.txt)",
       "",
       1,
       "Error: cannot open 'nodir/p.png' for writing: No such file or directory\n",
       {}},
      {"the preview on a full disk",
       R"("$0" -o p.pdf --preview /dev/full cards.txt)",
       "",
       1,
       "Error: could not write '/dev/full': No space left on device\n",
       {}},
      {"the PDF on a full disk, with a preview",
       R"("$0" -o /dev/full --preview p.png cards.txt)",
       "",
       1,
       "Error: could not write '/dev/full': No space left on device\n",
       {}},
      {"the PDF on standard output appended to a log",
       R"("$0" -o /dev/stdout cards.txt >>keep.log)",
       "",
       0,
       "",
       {{"keep.log", {std::string(KEPT) + "%PDF-", MORE}}}},
      {"the PDF on standard error appended to a log",
       R"("$0" -o /dev/stderr cards.txt 2>>keep.log)",
       "",
       0,
       "",
       {{"keep.log", {std::string(KEPT) + "%PDF-", MORE}}}},
      {"the preview on standard output appended to a log",
       R"("$0" -o p.pdf --preview /proc/self/fd/1 cards.txt >>keep.log)",
       "",
       0,
       "",
       {{"p.pdf", {"%PDF-", MORE}}, {"keep.log", {std::string(KEPT) + "\x89PNG", MORE}}}},
      {"the PDF and the preview both on standard output",
       R"("$0" -o - --preview /dev/stdout cards.txt >>keep.log)",
       "",
       1,
       "Error: the preview '/dev/stdout' and the PDF standard output are the same file\n",
       {}},
      {"the PDF and the preview both on standard output as -",
       R"("$0" -o - --preview - cards.txt >>keep.log)",
       "",
       1,
       "Error: the preview standard output and the PDF standard output are the same file\n",
       {}},
      {"the PDF on standard output appended to the card file",
       R"("$0" -o - cards.txt >>cards.txt)",
       "",
       1,
       "Error: the output standard output is the card file itself\n",
       {}},
      {"tombala's cards on standard output appended to a log",
       R"("$1" >>keep.log)",
       "2 /dev/stdout\n",
       0,
       "",
       {{"keep.log", {std::string(KEPT) + PROMPTS, 2}}}},
      {"tombala's cards in a missing folder",
       R"("$1")",
       "2 nodir/cards.txt\n",
       1,
       "Error: cannot open 'nodir/cards.txt' for writing: No such file or directory\n",
       {}},
      {"tombala's cards on a full disk",
       R"("$1" >/dev/null)",
       "2 /dev/full\n",
       1,
       "Error: could not write the cards to '/dev/full': No space left on device\n",
       {}},
      {"tombala's cards replacing a PDF through a link",
       R"(ln -s p.pdf cards.link && "$1" >/dev/null)",
       "2 cards.link\n",
       0,
       "",
       {{"cards.link", {"-> p.pdf"}}, {"p.pdf", {"", 2}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself and not its target. files() leaves out cards.txt, so the card file
    // stays for every case.
    for (const auto& [name, content] : files()) fs::remove(file(name));
    for (const auto& [name, content] : untouched) writeFile(name, content);
    const ProgramRun result = shell(c.command, c.input);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    std::map<std::string, Content> expected;
    // The braces build a Content with this start and the default EXACT.
    for (const auto& [name, content] : untouched) expected[name] = {content};
    for (const auto& [name, content] : c.changed) expected[name] = content;
    const std::map<std::string, std::string> found = files();
    // The count is what catches a file that was not expected, such as a temporary one left behind;
    // the loop below looks only at expected names.
    EXPECT_EQ(found.size(), expected.size()) << "a file too many or too few";
    for (const auto& [name, content] : expected) {
      SCOPED_TRACE(name);
      // Has to stop the test when the name is missing, as at() would throw.
      ASSERT_EQ(found.count(name), 1U);
      const std::string& actual = found.at(name);
      if (content.cards == EXACT) {
        EXPECT_EQ(actual, content.start);
        continue;
      }
      // For the PDF appended to the log the start is the kept line and then %PDF-: the old line is
      // still there and the new bytes follow it directly.
      EXPECT_EQ(actual.substr(0, content.start.size()), content.start);
      EXPECT_GT(actual.size(), content.start.size());
      if (content.cards > 0) {
        // What follows the start must be whole cards. For tombala on standard output the start is
        // the kept line and the prompts, and the rest is checked as 2 cards. For p.pdf behind the
        // link the start is empty, so the whole file is checked and no byte of the old text may
        // remain.
        EXPECT_EQ(checkCardFile(actual.substr(content.start.size()), content.cards), "");
      }
    }
  }
}

// Every message that shows a name or a value the user gave shows it quoted, with the escape
// byte as \x1b, so it cannot act on the terminal.
TEST_F(ProgramsTest, NamesWithAnEscapeByteAreShownEscaped) {
  // On a terminal this sequence clears the screen. The second string is the same with the one
  // escape byte spelled as four visible characters, which is how a message must show it.
  const std::string esc = "\x1b[2J";
  const std::string shown = "\\x1b[2J";
  // The ten characters of this line are what the bad card file case finds counted in its message.
  writeFile("bad" + esc + ".txt", "not a card\n");
  // The raw strings stop before each name and the escape is joined on, since \x1b inside a raw
  // string would stay four characters. The names stand in single quotes so that the shell does not
  // take the bracket for a pattern. Two cases make the same link in the shared folder, which is
  // why ln needs -f.
  const struct {
    const char* what;
    std::string command;
    std::string input;
    std::vector<std::pair<std::string, std::string>> environment;
    int status;
    std::string err;
  } cases[] = {
      {"tombala: a file in a missing folder",
       R"("$1" >/dev/null)",
       "1 " + esc + "/cards.txt\n",
       {},
       1,
       "Error: cannot open '" + shown + "/cards.txt' for writing: No such file or directory\n"},
      {"tombala: a file on a full disk through a link",
       "ln -sf /dev/full 'full" + esc + R"(' && "$1" >/dev/null)",
       "1 full" + esc + "\n",
       {},
       1,
       "Error: could not write the cards to 'full" + shown + "': No space left on device\n"},
      {"sheet: a missing card file",
       R"("$0" -o p.pdf 'missing)" + esc + ".txt'",
       "",
       {},
       1,
       "Error: cannot read 'missing" + shown + ".txt': No such file or directory\n"},
      {"sheet: a bad card file",
       R"("$0" -o p.pdf 'bad)" + esc + ".txt'",
       "",
       {},
       1,
       "Error: bad" + shown + ".txt:1: the line holds 10 characters; a grid line holds 36\n"},
      {"sheet: a PDF in a missing folder",
       R"("$0" -o 'no)" + esc + "/p.pdf' cards.txt",
       "",
       {},
       1,
       "Error: cannot open 'no" + shown + "/p.pdf' for writing: No such file or directory\n"},
      {"sheet: a PDF on a full disk",
       "ln -sf /dev/full 'full" + esc + R"(' && "$0" -o 'full)" + esc + "' cards.txt",
       "",
       {},
       1,
       "Error: could not write 'full" + shown + "': No space left on device\n"},
      {"sheet: the PDF is the card file",
       R"("$0" -o 'bad)" + esc + ".txt' 'bad" + esc + ".txt'",
       "",
       {},
       1,
       "Error: the output 'bad" + shown + ".txt' is the card file itself\n"},
      {"sheet: the preview is the card file",
       R"("$0" -o p.pdf --preview cards.txt cards.txt)",
       "",
       {},
       1,
       "Error: the preview 'cards.txt' is the card file itself\n"},
      {"sheet: the preview is the PDF",
       R"("$0" -o 'p)" + esc + ".pdf' --preview 'p" + esc + ".pdf' cards.txt",
       "",
       {},
       1,
       "Error: the preview 'p" + shown + ".pdf' and the PDF 'p" + shown +
           ".pdf' are the same file\n"},
      {"sheet: SOURCE_DATE_EPOCH",
       R"("$0" -o p.pdf cards.txt)",
       "",
       {{"SOURCE_DATE_EPOCH", "1" + esc}},
       1,
       "Error: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970 up to "
       "253402300799 (the end of the year 9999), not '1" +
           shown + "'\n"},
      {"sheet: an unknown paper, quoted back by the command line's parser",
       R"("$0" --paper ')" + esc + "' cards.txt",
       "",
       {},
       2,
       "Error: --paper: " + shown +
           " not in {a4,letter}\n"
           "Run 'tombala-sheet --help' for the options.\n"},
      {"sheet: an argument too many",
       R"("$0" cards.txt ')" + esc + "'",
       "",
       {},
       2,
       "Error: The following argument was not expected: " + shown +
           "\n"
           "Run 'tombala-sheet --help' for the options.\n"},
      {"sheet: the title",
       R"("$0" -o p.pdf --title 'a)" + esc + "' cards.txt",
       "",
       {},
       2,
       "Error: --title: holds the control character U+001B\n"
       "Run 'tombala-sheet --help' for the options.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    // Empty for all cases but the SOURCE_DATE_EPOCH one, whose value reaches the program through
    // the environment instead of the command line.
    options.environment = c.environment;
    const ProgramRun result = shell(c.command, c.input, options);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
    // Several cases name p.pdf as their output, so this shows that a run that fails leaves an
    // earlier PDF in place.
    EXPECT_EQ(readFile(file("p.pdf")), OLD_PDF);
  }
}

TEST_F(ProgramsTest, StandardOutputThatCannotBeWrittenIsAnError) {
  // /dev/full can be opened but refuses the bytes. Short output can wait in a buffer until the
  // program ends, so the failure may not show before the last flush, and the exit status still has
  // to be 1. The last case asks for zero cards, which leaves the prompts as the output that fails.
  const struct {
    const char* what;
    std::string command;
    std::string input;
  } cases[] = {
      {"tombala-sheet --help", R"("$0" --help >/dev/full)", ""},
      {"tombala-sheet --version", R"("$0" --version >/dev/full)", ""},
      {"tombala's prompts", R"("$1" >/dev/full)", "0 none.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun result = shell(c.command, c.input);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Error: cannot write standard output: No space left on device\n");
  }
}

// A standard stream the program was started without fails as the closed descriptor would,
// however the program reaches it, and no file the program opens takes its place.
TEST_F(ProgramsTest, ClosedStandardStreamsFailAsClosedDescriptors) {
  // Builds what follows the system's reason in tombala-call's message: a lost stream ends the run
  // but not the game. The log's name appears twice, quoted in the sentence and bare in the command
  // to type.
  const auto notSaved = [](const std::string& log) {
    return "; the game stops here, and every call announced so far is saved.\nThe game is saved "
           "in '" +
           log + "'. To go on with it: tombala-call --resume " + log + "\n";
  };
  // Each case passes its own log name, so the second game does not meet the log of the first.
  const auto game = [](const std::string& log) {
    return std::vector<std::string>{"--seed", "7", "--log", log, "cards.txt"};
  };
  enum class Closed { INPUT, OUTPUT };
  // Opening a file gives the lowest free descriptor number. With standard output closed that would
  // be 1, and the first file opened would receive whatever the program prints. Standard error
  // stays open in each case, because the messages compared here arrive on it.
  const struct {
    const char* what;
    const char* program;
    std::vector<std::string> arguments;
    std::string input;
    Closed closed;
    int status;
    std::string err;
  } cases[] = {
      // tombala's closed standard input is in tombala_test.cpp.
      {"tombala's prompts",
       TOMBALA_PROGRAM,
       {},
       "2 t.txt\n",
       Closed::OUTPUT,
       1,
       "Error: cannot write standard output: Bad file descriptor\n"},
      {"tombala-call's commands", TOMBALA_CALL_PROGRAM, game("in.log"), "", Closed::INPUT, 1,
       "Error: cannot read standard input: Bad file descriptor" + notSaved("in.log")},
      {"tombala-call's lines", TOMBALA_CALL_PROGRAM, game("out.log"), "\n\n", Closed::OUTPUT, 1,
       "Error: cannot write standard output: Bad file descriptor" + notSaved("out.log")},
      {"tombala-sheet's cards",
       TOMBALA_SHEET_PROGRAM,
       {"-", "-o", "s.pdf"},
       "",
       Closed::INPUT,
       1,
       "Error: cannot read standard input: Bad file descriptor\n"},
      {"tombala-sheet's PDF",
       TOMBALA_SHEET_PROGRAM,
       {"cards.txt", "-o", "-"},
       "",
       Closed::OUTPUT,
       1,
       "Error: cannot open standard output for writing: Bad file descriptor\n"},
      {"tombala-sheet --help",
       TOMBALA_SHEET_PROGRAM,
       {"--help"},
       "",
       Closed::OUTPUT,
       1,
       "Error: cannot write standard output: Bad file descriptor\n"},
      {"tombala-strips' cards",
       TOMBALA_STRIPS_PROGRAM,
       {"1"},
       "",
       Closed::OUTPUT,
       1,
       "Error: could not write the cards to standard output: Bad file descriptor\n"},
      {"tombala-strips -o /dev/stdout",
       TOMBALA_STRIPS_PROGRAM,
       {"-o", "/dev/stdout", "1"},
       "",
       Closed::OUTPUT,
       1,
       "Error: cannot open '/dev/stdout' for writing: Bad file descriptor\n"},
      // Descriptor 0 holds something in its place, which a name of it must not reach either.
      {"tombala-strips -o /dev/stdin",
       TOMBALA_STRIPS_PROGRAM,
       {"-o", "/dev/stdin", "1"},
       "",
       Closed::INPUT,
       1,
       "Error: cannot open '/dev/stdin' for writing: Bad file descriptor\n"},
      // A file is written as always: it never gets the closed stream's number.
      {"tombala-strips -o s.txt",
       TOMBALA_STRIPS_PROGRAM,
       {"-o", "s.txt", "1"},
       "",
       Closed::OUTPUT,
       0,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    // One of the two streams is closed in each case and the other works as usual.
    options.closeInput = c.closed == Closed::INPUT;
    options.closeOutput = c.closed == Closed::OUTPUT;
    // The programs run directly here, each with its own argument list, so no shell stands between
    // the closed stream and the program.
    const ProgramRun result =
        ::tombala::testing::runProgram(c.program, c.arguments, c.input, folder(), options);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
  }
  // A card takes 113 bytes: three lines of 36 characters and a newline, and two empty lines. The
  // exact size, 678, shows that nothing printed for the closed stream ended up in the file.
  EXPECT_EQ(readFile(file("s.txt")).size(), 6U * 113U);  // one strip of six cards
  // The cards could not be read in the case that names s.pdf, so no PDF may be left.
  EXPECT_FALSE(fs::exists(file("s.pdf")));
}

}  // namespace
}  // namespace tombala
