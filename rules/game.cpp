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
  // Prizes are compared whole, so a place that fell again at another call or to other cards counts
  // as not being in `before`. The order of `after` is kept.
  std::vector<Prize> rest;
  for (const Prize& prize : after) {
    if (std::find(before.begin(), before.end(), prize) == before.end()) rest.push_back(prize);
  }
  return rest;
}

// Refuses 0 as well, which the rest of the code reserves: it is an empty cell of a card, and in a
// Step it marks a play or a drop instead of a call.
void expectNumber(int number, const char* where) {
  if (number < 1 || number > HIGHEST_NUMBER) {
    failFast(std::string(where) + ": " + std::to_string(number) + " is not a number from 1 to 90");
  }
}

// The card's numbers as CardSet holds them. Precondition as CardSet::add.
std::array<std::uint8_t, cardfile::NUMBERS_PER_CARD> numbersOf(const cardfile::Card& card,
                                                               const char* where) {
  std::array<std::uint8_t, cardfile::NUMBERS_PER_CARD> numbers{};
  std::size_t at = 0;
  for (const auto& row : card) {
    int inRow = 0;
    for (const int number : row) {
      if (number == 0) continue;
      expectNumber(number, where);
      // The count goes on past five so that the check after the row sees a sixth number, but that
      // number is not stored. At most five a row are written, so `at` stays within the array even
      // for a card that is about to be refused.
      if (inRow++ < NUMBERS_PER_ROW) numbers[at++] = static_cast<std::uint8_t>(number);
    }
    if (inRow != NUMBERS_PER_ROW) failFast(std::string(where) + ": a row without five numbers");
  }
  return numbers;
}

// The call of the last of `numbers` to be called, NOT_CALLED while one is not.
int lastOf(const std::uint8_t* numbers, int count, const CallsOfNumbers& callOf) {
  // This works because NOT_CALLED (1 << 30) is greater than any call position, which is at most
  // 90. Numbers called at 4, 17 and 9 give 17; if one of them is not called yet, the maximum is
  // NOT_CALLED itself.
  int last = 0;
  for (int i = 0; i < count; ++i) last = std::max(last, callOf[numbers[i]]);
  return last;
}

}  // namespace

int metAt(PrizeKind kind, const std::uint8_t* numbers, const CallsOfNumbers& callOf) {
  std::array<int, ROWS> rows{};
  for (int row = 0; row < ROWS; ++row) {
    rows[static_cast<std::size_t>(row)] = lastOf(
        numbers + static_cast<std::ptrdiff_t>(row) * NUMBERS_PER_ROW, NUMBERS_PER_ROW, callOf);
  }
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
    case PrizeKind::SECOND_CINKO:
    case PrizeKind::TOMBALA:
      // The çinkos go by the order in which rows fill, not by their place on the card. Rows
      // complete at 30, 12 and NOT_CALLED sort to 12, 30, NOT_CALLED: first çinko at 12, second at
      // 30, tombala not met. The index relies on the three enumerators following one another in
      // this order.
      std::sort(rows.begin(), rows.end());
      return rows[static_cast<std::size_t>(kind) -
                  static_cast<std::size_t>(PrizeKind::FIRST_CINKO)];
    case PrizeKind::EARLY_FIVE: {
      std::array<int, cardfile::NUMBERS_PER_CARD> calls{};
      for (std::size_t i = 0; i < calls.size(); ++i) calls[i] = callOf[numbers[i]];
      // Puts the fifth smallest call at index 4, which is the moment the fifth number was called.
      // Numbers not called sort last, so with fewer than five called the result is NOT_CALLED.
      std::nth_element(calls.begin(), calls.begin() + 4, calls.end());
      return calls[4];
    }
    case PrizeKind::CORNERS: {
      // The corners are positions 0, 4, 10 and 14 of the 15: the first and last number of the top
      // and bottom rows, wherever they stand in the grid. The corner cells themselves may be
      // empty.
      constexpr std::ptrdiff_t BOTTOM = std::ptrdiff_t{2} * NUMBERS_PER_ROW;
      const std::array<std::uint8_t, 4> corners{numbers[0], numbers[NUMBERS_PER_ROW - 1],
                                                numbers[BOTTOM],
                                                numbers[BOTTOM + NUMBERS_PER_ROW - 1]};
      return lastOf(corners.data(), 4, callOf);
    }
    case PrizeKind::TOP_ROW:
      return rows[0];
    case PrizeKind::MIDDLE_ROW:
      return rows[1];
    case PrizeKind::BOTTOM_ROW:
      return rows[2];
  }
  failFast("metAt: no such prize kind");
}

