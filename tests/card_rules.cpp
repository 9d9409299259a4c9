// The generator's own card rules on top of the cardfile reader, shared by the card,
// end-to-end and fuzz tests. Both run over millions of cards in the seed sweep, so neither
// builds any text unless something is wrong.
#include "card_rules.h"

#include <array>
#include <sstream>

namespace tombala::testing {
namespace {

constexpr int TWO_NUMBER_COLUMNS = 6;
constexpr int NUMBERS_PER_GROUP = 5;
constexpr int COLUMNS_PER_GROUP = 3;
const char* const TEXT_NAME = "card text";

// The rules that come from how tombala draws; `card` obeys every general rule already.
std::string brokenGeneratorRule(const CardNumbers& card) {
  int twoNumberColumns = 0;
  std::array<int, cardfile::COLUMNS / COLUMNS_PER_GROUP> inGroup{};
  for (std::size_t c = 0; c < cardfile::COLUMNS; ++c) {
    int count = 0;
    for (const auto& row : card) count += row[c] != 0 ? 1 : 0;
    if (count == 2) {
      ++twoNumberColumns;
    } else if (card[0][c] != 0) {
      return "column " + std::to_string(c) + " has its only number in the top row";
    }
    inGroup[c / COLUMNS_PER_GROUP] += count;
  }
  if (twoNumberColumns != TWO_NUMBER_COLUMNS) {
    return std::to_string(twoNumberColumns) + " two-number columns";
  }
  for (std::size_t g = 0; g < inGroup.size(); ++g) {
    if (inGroup[g] != NUMBERS_PER_GROUP) {
      return "group " + std::to_string(g) + " holds " + std::to_string(inGroup[g]);
    }
  }
  return "";
}

}  // namespace

std::vector<CardNumbers> readCards(const std::string& text, std::string& error) {
  if (text.empty()) return {};
  std::istringstream in(text);
  cardfile::CardReader reader(in, TEXT_NAME);
  std::vector<CardNumbers> cards;
  CardNumbers card{};
  while (reader.next(card)) cards.push_back(card);
  if (!reader.error().empty()) {
    error = reader.error();
    return {};
  }
  return cards;
}

std::string brokenRule(const CardNumbers& card) {
  std::string broken = cardfile::brokenRule(card);
  return broken.empty() ? brokenGeneratorRule(card) : broken;
}

std::string checkCardFile(const std::string& text, int expectedCards) {
  int count = 0;
  if (!text.empty()) {
    std::istringstream in(text);
    cardfile::CardReader reader(in, TEXT_NAME);
    CardNumbers card{};
    while (reader.next(card)) {
      const std::string rule = brokenGeneratorRule(card);
      if (!rule.empty()) return "card " + std::to_string(reader.cardCount()) + ": " + rule;
    }
    if (!reader.error().empty()) return reader.error();
    count = reader.cardCount();
  }
  if (count != expectedCards) {
    return std::to_string(count) + " cards instead of " + std::to_string(expectedCards);
  }
  return "";
}

}  // namespace tombala::testing
