// Reading the caller's reference data.
#include "call_test_data.h"

#include <sstream>

#include "card_shape.h"
#include "test_files.h"

namespace tombala::testing {

// Parses two reference text files into values and builds cards and card-file text. Both readers
// load their file anew on each call and skip empty lines and those starting with '#'. A 0 in a
// card is a blank cell: makeCard leaves it where no number goes, cardFileText writes it as spaces.
std::map<std::uint64_t, std::vector<int>> referenceCallOrders() {
  std::map<std::uint64_t, std::vector<int>> orders;
  std::istringstream in(readFile(dataFile("call-orders.txt")));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::uint64_t seed = 0;
    char colon = 0;
    fields >> seed >> colon;
    std::vector<int>& order = orders[seed];
    for (int number = 0; fields >> number;) order.push_back(number);
  }
  return orders;
}

std::vector<ReferencePrize> referencePrizesOfSeed7() {
  std::vector<ReferencePrize> prizes;
  std::istringstream in(readFile(dataFile("prizes-seed-7.txt")));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // "<file>: <prize>: call <n>: cards <a> <b>"
    std::vector<std::string> parts;
    // After the last part find gives npos; the length npos - from is then oversized, and substr
    // stops at the line's end.
    for (std::size_t from = 0;;) {
      const std::size_t colon = line.find(": ", from);
      parts.push_back(line.substr(from, colon - from));
      if (colon == std::string::npos) break;
      from = colon + 2;
    }
    if (parts.size() != 4) continue;
    // substr(5) drops "call ", so "call 27" gives 27; stoi throws without a number.
    ReferencePrize prize{parts[0], parts[1], std::stoi(parts[2].substr(5)), {}};
    std::istringstream cards(parts[3].substr(6));
    for (int card = 0; cards >> card;) prize.cards.push_back(card);
    prizes.push_back(prize);
  }
  return prizes;
}

cardfile::Card makeCard(const std::vector<std::vector<int>>& rows) {
  cardfile::Card card{};
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const int number : rows[row]) {
      // Of two numbers in one row and column, only the later stays.
      card[row][static_cast<std::size_t>(cardfile::columnOf(number))] = number;
    }
  }
  return card;
}

std::string cardFileText(const std::vector<cardfile::Card>& cards) {
  std::string text;
  for (const cardfile::Card& card : cards) {
    for (const auto& row : card) {
      for (const int number : row) {
        const std::string field = number == 0 ? "" : std::to_string(number);
        // Right-aligned in four characters: 7 gets three spaces, 0 gives four. The unsigned
        // padding needs fields of at most four.
        text += std::string(4 - field.size(), ' ') + field;
      }
      text += "\n";
    }
    text += "\n\n";
  }
  return text;
}

}  // namespace tombala::testing