void CardSet::add(const cardfile::Card& card) {
  const auto numbers = numbersOf(card, "CardSet::add");
  // A block takes 65536 / 15 = 4369 whole cards, so card 4369 opens the second one. A card never
  // straddles two blocks, which lets numbers() return one pointer to all 15, and forEachHolding
  // counts on each block but the last being full. The space is reserved at once, so filling a
  // block does not reallocate it.
  if (size_ % static_cast<int>(CARDS_PER_BLOCK) == 0) {
    blocks_.emplace_back();
    blocks_.back().reserve(CARDS_PER_BLOCK * cardfile::NUMBERS_PER_CARD);
  }
  blocks_.back().insert(blocks_.back().end(), numbers.begin(), numbers.end());
  ++size_;
}

int CardSet::cell(int index, int row, int column) const {
  if (index < 0 || index >= size()) failIndex("card", index, size());
  if (row < 0 || row >= ROWS) failIndex("row", row, ROWS);
  // The local name hides the member function, even inside its own initializer, hence `this->`.
  const std::uint8_t* numbers =
      this->numbers(index) + static_cast<std::ptrdiff_t>(row) * NUMBERS_PER_ROW;
  for (int i = 0; i < NUMBERS_PER_ROW; ++i) {
    if (cardfile::columnOf(numbers[i]) == column) return numbers[i];
  }
  return 0;
}

Game::Game(CardSet cards) : Game(std::move(cards), std::nullopt, defaultPrizes()) {}

Game::Game(CardSet cards, std::span<const int> inPlay)
    : Game(std::move(cards), inPlay, defaultPrizes()) {}

Game::Game(CardSet cards, std::optional<std::span<const int>> inPlay, PrizeList prizes)
    : Game(std::move(cards), inPlay, std::move(prizes), RoomRules{}) {}

// A missing `inPlay` puts every card in play, while an empty span puts none. startInPlay_ takes
// its size from cards_, as the parameter has been moved from by then; this needs cards_ to stay
// declared before startInPlay_ in the class.
Game::Game(CardSet cards, std::optional<std::span<const int>> inPlay, PrizeList prizes,
           const RoomRules& rules)
    : cards_(std::move(cards)),
      prizeList_(std::move(prizes)),
      rules_(rules),
      startInPlay_(static_cast<std::size_t>(cards_.size()), !inPlay) {
  expects(!prizeList_.empty(), "Game: a game needs a prize to play for");
  if (inPlay) {
    expectCards(*inPlay, "Game");
    for (const int index : *inPlay) startInPlay_[static_cast<std::size_t>(index)] = true;
  }
  restart();
}

// Returns to the state before the first step but leaves steps_ alone, because undo() calls this
// and then replays them.
void Game::restart() {
  inPlay_ = startInPlay_;
  inPlayCount_ = static_cast<int>(std::count(inPlay_.begin(), inPlay_.end(), true));
  calls_.clear();
  // The array must be filled, not zeroed: a 0 would read as a number already called, at call 0.
  callOf_.fill(NOT_CALLED);
  won_.assign(prizeList_.size(), false);
  prizes_.clear();
}

// Checks the range of the indices only. Repeats and any order pass, and the methods that take the
// cards deal with them.
void Game::expectCards(std::span<const int> cards, const char* where) const {
  for (const int index : cards) {
    if (index < 0 || index >= cards_.size()) {
      failFast(std::string(where) + ": there is no card index " + std::to_string(index));
    }
  }
}

bool Game::isCalled(int number) const {
  return number >= 1 && number <= HIGHEST_NUMBER &&
         callOf_[static_cast<std::size_t>(number)] != NOT_CALLED;
}

bool Game::isInPlay(int index) const {
  if (index < 0 || index >= cards_.size()) failIndex("card", index, cards_.size());
  return inPlay_[static_cast<std::size_t>(index)];
}

bool Game::isOver() const {
  // prizes_ holds one entry for each place won, however many cards share it, so the two sizes can
  // be compared.
  return prizes_.size() == prizeList_.size() || callCount() == HIGHEST_NUMBER;
}

bool Game::isWon(int place) const {
  if (place < 1 || place > static_cast<int>(won_.size())) {
    failIndex("prize place", place - 1, static_cast<int>(won_.size()));
  }
  return won_[static_cast<std::size_t>(place - 1)];
}

