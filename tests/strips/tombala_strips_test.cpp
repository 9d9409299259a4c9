// tombala-strips run as a host would run it: card files that the card file library reads back
// as whole strips, the same file from the same seed, the command line's statuses, failures that
// keep what was on disk; and tombala-sheet --strips on a strip file and on files that are not.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "card_file.h"
#include "layout.h"
#include "run_program.h"
#include "shell_mistakes.h"
#include "test_files.h"

namespace tombala::strips {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::findTool;
using ::tombala::testing::ProgramRun;
using ::tombala::testing::readFile;
using ::tombala::testing::RunOptions;
using ::tombala::testing::ScratchDir;

constexpr int CARDS_PER_STRIP = 6;
constexpr std::size_t CARD_BYTES = 113;  // three lines of 36 characters and a newline, two empty
constexpr std::size_t STRIP_BYTES = CARDS_PER_STRIP * CARD_BYTES;

// The cards of a card file's text, read by the card file library, which checks every rule of
// every card; a fault is a test failure.
std::vector<cardfile::Card> readCards(const std::string& text) {
  std::istringstream in(text);
  cardfile::CardReader reader(in, "strips");
  std::vector<cardfile::Card> cards;
  cardfile::Card card{};
  while (reader.next(card)) cards.push_back(card);
  EXPECT_TRUE(reader.error().empty() || text.empty()) << reader.error();
  return cards;
}

// The first strip of `cards` that does not hold every number from 1 to 90 once, or -1.
int firstBrokenStrip(const std::vector<cardfile::Card>& cards) {
  for (std::size_t first = 0; first < cards.size(); first += CARDS_PER_STRIP) {
    std::array<int, cardfile::HIGHEST_NUMBER + 1> held{};
    for (std::size_t k = first; k < first + CARDS_PER_STRIP && k < cards.size(); ++k) {
      for (const auto& row : cards[k]) {
        for (const int value : row) ++held[static_cast<std::size_t>(value)];
      }
    }
    for (int n = 1; n <= cardfile::HIGHEST_NUMBER; ++n) {
      if (held[static_cast<std::size_t>(n)] != 1) {
        return static_cast<int>(first / CARDS_PER_STRIP);
      }
    }
  }
  return -1;
}

class TombalaStripsTest : public ::testing::Test {
 protected:
  ProgramRun strips(const std::vector<std::string>& arguments,
                    const RunOptions& options = {}) const {
    return ::tombala::testing::runProgram(TOMBALA_STRIPS_PROGRAM, arguments, "", folder_.path(),
                                          options);
  }
  ProgramRun sheet(const std::vector<std::string>& arguments) const {
    return ::tombala::testing::runProgram(TOMBALA_SHEET_PROGRAM, arguments, "", folder_.path());
  }
  fs::path file(const std::string& name) const { return folder_ / name; }
  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
  }

 private:
  ScratchDir folder_;
};

