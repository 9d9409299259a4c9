// tombala-sheet run as a user would run it, its PDF read back with poppler's tools: pages and
// sizes (pdfinfo), the embedded font (pdffonts), where every number and label lies
// (pdftotext -bbox); failures that keep what was on disk, identical bytes from the same
// input, the preview, and the command line's statuses.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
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

namespace tombala::sheet {
namespace {

namespace fs = std::filesystem;
using ::tombala::testing::dataFile;
using ::tombala::testing::findTool;
using ::tombala::testing::ProgramRun;
using ::tombala::testing::readFile;
using ::tombala::testing::RunOptions;
using ::tombala::testing::ScratchDir;

// 2025-12-17T19:33:20Z, the date every reproducible run below gives its PDF.
const char* const EPOCH = "1766000000";

// One word of a page with its box in points, measured from the page's top left corner with y
// growing downwards. PageLayout's rectangles are compared with these values directly, without any
// conversion.
struct Word {
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  std::string text;
};

// The words stay in the order pdftotext gave them. text() puts one blank after each, so a text to
// be searched for must be written with single blanks, however wide the gaps are on paper.
struct PdfPage {
  std::vector<Word> words;
  std::string text() const {
    std::string all;
    for (const Word& word : words) all += word.text + " ";
    return all;
  }
};

// Reads the number after name=" and lets strtod stop at the closing quote: for xMin="56.7" it
// skips the four letters, the equals sign and the quote. A missing attribute gives NAN, and since
// comparisons with NAN are false, such a word never counts as lying inside a cell.
double attribute(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(name + "=\"");
  return at == std::string::npos ? NAN : std::strtod(line.c_str() + at + name.size() + 2, nullptr);
}

// The pages and words of `pdftotext -bbox` output.
std::vector<PdfPage> parseBoxes(const std::string& html) {
  // Works line by line, since pdftotext writes each page tag and each word on a line of its own. A
  // page tag opens a new entry and the words after it go there; words before the first page are
  // dropped. Entities such as &amp; are kept as written.
  std::vector<PdfPage> pages;
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    const std::size_t open = line.find("<word ");
    if (open == std::string::npos || pages.empty()) continue;
    // The text starts behind the '>' that closes the word's opening tag. Searching from `open`
    // keeps an earlier '>' on the line from being taken.
    const std::size_t textAt = line.find('>', open) + 1;
    pages.back().words.push_back({attribute(line, "xMin"), attribute(line, "yMin"),
                                  attribute(line, "xMax"), attribute(line, "yMax"),
                                  line.substr(textAt, line.find("</word>") - textAt)});
  }
  return pages;
}

// Reads the reference with the program's own card reader, to have the expected numbers by row and
// column. The loop stops at the first false from next(), so the check of error() is what tells a
// complete file from one that broke off at a bad line.
std::vector<cardfile::Card> referenceCards(const std::string& name) {
  std::ifstream in(dataFile(name));
  cardfile::CardReader reader(in, name);
  std::vector<cardfile::Card> cards;
  cardfile::Card card{};
  while (reader.next(card)) cards.push_back(card);
  EXPECT_EQ(reader.error(), "");
  return cards;
}

// Google Test builds a new fixture for each test, so each has its own folder, in which the program
// runs. Bare names such as cards.txt therefore mean files of that folder, and filesInFolder() can
// state exactly what a run left behind.
class TombalaSheetTest : public ::testing::Test {
 protected:
  // Runs tombala-sheet itself with `input` as its standard input. The variables in `environment`
  // are passed for this run, so a test can choose the language or the date without changing its
  // own process.
  ProgramRun run(const std::vector<std::string>& arguments, const std::string& input = "",
                 std::vector<std::pair<std::string, std::string>> environment = {}) const {
    RunOptions options;
    options.environment = std::move(environment);
    return ::tombala::testing::runProgram(TOMBALA_SHEET_PROGRAM, arguments, input, folder_.path(),
                                          options);
  }

  // The standard output of a poppler tool run on a file of the folder; skips the test when
  // the tool is missing.
  std::string tool(const std::string& name, const std::vector<std::string>& arguments) {
    const fs::path program = findTool(name);
    if (program.empty()) {
      ADD_FAILURE() << "unreachable";
      return "";
    }
    RunOptions options;
    // pdfinfo prints dates in the local time zone; with UTC the tests can compare fixed texts that
    // end in Z.
    options.environment = {{"TZ", "UTC"}};
    const ProgramRun result =
        ::tombala::testing::runProgram(program, arguments, "", folder_.path(), options);
    // A failed tool does not stop the test here. Its message is recorded, and the caller goes on
    // with whatever output there was.
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    return result.out;
  }
  // The three tools are asked for together, so a test that needs one of them is skipped when
  // another is missing.
  static bool havePoppler() {
    return !findTool("pdfinfo").empty() && !findTool("pdffonts").empty() &&
           !findTool("pdftotext").empty();
  }

  fs::path file(const std::string& name) const { return folder_ / name; }
  // The temporary stream closes at the end of the statement, so a program started next sees the
  // whole content. Binary mode and truncation make the file hold exactly `content`, whatever it
  // held before.
  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
  }
  // Tests work on a copy under a name of their choice: the reference stays untouched, and the
  // default output name, derived from the card file's, falls into the scratch folder.
  void copyReference(const std::string& reference, const std::string& name) const {
    writeFile(name, readFile(dataFile(reference)));
  }
  // Hidden names are listed too, which is what reveals a leftover temporary file such as
  // .cards.pdf.*. The order of a directory listing is unspecified, hence the sort before names are
  // compared with a fixed list.
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  ScratchDir folder_;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: from a
// helper it would return to the test, which would then carry on.
#define SKIP_WITHOUT_POPPLER()                                                           \
  if (!havePoppler())                                                                    \
  GTEST_SKIP() << "pdfinfo, pdffonts or pdftotext is missing: install poppler-utils to " \
                  "read the PDF back"

// Checks the printed sheet against two independent sources: the numbers come from the card file
// and the places from PageLayout. First every number of a card must be found in its cell, then the
// words inside the grids are counted, so that neither a missing nor an extra number gets through.
TEST_F(TombalaSheetTest, EveryNumberLiesInItsCardsCellOnTheRightPage) {
  SKIP_WITHOUT_POPPLER();
  // Both references are drawn on both papers, so a set code that depended on the paper would show.
  // A4 is 210 x 297 mm, which is 595.28 x 841.89 points and rounds to 595 x 842.
  const struct {
    const char* reference;
    const char* paper;
    Paper layoutPaper;
    const char* size;
    const char* setCode;  // from the file's FNV-1a 64 hash, computed apart
  } cases[] = {
      {"seed-0-40-cards.txt", "a4", Paper::A4, "595 x 842", "5382CB"},
      {"seed-1-40-cards.txt", "letter", Paper::LETTER, "612 x 792", "229V77"},
      {"seed-0-40-cards.txt", "letter", Paper::LETTER, "612 x 792", "5382CB"},
      {"seed-1-40-cards.txt", "a4", Paper::A4, "595 x 842", "229V77"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.reference) + " on " + c.paper);
    copyReference(c.reference, "cards.txt");
    // Without -o the output is cards.pdf beside cards.txt; each round replaces the PDF of the
    // round before.
    const ProgramRun result = run({"cards.txt", "--paper", c.paper});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");

    const std::string info = tool("pdfinfo", {"cards.pdf"});
    // Forty cards at 12 a page fill three pages and put 4 cards on a fourth.
    EXPECT_NE(info.find("Pages:           4\n"), std::string::npos) << info;
    const std::size_t sizeAt = info.find("Page size:");
    ASSERT_NE(sizeAt, std::string::npos);
    double width = 0;
    double height = 0;
    // If the line cannot be parsed, both values stay 0 and the comparison fails with "0 x 0".
    // Rounding removes the decimals that pdfinfo prints for A4.
    std::sscanf(info.c_str() + sizeAt, "Page size: %lf x %lf", &width, &height);
    EXPECT_EQ(std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height)),
              c.size);

    // Every font is DejaVu Sans Bold, embedded as a subset.
    std::istringstream fonts(tool("pdffonts", {"cards.pdf"}));
    int fontLines = 0;
    for (std::string line; std::getline(fonts, line);) {
      // The column titles and the dashed rule below them are not fonts.
      if (line.rfind("name", 0) == 0 || line.rfind("---", 0) == 0) continue;
      ++fontLines;
      // The plus sign ends the tag that PDF puts before the name of a subset font. The two "yes"
      // are the columns for embedded and subset, which stand side by side.
      EXPECT_NE(line.find("+DejaVuSans-Bold "), std::string::npos) << line;
      EXPECT_NE(line.find(" yes yes "), std::string::npos) << "not embedded as a subset: " << line;
    }
    // Without this an empty font list would pass, as the loop would have checked nothing.
    EXPECT_GT(fontLines, 0);

    const std::vector<PdfPage> pages = parseBoxes(tool("pdftotext", {"-bbox", "cards.pdf", "-"}));
    // Must hold before the loop below indexes `pages`: card index 39 reads pages[3].
    ASSERT_EQ(pages.size(), 4U);
    const PageLayout layout(c.layoutPaper);
    const std::vector<cardfile::Card> cards = referenceCards(c.reference);
    ASSERT_EQ(cards.size(), 40U);
    for (std::size_t i = 0; i < cards.size(); ++i) {
      SCOPED_TRACE("card " + std::to_string(i + 1));
      // Cards fill the pages in file order. Index 27, the 28th card, is on pages[2] in slot 3.
      const PdfPage& page = pages[i / CARDS_PER_PAGE];
      const int slot = static_cast<int>(i % CARDS_PER_PAGE);
      const Rect grid = layout.grid(slot);
      const double cell = layout.cellSize();
      for (int r = 0; r < cardfile::ROWS; ++r) {
        for (int col = 0; col < cardfile::COLUMNS; ++col) {
          const int number = cards[i][static_cast<std::size_t>(r)][static_cast<std::size_t>(col)];
          // Zero marks an empty cell, which has nothing to look for.
          if (number == 0) continue;
          const double left = grid.x + col * cell;
          const double top = grid.y + r * cell;
          // The whole box of the word must lie strictly inside the cell. Text alone would not do,
          // as the same number can stand on several cards of a page. In row 1, column 3 the cell
          // starts three cell sizes right of the grid's corner and one below it.
          const bool found = std::any_of(page.words.begin(), page.words.end(), [&](const Word& w) {
            return w.text == std::to_string(number) && w.xMin > left && w.xMax < left + cell &&
                   w.yMin > top && w.yMax < top + cell;
          });
          EXPECT_TRUE(found) << number << " in row " << r << ", column " << col;
        }
      }
      // "Card N" on the header line above the grid.
      bool labelled = false;
      // pdftotext splits "Card 13" into two words, so neighbours in the list are looked at in
      // pairs. The bound is written as w + 1 < size because size() - 1 would wrap around on a page
      // without words. The label may start half a point left of the grid and must end within 20
      // points above it.
      for (std::size_t w = 0; w + 1 < page.words.size(); ++w) {
        const Word& label = page.words[w];
        labelled =
            labelled || (label.text == "Card" && page.words[w + 1].text == std::to_string(i + 1) &&
                         label.xMin >= grid.x - 0.5 && page.words[w + 1].xMax < grid.right() &&
                         label.yMax <= grid.y && label.yMax > grid.y - 20);
      }
      EXPECT_TRUE(labelled);
    }
    // No number lies inside a grid beyond those of the cards: 15 a card.
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      // The first three pages hold 12 cards each, the last one the remaining 4.
      const std::size_t onPage = p < 3 ? 12 : 4;
      std::size_t inGrids = 0;
      for (const Word& w : pages[p].words) {
        // Counts a word once for each grid that contains its whole box. Grids do not overlap, so a
        // word counts at most once, and a full page must come to 12 x 15 = 180 and the last page
        // to 4 x 15 = 60. Labels and footers lie outside the grids and add nothing.
        for (std::size_t slot = 0; slot < onPage; ++slot) {
          const Rect grid = layout.grid(static_cast<int>(slot));
          inGrids +=
              w.xMin > grid.x && w.xMax < grid.right() && w.yMin > grid.y && w.yMax < grid.bottom()
                  ? 1
                  : 0;
        }
      }
      EXPECT_EQ(inGrids, 15 * onPage);
      // For the last page, p is 3, which gives the cards 37 to 40.
      const std::string first = std::to_string(p * 12 + 1);
      const std::string last = std::to_string(p * 12 + onPage);
      std::string footer = "Page " + std::to_string(p + 1);
      // Single blanks around the dots, because text() joins the words that way; the footer as
      // drawn has wider gaps.
      footer += " of 4 · Set ";
      footer += c.setCode;
      footer += " · Cards " + first;
      footer += "-" + last;
      EXPECT_NE(pages[p].text().find(footer), std::string::npos) << pages[p].text();
    }
  }
}

