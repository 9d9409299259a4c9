// Reference data of the caller's tests: the seeded call orders and the prizes of seed 7.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "card_file.h"

namespace tombala::testing {

// call-orders.txt: seed -> the 90 numbers in call order.
std::map<std::uint64_t, std::vector<int>> referenceCallOrders();

// prizes-seed-7.txt: one entry per line.
struct ReferencePrize {
  std::string cardFile;  // "seed-0-40-cards.txt"
  std::string prize;     // "first çinko", "second çinko" or "Tombala"
  int call = 0;
  std::vector<int> cards;  // positions from 1
};
std::vector<ReferencePrize> referencePrizesOfSeed7();

// A card with three rows of five numbers, each placed in its decade's column.
cardfile::Card makeCard(const std::vector<std::vector<int>>& rows);

// The text of a card file holding `cards`, as tombala writes it.
std::string cardFileText(const std::vector<cardfile::Card>& cards);

}  // namespace tombala::testing
