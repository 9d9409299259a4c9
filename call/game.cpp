// Prize detection by counting down, per card row, the numbers still to be called.
#include "game.h"

#include <algorithm>
#include <string>

#include "fail_fast.h"

namespace tombala::call {
namespace {

constexpr int ROWS = cardfile::ROWS;
constexpr int COLUMNS = cardfile::COLUMNS;
constexpr int NUMBERS_PER_ROW = 5;

void expectNumber(int number, const char* where) {
  if (number < 1 || number > NUMBERS) {
    failFast(std::string(where) + ": " + std::to_string(number) + " is not a number from 1 to 90");
  }
}

}  // namespace

void CardSet::add(const cardfile::Card& card) {
  for (const auto& row : card) {
    for (const int number : row) {
      if (number != 0) expectNumber(number, "CardSet::add");
      cells_.push_back(static_cast<std::uint8_t>(number));
    }
  }
}

int CardSet::cell(int index, int row, int column) const {
  if (index < 0 || index >= size()) failIndex("card", index, size());
  return cells_[static_cast<std::size_t>(index) * CELLS +
                static_cast<std::size_t>(row * COLUMNS + column)];
}

Game::Game(CardSet cards)
    : cards_(std::move(cards)),
      start_(NUMBERS + 2, 0),
      rowNeeds_(static_cast<std::size_t>(cards_.size() * ROWS), 0),
      fullRows_(static_cast<std::size_t>(cards_.size()), 0),
      called_(NUMBERS + 1, false) {
  // Two passes over the cells: count the rows holding each number, then place them.
  const int count = cards_.size();
  for (int index = 0; index < count; ++index) {
    for (int row = 0; row < ROWS; ++row) {
      for (int column = 0; column < COLUMNS; ++column) {
        const int number = cards_.cell(index, row, column);
        if (number == 0) continue;
        ++start_[static_cast<std::size_t>(number) + 1];
        ++rowNeeds_[static_cast<std::size_t>(index) * ROWS + static_cast<std::size_t>(row)];
      }
    }
  }
  for (std::size_t n = 1; n < start_.size(); ++n) start_[n] += start_[n - 1];
  rowsOf_.resize(start_.back());
  std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
  for (int index = 0; index < count; ++index) {
    for (int row = 0; row < ROWS; ++row) {
      for (int column = 0; column < COLUMNS; ++column) {
        const int number = cards_.cell(index, row, column);
        if (number == 0) continue;
        rowsOf_[next[static_cast<std::size_t>(number)]++] =
            static_cast<std::uint32_t>(index * ROWS + row);
      }
    }
  }
}

bool Game::isCalled(int number) const {
  return number >= 1 && number <= NUMBERS && called_[static_cast<std::size_t>(number)];
}

bool Game::isOver() const {
  const bool tombala = !prizes_.empty() && prizes_.back().kind == PrizeKind::TOMBALA;
  return tombala || callCount() == NUMBERS;
}

int Game::rowNeeds(int index, int row) const {
  if (index < 0 || index >= cards_.size()) failIndex("card", index, cards_.size());
  if (row < 0 || row >= ROWS) failIndex("row", row, ROWS);
  return rowNeeds_[static_cast<std::size_t>(index) * ROWS + static_cast<std::size_t>(row)];
}

std::vector<Prize> Game::call(int number) {
  expectNumber(number, "Game::call");
  if (isCalled(number)) failFast("Game::call: " + std::to_string(number) + " is called already");
  if (isOver()) failFast("Game::call: the game is over");
  called_[static_cast<std::size_t>(number)] = true;
  calls_.push_back(number);

  // The cards that complete a row on this call, in file order and each once: the index lists
  // a number's rows card by card, and a card holds a number only once.
  std::vector<int> completed;
  const auto n = static_cast<std::size_t>(number);
  for (std::uint32_t i = start_[n]; i < start_[n + 1]; ++i) {
    const std::uint32_t cardRow = rowsOf_[i];
    if (--rowNeeds_[cardRow] == 0) {
      ++fullRows_[cardRow / ROWS];
      completed.push_back(static_cast<int>(cardRow / ROWS));
    }
  }

  // No card held as many full rows as the open prize asks before this call (it would have
  // taken it then), so its winners are among the cards that completed a row now.
  std::vector<Prize> given;
  while (static_cast<int>(prizes_.size()) < PRIZE_COUNT) {
    const int wanted = static_cast<int>(prizes_.size()) + 1;
    Prize prize{static_cast<PrizeKind>(wanted), callCount(), {}};
    for (const int index : completed) {
      if (fullRows_[static_cast<std::size_t>(index)] >= wanted) prize.cards.push_back(index);
    }
    if (prize.cards.empty()) break;
    prizes_.push_back(prize);
    given.push_back(std::move(prize));
  }
  return given;
}

void Game::undo() {
  if (calls_.empty()) failFast("Game::undo: no call to take back");
  while (!prizes_.empty() && prizes_.back().call == callCount()) prizes_.pop_back();
  const auto n = static_cast<std::size_t>(calls_.back());
  for (std::uint32_t i = start_[n]; i < start_[n + 1]; ++i) {
    const std::uint32_t cardRow = rowsOf_[i];
    if (rowNeeds_[cardRow]++ == 0) --fullRows_[cardRow / ROWS];
  }
  called_[n] = false;
  calls_.pop_back();
}

ClaimCheck::ClaimCheck(std::span<const int> calls) {
  callOf_.fill(NEVER);
  bestCall_.fill(NEVER);
  int position = 0;
  for (const int number : calls) {
    expectNumber(number, "ClaimCheck");
    auto& slot = callOf_[static_cast<std::size_t>(number)];
    if (slot != NEVER) failFast("ClaimCheck: " + std::to_string(number) + " is called twice");
    slot = ++position;
  }
}

void ClaimCheck::add(const cardfile::Card& card) {
  // The call that completes each row: that of its last number.
  std::array<int, ROWS> done{};
  for (int row = 0; row < ROWS; ++row) {
    int last = 0;
    int numbers = 0;
    for (const int number : card[static_cast<std::size_t>(row)]) {
      if (number == 0) continue;
      expectNumber(number, "ClaimCheck::add");
      last = std::max(last, callOf_[static_cast<std::size_t>(number)]);
      ++numbers;
    }
    done[static_cast<std::size_t>(row)] = numbers == NUMBERS_PER_ROW ? last : NEVER;
  }
  std::sort(done.begin(), done.end());
  // The card holds k full rows from the call done[k - 1] on.
  for (std::size_t k = 0; k < PRIZE_COUNT; ++k) {
    if (done[k] == NEVER || done[k] > bestCall_[k]) continue;
    if (done[k] < bestCall_[k]) {
      bestCall_[k] = done[k];
      winners_[k].clear();
    }
    winners_[k].push_back(cardCount_);
  }
  ++cardCount_;
}

std::vector<Prize> ClaimCheck::prizes() const {
  std::vector<Prize> prizes;
  for (std::size_t k = 0; k < PRIZE_COUNT; ++k) {
    if (bestCall_[k] == NEVER) break;
    prizes.push_back({static_cast<PrizeKind>(k + 1), bestCall_[k], winners_[k]});
  }
  return prizes;
}

}  // namespace tombala::call