// The title is checked in two places, the document's metadata and the header line above each card,
// since one can be right while the other has lost its Turkish letters. A second run without
// --title then shows the default title.
TEST_F(TombalaSheetTest, TitleAndMetadata) {
  SKIP_WITHOUT_POPPLER();
  copyReference("seed-1-40-cards.txt", "cards.txt");
  const std::string title = "Yılbaşı 2026 çğıİöşü";
  // The date is fixed through the environment so that the creation date below can be compared as a
  // whole.
  ASSERT_EQ(
      run({"--title", title, "cards.txt", "-o", "titled.pdf"}, "", {{"SOURCE_DATE_EPOCH", EPOCH}})
          .status,
      0);
  const std::string info = tool("pdfinfo", {"-isodates", "titled.pdf"});
  // pdfinfo pads its labels to 17 characters, so the blanks in these texts are part of the match.
  EXPECT_NE(info.find("Title:           " + title + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Creator:         tombala-sheet " TOMBALA_VERSION "\n"), std::string::npos);
  EXPECT_NE(info.find("CreationDate:    2025-12-17T19:33:20Z\n"), std::string::npos);
  const std::vector<PdfPage> pages = parseBoxes(tool("pdftotext", {"-bbox", "titled.pdf", "-"}));
  // Counts the title's last word, which holds just the letters at risk. One title a card makes 40
  // over the four pages; a damaged or split word would not be equal and would lower the count.
  int titled = 0;
  for (const PdfPage& page : pages) {
    for (const Word& word : page.words) titled += word.text == "çğıİöşü" ? 1 : 0;
  }
  EXPECT_EQ(titled, 40) << "the title above every card, its Turkish letters intact";

  // The first PDF was titled.pdf, so cards.pdf can come from this run alone.
  ASSERT_EQ(run({"cards.txt"}).status, 0);
  EXPECT_NE(tool("pdfinfo", {"cards.pdf"}).find("Title:           Tombala cards\n"),
            std::string::npos);
}

// The printed labels and the messages in English and in Turkish, from --lang or LANGUAGE, with
// every locale variable empty and no Turkish locale generated; the numbers and their places
// stay the same.
TEST_F(TombalaSheetTest, LabelsAndMessagesSpeakTheLanguage) {
  SKIP_WITHOUT_POPPLER();
  copyReference("seed-1-40-cards.txt", "cards.txt");
  // Clears the variables from which a language could be taken, so the machine's own settings have
  // no say. LANGUAGE must stay the first entry, because the Turkish variant is made by changing
  // element 0.
  const std::vector<std::pair<std::string, std::string>> none = {{"LANGUAGE", ""},
                                                                 {"LC_ALL", ""},
                                                                 {"LC_MESSAGES", ""},
                                                                 {"LANG", ""},
                                                                 {"SOURCE_DATE_EPOCH", EPOCH}};
  auto turkishEnvironment = none;
  turkishEnvironment[0].second = "tr";
  // The first case asks for English while LANGUAGE says Turkish, which shows that the option wins.
  // The second has the option alone and the third the variable alone; those two must give the same
  // Turkish texts.
  const struct {
    const char* why;
    std::vector<std::string> language;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> labels;  // in the text of page 1
    std::string lastFooter;           // the footer of page 4
    std::string title;                // the PDF's title without --title
    std::string missing;              // standard error for a card file that is not there
  } cases[] = {
      {"--lang en",
       {"--lang", "en"},
       turkishEnvironment,
       {"Card 1", "Card 12", "Set 229V77", "Page 1 of 4", "Cards 1-12"},
       "Page 4 of 4 \u00b7 Set 229V77 \u00b7 Cards 37-40",
       "Tombala cards",
       "Error: cannot read 'missing.txt': "},
      {"--lang tr",
       {"--lang", "tr"},
       none,
       {"Kart 1", "Kart 12", "Tak\u0131m 229V77", "Sayfa 1 / 4", "Kart 1-12"},
       "Sayfa 4 / 4 \u00b7 Tak\u0131m 229V77 \u00b7 Kart 37-40",
       "Tombala kartlar\u0131",
       "Hata: 'missing.txt' okunam\u0131yor: "},
      {"LANGUAGE=tr",
       {},
       turkishEnvironment,
       {"Kart 1", "Kart 12", "Tak\u0131m 229V77", "Sayfa 1 / 4", "Kart 1-12"},
       "Sayfa 4 / 4 \u00b7 Tak\u0131m 229V77 \u00b7 Kart 37-40",
       "Tombala kartlar\u0131",
       "Hata: 'missing.txt' okunam\u0131yor: "},
  };
  // One list of numbers with their places for each case, in the order of `cases`; the first is the
  // English sheet that the others are compared with.
  std::vector<std::vector<std::string>> numbersOfEach;
  for (const auto& each : cases) {
    SCOPED_TRACE(each.why);
    std::vector<std::string> arguments = each.language;
    arguments.insert(arguments.end(), {"cards.txt", "-o", "labels.pdf"});
    const ProgramRun made = run(arguments, "", each.environment);
    ASSERT_EQ(made.status, 0) << made.err;
    // The options -f and -l limit the text to one page, so a label of another page cannot satisfy
    // the search.
    const std::string first = tool("pdftotext", {"-f", "1", "-l", "1", "labels.pdf", "-"});
    for (const std::string& label : each.labels) {
      EXPECT_NE(first.find(label), std::string::npos) << label << "\n" << first;
    }
    // With -raw the text comes in the order in which it was drawn, not rearranged by its position
    // on the page.
    const std::string last = tool("pdftotext", {"-f", "4", "-l", "4", "-raw", "labels.pdf", "-"});
    EXPECT_NE(last.find(each.lastFooter), std::string::npos) << last;
    EXPECT_NE(tool("pdfinfo", {"labels.pdf"}).find("Title:           " + each.title + "\n"),
              std::string::npos);
    // Every number of the cards where the English sheet has it: the words of the grids only.
    std::vector<std::string> numbers;
    // Collects the grids' numbers as texts like "7@60,81", with the left and upper edge rounded to
    // whole points, so that two sheets can be compared as sorted lists. The digits of labels and
    // footers are kept out by their height.
    for (const PdfPage& page : parseBoxes(tool("pdftotext", {"-bbox", "labels.pdf", "-"}))) {
      for (const Word& word : page.words) {
        // The grids' numbers are set at 14 points, the labels' at 8 or less.
        if (word.text.find_first_not_of("0123456789") == std::string::npos &&
            word.yMax - word.yMin > 10) {
          numbers.push_back(word.text + "@" + std::to_string(std::lround(word.xMin)) + "," +
                            std::to_string(std::lround(word.yMin)));
        }
      }
    }
    std::sort(numbers.begin(), numbers.end());  // pdftotext's reading order follows the labels
    numbersOfEach.push_back(numbers);
    // The same language settings with a card file that does not exist, to hear an error message of
    // the program itself.
    std::vector<std::string> missing = each.language;
    missing.emplace_back("missing.txt");
    const ProgramRun failed = run(missing, "", each.environment);
    EXPECT_EQ(failed.status, 1);
    // The message is compared as a prefix, because the system's reason follows it and its wording
    // belongs to the C library.
    EXPECT_EQ(failed.err.rfind(each.missing, 0), 0U) << failed.err;
  }
  // Proves that the filter above found the full 40 x 15 = 600 numbers; otherwise the two
  // comparisons after it could agree on lists that are both too short.
  EXPECT_EQ(numbersOfEach[0].size(), 40U * 15U);
  EXPECT_EQ(numbersOfEach[1], numbersOfEach[0]);
  EXPECT_EQ(numbersOfEach[2], numbersOfEach[0]);

  // A language the program does not know is a mistake of the command line and gives status 2,
  // while a file that cannot be read gives status 1.
  const ProgramRun refused = run({"--lang", "fr", "cards.txt"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--lang"), std::string::npos) << refused.err;
}

// The output must depend on the cards, the options and the epoch alone, and not on the clock, the
// file names or whether the PDF goes to a file or a pipe.
TEST_F(TombalaSheetTest, SameInputAndEpochGiveIdenticalBytes) {
  copyReference("seed-0-40-cards.txt", "cards.txt");
  const ScratchDir temporary;  // where standard input is kept: nothing must stay there
  // A PDF's date counts in whole seconds, so a program that used the clock would write another
  // date in the second run, which starts at least a second later. TMPDIR leads the temporary copy
  // of standard input to a folder that can be inspected.
  const std::vector<std::pair<std::string, std::string>> epoch = {
      {"SOURCE_DATE_EPOCH", EPOCH}, {"TMPDIR", temporary.path().string()}};
  ASSERT_EQ(run({"cards.txt", "--title", "Christmas 2026"}, "", epoch).status, 0);
  const std::string first = readFile(file("cards.pdf"));
  // Later, from standard input to standard output: the same bytes.
  sleep(1);
  // The card file's text goes in through standard input and the PDF comes back in `out`, so no
  // file name takes part in this run.
  const ProgramRun piped =
      run({"-", "-o", "-", "--title", "Christmas 2026"}, readFile(file("cards.txt")), epoch);
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out.substr(0, 5), "%PDF-");
  // Compared inside EXPECT_TRUE, so that a difference does not print two binary files into the
  // log.
  EXPECT_TRUE(piped.out == first) << "the PDFs differ";
  // The piped run must not have left a file in its working folder either.
  EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"cards.pdf", "cards.txt"}));
  EXPECT_TRUE(fs::is_empty(temporary.path()));
}