int Game::rowNeeds(int index, int row) const {
  if (index < 0 || index >= cards_.size()) failIndex("card", index, cards_.size());
  if (row < 0 || row >= ROWS) failIndex("row", row, ROWS);
  const std::uint8_t* numbers =
      cards_.numbers(index) + static_cast<std::ptrdiff_t>(row) * NUMBERS_PER_ROW;
  int needs = 0;
  for (int i = 0; i < NUMBERS_PER_ROW; ++i) needs += callOf_[numbers[i]] == NOT_CALLED ? 1 : 0;
  return needs;
}

std::vector<Prize> Game::call(int number) {
  expectNumber(number, "Game::call");
  if (isCalled(number)) failFast("Game::call: " + std::to_string(number) + " is called already");
  if (isOver()) failFast("Game::call: the game is over");
  // Recorded only after the checks have passed, since undo() replays the steps through applyCall,
  // which checks nothing.
  steps_.push_back({number, false, {}});
  return applyCall(number);
}

std::vector<Prize> Game::play(std::span<const int> cards) {
  expectCards(cards, "Game::play");
  if (isOver()) failFast("Game::play: the game is over");
  // The cards are kept as given, those already in play included; applyPlay and joinedAt both pass
  // over them.
  steps_.push_back({0, true, {cards.begin(), cards.end()}});
  return applyPlay(cards);
}

// Does not ask whether the game is over, unlike play(): a drop gives no prize.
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
      // For a play this picks the cards out of play, for a drop those in play. It reads the state
      // as it is now, so it has to run before play() or drop() changes it.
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
      // An undo can give prizes as well as take them. Say card 3 wins the only first çinko at call
      // 7, and then card 5, which had a full row at call 6, is put in play. Taking back call 7
      // replays card 5 joining at call count 6, where it wins: card 3's prize is in `takenBack`
      // and card 5's in `given`.
      const std::vector<Prize> before = prizes_;
      undo();
      change.takenBack = without(before, prizes_);
      change.given = without(prizes_, before);
      break;
    }
    case EventKind::PLAY:
      change.cards = changing(true);
      change.given = play(event.cards);
      break;
    case EventKind::DROP:
      change.cards = changing(false);
      drop(event.cards);
      break;
    case EventKind::CLAIM: {
      expects(rules_.claims && event.cards.size() == 1 && event.prize,
              "Game::apply: a claim names a card and a prize, in a game played by claims");
      const int card = event.cards.front();
      // claim() checks nothing itself, so the verdict must be known to hold before it runs. The
      // event names only the kind of prize; the place comes from the judgement.
      const ClaimJudgement judgement = judgeClaim(card, event.prize, event.number);
      if (judgement.verdict != ClaimVerdict::HOLDS)
        failFast("Game::apply: a claim that does not hold");
      change.call = event.number;
      change.cards = event.cards;
      change.given.push_back(claim(card, judgement.place, event.number));
      break;
    }
    case EventKind::BOGEY:
      expects(event.cards.size() == 1, "Game::apply: a bogey names a card");
      expectCards(event.cards, "Game::apply");
      if (event.number < 0 || event.number > callCount())
        failFast("Game::apply: a bogey at a call not made");
      change.call = event.number;
      change.cards = event.cards;
      change.prize = event.prize;
      break;
    case EventKind::OPENING:
    case EventKind::END:
    case EventKind::NAME:
      failFast("Game::apply: an event of the night, not of a game");
  }
  return change;
}

// Worked out from steps_ each time, so an undone call drops out of the count by itself. For a card
// that starts out of play, is put in after 3 calls, dropped after 5 and put in again after 6, the
// answer is 6. A play that names a card already in play does not move it.
int Game::joinedAt(int index) const {
  bool inPlay = startInPlay_[static_cast<std::size_t>(index)];
  int calls = 0;
  int joined = 0;
  for (const Step& step : steps_) {
    if (step.number != 0) {
      ++calls;
      continue;
    }
    if (std::find(step.cards.begin(), step.cards.end(), index) == step.cards.end()) continue;
    if (step.play && !inPlay) joined = calls;
    inPlay = step.play;
  }
  return joined;
}

const Prize* Game::prizeAt(int place) const {
  for (const Prize& prize : prizes_) {
    if (prize.place == place) return &prize;
  }
  return nullptr;
}