TEST_F(TombalaStripsTest, WritesWholeStripsThatTheCardFileLibraryReadsBack) {
  const ProgramRun result = strips({"--seed", "7", "-o", "strips.txt", "200"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::string text = readFile(file("strips.txt"));
  EXPECT_EQ(text.size(), 200 * STRIP_BYTES);
  const std::vector<cardfile::Card> cards = readCards(text);
  ASSERT_EQ(cards.size(), 200U * CARDS_PER_STRIP);
  EXPECT_EQ(firstBrokenStrip(cards), -1);
}

TEST_F(TombalaStripsTest, TheSameSeedGivesTheSameCardsAndALongerRunBeginsWithThem) {
  ASSERT_EQ(strips({"--seed", "7", "-o", "first.txt", "20"}).status, 0);
  ASSERT_EQ(strips({"--seed", "7", "-o", "second.txt", "20"}).status, 0);
  const ProgramRun toStandardOutput = strips({"--seed", "7", "20"});
  const ProgramRun longer = strips({"--seed", "7", "-o", "-", "30"});
  const ProgramRun otherSeed = strips({"--seed", "8", "20"});
  const ProgramRun unseeded = strips({"20"});
  const ProgramRun unseededAgain = strips({"20"});

  const std::string first = readFile(file("first.txt"));
  ASSERT_EQ(first.size(), 20 * STRIP_BYTES);
  EXPECT_EQ(readFile(file("second.txt")), first);
  EXPECT_EQ(toStandardOutput.out, first);
  EXPECT_EQ(longer.out.substr(0, first.size()), first);
  EXPECT_NE(otherSeed.out, first);
  EXPECT_EQ(firstBrokenStrip(readCards(unseeded.out)), -1);
  EXPECT_EQ(unseeded.out.size(), first.size());
  EXPECT_NE(unseeded.out, unseededAgain.out);
  EXPECT_NE(unseeded.out, first);
}

TEST_F(TombalaStripsTest, ZeroStripsMakeAnEmptyFile) {
  writeFile("strips.txt", "an earlier file\n");
  const ProgramRun result = strips({"-o", "strips.txt", "0"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(file("strips.txt")));
  EXPECT_EQ(readFile(file("strips.txt")), "");
}

TEST_F(TombalaStripsTest, CommandLine) {
  const char* const help = "\nRun 'tombala-strips --help' for the options.\n";
  const std::string most = "357913941";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // a part of standard output
    std::string err;  // the whole of standard error
  } cases[] = {
      {{}, 2, "", std::string("Error: STRIPS is required") + help},
      {{"abc"}, 2, "", "Error: STRIPS: 'abc' is not a whole number from 0 to " + most + help},
      {{"-1"}, 2, "", ""},
      {{"1e3"}, 2, "", "Error: STRIPS: '1e3' is not a whole number from 0 to " + most + help},
      {{"0x10"}, 2, "", "Error: STRIPS: '0x10' is not a whole number from 0 to " + most + help},
      {{"357913942"},
       2,
       "",
       "Error: STRIPS: '357913942' is not a whole number from 0 to " + most + help},
      {{"--seed", "x", "1"},
       2,
       "",
       "Error: --seed: 'x' is not a whole number from 0 to 18446744073709551615" +
           std::string(help)},
      {{"--seed", "18446744073709551616", "1"},
       2,
       "",
       "Error: --seed: '18446744073709551616' is not a whole number from 0 to "
       "18446744073709551615" +
           std::string(help)},
      {{"--bogus", "1"}, 2, "", ""},
      {{"1", "2"}, 2, "", ""},
      {{"--version"}, 0, "tombala-strips " TOMBALA_VERSION "\n", ""},
      {{"--help"}, 0, "Usage: tombala-strips [OPTIONS] STRIPS", ""},
      {{"--seed", "18446744073709551615", "1"}, 0, "\n\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ProgramRun result = strips(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    if (c.status == 2) {
      EXPECT_NE(result.err.find(help), std::string::npos) << result.err;
      EXPECT_EQ(result.out, "");
    }
    if (!c.err.empty() || c.status == 0) {
      EXPECT_EQ(result.err, c.err);
    }
  }
}

// A file that the user may write in a folder that takes no new file (root may create files in
// any folder, so the program runs without root's powers): no temporary file can replace it, and
// writing it in place would cut it on a failure, so it is refused and left as it was.
TEST_F(TombalaStripsTest, AFileItsFolderCannotReplaceSafelyIsRefusedAndKept) {
  fs::create_directory(file("locked"));
  writeFile("locked/keep.txt", "an earlier file\n");
  fs::permissions(file("locked/keep.txt"), fs::perms::all);
  RunOptions withoutRootPowers;
  withoutRootPowers.withoutRootPowers = true;
  fs::permissions(file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const ProgramRun result = strips({"-o", "locked/keep.txt", "3"}, withoutRootPowers);
  fs::permissions(file("locked"), fs::perms::owner_all);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Error: cannot replace 'locked/keep.txt' safely: its folder does not let a temporary "
            "file take its place (Permission denied); 'locked/keep.txt' is left as it was.\n");
  EXPECT_EQ(readFile(file("locked/keep.txt")), "an earlier file\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(file("locked")), {}), 1);
}

// The mistakes of the command line and a standard output that takes nothing, run through
// the shell for the redirections: our message, the status, and nothing on standard output or
// on disk.
TEST_F(TombalaStripsTest, MistakesSayWhyAndWriteNothing) {
  const std::string hint = "Run 'tombala-strips --help' for the options.\n";
  const std::string full = "No space left on device\n";
  const ::tombala::testing::ShellMistake cases[] = {
      {"an unknown option", R"("$0" --bogus 1)", 2,
       "Error: The following argument was not expected: --bogus\n" + hint},
      {"a bad value", R"("$0" --seed 1x 1)", 2,
       "Error: --seed: '1x' is not a whole number from 0 to 18446744073709551615\n" + hint},
      {"an empty value", R"("$0" -o '' 1)", 2, "Error: --output needs a value\n" + hint},
      {"an escape byte in an argument", R"sh("$0" 1 "$(printf 'x\033[31m')")sh", 2,
       "Error: The following argument was not expected: x\\x1b[31m\n" + hint},
      {"an escape byte in a value", R"sh("$0" --seed "$(printf '7\033')" 1)sh", 2,
       "Error: --seed: '7\\x1b' is not a whole number from 0 to 18446744073709551615\n" + hint},
      {"the cards to a full standard output", R"("$0" 1 >/dev/full)", 1,
       "Error: could not write the cards to standard output: " + full},
      {"--help to a full standard output", R"("$0" --help >/dev/full)", 1,
       "Error: cannot write standard output: " + full},
      {"--version to a full standard output", R"("$0" --version >/dev/full)", 1,
       "Error: cannot write standard output: " + full},
  };
  ::tombala::testing::expectMistakes(cases, TOMBALA_STRIPS_PROGRAM, {}, file(""), [&] {
    EXPECT_TRUE(fs::is_empty(file(""))) << "a file was left";
  });
}

// --seed takes leading zeros as tombala-call does: 007 is the seed 7, and 010 is 10, not
// an octal 8.
TEST_F(TombalaStripsTest, ASeedWithLeadingZerosIsTheSameDecimalSeed) {
  const struct {
    const char* written;
    const char* meant;
  } cases[] = {{"007", "7"}, {"010", "10"}, {"00", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    const ProgramRun written = strips({"--seed", c.written, "2"});
    const ProgramRun meant = strips({"--seed", c.meant, "2"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out.size(), 2 * STRIP_BYTES);
    EXPECT_EQ(written.out, meant.out);
  }
  EXPECT_NE(strips({"--seed", "010", "2"}).out, strips({"--seed", "8", "2"}).out);
}

TEST_F(TombalaStripsTest, AFailedRunKeepsWhatTheNameHeld) {
  const ProgramRun missing = strips({"-o", "missing/strips.txt", "1"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "Error: cannot open 'missing/strips.txt' for writing: No such file or directory\n");

  const ProgramRun full = strips({"-o", "/dev/full", "1"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "Error: could not write the cards to '/dev/full': No space left on device\n");

  writeFile("strips.txt", "an earlier file\n");
  RunOptions limited;
  limited.fileSizeLimit = 100000;  // fewer bytes than 200 strips take
  const ProgramRun tooLarge = strips({"-o", "strips.txt", "200"}, limited);
  EXPECT_EQ(tooLarge.status, 1);
  EXPECT_EQ(tooLarge.err,
            "Error: could not write the cards to 'strips.txt': File too large; the old file is "
            "left as it was.\n");
  EXPECT_EQ(readFile(file("strips.txt")), "an earlier file\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(file("."))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"strips.txt"});
}

TEST_F(TombalaStripsTest, AnInterruptedRunKeepsWhatTheNameHeld) {
  writeFile("strips.txt", "an earlier file\n");
  // Terminated while it is held at the moment its temporary file exists.
  ::tombala::testing::MadeFiles made(true);
  RunOptions stopped = made.options();
  stopped.whileRunning = [&](pid_t program) {
    EXPECT_EQ(made.await(1).size(), 1U);
    kill(program, SIGTERM);
    made.release();
  };
  const ProgramRun result = strips({"-o", "strips.txt", "500000"}, stopped);
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.err, "Error: interrupted; the old 'strips.txt' is left as it was.\n");
  EXPECT_EQ(readFile(file("strips.txt")), "an earlier file\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(file("."))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"strips.txt"});
}

// The colour of the preview's pixel at the centre of cell (row, column) of the card at
// `slot`, as 0xRRGGBB.
std::uint32_t cellColour(const fs::path& png, int slot, int row, int column) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const sheet::PageLayout layout(sheet::Paper::A4);
  const sheet::Rect grid = layout.grid(slot);
  const double scale = 150.0 / 72;
  const auto x = static_cast<int>((grid.x + (column + 0.5) * layout.cellSize()) * scale);
  const auto y = static_cast<int>((grid.y + (row + 0.5) * layout.cellSize()) * scale);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const std::uint32_t pixel =
      reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride)[x] & 0xFFFFFFU;
  cairo_surface_destroy(image);
  return pixel;
}

TEST_F(TombalaStripsTest, SheetPrintsStripsLabelledAndTintedInTurn) {
  ASSERT_EQ(strips({"--seed", "3", "-o", "strips.txt", "3"}).status, 0);
  const ProgramRun result =
      sheet({"--strips", "strips.txt", "-o", "strips.pdf", "--preview", "page.png"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  // The empty cells of each strip share one tint, and the two strips of page 1 differ.
  const std::vector<cardfile::Card> cards = readCards(readFile(file("strips.txt")));
  ASSERT_EQ(cards.size(), 18U);
  std::array<std::vector<std::uint32_t>, 2> tints;
  for (int slot = 0; slot < sheet::CARDS_PER_PAGE; ++slot) {
    const auto& card = cards[static_cast<std::size_t>(slot)];
    for (int c = 0; c < cardfile::COLUMNS; ++c) {
      if (card[0][static_cast<std::size_t>(c)] != 0) continue;
      tints[static_cast<std::size_t>(slot / CARDS_PER_STRIP)].push_back(
          cellColour(file("page.png"), slot, 0, c));
      break;
    }
  }
  for (const auto& strip : tints) {
    ASSERT_FALSE(strip.empty());
    for (const std::uint32_t tint : strip) {
      EXPECT_EQ(tint, strip[0]);
      EXPECT_NE(tint, 0xFFFFFFU);  // tinted, not paper
    }
  }
  EXPECT_NE(tints[0][0], tints[1][0]);

  // Every card's header names its strip; the third strip starts page 2.
  const fs::path pdftotext = findTool("pdftotext");
  if (pdftotext.empty()) GTEST_SKIP() << "pdftotext is missing: install poppler-utils";
  for (const auto& [page, first, last] : {std::array<int, 3>{1, 1, 12}, {2, 13, 18}}) {
    const ProgramRun text = ::tombala::testing::runProgram(
        pdftotext, {"-f", std::to_string(page), "-l", std::to_string(page), "strips.pdf", "-"}, "",
        file("."));
    ASSERT_EQ(text.status, 0);
    for (int card = first; card <= last; ++card) {
      const std::string label = "Card " + std::to_string(card) + " \u00b7 Strip " +
                                std::to_string((card - 1) / CARDS_PER_STRIP + 1);
      EXPECT_NE(text.out.find(label), std::string::npos) << label << " on page " << page;
    }
  }
}

TEST_F(TombalaStripsTest, SheetRefusesCardsThatAreNotWholeStrips) {
  ASSERT_EQ(strips({"--seed", "3", "-o", "strips.txt", "2"}).status, 0);
  const std::string text = readFile(file("strips.txt"));
  const std::vector<cardfile::Card> cards = readCards(text);
  ASSERT_EQ(cards.size(), 12U);

  // In card 8, the number of a column that holds one is replaced by another number of that
  // column from the same strip: the card stays a good card, the strip loses one number and
  // holds the other twice.
  const auto heldIn = [&](std::size_t card, std::size_t c) {
    return (cards[card][0][c] != 0) + (cards[card][1][c] != 0) + (cards[card][2][c] != 0);
  };
  std::size_t column = 0;
  while (heldIn(7, column) != 1) ++column;
  std::size_t row = 0;
  while (cards[7][row][column] == 0) ++row;
  const int dropped = cards[7][row][column];
  int twice = 0;
  std::size_t holder = 0;
  for (std::size_t k = 6; k < 12 && twice == 0; ++k) {
    for (std::size_t r = 0; r < 3 && twice == 0; ++r) {
      if (k != 7 && cards[k][r][column] != 0) {
        twice = cards[k][r][column];
        holder = k;
      }
    }
  }
  ASSERT_NE(twice, 0);
  std::string broken = text;
  const std::size_t at = 7 * CARD_BYTES + row * 37 + column * 4;
  broken.replace(at, 4, (twice < 10 ? "   " : "  ") + std::to_string(twice));
  writeFile("broken.txt", broken);
  const std::string fault = twice < dropped
                                ? std::to_string(twice) + " is on cards " +
                                      std::to_string(std::min<std::size_t>(holder, 7) + 1) +
                                      " and " + std::to_string(std::max<std::size_t>(holder, 7) + 1)
                                : std::to_string(dropped) + " is on none of them";

  writeFile("short.txt", text.substr(0, 7 * CARD_BYTES));
  // tombala's cards, which make no strips: 1 is on none of the first six of this file.
  writeFile("tombala.txt", readFile(::tombala::testing::dataFile("seed-0-40-cards.txt")));
  const struct {
    const char* file;
    std::string err;
  } cases[] = {
      {"broken.txt",
       "Error: broken.txt: strip 2 (cards 7-12) does not hold every number once: " + fault + "\n"},
      {"short.txt", "Error: short.txt: strip 2 (card 7) ends after 1 card; a strip holds 6\n"},
      {"tombala.txt",
       "Error: tombala.txt: strip 1 (cards 1-6) does not hold every number once: 1 is on none "
       "of them\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun result = sheet({"--strips", c.file, "-o", "out.pdf"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(fs::exists(file("out.pdf")));
    // Without --strips they are good card files.
    EXPECT_EQ(sheet({c.file, "-o", "plain.pdf"}).status, 0);
  }
}

}  // namespace
}  // namespace tombala::strips