// A FIFO, like <(tombala ...) in a shell, can be read only once: the two passes must still
// see the whole file.
TEST_F(TombalaSheetTest, CardsFromAFifoAreReadOnce) {
  const fs::path fifo = file("cards.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing blocks until somebody opens it for reading, so the writer needs a
  // thread of its own: in this thread it would wait for a program that has not been started yet.
  std::thread writer(
      [&] { std::ofstream(fifo, std::ios::binary) << readFile(dataFile("seed-0-40-cards.txt")); });
  const ProgramRun fromFifo = run({"cards.fifo", "-o", "fifo.pdf"});
  // Must come before the first assertion: an ASSERT that fails returns from the test, and
  // destroying a thread that is still joinable ends the whole process.
  writer.join();
  ASSERT_EQ(fromFifo.status, 0) << fromFifo.err;
  // Skipping this late keeps the checks of the FIFO itself running where poppler is not installed.
  SKIP_WITHOUT_POPPLER();
  EXPECT_NE(tool("pdfinfo", {"fifo.pdf"}).find("Pages:           4\n"), std::string::npos);
}

// Each case breaks one thing and expects the exact message, nothing on standard output, an earlier
// cards.pdf with its old bytes and no additional file. The cases differ in how far the run gets,
// from a file that cannot be opened to a PDF that cannot be written.
TEST_F(TombalaSheetTest, FailedRunLeavesNoOutputAndKeepsAnEarlierOne) {
  const std::string good = readFile(dataFile("seed-0-40-cards.txt"));
  std::vector<std::string> lines;
  std::istringstream split(good);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  const auto joined = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += lines[i] + "\n";
    return text;
  };
  // A grid line is nine columns of four characters, 36 in all, and a two-digit number fills the
  // last two of its column: column c has it at 4c + 2. So 33 in column 3 stands at 14, and 86 in
  // column 8 at 34. Columns are counted from 0.
  std::string wrongColumn = good;  // line 12: 33 in column 3 becomes 45
  const std::size_t line12 = joined(11).size();
  // Makes sure that the offset still points at the expected number; if the reference changed, the
  // replacement would damage something else and the case would test another error.
  ASSERT_EQ(wrongColumn.substr(line12 + 14, 2), "33");
  wrongColumn.replace(line12 + 14, 2, "45");
  // Two blanks take the number's place, so the line keeps its 36 characters and the count of
  // numbers is the rule that is broken, not the length.
  std::string shortRow = good;  // line 7 loses its last number
  const std::size_t line7 = joined(6).size();
  ASSERT_EQ(shortRow.substr(line7 + 34, 2), "86");
  shortRow.replace(line7 + 34, 2, "  ");

  // The binary case gives its length of 10 explicitly, since a string made from the bare literal
  // would stop at the first zero byte. Its literal is split after \x7f because the E that follows
  // would be read as one more hex digit.
  const struct {
    const char* broken;
    std::string content;  // of cards.txt
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {"a number in another decade's column",
       wrongColumn,
       {"cards.txt"},
       "Error: cards.txt:12: 45 is in column 3, but 40-49 belong in column 4\n"},
      {"a row of four",
       shortRow,
       {"cards.txt"},
       "Error: cards.txt:7: the row holds 4 numbers; every row holds 5\n"},
      {"a card cut short",
       joined(16),
       {"cards.txt"},
       "Error: cards.txt:16: the file ends inside a card\n"},
      {"an empty file", "", {"cards.txt"}, "Error: cards.txt holds no cards\n"},
      {"binary data",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10) +
           std::string(5000, '\xff'),
       {"cards.txt"},
       "Error: cards.txt:1: the line holds more than 36 characters; a grid line holds 36\n"},
      {"a missing file",
       good,
       {"missing.txt", "-o", "cards.pdf"},
       "Error: cannot read 'missing.txt': No such file or directory\n"},
      {"a folder", good, {"folder", "-o", "cards.pdf"}, "Error: folder: Is a directory\n"},
      {"the output is the input",
       good,
       {"cards.txt", "-o", "./cards.txt"},
       "Error: the output './cards.txt' is the card file itself\n"},
      {"the preview is the PDF",
       good,
       {"cards.txt", "--preview", "cards.pdf"},
       "Error: the preview 'cards.pdf' and the PDF 'cards.pdf' are the same file\n"},
      {"a bad card on standard input",
       shortRow,
       {"-", "-o", "cards.pdf"},
       "Error: standard input:7: the row holds 4 numbers; every row holds 5\n"},
      {"a bad date",
       good,
       {"cards.txt"},
       "Error: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970 up to "
       "253402300799 (the end of the year 9999), not 'soon'\n"},
      {"a full disk",
       good,
       {"cards.txt", "-o", "/dev/full"},
       "Error: could not write '/dev/full': No space left on device\n"},
      {"a missing output folder",
       good,
       {"cards.txt", "-o", "missing/cards.pdf"},
       "Error: cannot open 'missing/cards.pdf' for writing: No such file or directory\n"},
      {"an output that is a folder",
       good,
       {"cards.txt", "-o", "folder"},
       "Error: cannot open 'folder' for writing: Is a directory\n"},
  };
  // Used by two cases, as a card file that is a folder and as an output that is one. It is created
  // once and so belongs to the expected listing of every case.
  fs::create_directory(file("folder"));
  const std::string earlier = "an earlier PDF\n";
  writeFile("cards.pdf", earlier);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.broken);
    writeFile("cards.txt", c.content);
    // One case needs a date that is no number; the others run without an addition to their
    // environment. The content is also given as standard input, which matters to the case whose
    // card file is "-".
    const bool badDate = std::string(c.broken) == "a bad date";
    const ProgramRun result = run(
        c.arguments, c.content,
        badDate ? std::vector<std::pair<std::string, std::string>>{{"SOURCE_DATE_EPOCH", "soon"}}
                : std::vector<std::pair<std::string, std::string>>{});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(result.out, "");
    // Checked after each case and not once at the end, so the trace names the case that touched
    // the earlier PDF.
    EXPECT_EQ(readFile(file("cards.pdf")), earlier);
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"cards.pdf", "cards.txt", "folder"}));
  }
}

// A PDF that the user may write in a folder that takes no new file (root may create files in
// any folder, so the program runs without root's powers) is refused and left as it was, in
// each language.
TEST_F(TombalaSheetTest, APdfItsFolderCannotReplaceSafelyIsRefusedAndKept) {
  copyReference("seed-0-40-cards.txt", "cards.txt");
  fs::create_directory(file("locked"));
  writeFile("locked/keep.pdf", "an earlier PDF\n");
  fs::permissions(file("locked/keep.pdf"), fs::perms::all);
  fs::permissions(file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  RunOptions withoutRootPowers;
  withoutRootPowers.withoutRootPowers = true;
  // The system's reason between the two parts is in the C library's words for the language.
  const struct {
    const char* language;
    const char* before;
    const char* after;
  } cases[] = {
      {"en",
       "Error: cannot replace 'locked/keep.pdf' safely: its folder does not let a temporary file "
       "take its place (",
       "); 'locked/keep.pdf' is left as it was.\n"},
      {"tr",
       "Hata: 'locked/keep.pdf' g\u00fcvenle de\u011fi\u015ftirilemiyor: klas\u00f6r\u00fc, "
       "yerine ge\u00e7ecek ge\u00e7ici bir dosyaya izin vermiyor (",
       "); 'locked/keep.pdf' oldu\u011fu gibi b\u0131rak\u0131ld\u0131.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const ProgramRun result = ::tombala::testing::runProgram(
        TOMBALA_SHEET_PROGRAM,
        {"--lang", c.language, "cards.txt", "-o", "locked/keep.pdf", "--preview", "page.png"}, "",
        file(""), withoutRootPowers);
    EXPECT_EQ(result.status, 1);
    const std::string before = c.before;
    const std::string after = c.after;
    EXPECT_EQ(result.err.substr(0, before.size()), before);
    ASSERT_GE(result.err.size(), before.size() + after.size());
    EXPECT_EQ(result.err.substr(result.err.size() - after.size()), after);
    if (std::string(c.language) == "en") {
      EXPECT_EQ(result.err.substr(before.size(), result.err.size() - before.size() - after.size()),
                "Permission denied");
    }
    EXPECT_EQ(readFile(file("locked/keep.pdf")), "an earlier PDF\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(file("locked")), {}), 1);
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"cards.txt", "locked"}));
  }
  fs::permissions(file("locked"), fs::perms::owner_all);
}

