// Parsing and rule checks for card files, shared by the card and end-to-end tests.
// Both run over millions of cards in the seed sweep, so neither builds any text unless
// something is wrong.
#include "card_rules.h"

#include <string_view>

namespace tombala::testing {
namespace {

constexpr std::size_t FIELD_WIDTH = 4;
constexpr std::size_t LINE_WIDTH = 9 * FIELD_WIDTH;
constexpr std::size_t LINES_PER_CARD = 5;

// A field's number, 0 for four spaces, or -1 for anything that is not a right-adjusted
// decimal number without leading zeros.
int fieldValue(std::string_view field) {
  const std::size_t digitsAt = field.find_first_not_of(' ');
  if (digitsAt == std::string_view::npos) return 0;
  if (field[digitsAt] == '0') return -1;
  int value = 0;
  for (std::size_t i = digitsAt; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return -1;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

// The problem with grid line `line` (the empty text when there is none), filling `row`.
std::string readGridLine(std::string_view line, std::array<int, 9>& row) {
  if (line.size() != LINE_WIDTH) return "is not " + std::to_string(LINE_WIDTH) + " characters long";
  for (std::size_t c = 0; c < row.size(); ++c) {
    row[c] = fieldValue(line.substr(c * FIELD_WIDTH, FIELD_WIDTH));
    if (row[c] < 0) return "has a malformed field " + std::to_string(c);
  }
  return "";
}

int columnOfNumber(int value) { return value == 90 ? 8 : value / 10; }

}  // namespace

std::vector<CardNumbers> readCards(const std::string& text, std::string& error) {
  const std::string_view all = text;
  if (!all.empty() && all.back() != '\n') {
    error = "the text does not end with a newline";
    return {};
  }
  std::vector<CardNumbers> cards;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < all.size(); ++lineNumber) {
    const std::size_t end = all.find('\n', start);
    const std::string_view line = all.substr(start, end - start);
    start = end + 1;
    const std::size_t inCard = lineNumber % LINES_PER_CARD;
    if (inCard == 0) cards.emplace_back();
    std::string problem;
    if (inCard >= 3) {
      if (!line.empty()) problem = "should be empty";
    } else {
      problem = readGridLine(line, cards.back()[inCard]);
    }
    if (!problem.empty()) {
      error =
          "line " + std::to_string(lineNumber + 1) + " \"" + std::string(line) + "\" " + problem;
      return {};
    }
  }
  if (lineNumber % LINES_PER_CARD != 0) {
    error = std::to_string(lineNumber) + " lines are not whole cards of five lines";
    return {};
  }
  return cards;
}

std::string brokenRule(const CardNumbers& card) {
  std::array<bool, 91> seen{};
  for (std::size_t r = 0; r < 3; ++r) {
    int inRow = 0;
    for (std::size_t c = 0; c < 9; ++c) {
      const int value = card[r][c];
      if (value == 0) continue;
      ++inRow;
      if (value > 90 || columnOfNumber(value) != static_cast<int>(c)) {
        return std::to_string(value) + " is not in its decade's column";
      }
      if (seen[static_cast<std::size_t>(value)]) return std::to_string(value) + " appears twice";
      seen[static_cast<std::size_t>(value)] = true;
    }
    if (inRow != 5) return "row " + std::to_string(r) + " holds " + std::to_string(inRow);
  }

  int twoNumberColumns = 0;
  std::array<int, 3> inGroup{};
  for (std::size_t c = 0; c < 9; ++c) {
    std::array<int, 3> column{};
    std::size_t count = 0;
    for (std::size_t r = 0; r < 3; ++r) {
      if (card[r][c] != 0) column[count++] = card[r][c];
    }
    if (count == 0 || count > 2) {
      return "column " + std::to_string(c) + " holds " + std::to_string(count) + " numbers";
    }
    if (count == 2) {
      ++twoNumberColumns;
      if (column[0] > column[1]) return "column " + std::to_string(c) + " is not ascending";
    } else if (card[0][c] != 0) {
      return "column " + std::to_string(c) + " has its only number in the top row";
    }
    inGroup[c / 3] += static_cast<int>(count);
  }
  if (twoNumberColumns != 6) return std::to_string(twoNumberColumns) + " two-number columns";
  for (std::size_t g = 0; g < 3; ++g) {
    if (inGroup[g] != 5)
      return "group " + std::to_string(g) + " holds " + std::to_string(inGroup[g]);
  }
  if (card[0][8] == 90) return "90 is in the top row";
  return "";
}

std::string checkCardFile(const std::string& text, int expectedCards) {
  std::string error;
  const std::vector<CardNumbers> cards = readCards(text, error);
  if (!error.empty()) return error;
  if (cards.size() != static_cast<std::size_t>(expectedCards)) {
    return std::to_string(cards.size()) + " cards instead of " + std::to_string(expectedCards);
  }
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const std::string rule = brokenRule(cards[i]);
    if (!rule.empty()) return "card " + std::to_string(i + 1) + ": " + rule;
  }
  return "";
}

}  // namespace tombala::testing
