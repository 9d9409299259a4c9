// Prize detection by counting down, per card row, the numbers still to be called.
#include "game.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "fail_fast.h"

namespace tombala::call {
namespace {

using cardfile::COLUMNS;
using cardfile::HIGHEST_NUMBER;
using cardfile::NUMBERS_PER_ROW;
using cardfile::ROWS;

// The prizes in `after` that are not in `before`.
std::vector<Prize> without(const std::vector<Prize>& after, const std::vector<Prize>& before) {
  // Plays a game over a fixed set of cards and works out who wins each prize; the k-th prize asks
  // for k full rows. Public moves check their input, record a step in steps_ and pass to
  // applyCall, applyPlay or applyDrop, which change the state; calls and plays end in givePrizes.
  // Undo either reverses the last step or replays the remaining ones after restart. ClaimCheck
  // finds the winners a second way, from the order of the calls, without using Game.
  std::vector<Prize> rest;
  for (const Prize& prize : after) {
    if (std::find(before.begin(), before.end(), prize) == before.end()) rest.push_back(prize);
  }
  return rest;
}

void expectNumber(int number, const char* where) {
  if (number < 1 || number > HIGHEST_NUMBER) {
    failFast(std::string(where) + ": " + std::to_string(number) + " is not a number from 1 to 90");
  }
}

}  // namespace

void CardSet::add(const cardfile::Card& card) {
  // Each block is reserved for its whole content before it is filled, so adding cards does not
  // reallocate it and pointers to its numbers stay valid.
  if (size_ % static_cast<int>(CARDS_PER_BLOCK) == 0) {
    blocks_.emplace_back();
    blocks_.back().reserve(CARDS_PER_BLOCK * cardfile::NUMBERS_PER_CARD);
  }
  std::vector<std::uint8_t>& block = blocks_.back();
  for (const auto& row : card) {
    int numbers = 0;
    for (const int number : row) {
      // Blank cells are not stored, so row r of a card starts r * NUMBERS_PER_ROW after its first
      // number. The count check below is what keeps this layout true for every reader of the
      // block.
      if (number == 0) continue;
      expectNumber(number, "CardSet::add");
      block.push_back(static_cast<std::uint8_t>(number));
      ++numbers;
    }
    if (numbers != NUMBERS_PER_ROW) failFast("CardSet::add: a row without five numbers");
  }
  ++size_;
}

int CardSet::cell(int index, int row, int column) const {
  if (index < 0 || index >= size()) failIndex("card", index, size());
  if (row < 0 || row >= ROWS) failIndex("row", row, ROWS);
  const std::uint8_t* numbers =
      this->numbers(index) + static_cast<std::ptrdiff_t>(row) * NUMBERS_PER_ROW;
  for (int i = 0; i < NUMBERS_PER_ROW; ++i) {
    if (cardfile::columnOf(numbers[i]) == column) return numbers[i];
  }
  return 0;
}

Game::Game(CardSet cards)
    : cards_(std::move(cards)), startInPlay_(static_cast<std::size_t>(cards_.size()), true) {
  restart();
}

Game::Game(CardSet cards, std::span<const int> inPlay) : Game(std::move(cards)) {
  expectCards(inPlay, "Game");
  // The delegated constructor has put all cards in play, so the flags are cleared before the
  // chosen ones are set. The indices must have passed expectCards by now, and the second restart
  // copies the new start into inPlay_.
  startInPlay_.assign(startInPlay_.size(), false);
  for (const int index : inPlay) startInPlay_[static_cast<std::size_t>(index)] = true;
  restart();
}

// Leaves steps_ and startInPlay_ alone, because undo replays the steps from this state.
void Game::restart() {
  inPlay_ = startInPlay_;
  inPlayCount_ = static_cast<int>(std::count(inPlay_.begin(), inPlay_.end(), true));
  calls_.clear();
  called_.assign(HIGHEST_NUMBER + 1, false);
  prizes_.clear();
}

void Game::expectCards(std::span<const int> cards, const char* where) const {
  for (const int index : cards) {
    if (index < 0 || index >= cards_.size()) {
      failFast(std::string(where) + ": there is no card index " + std::to_string(index));
    }
  }
}

bool Game::isCalled(int number) const {
  return number >= 1 && number <= HIGHEST_NUMBER && called_[static_cast<std::size_t>(number)];
}

bool Game::isInPlay(int index) const {
  if (index < 0 || index >= cards_.size()) failIndex("card", index, cards_.size());
  return inPlay_[static_cast<std::size_t>(index)];
}

// Without a Tombala the game runs until all 90 numbers are called, even when no card is in play.
bool Game::isOver() const {
  const bool tombala = !prizes_.empty() && prizes_.back().kind == PrizeKind::TOMBALA;
  return tombala || callCount() == HIGHEST_NUMBER;
}

int Game::rowNeeds(int index, int row) const {
  if (index < 0 || index >= cards_.size()) failIndex("card", index, cards_.size());
  if (row < 0 || row >= ROWS) failIndex("row", row, ROWS);
  const std::uint8_t* numbers =
      cards_.numbers(index) + static_cast<std::ptrdiff_t>(row) * NUMBERS_PER_ROW;
  int needs = 0;
  for (int i = 0; i < NUMBERS_PER_ROW; ++i) needs += called_[numbers[i]] ? 0 : 1;
  return needs;
}

int Game::fullRows(int index) const {
  int full = 0;
  for (int row = 0; row < ROWS; ++row) full += rowNeeds(index, row) == 0 ? 1 : 0;
  return full;
}

std::vector<Prize> Game::call(int number) {
  expectNumber(number, "Game::call");
  if (isCalled(number)) failFast("Game::call: " + std::to_string(number) + " is called already");
  if (isOver()) failFast("Game::call: the game is over");
  // Recorded only after the checks above, so undo has no refused call to replay.
  steps_.push_back({number, false, {}});
  return applyCall(number);
}

std::vector<Prize> Game::play(std::span<const int> cards) {
  expectCards(cards, "Game::play");
  if (isOver()) failFast("Game::play: the game is over");
  steps_.push_back({0, true, {cards.begin(), cards.end()}});
  return applyPlay(cards);
}

// Unlike play, this is accepted when the game is over. Prizes a dropped card has already won stay
// in prizes_.
void Game::drop(std::span<const int> cards) {
  expectCards(cards, "Game::drop");
  steps_.push_back({0, false, {cards.begin(), cards.end()}});
  applyDrop(cards);
}

EventChange Game::apply(const LogEvent& event) {
  EventChange change;
  change.kind = event.kind;
  // The cards of a play or a drop whose state it changes, ascending and each once.
  auto changing = [&](bool play) {
    expectCards(event.cards, "Game::apply");
    std::vector<int> cards;
    for (const int index : event.cards) {
      if (inPlay_[static_cast<std::size_t>(index)] != play) cards.push_back(index);
    }
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    return cards;
  };
  switch (event.kind) {
    case EventKind::CALL:
      change.given = call(event.number);
      change.call = callCount();
      change.number = event.number;
      break;
    case EventKind::UNDO: {
      if (calls_.empty()) failFast("Game::apply: no call to take back");
      change.call = callCount();
      change.number = calls_.back();
      // undo changes prizes_ in place, so a copy is needed to compare with. Prizes can appear as
      // well as vanish: if A won the first prize on call 10 and B then joined with one row full
      // since call 9, taking back call 10 gives B that prize at call 9.
      const std::vector<Prize> before = prizes_;
      undo();
      change.takenBack = without(before, prizes_);
      change.given = without(prizes_, before);
      break;
    }
    case EventKind::PLAY:
      // Must be worked out before play runs, since play flips the very flags that `changing`
      // compares with.
      change.cards = changing(true);
      change.given = play(event.cards);
      break;
    case EventKind::DROP:
      change.cards = changing(false);
      drop(event.cards);
      break;
  }
  return change;
}

std::vector<Prize> Game::applyCall(int number) {
  called_[static_cast<std::size_t>(number)] = true;
  calls_.push_back(number);
  // The cards in play that complete a row on this call, in file order and each once: a card
  // holds a number once, in one row.
  std::vector<int> completed;
  const int cardCount = cards_.size();
  for (int index = 0; index < cardCount; ++index) {
    if (!inPlay_[static_cast<std::size_t>(index)]) continue;
    const std::uint8_t* numbers = cards_.numbers(index);
    for (int i = 0; i < cardfile::NUMBERS_PER_CARD; ++i) {
      if (numbers[i] != number) continue;
      // Integer division finds the row: position 7 gives 7 / 5 = 1, whose numbers start at
      // position 5.
      const std::uint8_t* row =
          numbers + static_cast<std::ptrdiff_t>(i / NUMBERS_PER_ROW) * NUMBERS_PER_ROW;
      bool full = true;
      for (int j = 0; j < NUMBERS_PER_ROW; ++j) full = full && called_[row[j]];
      if (full) completed.push_back(index);
      break;
    }
  }
  // No card in play held as many full rows as the open prize asks before this call (it would
  // have taken it then, or when it was put in play), so the winners are among `completed`.
  return givePrizes(completed);
}

std::vector<Prize> Game::applyPlay(std::span<const int> cards) {
  std::vector<int> joined;
  for (const int index : cards) {
    // A card already in play is skipped, so playing it again neither counts it twice nor makes it
    // a candidate for a prize.
    if (inPlay_[static_cast<std::size_t>(index)]) continue;
    inPlay_[static_cast<std::size_t>(index)] = true;
    ++inPlayCount_;
    joined.push_back(index);
  }
  std::sort(joined.begin(), joined.end());
  joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
  return givePrizes(joined);
}

void Game::applyDrop(std::span<const int> cards) {
  for (const int index : cards) {
    if (!inPlay_[static_cast<std::size_t>(index)]) continue;
    inPlay_[static_cast<std::size_t>(index)] = false;
    --inPlayCount_;
  }
}

std::vector<Prize> Game::givePrizes(const std::vector<int>& candidates) {
  std::vector<Prize> given;
  while (static_cast<int>(prizes_.size()) < PRIZE_COUNT) {
    // Prizes are given strictly in order. A card that joins with two full rows before any prize is
    // given takes the first and the second in one go, and candidates that qualify together share a
    // prize.
    const int wanted = static_cast<int>(prizes_.size()) + 1;
    Prize prize{static_cast<PrizeKind>(wanted), callCount(), {}};
    for (const int index : candidates) {
      if (fullRows(index) >= wanted) prize.cards.push_back(index);
    }
    // Nobody has enough rows, so this prize stays open, and the later ones, which ask for more,
    // stay open with it.
    if (prize.cards.empty()) break;
    prizes_.push_back(prize);
    given.push_back(std::move(prize));
  }
  return given;
}

void Game::undo() {
  if (calls_.empty()) failFast("Game::undo: no call to take back");
  if (steps_.back().number != 0) {
    // The last step is the call itself: only its own prizes depend on it.
    steps_.pop_back();
    while (!prizes_.empty() && prizes_.back().call == callCount()) prizes_.pop_back();
    called_[static_cast<std::size_t>(calls_.back())] = false;
    // Comes last, because the prize loop compares with the current call count and the line above
    // still needs the number.
    calls_.pop_back();
    return;
  }
  // Plays or drops came after the last call: what they gave may depend on it, so the game is
  // replayed without that call.
  auto last = steps_.end();
  // The walk back cannot run past the beginning: calls_ is not empty, so steps_ holds at least one
  // call.
  while ((--last)->number == 0) {
  }
  steps_.erase(last);
  restart();
  // The apply functions are used because call and play would add to steps_ while this loop walks
  // it, and would stop at their own checks.
  for (const Step& step : steps_) {
    if (step.number != 0) {
      applyCall(step.number);
    } else if (step.play) {
      applyPlay(step.cards);
    } else {
      applyDrop(step.cards);
    }
  }
}

Game startGame(CardSet cards, const std::optional<std::vector<int>>& inPlay,
               const PrizeList& prizes) {
  expects(prizes == defaultPrizes(), "startGame: only the three prizes of a game are played yet");
  // No list at all puts every card in play, whereas an empty list puts none.
  return inPlay ? Game(std::move(cards), *inPlay) : Game(std::move(cards));
}

// callOf_ maps a number to its place among the calls, counted from 1, with NEVER for one not
// called. The comparisons in add rely on NEVER being greater than any place.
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

// Knows nothing of cards joining or leaving during the game: a card passed as in play counts from
// the first call on.
void ClaimCheck::add(const cardfile::Card& card, bool inPlay) {
  // Counted also for a card not in play, so that winners carry the index of the card in the order
  // of the add calls.
  const int index = cardCount_++;
  if (!inPlay) return;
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
    // A row is full at the call of its latest number, so a single uncalled number makes the whole
    // row NEVER.
    done[static_cast<std::size_t>(row)] = numbers == NUMBERS_PER_ROW ? last : NEVER;
  }
  // Rows completed at calls 40, 12 and 55 sort to 12, 40, 55: one full row from call 12, two from
  // call 40, three from call 55.
  std::sort(done.begin(), done.end());
  // The card holds k full rows from the call done[k - 1] on.
  for (std::size_t k = 0; k < PRIZE_COUNT; ++k) {
    if (done[k] == NEVER || done[k] > bestCall_[k]) continue;
    // An earlier call replaces the winners found so far; an equal one adds this card to them.
    if (done[k] < bestCall_[k]) {
      bestCall_[k] = done[k];
      winners_[k].clear();
    }
    winners_[k].push_back(index);
  }
}

std::vector<Prize> ClaimCheck::prizes() const {
  std::vector<Prize> prizes;
  for (std::size_t k = 0; k < PRIZE_COUNT; ++k) {
    // A card's k-th row is full no later than its next one, so when no card reached k rows, none
    // reached more.
    if (bestCall_[k] == NEVER) break;
    prizes.push_back({static_cast<PrizeKind>(k + 1), bestCall_[k], winners_[k]});
  }
  return prizes;
}

}  // namespace tombala::call