// Terminated while it writes, the program removes its temporary PDF and preview: no half file
// is left, the earlier ones stay, and it says so for each.
TEST_F(TombalaSheetTest, TerminatedRunLeavesNoHalfPdf) {
  copyReference("seed-0-40-cards.txt", "cards.txt");
  writeFile("cards.pdf", "an earlier PDF\n");
  // Terminated while it is held at the moment its temporary preview exists, after its
  // temporary PDF: the worst moment for the preview's message.
  ::tombala::testing::MadeFiles made(true);
  RunOptions stopped = made.options();
  std::size_t temporaryFiles = 0;
  stopped.whileRunning = [&](pid_t program) {
    temporaryFiles = made.await(1).size();
    made.release();
    temporaryFiles = made.await(2).size();
    kill(program, SIGTERM);
    made.release();
  };
  const ProgramRun result = ::tombala::testing::runProgram(
      TOMBALA_SHEET_PROGRAM, {"cards.txt", "--preview", "page.png"}, "", file(""), stopped);
  ASSERT_EQ(temporaryFiles, 2U) << "the run ended before it made its temporary files";
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"cards.pdf", "cards.txt"}));
  EXPECT_EQ(readFile(file("cards.pdf")), "an earlier PDF\n");
  EXPECT_EQ(result.err,
            "Error: interrupted; the old 'cards.pdf' is left as it was.\n"
            "Error: interrupted; 'page.png' was not created.\n");
}

// A signal the program was started with ignored, as nohup ignores SIGHUP, stays ignored:
// raised while the temporary PDF waits for its sync, it changes nothing. The same signal not
// ignored ends the run, which shows that it was raised.
TEST_F(TombalaSheetTest, SignalsIgnoredAtTheStartStayIgnored) {
  copyReference("seed-0-40-cards.txt", "cards.txt");
  // Six runs: three signals, each once ignored from the start and once at its default. The second
  // run of a pair is the control for the first, for without it an ignored signal could not be told
  // from one that was never sent.
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    for (const bool ignored : {true, false}) {
      SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : " at its default"));
      // The ignored run leaves a PDF; it has to go before the next run, whose listing must show
      // the card file alone.
      fs::remove(file("cards.pdf"));
      // The number of the signal to raise is handed over in the environment, so the signal comes
      // at a fixed point of the run and no timing is involved.
      RunOptions options =
          ::tombala::testing::withSyncShim({{"TOMBALA_SYNC_RAISE", std::to_string(signal)}});
      if (ignored) options.ignoredSignals = {signal};
      const ProgramRun result = ::tombala::testing::runProgram(TOMBALA_SHEET_PROGRAM, {"cards.txt"},
                                                               "", file(""), options);
      // Zero stands for a run that was not ended by a signal.
      EXPECT_EQ(result.signal, ignored ? 0 : signal);
      if (ignored) {
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(readFile(file("cards.pdf")).substr(0, 5), "%PDF-");
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"cards.pdf", "cards.txt"}));
      } else {
        // Neither a finished PDF nor its temporary file is left when the signal ends the run.
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards.txt"});
      }
    }
  }
}

// The card file rewritten between the two passes (its last two cards swapped once the first
// pass is done and the PDF begun) is reported, and no PDF is left: the one drawn would
// print other cards under the first pass's set code.
TEST_F(TombalaSheetTest, CardFileChangedBetweenThePassesLeavesNoPdf) {
  const std::string reference = readFile(dataFile("seed-0-40-cards.txt"));
  std::string cards;
  for (int i = 0; i < 100; ++i) cards += reference;  // 4,000 cards take most of a second
  writeFile("cards.txt", cards);
  const std::size_t cardBytes = reference.size() / 40;
  const std::string swapped = cards.substr(cards.size() - cardBytes) +
                              cards.substr(cards.size() - 2 * cardBytes, cardBytes);
  ASSERT_NE(swapped, cards.substr(cards.size() - 2 * cardBytes));
  // The run is held once its temporary PDF exists, after the first pass, while the file
  // changes.
  ::tombala::testing::MadeFiles made(true);
  RunOptions options = made.options();
  bool rewritten = false;
  options.whileRunning = [&](pid_t /*program*/) {
    if (made.await(1).size() != 1) return;
    std::fstream(file("cards.txt"), std::ios::in | std::ios::out | std::ios::binary)
        .seekp(static_cast<std::streamoff>(cards.size() - 2 * cardBytes))
        .write(swapped.data(), static_cast<std::streamsize>(swapped.size()));
    rewritten = true;
    made.release();
  };
  const ProgramRun result =
      ::tombala::testing::runProgram(TOMBALA_SHEET_PROGRAM, {"cards.txt"}, "", file(""), options);
  ASSERT_TRUE(rewritten) << "the run ended before it began its PDF";
  EXPECT_EQ(readFile(file("cards.txt")).size(), cards.size());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: cards.txt changed while it was read\n");
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards.txt"});
}

TEST_F(TombalaSheetTest, PreviewHasThePagesProportionsAndIsNotBlank) {
  copyReference("seed-1-40-cards.txt", "cards.txt");
  // Width in inches times 150: 210 mm give 1240.2 and 297 mm give 1753.9 pixels, rounded to 1240
  // and 1754. Letter is 8.5 x 11 inches, exactly 1275 x 1650.
  const struct {
    const char* paper;
    int width;  // pixels at 150 dpi
    int height;
  } cases[] = {{"a4", 1240, 1754}, {"letter", 1275, 1650}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    const ProgramRun result = run({"cards.txt", "--paper", c.paper, "--preview", "page.png"});
    ASSERT_EQ(result.status, 0) << result.err;
    cairo_surface_t* image = cairo_image_surface_create_from_png(file("page.png").c_str());
    // Cairo returns a surface object even when it could not load the file and reports the error in
    // its status. Without this check the pixels of such a surface would be read through a null
    // pointer.
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), c.width);
    EXPECT_EQ(cairo_image_surface_get_height(image), c.height);
    // Ink on a white page: black numbers and lines, tinted cells, but mostly paper.
    const unsigned char* data = cairo_image_surface_get_data(image);
    // The distance between two rows in bytes. Cairo may pad rows, so it is asked for and not
    // computed from the width.
    const int stride = cairo_image_surface_get_stride(image);
    double dark = 0;
    double white = 0;
    for (int y = 0; y < c.height; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride);
      for (int x = 0; x < c.width; ++x) {
        // A pixel is a 32-bit word with red, green and blue in its lower 24 bits; the upper 8 are
        // masked off before the comparison with white.
        const std::uint32_t pixel = row[x] & 0xFFFFFFU;
        white += pixel == 0xFFFFFFU ? 1.0 : 0.0;
        // Dark means that red and green are both below 64 of 255.
        dark += ((pixel >> 16U) & 0xFFU) < 64 && ((pixel >> 8U) & 0xFFU) < 64 ? 1.0 : 0.0;
      }
    }
    cairo_surface_destroy(image);
    const double pixels = static_cast<double>(c.width) * c.height;
    // Wide limits that tell a drawn page from a blank or a filled one and do not depend on exact
    // shapes. For A4, 2% of 2,174,960 pixels are about 43,500 dark ones.
    EXPECT_GT(dark / pixels, 0.02);
    EXPECT_GT(white / pixels, 0.4);
    EXPECT_LT(white / pixels, 0.95);
  }
}

// Input without end, or whose first line is already no card line, stops the copy of the
// spool at once instead of filling the temporary folder.
TEST_F(TombalaSheetTest, EndlessInputStopsAtTheFirstLine) {
  // Kept apart from the working folder, so the spooled copy can be looked for on its own.
  const ScratchDir temporary;
  // The word after the script becomes $0 for `sh -c`, so the program's path needs no quoting
  // inside the script. /dev/zero gives no newline at all, so the length has to be checked while
  // the line is still being read; `yes` gives complete lines that are too short.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    const char* err;
  } cases[] = {
      {"/dev/zero",
       {"-c", "exec \"$0\" /dev/zero -o z.pdf", TOMBALA_SHEET_PROGRAM},
       "Error: /dev/zero:1: the line holds more than 36 characters; a grid line holds 36\n"},
      {"yes on standard input",
       {"-c", "yes | \"$0\" - -o z.pdf", TOMBALA_SHEET_PROGRAM},
       "Error: standard input:1: the line holds 1 character; a grid line holds 36\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    options.environment = {{"TMPDIR", temporary.path().string()}};
    const ProgramRun result =
        ::tombala::testing::runProgram("/bin/sh", c.arguments, "", file(""), options);
    // Both scripts pass on the program's own status: the first replaces the shell by exec, and in
    // the second the program is the last command of the pipe.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(filesInFolder().empty());
    // Had the input been copied without a check, the copy would have grown until the disk was
    // full; here not even a small file may stay.
    EXPECT_TRUE(fs::is_empty(temporary.path()));
  }
}

