// Text of the board, the cards, the large digits and the announcements.
#include "screen.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string_view>

#include "fail_fast.h"

namespace tombala::call {
namespace {

// Builds the board, a card, the large digits and the prize lines as strings; nothing here writes
// them out. The board and the cards pass their numbers through field(), which keeps every number
// four visible characters wide, called or not, so that columns stay aligned. The Style passed in
// chooses between reverse video and brackets, and styleForStandardOutput() derives one from the
// terminal and the environment.
constexpr std::string_view REVERSE = "\x1b[7m";
constexpr std::string_view PLAIN = "\x1b[0m";

// Each digit on a 3 x 5 grid; '#' is a lit cell, drawn two blocks wide.
constexpr std::array<std::array<std::string_view, 5>, 10> DIGITS = {{
    {"###", "# #", "# #", "# #", "###"},
    {" # ", "## ", " # ", " # ", "###"},
    {"###", "  #", "###", "#  ", "###"},
    {"###", "  #", "###", "  #", "###"},
    {"# #", "# #", "###", "  #", "  #"},
    {"###", "#  ", "###", "  #", "###"},
    {"###", "#  ", "###", "# #", "###"},
    {"###", "  #", "  #", "  #", "  #"},
    {"###", "# #", "###", "# #", "###"},
    {"###", "# #", "###", "  #", "###"},
}};

std::string padLeft(const std::string& text, std::size_t width) {
  // Text already wide enough returns as it is, which also keeps the unsigned subtraction from
  // wrapping.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A four-character field holding `text`, marked when `called`.
std::string field(const std::string& text, bool called, const Style& style, bool bracketed) {
  // With `bracketed`, a space is kept on the right for the closing bracket: " 15 " becomes "[15]"
  // and "  7 " becomes " [7]", the digits staying in place. Without it an uncalled number is flush
  // right, as "  15".
  if (!called) return bracketed ? padLeft(text, 3) + " " : padLeft(text, 4);
  if (style.reverseVideo) {
    return std::string(REVERSE) + (bracketed ? padLeft(text, 3) + " " : padLeft(text, 4)) +
           std::string(PLAIN);
  }
  return padLeft("[" + text + "]", 4);
}

}  // namespace

Style styleForStandardOutput() {
  Style style;
  style.terminal = ::isatty(STDOUT_FILENO) == 1;
  const char* noColor = std::getenv("NO_COLOR");
  // An empty NO_COLOR counts as unset; output that is not a terminal never gets reverse video.
  style.reverseVideo = style.terminal && (noColor == nullptr || *noColor == '\0');
  return style;
}

std::string bigNumber(int number) {
  // The range also protects the table lookup below, where a minus sign would give an index outside
  // DIGITS.
  if (number < 0 || number > 99) failFast("bigNumber: " + std::to_string(number) + " has 3 digits");
  const std::string digits = std::to_string(number);
  std::string text;
  // Goes line by line across all digits, since they stand side by side. For 47 a line is at most 2
  // + 6 + 2 + 6 = 16 columns once trailing blanks are cut.
  for (std::size_t line = 0; line < 5; ++line) {
    std::string row = "  ";
    for (const char digit : digits) {
      for (const char cell : DIGITS[static_cast<std::size_t>(digit - '0')][line]) {
        row += cell == '#' ? "\u2588\u2588" : "  ";
      }
      row += "  ";
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
  return text;
}

std::string boardText(const Game& game, const Style& style) {
  std::string text;
  for (int line = 0; line <= 10; ++line) {
    std::string row;
    for (int column = 0; column < 9; ++column) {
      const int number = column * 10 + line;
      const bool exists = number >= 1 && number <= NUMBERS && (line < 10 || column == 8);
      row += exists ? field(std::to_string(number), game.isCalled(number), style, true) : "    ";
    }
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
  return text;
}

std::string cardText(const Game& game, int index, const std::string& setCode, const Style& style) {
  std::string text = "Card " + std::to_string(index + 1) + " (set " + setCode + ")\n";
  for (int row = 0; row < cardfile::ROWS; ++row) {
    for (int column = 0; column < cardfile::COLUMNS; ++column) {
      const int number = game.cards().cell(index, row, column);
      // A cell of 0 is a blank on the card and still takes four spaces to keep the row aligned.
      text +=
          number == 0 ? "    " : field(std::to_string(number), game.isCalled(number), style, false);
    }
    const int needs = game.rowNeeds(index, row);
    text += needs == 0 ? "   row full\n" : "   needs " + std::to_string(needs) + "\n";
  }
  for (const Prize& prize : game.prizes()) {
    for (const int winner : prize.cards) {
      if (winner == index) {
        text += "Won " + prizeName(prize.kind) + " on call " + std::to_string(prize.call) + "\n";
      }
    }
  }
  return text;
}

std::string prizeName(PrizeKind kind) {
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
      return "First \u00e7inko";
    case PrizeKind::SECOND_CINKO:
      return "Second \u00e7inko";
    case PrizeKind::TOMBALA:
      return "Tombala";
  }
  // Reached only by a value outside the three kinds, so that the function still returns a string.
  return "Tombala";
}

std::string prizeLine(const Prize& prize, const std::string& setCode) {
  std::string line = prizeName(prize.kind) + ":";
  for (std::size_t i = 0; i < prize.cards.size(); ++i) {
    // Cards are indices from 0 but shown from 1: indices 2 and 24 give " Card 3, Card 25".
    line += (i == 0 ? " Card " : ", Card ") + std::to_string(prize.cards[i] + 1);
  }
  return line + " (set " + setCode + ")";
}

}  // namespace tombala::call