ClaimJudgement Game::judgeClaim(int card, std::optional<PrizeKind> kind, int call) const {
  if (card < 0 || card >= cards_.size()) failIndex("card", card, cards_.size());
  if (call < 0 || call > callCount()) failIndex("call", call, callCount() + 1);
  ClaimJudgement judgement{
      .verdict = ClaimVerdict::NOT_IN_PLAY, .card = card, .kind = kind, .call = call};
  if (!inPlay_[static_cast<std::size_t>(card)]) return judgement;
  // Works on a copy in which calls after `call` are hidden, so a claim for call 7 is judged as if
  // call 8 had not been made.
  CallsOfNumbers callOf = callOf_;
  for (int& at : callOf) {
    if (at > call) at = NOT_CALLED;
  }
  // The places the claim can take, in the list's order: one won with this call, to join, or
  // the first open one of its kind; none of its kind that the card won already.
  std::vector<int> places;
  for (const ClaimablePlace& open : claimablePlaces(call)) {
    if ((kind && open.kind != *kind) ||
        std::binary_search(open.winners.begin(), open.winners.end(), card)) {
      continue;
    }
    places.push_back(open.place);
  }
  if (places.empty()) {
    judgement.verdict = ClaimVerdict::NO_PRIZE_OPEN;
    if (!kind) return judgement;
    judgement.verdict = ClaimVerdict::NOT_LISTED;
    bool wonOfKind = false;
    const Prize* missed = nullptr;  // a place the card met in time but did not claim
    // If the rule is not met this is at least NOT_CALLED, which is later than any call a place
    // fell at, so such a card can never be found too late below.
    const int completed = std::max(metAt(*kind, cards_.numbers(card), callOf), joinedAt(card));
    for (std::size_t at = 0; at < prizeList_.size(); ++at) {
      if (prizeList_[at] != *kind) continue;
      judgement.verdict = ClaimVerdict::WON_ALREADY;
      // The loop goes on through the whole list, so `place` and `winners` end up describing the
      // last won place of the kind.
      if (const Prize* won = prizeAt(static_cast<int>(at) + 1)) {
        judgement.place = won->place;
        judgement.winners = won->cards;
        wonOfKind = wonOfKind || std::binary_search(won->cards.begin(), won->cards.end(), card);
        // With a place that fell at call 20 and a claim for call 22, a card complete at 18 missed
        // it and is too late; a card complete at 21 never had it, and the verdict stays
        // WON_ALREADY.
        if (won->call < call && completed <= won->call) missed = won;
      }
    }
    // The place fell at an earlier call, which completed it for this card too: the card had
    // it, but its moment closed. A card that won a place of the kind repeats itself.
    if (missed != nullptr && !wonOfKind) {
      judgement.verdict = ClaimVerdict::TOO_LATE;
      judgement.place = missed->place;
      judgement.winners.clear();
      judgement.metAt = completed;
    }
    return judgement;
  }
  std::optional<ClaimJudgement> late;
  std::optional<ClaimJudgement> first;
  for (const int place : places) {
    ClaimJudgement judged = judgePlace(card, place, call, callOf);
    if (judged.verdict == ClaimVerdict::HOLDS) return judged;
    // Copied, not moved, because the same judgement may still be moved into `first` on the next
    // line. A late verdict is preferred as the answer, since it says that the card did have the
    // prize.
    if (judged.verdict == ClaimVerdict::TOO_LATE && !late) late = judged;
    if (!first) first = std::move(judged);
  }
  // `first` is set here: `places` was not empty, and the loop returns or fills it on its first
  // pass.
  return late ? *late : *first;
}

ClaimJudgement Game::answerClaim(int card, std::optional<PrizeKind> kind, int call) const {
  ClaimJudgement judgement = judgeClaim(card, kind, call);
  // If a page names call 7 while 8 is the latest, a card completed by 8 does not hold for 7 but
  // does for 8, so the claim still succeeds.
  if (judgement.verdict != ClaimVerdict::HOLDS && call < callCount()) {
    judgement = judgeClaim(card, kind, callCount());
  }
  if (judgement.verdict == ClaimVerdict::HOLDS) return judgement;
  const std::uint8_t* numbers = cards_.numbers(card);
  const auto meets = [&](PrizeKind rule) { return metAt(rule, numbers, callOf_) != NOT_CALLED; };
  // Looks at the rule alone, over all the calls made. Whether the place is gone or the card is in
  // play has no say in it.
  judgement.bogey =
      kind ? !meets(*kind) : std::none_of(prizeList_.begin(), prizeList_.end(), meets);
  return judgement;
}