// Under `ulimit -f` the copy of standard input fails with EFBIG instead of SIGXFSZ killing
// the program without a word.
TEST_F(TombalaSheetTest, FileSizeLimitWhileStandardInputIsCopiedIsReported) {
  const ScratchDir temporary;
  RunOptions options;
  options.environment = {{"TMPDIR", temporary.path().string()}};
  options.fileSizeLimit = 4000;  // the 40 cards are 4,520 bytes
  const ProgramRun result =
      ::tombala::testing::runProgram(TOMBALA_SHEET_PROGRAM, {"-", "-o", "cards.pdf"},
                                     readFile(dataFile("seed-0-40-cards.txt")), file(""), options);
  // Looked at apart from the status: a program killed by SIGXFSZ would show that signal here and
  // would have had no chance to print the message below.
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: cannot keep standard input in a temporary file: File too large\n");
  // The limit strikes while the input is being copied, so cards.pdf is not left in the folder
  // either.
  EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(TombalaSheetTest, UnreadableStandardInputGivesTheSystemsReason) {
  fs::create_directory(file("folder"));
  RunOptions options;
  // A folder can be opened for reading like a file, so the run starts normally and fails at its
  // first read.
  options.inputPath = file("folder");  // every read of a folder fails with EISDIR
  const ProgramRun result = ::tombala::testing::runProgram(
      TOMBALA_SHEET_PROGRAM, {"-", "-o", "cards.pdf"}, "", file(""), options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Error: cannot read standard input: Is a directory\n");
  // The folder that served as input is the one entry left; no PDF was made.
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"folder"});
}

TEST_F(TombalaSheetTest, TitlesThatCannotBePrintedAreRefused) {
  copyReference("seed-0-40-cards.txt", "cards");
  // Three kinds of refusal: control characters, which are named by number and not echoed,
  // characters without a glyph, which are named by number and shown, and bytes that are not UTF-8.
  // The code has at least four hex digits, as in U+001B, and more where needed, as in U+10FFFD.
  const struct {
    std::string title;
    const char* err;  // after "Error: --title: "
  } cases[] = {
      {"Christmas\x1b[2J", "holds the control character U+001B"},
      {"two\nlines", "holds the control character U+000A"},
      {"tab\there", "holds the control character U+0009"},
      {"delete\x7f", "holds the control character U+007F"},
      {"c1 \u0085 control", "holds the control character U+0085"},
      {"line\u2028separator", "holds the control character U+2028"},
      // Unassigned and private-use characters: no font has a glyph for them.
      {"unassigned \u0378", "holds U+0378 (\u0378), which no installed font can draw"},
      {"private \U0010FFFD", "holds U+10FFFD (\U0010FFFD), which no installed font can draw"},
      // After a run in another font, or in the other direction, or both: every run is looked
      // at, and the character is named where it stands in the title.
      {"\u4e2d \u0378", "holds U+0378 (\u0378), which no installed font can draw"},
      {"\u05d7\u05d2 \u0378", "holds U+0378 (\u0378), which no installed font can draw"},
      {"Y\u0131lba\u015f\u0131 \u4e2d \u05d7\u05d2 \u0378 \u4e2d",
       "holds U+0378 (\u0378), which no installed font can draw"},
      {"\xc4", "is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const ProgramRun result = run({"cards", "--title", c.title});
    // A bad title counts as a mistake of the command line: status 2, with the pointer to --help
    // after the message.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, std::string("Error: --title: ") + c.err +
                              "\nRun 'tombala-sheet --help' for the options.\n");
  }
  // The titles are refused before any output is made; only the card file, named without an
  // extension here, is left.
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards"});
}

// Pango shapes the title: a character DejaVu Sans Bold lacks comes from another installed
// font (fonts-droid-fallback's, for 中), and right-to-left words run from right to left.
TEST_F(TombalaSheetTest, TitlesFallBackToOtherFontsAndRunRightToLeft) {
  SKIP_WITHOUT_POPPLER();
  copyReference("seed-1-40-cards.txt", "cards.txt");
  // The title mixes Latin letters with two Chinese ones, so a single header line needs both fonts.
  ASSERT_EQ(run({"cards.txt", "--title", "Yılbaşı 中文", "-o", "cjk.pdf"}).status, 0);
  const std::string fonts = tool("pdffonts", {"cjk.pdf"});
  EXPECT_NE(fonts.find("DejaVuSans-Bold"), std::string::npos);
  EXPECT_NE(fonts.find("CID"), std::string::npos) << "a second font for 中文: " << fonts;
  const std::vector<PdfPage> cjk = parseBoxes(tool("pdftotext", {"-bbox", "cjk.pdf", "-"}));
  ASSERT_FALSE(cjk.empty());
  // The mixed title must be read back in its typed order and not just have its glyphs drawn.
  EXPECT_NE(cjk[0].text().find("Yılbaşı 中文"), std::string::npos) << cjk[0].text();

  ASSERT_EQ(run({"cards.txt", "--title", "חג שמח", "-o", "rtl.pdf"}).status, 0);
  const std::vector<PdfPage> rtl = parseBoxes(tool("pdftotext", {"-bbox", "rtl.pdf", "-"}));
  ASSERT_FALSE(rtl.empty());
  // pdftotext gives each Hebrew letter as a word: ג ends the first word and ש starts the
  // second, so on every header line ג stands right of ש.
  int headers = 0;
  // Every pair of the two letters is considered, and only those of one title are kept: less than
  // about a point apart in height and at most 40 points apart across. The limit across matters
  // because two cards stand side by side and have their header lines at the same height.
  for (const Word& gimel : rtl[0].words) {
    if (gimel.text != "ג") continue;
    for (const Word& shin : rtl[0].words) {
      if (shin.text != "ש" || std::abs(shin.yMin - gimel.yMin) > 1 ||
          std::abs(shin.xMin - gimel.xMin) > 40) {
        continue;
      }
      ++headers;
      EXPECT_GT(gimel.xMin, shin.xMax) << "the first word of a right-to-left title on the right";
    }
  }
  // One pair for each of the 12 cards of the first page. The count also guards against a loop that
  // found no pair and so compared nothing.
  EXPECT_EQ(headers, 12);
}

// A title too long for the header line is printed smaller and cut with an ellipsis, between
// the card's label and its set code. (The ellipsis carries the text it stands for, so
// pdftotext gives the cut words as one last word.)
TEST_F(TombalaSheetTest, LongTitleIsCutWithAnEllipsisBetweenLabelAndSetCode) {
  SKIP_WITHOUT_POPPLER();
  copyReference("seed-1-40-cards.txt", "cards.txt");
  std::string title;
  // Two thousand words, far more than a header line can take at any readable size.
  for (int i = 0; i < 2000; ++i) title += "Yılbaşı ";
  ASSERT_EQ(run({"cards.txt", "--title", title, "-o", "long.pdf"}).status, 0);
  const std::vector<PdfPage> pages = parseBoxes(tool("pdftotext", {"-bbox", "long.pdf", "-"}));
  ASSERT_EQ(pages.size(), 4U);
  const PageLayout layout(Paper::A4);
  for (int slot = 0; slot < CARDS_PER_PAGE; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const Rect grid = layout.grid(slot);
    // NAN stands for "not found yet" and is ruled out before the positions are compared, because a
    // comparison with it would fail without saying which of the two was missing.
    double labelEnd = NAN;
    double codeStart = NAN;
    std::vector<const Word*> titled;
    for (const Word& word : pages[0].words) {
      // Keeps the words that end within 20 points above the grid and lie between its sides, with a
      // point of tolerance. The neighbour card's header has the same height and is dropped by the
      // horizontal limits.
      if (word.yMax > grid.y || word.yMax < grid.y - 20 || word.xMin < grid.x - 1 ||
          word.xMax > grid.right() + 1) {
        continue;  // not on this card's header line
      }
      // Sorts the header's words into three parts: "Set" starts the set code on the right, words
      // that begin like the title's belong to the title, and a word of digits alone is the card's
      // number. The set code 229V77 contains a letter and so is not mistaken for that number.
      if (word.text == "Set") {
        codeStart = word.xMin;
      } else if (word.text.rfind("Yılbaşı", 0) == 0) {
        // Compared by its beginning, because the last word of a cut title also carries the text
        // behind the ellipsis.
        titled.push_back(&word);
      } else if (word.text != "Card" &&
                 word.text.find_first_not_of("0123456789") == std::string::npos) {
        labelEnd = word.xMax;
      }
    }
    ASSERT_FALSE(std::isnan(labelEnd) || std::isnan(codeStart));
    // Between 2 and 11 words: the title was not dropped or reduced to a single word, and not
    // squeezed in whole.
    EXPECT_GT(titled.size(), 1U);
    EXPECT_LT(titled.size(), 12U) << "the title is cut";
    for (const Word* word : titled) {
      // Every word of the title lies between the card's number and the set code, so shortening
      // really kept it clear of both.
      EXPECT_GT(word->xMin, labelEnd);
      EXPECT_LT(word->xMax, codeStart);
    }
  }
}

