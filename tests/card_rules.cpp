// Parsing and rule checks for card files, shared by the card and end-to-end tests.
#include "card_rules.h"

#include <set>

namespace tombala::testing {
namespace {

constexpr std::size_t kFieldWidth = 4;
constexpr std::size_t kLineWidth = 9 * kFieldWidth;

// A field's number, 0 for four spaces, or -1 for anything that is not a right-adjusted
// decimal number without leading zeros.
int fieldValue(const std::string& field) {
  const std::size_t digitsAt = field.find_first_not_of(' ');
  if (digitsAt == std::string::npos) return 0;
  int value = 0;
  for (std::size_t i = digitsAt; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return -1;
    value = value * 10 + (field[i] - '0');
  }
  return field[digitsAt] == '0' ? -1 : value;
}

std::vector<std::string> splitLines(const std::string& text, bool& endsWithNewline) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  endsWithNewline = start == text.size();
  return lines;
}

int columnOfNumber(int value) { return value == 90 ? 8 : value / 10; }

}  // namespace

std::vector<CardNumbers> readCards(const std::string& text, std::string& error) {
  bool endsWithNewline = false;
  const std::vector<std::string> lines = splitLines(text, endsWithNewline);
  if (!endsWithNewline) {
    error = "the text does not end with a newline";
    return {};
  }
  if (lines.size() % 5 != 0) {
    error = std::to_string(lines.size()) + " lines are not whole cards of five lines";
    return {};
  }
  std::vector<CardNumbers> cards(lines.size() / 5);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + " \"" + line + "\"";
    if (i % 5 >= 3) {
      if (!line.empty()) {
        error = where + " should be empty";
        return {};
      }
      continue;
    }
    if (line.size() != kLineWidth) {
      error = where + " is not " + std::to_string(kLineWidth) + " characters long";
      return {};
    }
    for (std::size_t c = 0; c < 9; ++c) {
      const int value = fieldValue(line.substr(c * kFieldWidth, kFieldWidth));
      if (value < 0) {
        error = where + " has a malformed field " + std::to_string(c);
        return {};
      }
      cards[i / 5][i % 5][c] = value;
    }
  }
  return cards;
}

std::string brokenRule(const CardNumbers& card) {
  std::set<int> numbers;
  for (std::size_t r = 0; r < 3; ++r) {
    int inRow = 0;
    for (std::size_t c = 0; c < 9; ++c) {
      const int value = card[r][c];
      if (value == 0) continue;
      ++inRow;
      if (value > 90 || columnOfNumber(value) != static_cast<int>(c)) {
        return std::to_string(value) + " is not in its decade's column";
      }
      if (!numbers.insert(value).second) return std::to_string(value) + " appears twice";
    }
    if (inRow != 5) return "row " + std::to_string(r) + " holds " + std::to_string(inRow);
  }

  int twoNumberColumns = 0;
  std::array<int, 3> inGroup{};
  for (std::size_t c = 0; c < 9; ++c) {
    std::vector<int> column;
    for (std::size_t r = 0; r < 3; ++r) {
      if (card[r][c] != 0) column.push_back(card[r][c]);
    }
    const std::string name = "column " + std::to_string(c);
    if (column.empty() || column.size() > 2) {
      return name + " holds " + std::to_string(column.size()) + " numbers";
    }
    if (column.size() == 2) {
      ++twoNumberColumns;
      if (column[0] > column[1]) return name + " is not ascending";
    } else if (card[0][c] != 0) {
      return name + " has its only number in the top row";
    }
    inGroup[c / 3] += static_cast<int>(column.size());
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