std::vector<ClaimablePlace> Game::claimablePlaces(int call) const {
  if (call < 0 || call > callCount()) failIndex("call", call, callCount() + 1);
  // The qualified name reaches the free function, which the member of the same name hides. Before
  // `::` only namespaces, types and templates are looked up, so `call` means the namespace here
  // and not the parameter.
  return call::claimablePlaces(prizeList_, prizes_, call);
}

std::vector<ClaimablePlace> claimablePlaces(const PrizeList& list, std::span<const Prize> won,
                                            int call) {
  const auto prizeAt = [&](std::size_t at) {
    return std::find_if(won.begin(), won.end(), [&](const Prize& prize) {
      return prize.place == static_cast<int>(at) + 1;
    });
  };
  std::vector<ClaimablePlace> places;
  for (std::size_t at = 0; at < list.size(); ++at) {
    ClaimablePlace claimable{static_cast<int>(at) + 1, list[at]};
    bool earlierOpen = false;
    // Gathers the winners of the earlier places of the same kind, and notes whether one of those
    // is still open, in which case this place cannot be won yet.
    for (std::size_t before = 0; before < at; ++before) {
      if (list[before] != list[at]) continue;
      const auto fell = prizeAt(before);
      if (fell == won.end()) {
        earlierOpen = true;
      } else {
        claimable.winners.insert(claimable.winners.end(), fell->cards.begin(), fell->cards.end());
      }
    }
    const auto fell = prizeAt(at);
    if (fell != won.end()) {
      // With a kind listed twice and its first place won at call 12, a claim for 12 finds both
      // places, the first to join and the second open. A claim for 13 finds the second alone.
      if (fell->call != call) continue;
      claimable.winners.insert(claimable.winners.end(), fell->cards.begin(), fell->cards.end());
    } else if (earlierOpen) {
      continue;
    }
    // judgeClaim looks cards up here by binary search, so the merged winners must be in order.
    std::sort(claimable.winners.begin(), claimable.winners.end());
    claimable.winners.erase(std::unique(claimable.winners.begin(), claimable.winners.end()),
                            claimable.winners.end());
    places.push_back(std::move(claimable));
  }
  return places;
}

ClaimJudgement Game::judgePlace(int card, int place, int call, const CallsOfNumbers& callOf) const {
  const PrizeKind kind = prizeList_[static_cast<std::size_t>(place - 1)];
  ClaimJudgement judgement{
      .verdict = ClaimVerdict::NOT_MET, .card = card, .kind = kind, .place = place, .call = call};
  const std::uint8_t* numbers = cards_.numbers(card);
  const int met = metAt(kind, numbers, callOf);
  // A card put in play late completes a prize when it joins, if that is later than its last
  // number. Met at 5 but joined at 8, it counts as complete at 8, so a claim for call 7 does not
  // hold.
  const int completed = std::max(met, joinedAt(card));
  if (met != NOT_CALLED && completed <= call) {
    judgement.metAt = completed;
    // Complete at 18 and claimed for 20 is too late, unless the room allows late claims.
    judgement.verdict =
        completed == call || rules_.lateClaims ? ClaimVerdict::HOLDS : ClaimVerdict::TOO_LATE;
    return judgement;
  }
  // What the rule still needs, the cheapest way to meet it.
  auto uncalled = [&](int at) { return callOf[numbers[at]] == NOT_CALLED; };
  std::array<int, ROWS> rowNeeds{};
  for (int at = 0; at < cardfile::NUMBERS_PER_CARD; ++at)
    rowNeeds[static_cast<std::size_t>(at / NUMBERS_PER_ROW)] += uncalled(at) ? 1 : 0;
  std::array<int, ROWS> rows{0, 1, 2};
  // Rows nearest to full come first, and equal ones stay from top to bottom. Needs of 2, 0 and 1
  // give the rows 1, 2, 0; a second çinko then wants rows 1 and 2, and the one number missing from
  // row 2 is all that is named.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return rowNeeds[static_cast<std::size_t>(a)] < rowNeeds[static_cast<std::size_t>(b)];
  });
  std::array<bool, ROWS> wanted{};
  std::vector<int> places;  // of the numbers the rule names, in the card's order
  switch (kind) {
    case PrizeKind::FIRST_CINKO:
    case PrizeKind::SECOND_CINKO:
    case PrizeKind::TOMBALA:
      for (std::size_t i = 0;
           i <= static_cast<std::size_t>(kind) - static_cast<std::size_t>(PrizeKind::FIRST_CINKO);
           ++i) {
        wanted[static_cast<std::size_t>(rows[i])] = true;
      }
      break;
    case PrizeKind::TOP_ROW:
    case PrizeKind::MIDDLE_ROW:
    case PrizeKind::BOTTOM_ROW:
      wanted[static_cast<std::size_t>(kind) - static_cast<std::size_t>(PrizeKind::TOP_ROW)] = true;
      break;
    case PrizeKind::CORNERS:
      places = {0, NUMBERS_PER_ROW - 1, 2 * NUMBERS_PER_ROW, 3 * NUMBERS_PER_ROW - 1};
      break;
    case PrizeKind::EARLY_FIVE: {
      int called = 0;
      for (int at = 0; at < cardfile::NUMBERS_PER_CARD; ++at) called += uncalled(at) ? 0 : 1;
      judgement.needs = 5 - called;
      return judgement;
    }
  }
  // For the corners no row is wanted, so this adds nothing to the positions already listed.
  for (int at = 0; at < cardfile::NUMBERS_PER_CARD; ++at) {
    if (wanted[static_cast<std::size_t>(at / NUMBERS_PER_ROW)]) places.push_back(at);
  }
  std::vector<int> rowsMissing;
  for (const int at : places) {
    if (!uncalled(at)) continue;
    judgement.missing.push_back(numbers[at]);
    rowsMissing.push_back(at / NUMBERS_PER_ROW);
  }
  judgement.needs = static_cast<int>(judgement.missing.size());
  // The row is named only when all the missing numbers share it: corners missing at the top and
  // the bottom leave it at -1. Nothing is missing when the card has the numbers but joined after
  // the call, and front() must not be read then.
  if (!rowsMissing.empty() && std::all_of(rowsMissing.begin(), rowsMissing.end(),
                                          [&](int row) { return row == rowsMissing.front(); })) {
    judgement.row = rowsMissing.front();
  }
  return judgement;
}