// Whether `text` is a printed key: "K7Q2-M9XD", four and four capitals and digits.
bool isKeyText(const std::string& text) {
  if (text.size() != 9 || text[4] != '-') return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == '-' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

bool isNumberText(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The words of a card's label, in English and in Turkish: "Card 13 · Strip 3 · Key K7Q2-M9XD".
bool isLabelWord(const std::string& text) {
  for (const char* word : {"Card", "Kart", "Strip", "\u015eerit", "Key", "Anahtar", "\u00b7"}) {
    if (text == word) return true;
  }
  return isNumberText(text) || isKeyText(text);
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream split(text);
  for (std::string word; split >> word;) words.push_back(word);
  return words;
}

// The words whose boxes lie within `area`, up to half a point, from left to right.
std::vector<Word> wordsIn(const PdfPage& page, const Rect& area) {
  std::vector<Word> inside;
  for (const Word& word : page.words) {
    if (word.xMin >= area.x - 0.5 && word.xMax <= area.right() + 0.5 && word.yMin >= area.y - 0.5 &&
        word.yMax <= area.bottom() + 0.5) {
      inside.push_back(word);
    }
  }
  std::sort(inside.begin(), inside.end(),
            [](const Word& a, const Word& b) { return a.xMin < b.xMin; });
  return inside;
}

std::string longTitle(const std::string& words) {
  std::string title = words;
  for (int i = 0; i < 5; ++i) title += " " + words;
  return title;
}

// Each card's header line, read back from page 1: its label (the card's number, its strip with
// --strips, its key with --keys), then the title, then the set code, in that order, none
// touching the next, all within the grid's width; the title whole where it fits, else smaller
// (never below 0.8 of the label's size) or cut short with an ellipsis (the words it cut are
// not printed: pdftotext gives the ellipsis as the cut text, so fewer words show).
TEST_F(TombalaSheetTest, HeaderPartsNeverTouchWhateverTheTitleLanguagePaperKeysAndCount) {
  SKIP_WITHOUT_POPPLER();
  const std::string english =
      longTitle("New Year Tombala Night at the Community Hall with Friends and Family");
  const std::string turkish =
      longTitle("Y\u0131lba\u015f\u0131 Gecesi Mahalle Evinde Dostlarla B\u00fcy\u00fck Tombala");
  const std::string night = "Y\u0131lba\u015f\u0131 Gecesi";
  enum class Title { NONE, WHOLE, FITTED, CUT };  // FITTED: smaller or cut, as it fits
  const struct {
    const char* why;
    const char* language;
    std::string title;
    Title shown;
    bool keys;
    bool strips;
    const char* paper;
    int perPage;
  } cases[] = {
      {"the night of the report: Turkish, keys and a room", "tr", night, Title::FITTED, true, false,
       "a4", 12},
      {"a long English title with keys on letter", "en", english, Title::CUT, true, false, "letter",
       12},
      {"a long Turkish title without keys", "tr", turkish, Title::CUT, false, false, "a4", 12},
      {"strips with a long title", "en", english, Title::CUT, false, true, "a4", 12},
      {"strips and keys in English on letter", "en", english, Title::CUT, true, true, "letter", 12},
      {"strips and keys in Turkish on letter, 6 a page", "tr", turkish, Title::CUT, true, true,
       "letter", 6},
      {"6 a page in Turkish with keys", "tr", turkish, Title::CUT, true, false, "a4", 6},
      {"4 a page with a short title", "en", night, Title::WHOLE, false, false, "a4", 4},
      {"4 a page with keys and no title on letter", "en", "", Title::NONE, true, false, "letter",
       4},
      {"2 a page in Turkish with keys on letter", "tr", turkish, Title::CUT, true, false, "letter",
       2},
      {"2 a page with a short title", "en", "Christmas Tombala", Title::WHOLE, false, false, "a4",
       2},
      {"1 a page in English with keys", "en", english, Title::CUT, true, false, "a4", 1},
      {"1 a page in Turkish with keys and a short title on letter", "tr", night, Title::WHOLE, true,
       false, "letter", 1},
  };
  ASSERT_EQ(::tombala::testing::runProgram(TOMBALA_STRIPS_PROGRAM,
                                           {"--seed", "3", "-o", "strips.txt", "2"}, "", file(""))
                .status,
            0);
  copyReference("seed-0-40-cards.txt", "cards.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::string> arguments = {"--lang", c.language,   "--paper",
                                          c.paper,  "--per-page", std::to_string(c.perPage),
                                          "-o",     "header.pdf"};
    if (!c.title.empty()) arguments.insert(arguments.end(), {"--title", c.title});
    if (c.keys) arguments.insert(arguments.end(), {"--keys", "--room", "http://192.0.2.2:8471"});
    if (c.strips) arguments.emplace_back("--strips");
    arguments.emplace_back(c.strips ? "strips.txt" : "cards.txt");
    const ProgramRun made = run(arguments);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::vector<PdfPage> pages = parseBoxes(tool("pdftotext", {"-bbox", "header.pdf", "-"}));
    ASSERT_FALSE(pages.empty());
    const PageLayout layout(std::string(c.paper) == "a4" ? Paper::A4 : Paper::LETTER, c.perPage);
    const std::vector<std::string> titleWords = wordsOf(c.title);
    for (int slot = 0; slot < c.perPage; ++slot) {
      SCOPED_TRACE("card " + std::to_string(slot + 1));
      const Rect grid = layout.grid(slot);
      const Rect area = layout.cutArea(slot);
      const std::vector<Word> line =
          wordsIn(pages[0], {area.x, area.y, area.width, grid.y - area.y});
      std::vector<const Word*> label;
      std::vector<const Word*> title;
      std::vector<const Word*> code;
      for (const Word& word : line) {
        if (!code.empty() || word.text == "Set" || word.text == "Tak\u0131m") {
          code.push_back(&word);
        } else if (title.empty() && isLabelWord(word.text)) {
          label.push_back(&word);
        } else {
          title.push_back(&word);
        }
      }
      // The label: the card's number, its strip, its key.
      std::vector<std::string> said(label.size());
      std::transform(label.begin(), label.end(), said.begin(),
                     [](const Word* word) { return word->text; });
      ASSERT_GE(said.size(), 2U);
      EXPECT_EQ(said[1], std::to_string(slot + 1));
      const std::size_t strip = c.strips ? 3 : 0;  // where "Strip" stands
      ASSERT_EQ(said.size(), 2U + (c.strips ? 3U : 0U) + (c.keys ? 3U : 0U));
      if (c.strips) {
        EXPECT_EQ(said[strip], c.language == std::string("tr") ? "\u015eerit" : "Strip");
        EXPECT_EQ(said[strip + 1], std::to_string(slot / 6 + 1));
      }
      if (c.keys) {
        EXPECT_TRUE(isKeyText(said.back())) << said.back();
      }
      ASSERT_EQ(code.size(), 2U);
      // Within the grid's width, and apart.
      constexpr double APART = 2;  // points at the least between two parts
      EXPECT_GE(label.front()->xMin, grid.x - 0.5);
      EXPECT_LE(code.back()->xMax, grid.right() + 0.5);
      const double labelEnd = label.back()->xMax;
      if (c.shown == Title::NONE) {
        EXPECT_TRUE(title.empty());
        EXPECT_GE(code.front()->xMin - labelEnd, APART);
        continue;
      }
      ASSERT_FALSE(title.empty());
      EXPECT_GE(title.front()->xMin - labelEnd, APART);
      EXPECT_GE(code.front()->xMin - title.back()->xMax, APART);
      // The words shown, the cut ones in the last (the ellipsis stands for them).
      std::string shown;
      for (const Word* word : title) {
        shown += (shown.empty() ? "" : " ") + word->text;
        const double size = (word->yMax - word->yMin) / (label[0]->yMax - label[0]->yMin);
        EXPECT_GE(size, 0.8 - 1e-3) << word->text;
        EXPECT_LE(size, 1 + 1e-3) << word->text;
        if (c.shown == Title::WHOLE) {
          EXPECT_NEAR(size, 1, 1e-3) << word->text;
        }
      }
      EXPECT_EQ(shown, c.title);
      if (c.shown == Title::WHOLE) {
        EXPECT_EQ(title.size(), titleWords.size());
      }
      if (c.shown == Title::CUT) {
        EXPECT_LT(title.size(), titleWords.size());
      }
    }
  }
}

// The large print at every count of cards a page, on both papers, read back: the orientation
// and the pages (the last one partly empty where the count does not divide the 40 cards),
// every number in its cell and every card's header above its grid, every card inside its page
// and apart from the others, and the numbers' size growing as the cards a page fall, to 36 pt
// and more at 2 a page on A4.
TEST_F(TombalaSheetTest, FewerCardsAPageArePrintedLarger) {
  SKIP_WITHOUT_POPPLER();
  copyReference("seed-0-40-cards.txt", "cards.txt");
  const std::vector<cardfile::Card> cards = referenceCards("seed-0-40-cards.txt");
  ASSERT_EQ(cards.size(), 40U);
  const struct {
    const char* paper;
    int perPage;
    const char* size;  // pdfinfo's page size, rounded
    int pages;
    const char* lastFooter;
  } cases[] = {
      {"a4", 12, "595 x 842", 4, "Page 4 of 4 \u00b7 Set 5382CB \u00b7 Cards 37-40"},
      {"a4", 6, "842 x 595", 7, "Page 7 of 7 \u00b7 Set 5382CB \u00b7 Cards 37-40"},
      {"a4", 4, "595 x 842", 10, "Page 10 of 10 \u00b7 Set 5382CB \u00b7 Cards 37-40"},
      {"a4", 2, "842 x 595", 20, "Page 20 of 20 \u00b7 Set 5382CB \u00b7 Cards 39-40"},
      {"a4", 1, "842 x 595", 40, "Page 40 of 40 \u00b7 Set 5382CB \u00b7 Card 40"},
      {"letter", 12, "612 x 792", 4, "Page 4 of 4 \u00b7 Set 5382CB \u00b7 Cards 37-40"},
      {"letter", 6, "792 x 612", 7, "Page 7 of 7 \u00b7 Set 5382CB \u00b7 Cards 37-40"},
      {"letter", 4, "612 x 792", 10, "Page 10 of 10 \u00b7 Set 5382CB \u00b7 Cards 37-40"},
      {"letter", 2, "792 x 612", 20, "Page 20 of 20 \u00b7 Set 5382CB \u00b7 Cards 39-40"},
      {"letter", 1, "792 x 612", 40, "Page 40 of 40 \u00b7 Set 5382CB \u00b7 Card 40"},
  };
  // pdftotext's box of a word is as tall as the font's ascent and descent: 1901 and 483 of
  // DejaVu Sans Bold's 2048 units an em.
  constexpr double BOX_PER_POINT = (1901.0 + 483.0) / 2048.0;
  constexpr double MARGIN = 10 * POINTS_PER_MM;
  double smaller = 0;  // the numbers' size at the count before on the same paper
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + ", " + std::to_string(c.perPage) + " a page");
    if (c.perPage == 12) smaller = 0;
    const ProgramRun made = run({"--paper", c.paper, "--per-page", std::to_string(c.perPage),
                                 "--keys", "--room", "http://192.0.2.2:8471", "--title",
                                 "Y\u0131lba\u015f\u0131", "-o", "large.pdf", "cards.txt"});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string info = tool("pdfinfo", {"large.pdf"});
    EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"), std::string::npos)
        << info;
    double width = 0;
    double height = 0;
    const std::size_t sizeAt = info.find("Page size:");
    ASSERT_NE(sizeAt, std::string::npos);
    std::sscanf(info.c_str() + sizeAt, "Page size: %lf x %lf", &width, &height);
    EXPECT_EQ(std::to_string(std::lround(width)) + " x " + std::to_string(std::lround(height)),
              c.size);

    const std::vector<PdfPage> pages = parseBoxes(tool("pdftotext", {"-bbox", "large.pdf", "-"}));
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.pages));
    const PageLayout layout(std::string(c.paper) == "a4" ? Paper::A4 : Paper::LETTER, c.perPage);
    double numberSize = 0;
    for (const std::size_t p : {std::size_t{0}, pages.size() - 1}) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const PdfPage& page = pages[p];
      const std::size_t first = p * static_cast<std::size_t>(c.perPage);
      const std::size_t onPage =
          std::min(static_cast<std::size_t>(c.perPage), cards.size() - first);
      std::vector<Rect> boxes;  // of each card's words
      for (std::size_t slot = 0; slot < static_cast<std::size_t>(c.perPage); ++slot) {
        const Rect grid = layout.grid(static_cast<int>(slot));
        const Rect area = layout.cutArea(static_cast<int>(slot));
        const std::vector<Word> inGrid = wordsIn(page, grid);
        if (slot >= onPage) {
          EXPECT_TRUE(inGrid.empty()) << "an empty slot on the last page";
          continue;
        }
        SCOPED_TRACE("card " + std::to_string(first + slot + 1));
        const cardfile::Card& card = cards[first + slot];
        const double cell = layout.cellSize();
        std::vector<Word> words;
        for (int r = 0; r < cardfile::ROWS; ++r) {
          for (int col = 0; col < cardfile::COLUMNS; ++col) {
            const int number = card[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)];
            if (number == 0) continue;
            const std::vector<Word> inCell =
                wordsIn(page, {grid.x + col * cell, grid.y + r * cell, cell, cell});
            ASSERT_EQ(inCell.size(), 1U) << number << " in row " << r << ", column " << col;
            EXPECT_EQ(inCell[0].text, std::to_string(number));
            const double size = (inCell[0].yMax - inCell[0].yMin) / BOX_PER_POINT;
            if (numberSize == 0) numberSize = size;
            EXPECT_NEAR(size, numberSize, 0.01);
            words.push_back(inCell[0]);
          }
        }
        EXPECT_EQ(inGrid.size(), 15U) << "the card's numbers and nothing else";
        // The header: the label with the key, the title and the set code.
        const std::vector<Word> header =
            wordsIn(page, {area.x, area.y, area.width, grid.y - area.y});
        std::string text;
        for (const Word& word : header) text += word.text + " ";
        EXPECT_EQ(text.rfind("Card " + std::to_string(first + slot + 1) + " \u00b7 Key ", 0), 0U)
            << text;
        EXPECT_NE(text.find(" Y\u0131lba\u015f\u0131 Set 5382CB "), std::string::npos) << text;
        words.insert(words.end(), header.begin(), header.end());
        Rect box{words[0].xMin, words[0].yMin, 0, 0};
        double right = words[0].xMax;
        double bottom = words[0].yMax;
        for (const Word& word : words) {
          box.x = std::min(box.x, word.xMin);
          box.y = std::min(box.y, word.yMin);
          right = std::max(right, word.xMax);
          bottom = std::max(bottom, word.yMax);
        }
        box.width = right - box.x;
        box.height = bottom - box.y;
        EXPECT_TRUE(box.x >= MARGIN && box.y >= MARGIN && right <= width - MARGIN &&
                    bottom <= height - MARGIN)
            << box.x << ", " << box.y << " to " << right << ", " << bottom;
        for (const Rect& other : boxes) {
          EXPECT_FALSE(box.x < other.right() && other.x < right && box.y < other.bottom() &&
                       other.y < bottom)
              << "two cards overlap";
        }
        boxes.push_back(box);
      }
      EXPECT_NE(page.text().find(p == 0 ? "Page 1 of " : c.lastFooter), std::string::npos)
          << page.text();
    }
    EXPECT_GT(numberSize, smaller) << "the numbers grow as the cards a page fall";
    smaller = numberSize;
    if (c.perPage == 12) {
      EXPECT_NEAR(numberSize, 14, 0.05) << "twelve a page as always";
    }
    if (c.perPage == 2 && std::string(c.paper) == "a4") {
      EXPECT_GE(numberSize, 36);
    }
  }
}