Prize Game::claim(int card, int place, int call) {
  const PrizeKind kind = prizeList_[static_cast<std::size_t>(place - 1)];
  for (Prize& prize : prizes_) {
    if (prize.place != place) continue;
    // Inserted in order, because the winners are searched by binary search elsewhere. The card
    // cannot be there already: judgeClaim passes over places whose winners include it.
    prize.cards.insert(std::lower_bound(prize.cards.begin(), prize.cards.end(), card), card);
    return {kind, call, {card}, place};
  }
  won_[static_cast<std::size_t>(place - 1)] = true;
  prizes_.push_back({kind, call, {card}, place});
  return prizes_.back();
}

std::vector<Prize> Game::applyCall(int number) {
  calls_.push_back(number);
  // Follows the push, so the first number called gets position 1.
  callOf_[static_cast<std::size_t>(number)] = callCount();
  if (rules_.claims) return {};
  // Which open kinds a card can newly meet through a number that does not fill its row.
  bool anyNumber = false;
  bool corner = false;
  for (std::size_t place = 0; place < prizeList_.size(); ++place) {
    if (won_[place]) continue;
    anyNumber = anyNumber || prizeList_[place] == PrizeKind::EARLY_FIVE;
    corner = corner || prizeList_[place] == PrizeKind::CORNERS;
  }
  // Every card in play that meets an open prize met it first on some event and won it then,
  // so the winners are among the cards in play that hold this number (once, in one row) and
  // fill its row with it, or that the number brings to an open kind's rule otherwise.
  std::vector<int> candidates;
  cards_.forEachHolding(number, [&](int index, int i) {
    if (!inPlay_[static_cast<std::size_t>(index)]) return;
    const int column = i % NUMBERS_PER_ROW;
    const bool atCorner =
        i / NUMBERS_PER_ROW != 1 && (column == 0 || column == NUMBERS_PER_ROW - 1);
    // An open early five can be met through any number and open corners through a corner one, so
    // those cards pass at once. The others must have their row filled by this number. This only
    // narrows the cards down; givePrizes decides with metAt.
    bool wanted = anyNumber || (corner && atCorner);
    if (!wanted) {
      const std::uint8_t* row = cards_.numbers(index) + static_cast<std::ptrdiff_t>(i - column);
      wanted = true;
      for (int j = 0; j < NUMBERS_PER_ROW; ++j) wanted = wanted && callOf_[row[j]] != NOT_CALLED;
    }
    if (wanted) candidates.push_back(index);
  });
  return givePrizes(candidates);
}

std::vector<Prize> Game::applyPlay(std::span<const int> cards) {
  std::vector<int> joined;
  for (const int index : cards) {
    // Also passes over a card named twice, which is in play by its second turn, so inPlayCount_
    // stays right.
    if (inPlay_[static_cast<std::size_t>(index)]) continue;
    inPlay_[static_cast<std::size_t>(index)] = true;
    ++inPlayCount_;
    joined.push_back(index);
  }
  // The caller's order is free, but givePrizes copies this order into Prize::cards, which must be
  // ascending.
  std::sort(joined.begin(), joined.end());
  joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
  if (rules_.claims) return {};
  return givePrizes(joined);
}

void Game::applyDrop(std::span<const int> cards) {
  for (const int index : cards) {
    // Keeps inPlayCount_ right when a card is named twice or is out of play already.
    if (!inPlay_[static_cast<std::size_t>(index)]) continue;
    inPlay_[static_cast<std::size_t>(index)] = false;
    --inPlayCount_;
  }
}

bool Game::wonEarlierOfKind(int index, PrizeKind kind, int place) const {
  return std::any_of(prizes_.begin(), prizes_.end(), [&](const Prize& prize) {
    return prize.kind == kind && prize.place < place &&
           std::binary_search(prize.cards.begin(), prize.cards.end(), index);
  });
}

std::vector<Prize> Game::givePrizes(const std::vector<int>& candidates) {
  std::vector<Prize> given;
  for (std::size_t at = 0; at < prizeList_.size(); ++at) {
    if (won_[at]) continue;
    const PrizeKind kind = prizeList_[at];
    const int place = static_cast<int>(at) + 1;
    // A later place of a kind opens when the earlier ones of its kind have fallen, on an
    // event before this one.
    bool earlierOpen = false;
    for (std::size_t before = 0; before < at; ++before) {
      // A place given during this same event still counts as open. If call 12 fills a first row on
      // cards 3 and 8 and first çinko is listed twice, both share the first place, and the second
      // waits for a later event.
      const bool openOrNew =
          !won_[before] || std::any_of(given.begin(), given.end(), [&](const Prize& prize) {
            return prize.place == static_cast<int>(before) + 1;
          });
      earlierOpen = earlierOpen || (prizeList_[before] == kind && openOrNew);
    }
    if (earlierOpen) continue;
    Prize prize{kind, callCount(), {}, place};
    for (const int index : candidates) {
      if (metAt(kind, cards_.numbers(index), callOf_) != NOT_CALLED &&
          !wonEarlierOfKind(index, kind, place)) {
        prize.cards.push_back(index);
      }
    }
    // With no winner the place stays open and nothing is recorded.
    if (prize.cards.empty()) continue;
    won_[at] = true;
    prizes_.push_back(prize);
    given.push_back(std::move(prize));
  }
  return given;
}

void Game::undo() {
  if (calls_.empty()) failFast("Game::undo: no call to take back");
  if (rules_.claims) {
    // Only claims give prizes, and a claim counted at the call goes with it; the plays and
    // drops since give nothing, so nothing is replayed.
    auto last = steps_.end();
    // The walk back needs no check for the beginning: calls_ is not empty, so steps_ holds a step
    // with a number.
    while ((--last)->number == 0) {
    }
    steps_.erase(last);
    // The whole list is searched, because a claim counting for an earlier call may be recorded
    // after one for the latest, so the prizes of this call need not be at the end. callCount()
    // still includes the call here; it is popped only afterwards.
    std::erase_if(prizes_, [&](const Prize& prize) {
      if (prize.call != callCount()) return false;
      won_[static_cast<std::size_t>(prize.place - 1)] = false;
      return true;
    });
    callOf_[static_cast<std::size_t>(calls_.back())] = NOT_CALLED;
    calls_.pop_back();
    return;
  }
  if (steps_.back().number != 0) {
    // The last step is the call itself: only its own prizes depend on it.
    steps_.pop_back();
    // Prizes fall in call order in a game without claims, so those of this call are together at
    // the end. The call must stay in calls_ until they are removed, as callCount() is what they
    // are matched against.
    while (!prizes_.empty() && prizes_.back().call == callCount()) {
      won_[static_cast<std::size_t>(prizes_.back().place - 1)] = false;
      prizes_.pop_back();
    }
    callOf_[static_cast<std::size_t>(calls_.back())] = NOT_CALLED;
    calls_.pop_back();
    return;
  }
  // Plays or drops came after the last call: what they gave may depend on it, so the game is
  // replayed without that call.
  auto last = steps_.end();
  while ((--last)->number == 0) {
  }
  steps_.erase(last);
  restart();
  // Replays through the apply methods, not call(), play() and drop(), which would append to steps_
  // while it is being walked. play() would also refuse a step if an earlier one now wins the last
  // open place; applyPlay then simply gives nothing.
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
               const PrizeList& prizes, const RoomRules& rules) {
  std::optional<std::span<const int>> cardsInPlay;
  // Only a view of the caller's vector, which is enough because the constructor reads it and keeps
  // no reference. An empty vector means no card in play, unlike no vector at all.
  if (inPlay) cardsInPlay = *inPlay;
  return {std::move(cards), cardsInPlay, prizes, rules};
}