// --per-page takes only the counts the sheet offers, 6 or 12 with --strips, whichever comes
// first on the command line.
TEST_F(TombalaSheetTest, CardsAPageOutsideThoseOfferedAreRefused) {
  copyReference("seed-0-40-cards.txt", "cards");
  const std::string hint = "Run 'tombala-sheet --help' for the options.\n";
  const std::string offered =
      " is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12\n";
  const std::string strips = " with --strips: a strip of six cards stays on one page, so 6 or 12\n";
  const ::tombala::testing::ShellMistake cases[] = {
      {"3", R"("$0" --per-page 3 cards)", 2, "Error: --per-page: '3'" + offered + hint},
      {"0", R"("$0" --per-page 0 cards)", 2, "Error: --per-page: '0'" + offered + hint},
      {"24", R"("$0" --per-page=24 cards)", 2, "Error: --per-page: '24'" + offered + hint},
      {"a leading zero", R"("$0" --per-page 06 cards)", 2,
       "Error: --per-page: '06'" + offered + hint},
      {"a word", R"("$0" --per-page six cards)", 2, "Error: --per-page: 'six'" + offered + hint},
      {"nothing", R"("$0" --per-page '' cards)", 2, "Error: --per-page needs a value\n" + hint},
      {"4 with --strips before", R"("$0" --strips --per-page 4 cards)", 2,
       "Error: --per-page: '4'" + strips + hint},
      {"1 with --strips after", R"("$0" --per-page 1 --strips cards)", 2,
       "Error: --per-page: '1'" + strips + hint},
      {"2 with --strips", R"("$0" --per-page 2 cards --strips)", 2,
       "Error: --per-page: '2'" + strips + hint},
      {"in Turkish", R"("$0" --lang tr --per-page 5 cards)", 2,
       "Hata: --per-page: '5', sayfa ba\u015f\u0131na sunulan kart say\u0131lar\u0131ndan biri "
       "de\u011fil: 1, 2, 4, 6 ya da 12\nSe\u00e7enekler i\u00e7in 'tombala-sheet --help' "
       "komutunu \u00e7al\u0131\u015ft\u0131r\u0131n.\n"},
  };
  ::tombala::testing::expectMistakes(cases, TOMBALA_SHEET_PROGRAM, {}, file(""), [&] {
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards"});
  });
}

TEST_F(TombalaSheetTest, SourceDateEpochTakesWhatAPdfDateHolds) {
  copyReference("seed-0-40-cards.txt", "cards.txt");
  // Leading zeros are accepted and do not change the value. The limit is the last second of the
  // year 9999, since a PDF date has four digits for the year, and one second more is refused. The
  // row of nines does not fit into 64 bits and must not wrap into a valid date. Signs, blanks,
  // exponents and an empty value are refused.
  const struct {
    const char* epoch;
    const char* date;  // pdfinfo's CreationDate, or nullptr for a refusal
  } cases[] = {
      {"0", "1970-01-01T00:00:00Z"},
      {"1766000000", "2025-12-17T19:33:20Z"},
      {"001766000000", "2025-12-17T19:33:20Z"},
      {"253402300799", "9999-12-31T23:59:59Z"},
      {"253402300800", nullptr},
      {"99999999999999999999999", nullptr},
      {"-1", nullptr},
      {"+1", nullptr},
      {"", nullptr},
      {" 1", nullptr},
      {"1e9", nullptr},
      {"soon", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("SOURCE_DATE_EPOCH=") + c.epoch);
    const ProgramRun result =
        run({"cards.txt", "-o", "dated.pdf"}, "", {{"SOURCE_DATE_EPOCH", c.epoch}});
    if (c.date == nullptr) {
      EXPECT_EQ(result.status, 1);
      // The refused value is repeated in quotes, so an empty one or one with a leading blank can
      // be recognised.
      EXPECT_EQ(result.err,
                "Error: SOURCE_DATE_EPOCH must be a whole number of seconds since 1970 up to "
                "253402300799 (the end of the year 9999), not '" +
                    std::string(c.epoch) + "'\n");
      EXPECT_FALSE(fs::exists(file("dated.pdf")));
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    // Without poppler the status is still checked; only reading the date back is left out.
    if (!havePoppler()) continue;
    const std::string info = tool("pdfinfo", {"-isodates", "dated.pdf"});
    EXPECT_NE(info.find(std::string("CreationDate:    ") + c.date + "\n"), std::string::npos)
        << info;
    fs::remove(file("dated.pdf"));
  }
}

// In the preview, every empty cell of the first page's cards is tinted from its centre to near
// its corners, and no numbered cell is: there the paper shows around the number.
TEST_F(TombalaSheetTest, PreviewTintsTheEmptyCellsAndNoOther) {
  copyReference("seed-1-40-cards.txt", "cards.txt");
  const ProgramRun result = run({"cards.txt", "--paper", "a4", "--preview", "page.png"});
  ASSERT_EQ(result.status, 0) << result.err;
  cairo_surface_t* image = cairo_image_surface_create_from_png(file("page.png").c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const PageLayout layout(Paper::A4);
  // Pixels per point, about 2.083 at 150 dpi (150 / 72). It is taken from the image itself, so
  // layout positions can be used as they are.
  const double scale =
      static_cast<double>(cairo_image_surface_get_width(image)) / layout.pageWidth();
  // The colour at (x, y) in points, as 0xRRGGBB.
  const auto colourAt = [&](double x, double y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        data + static_cast<long>(std::lround(y * scale)) * stride);
    return row[std::lround(x * scale)] & 0xFFFFFFU;
  };
  const double cell = layout.cellSize();
  const std::vector<cardfile::Card> cards = referenceCards("seed-1-40-cards.txt");
  const Rect firstGrid = layout.grid(0);
  // The first card's first empty cell gives the tint: "2", then an empty cell, starts its top row.
  ASSERT_EQ(cards[0][0][1], 0);
  // The centre of that cell: one and a half cells right of the grid's edge and half a cell below
  // it.
  const std::uint32_t tint = colourAt(firstGrid.x + 1.5 * cell, firstGrid.y + cell / 2);
  EXPECT_NE(tint, 0xFFFFFFU);
  // Red, green and blue must each be at least 192 of 255: a tint that is visible but stays light
  // on paper.
  for (const unsigned shift : {0U, 8U, 16U}) EXPECT_GE((tint >> shift) & 0xFFU, 0xC0U) << tint;
  for (int slot = 0; slot < CARDS_PER_PAGE; ++slot) {
    const Rect grid = layout.grid(slot);
    for (int r = 0; r < cardfile::ROWS; ++r) {
      for (int c = 0; c < cardfile::COLUMNS; ++c) {
        SCOPED_TRACE("card " + std::to_string(slot + 1) + ", row " + std::to_string(r) +
                     ", column " + std::to_string(c));
        const bool empty = cards[static_cast<std::size_t>(slot)][static_cast<std::size_t>(r)]
                                [static_cast<std::size_t>(c)] == 0;
        const double left = grid.x + c * cell;
        const double top = grid.y + r * cell;
        // The centre of a numbered cell may be ink, paper or a shade between them, depending on
        // the digits, so all that can be asked is that it is not the tint.
        const std::uint32_t centre = colourAt(left + cell / 2, top + cell / 2);
        if (empty) {
          EXPECT_EQ(centre, tint);
        } else {
          EXPECT_NE(centre, tint);
        }
        // Four points at 15% and 85% of the cell's width and height, near the corners but off the
        // grid lines and clear of the number. In an empty cell they must show the tint, which
        // proves that it covers the cell and not just its middle; in a numbered cell they must be
        // pure white.
        for (const double x : {left + 0.15 * cell, left + 0.85 * cell}) {
          for (const double y : {top + 0.15 * cell, top + 0.85 * cell}) {
            EXPECT_EQ(colourAt(x, y), empty ? tint : 0xFFFFFFU) << x << ", " << y;
          }
        }
      }
    }
  }
  // The pixels belong to the surface, so it is released only after the last colour has been read.
  cairo_surface_destroy(image);
}

// --help and the parser's mistakes in the language of LANGUAGE or --lang, in English as before.
TEST_F(TombalaSheetTest, HelpAndCommandLineMistakesSpeakTheLanguage) {
  copyReference("seed-0-40-cards.txt", "cards");
  const std::vector<std::pair<std::string, std::string>> turkish = {{"LANGUAGE", "tr"}};
  const std::vector<std::pair<std::string, std::string>> english = {{"LANGUAGE", "en"}};
  // Kept whole, to be compared with the help that --lang tr gives further down.
  const std::string turkishHelp = run({"--help"}, "", turkish).out;
  for (const char* part : {"Kullan\u0131m: tombala-sheet [SE\u00c7ENEKLER] CARDS\n",
                           "\nArg\u00fcmanlar:\n", "\nSe\u00e7enekler:\n", " GEREKL\u0130 ",
                           "K\u00e2\u011f\u0131t boyutu: a4 (varsay\u0131lan) ya da letter\n"}) {
    EXPECT_NE(turkishHelp.find(part), std::string::npos) << part << "\n" << turkishHelp;
  }
  // The two ways to choose the language must give the same text to the last byte, which covers the
  // parts that are not listed above.
  EXPECT_EQ(run({"--lang", "tr", "--help"}).out, turkishHelp);
  const std::string englishHelp = run({"--help"}, "", english).out;
  // The counterparts of the Turkish parts: the usage line, the two headings, the word for a
  // required argument and one option's description.
  for (const char* part :
       {"Usage: tombala-sheet [OPTIONS] CARDS\n", "\nPositionals:\n", "\nOptions:\n", " REQUIRED ",
        "The paper size: a4 (the default) or letter\n"}) {
    EXPECT_NE(englishHelp.find(part), std::string::npos) << part << "\n" << englishHelp;
  }

  // Starts with the newline that ends the error's own line, so `error + hint` is the complete
  // standard error.
  const std::string hint =
      "\nSe\u00e7enekler i\u00e7in 'tombala-sheet --help' komutunu "
      "\u00e7al\u0131\u015ft\u0131r\u0131n.\n";
  // The rows cover a missing argument, one too many, a value outside the allowed ones, an option
  // without its value, and an option that becomes necessary through another argument: a PDF made
  // from standard input has no card file whose name it could take.
  const struct {
    std::vector<std::string> arguments;
    std::string error;  // the first line of standard error, without "\n"
  } mistakes[] = {
      {{}, "Hata: CARDS gerekli"},
      {{"cards", "extra"}, "Hata: Beklenmeyen arg\u00fcman: extra"},
      {{"cards", "--paper", "a5"}, "Hata: --paper: a5 \u015funlardan biri de\u011fil: {a4,letter}"},
      {{"cards", "--title"}, "Hata: --title bir de\u011fer ister"},
      {{"-"}, "Hata: --output: CARDS - (standart girdi) oldu\u011funda gereklidir"},
  };
  for (const auto& mistake : mistakes) {
    SCOPED_TRACE(mistake.error);
    const ProgramRun result = run(mistake.arguments, "", turkish);
    EXPECT_EQ(result.status, 2);
    // Compared as a whole, so an English remainder of the argument parser's own message would fail
    // the case.
    EXPECT_EQ(result.err, mistake.error + hint);
  }
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards"});
}

// The mistakes of the command line and a standard output that takes nothing, run through
// the shell for the redirections: our message in the language asked for, the status, and
// nothing on standard output and no file beside the cards.
TEST_F(TombalaSheetTest, MistakesSayWhyAndWriteNothing) {
  copyReference("seed-0-40-cards.txt", "cards");
  const std::string hint = "Run 'tombala-sheet --help' for the options.\n";
  // The system's reason when something is written to /dev/full, a device that refuses every write
  // as a full disk would.
  const std::string full = "No space left on device\n";
  // Some scripts are raw strings with the delimiter sh, because they contain a closing bracket
  // followed by a quote, which would end a plain raw string. printf turns \033 into an escape
  // byte; in '\0334' the 4 is an ordinary character after it. The messages spell that byte as
  // \x1b, so a terminal does not act on what the user passed.
  const ::tombala::testing::ShellMistake cases[] = {
      {"an unknown option", R"("$0" --bogus cards)", 2,
       "Error: The following argument was not expected: --bogus\n" + hint},
      {"a bad value", R"("$0" --lang fr cards)", 2,
       "Error: --lang: 'fr' is not a language of the program: en or tr\n" + hint},
      {"an escape byte in an argument", R"sh("$0" cards "$(printf 'x\033[31m')")sh", 2,
       "Error: The following argument was not expected: x\\x1b[31m\n" + hint},
      {"an escape byte in a value", R"sh("$0" --paper "$(printf 'a\0334')" cards)sh", 2,
       "Error: --paper: a\\x1b4 not in {a4,letter}\n" + hint},
      {"the PDF to a full standard output", R"("$0" -o - cards >/dev/full)", 1,
       "Error: could not write standard output: " + full},
      {"--help to a full standard output", R"("$0" --help >/dev/full)", 1,
       "Error: cannot write standard output: " + full},
      {"a mistake in Turkish", R"("$0" --lang tr --bogus cards)", 2,
       "Hata: Beklenmeyen arg\u00fcman: --bogus\nSe\u00e7enekler i\u00e7in 'tombala-sheet "
       "--help' komutunu \u00e7al\u0131\u015ft\u0131r\u0131n.\n"},
  };
  ::tombala::testing::expectMistakes(cases, TOMBALA_SHEET_PROGRAM, {}, file(""), [&] {
    // Compares the listing and not just the absence of a PDF, so a temporary file would be noticed
    // too.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards"});
  });
}

TEST_F(TombalaSheetTest, CommandLine) {
  copyReference("seed-0-40-cards.txt", "cards");
  // The expected texts are searched for as parts, so the long help and the parser's other wording
  // may change without touching this table.
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* out;  // a part of standard output
    const char* err;  // a part of standard error
  } cases[] = {
      {{}, 2, "", "Error: CARDS is required\nRun 'tombala-sheet --help' for the options.\n"},
      {{"--bogus", "cards"}, 2, "", "--help"},
      {{"cards", "extra"}, 2, "", "--help"},
      {{"-"}, 2, "", "Error: --output: is required when CARDS is - (standard input)\n"},
      {{"cards", "--paper", "a5"}, 2, "", "--paper: a5 not in {a4,letter}"},
      {{"--version"}, 0, "tombala-sheet " TOMBALA_VERSION "\n", ""},
      {{"--help"}, 0, "Usage: tombala-sheet [OPTIONS] CARDS", ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The trace shows the arguments as they would be typed, since the cases have no names.
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const ProgramRun result = run(c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
    // A mistake takes exactly two lines, the error and the pointer to --help, so the full help
    // text must not be printed along with it.
    if (c.status == 2) {
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 2);
    }
  }
  // Has to be checked before the successful run below, which does create a file.
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"cards"});
  // Without --output, the card file's name with .pdf.
  EXPECT_EQ(run({"cards"}).status, 0);
  EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"cards", "cards.pdf"}));
}

}  // namespace
}  // namespace tombala::sheet