ClaimCheck::ClaimCheck(std::span<const int> calls, PrizeList prizes)
    : prizeList_(std::move(prizes)) {
  expects(!prizeList_.empty(), "ClaimCheck: a game needs a prize to play for");
  callOf_.fill(NOT_CALLED);
  int position = 0;
  for (const int number : calls) {
    expectNumber(number, "ClaimCheck");
    auto& slot = callOf_[static_cast<std::size_t>(number)];
    // A slot that is already filled shows a repeated number, so no separate set is needed.
    if (slot != NOT_CALLED) failFast("ClaimCheck: " + std::to_string(number) + " is called twice");
    slot = ++position;
  }
  // Counts how often each kind is listed, which is how many distinct calls add() keeps for it.
  // Kinds are numbered from 1, hence the - 1.
  for (const PrizeKind kind : prizeList_) ++listed_[static_cast<std::size_t>(kind) - 1];
}

void ClaimCheck::add(const cardfile::Card& card, bool inPlay) {
  // Counted before the return for cards out of play, so that the indices match the cards'
  // positions in the file. Such a card still has its numbers checked.
  const int index = cardCount_++;
  const auto numbers = numbersOf(card, "ClaimCheck::add");
  if (!inPlay) return;
  for (std::size_t k = 0; k < best_.size(); ++k) {
    if (listed_[k] == 0) continue;
    // Relies on ALL_PRIZE_KINDS holding at k the kind of value k + 1, as listed_ and prizes()
    // index by kind - 1. A card meets a kind at one call and so enters one Best at most, which
    // keeps it from taking two places of that kind.
    const int call = metAt(ALL_PRIZE_KINDS[k], numbers.data(), callOf_);
    if (call == NOT_CALLED) continue;
    // The k-th distinct earliest call of a kind gives its k-th place: keep as many as listed.
    std::vector<Best>& best = best_[k];
    auto at = std::lower_bound(best.begin(), best.end(), call,
                               [](const Best& kept, int wanted) { return kept.call < wanted; });
    if (at != best.end() && at->call == call) {
      // Cards arrive in file order, so appending keeps the indices ascending.
      at->cards.push_back(index);
      continue;
    }
    if (static_cast<std::size_t>(at - best.begin()) >= listed_[k]) continue;
    best.insert(at, Best{call, {index}});
    // With two places listed and calls 10 and 15 kept, a card at 12 makes 10, 12, 15 and the 15 is
    // dropped; a card at 20 is passed over by the check above. A dropped call can never be needed
    // again, because the kept calls only get earlier.
    if (best.size() > listed_[k]) best.pop_back();
  }
}

std::vector<Prize> ClaimCheck::prizes() const {
  std::vector<Prize> prizes;
  std::array<std::size_t, ALL_PRIZE_KINDS.size()> taken{};
  for (std::size_t at = 0; at < prizeList_.size(); ++at) {
    const auto k = static_cast<std::size_t>(prizeList_[at]) - 1;
    // The first listing of a kind takes its earliest call, the second the next one, and so on.
    // When fewer calls met the kind than it has places, the remaining places are left out.
    const std::size_t ordinal = taken[k]++;
    if (ordinal >= best_[k].size()) continue;
    const Best& best = best_[k][ordinal];
    prizes.push_back({prizeList_[at], best.call, best.cards, static_cast<int>(at) + 1});
  }
  // The prizes were gathered in list order, and a stable sort keeps that order among those of one
  // call. A first çinko at call 20 listed before an early five at 9 comes out second, still as
  // place 1.
  std::stable_sort(prizes.begin(), prizes.end(),
                   [](const Prize& a, const Prize& b) { return a.call < b.call; });
  return prizes;
}

}  // namespace tombala::call
