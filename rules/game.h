// The state of a game: the cards of the file and which of them are in play, the numbers called
// so far and the prizes they gave. Each call is checked against every card by one pass over
// their numbers; nothing else is held per card but whether it is in play, so a game takes
// about 15 bytes a card.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "card_file.h"
#include "card_shape.h"
#include "game_opening.h"
#include "prize_kind.h"
#include "room_rules.h"

namespace tombala::call {

using tombala::PrizeKind;
using tombala::PrizeList;

struct Prize {
  PrizeKind kind = PrizeKind::FIRST_CINKO;
  int call = 0;            // the calls made when it fell, 1 after the first number called; a
                           // card put in play late wins at the call count of that moment
  std::vector<int> cards;  // the winning cards by index in the file (0 first), ascending
  int place = 0;           // its place in the game's list of prizes, 1 the first
  bool operator==(const Prize&) const = default;
};

// One step of a game as its log keeps it and as it is applied: a call, the undo of the last
// call, cards put in play, cards taken out of play, a claim that holds and a claim from a
// card's phone of what the card does not have (a bogey, which changes nothing but the night's
// scores; Game::answerClaim). A night's events (night_fold.h) add a game's opening and the
// night's end, which are no game's: no LogEvent given to Game::apply has them. A naming (NAME:
// cards given a name, or their names taken away) is the night's too, though its log keeps it
// among the current game's events; it changes no game.
enum class EventKind { CALL, UNDO, PLAY, DROP, CLAIM, BOGEY, OPENING, END, NAME };

struct LogEvent {
  EventKind kind = EventKind::CALL;
  int number = 0;          // CALL: 1..90; CLAIM, BOGEY: the call the claim counts for
  std::vector<int> cards;  // PLAY, DROP: indices from 0, ascending, each once, at least one;
                           // CLAIM, BOGEY: the one card claimed for; NAME: the cards named
                           // (ascending, each once, at least one)
  // CLAIM: the prize won; BOGEY: the prize checked, nothing when no prize was open to the card.
  std::optional<PrizeKind> prize{};
  // NAME: the name given, as checkName keeps it (names/player_name.h); empty: names taken away.
  std::string name{};
  bool operator==(const LogEvent&) const = default;

  static LogEvent call(int number) { return {EventKind::CALL, number, {}}; }
  static LogEvent undo() { return {EventKind::UNDO, 0, {}}; }
  static LogEvent play(std::vector<int> cards) { return {EventKind::PLAY, 0, std::move(cards)}; }
  static LogEvent drop(std::vector<int> cards) { return {EventKind::DROP, 0, std::move(cards)}; }
  static LogEvent claim(int card, PrizeKind kind, int call) {
    return {EventKind::CLAIM, call, {card}, kind};
  }
  static LogEvent bogey(int card, std::optional<PrizeKind> kind, int call) {
    return {EventKind::BOGEY, call, {card}, kind};
  }
  static LogEvent naming(std::vector<int> cards, std::string name) {
    return {EventKind::NAME, 0, std::move(cards), std::nullopt, std::move(name)};
  }
};

// What one event changed in a game, as the views are told it.
struct EventChange {
  EventKind kind = EventKind::CALL;
  int call = 0;    // CALL: the call it made (1 the first); UNDO: the call taken back; CLAIM,
                   // BOGEY: the call the claim counts for
  int number = 0;  // CALL: the number called; UNDO: the number taken back
  // CALL and PLAY: the prizes it gave; UNDO: those that the replay of the plays and drops
  // since the call gave without it (in the order they fell); CLAIM: the place won or joined,
  // with the claimed card alone among its cards (Game::prizes() holds all of them).
  std::vector<Prize> given{};
  std::vector<Prize> takenBack{};  // UNDO: the prizes that fell with the call, or because of it
  std::vector<int> cards{};  // PLAY: the cards that joined, DROP: those that left (ascending);
                             // CLAIM, BOGEY: the card claimed for
  std::optional<PrizeKind> prize{};  // BOGEY: the prize checked, as LogEvent::prize
  GameOpening opening{};             // OPENING: the game opened (the night's current one now)
  bool abandoned = false;            // OPENING: the game before ended unfinished
  bool operator==(const EventChange&) const = default;
};

// Cards in file order, held as their 15 numbers (15 bytes a card) in blocks of 64 KiB, so that
// a big file is neither held twice nor copied as it grows.
class CardSet {
 public:
  // Precondition: `card` obeys the card rules (cardfile::brokenRule gives the empty text); a
  // number outside 0..90 or a row without five numbers is a bug in the caller and ends the
  // process through failFast.
  void add(const cardfile::Card& card);
  int size() const { return size_; }
  // The number in row `row`, column `column` of card `index`, 0 for an empty cell.
  int cell(int index, int row, int column) const;
  // The NUMBERS_PER_CARD numbers of card `index`, row by row, each row in column order.
  // Precondition: 0 <= index < size() (unchecked: the hot path of every call).
  const std::uint8_t* numbers(int index) const {
    const auto at = static_cast<std::size_t>(index);
    return blocks_[at / CARDS_PER_BLOCK].data() + at % CARDS_PER_BLOCK * cardfile::NUMBERS_PER_CARD;
  }
  // Calls `visit(index, place)` for every card that holds `number` (a card holds a number at
  // most once), in file order, with the number's place 0..NUMBERS_PER_CARD-1 among the
  // card's numbers: one memchr over each block, the hot path of every call.
  template <typename Visit>
  void forEachHolding(int number, Visit&& visit) const {
    int first = 0;
    for (const std::vector<std::uint8_t>& block : blocks_) {
      const std::uint8_t* const begin = block.data();
      const std::uint8_t* const end = begin + block.size();
      for (const std::uint8_t* at = begin; at < end; ++at) {
        at = static_cast<const std::uint8_t*>(
            std::memchr(at, number, static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
        const auto offset = static_cast<int>(at - begin);
        visit(first + offset / cardfile::NUMBERS_PER_CARD, offset % cardfile::NUMBERS_PER_CARD);
      }
      first += static_cast<int>(CARDS_PER_BLOCK);
    }
  }

 private:
  static constexpr std::size_t CARDS_PER_BLOCK =
      (std::size_t{1} << 16U) / cardfile::NUMBERS_PER_CARD;
  std::vector<std::vector<std::uint8_t>> blocks_;
  int size_ = 0;
};

// The call (1 the first) that called each number, by number (index 0 unused), NOT_CALLED for
// a number not called.
inline constexpr int NOT_CALLED = 1 << 30;
using CallsOfNumbers = std::array<int, cardfile::HIGHEST_NUMBER + 1>;

// The call from which a card of `numbers` (its NUMBERS_PER_CARD numbers row by row, each row
// in column order, as CardSet holds them) meets the rule of `kind`, given the calls `callOf`:
// that of the last number the rule needs; NOT_CALLED while the rule is not met. The one
// statement of the rules, for the game and the claim check.
int metAt(PrizeKind kind, const std::uint8_t* numbers, const CallsOfNumbers& callOf);

// How a claim fares (Game::judgeClaim).
enum class ClaimVerdict {
  HOLDS,
  NOT_IN_PLAY,    // the card is not in play
  NOT_LISTED,     // the prize named is none of the game's
  WON_ALREADY,    // every place of the prize named is won, or the card won it already
  NO_PRIZE_OPEN,  // no prize named, and none is open to the card
  NOT_MET,        // the card does not meet the prize's rule at the call it counts for
  TOO_LATE,       // it met the rule, but with an earlier call than the one it counts for
                  // (also where every place of the prize named fell at an earlier call that
                  // completed it for this card too, and the card won none of that kind)
};

// A claim's verdict and what its answer names.
struct ClaimJudgement {
  ClaimVerdict verdict = ClaimVerdict::NOT_MET;
  int card = 0;                     // by index from 0
  std::optional<PrizeKind> kind{};  // the prize checked; nothing for NOT_IN_PLAY and
                                    // NO_PRIZE_OPEN without a prize named
  int place = 0;  // HOLDS: the place won or joined; WON_ALREADY: the last place of the kind
                  // won; TOO_LATE: the place it could have claimed
  int call = 0;   // the call the claim counts for
  int metAt = 0;  // TOO_LATE: the call that completed it (for a card put in play late, the
                  // calls made when it joined, where that is later)
  std::vector<int> winners{};  // WON_ALREADY: the cards of `place` (indices, ascending)
  int row = -1;                // NOT_MET: the row (0 the top) that all of `missing` lie in, or -1
  std::vector<int> missing{};  // NOT_MET: the numbers the rule still needs, in the card's order
                               // (empty for early five, which names none)
  int needs = 0;               // NOT_MET: how many more numbers the rule needs
  // Game::answerClaim, a claim that does not hold: whether it claims what the card does not
  // have, a bogey when it came from a phone (the rule there).
  bool bogey = false;
  bool operator==(const ClaimJudgement&) const = default;
};

// A place of the game's list that a claim can win now (claimablePlaces).
struct ClaimablePlace {
  int place = 0;  // 1 the first of the list
  PrizeKind kind = PrizeKind::FIRST_CINKO;
  // The cards (indices, ascending) that won this place or an earlier one of its kind: none of
  // them can win it.
  std::vector<int> winners{};
  bool operator==(const ClaimablePlace&) const = default;
};

// The places of `list` that a claim counting for call `call` can win, given the prizes won so
// far (`won`, one a place, as Game::prizes holds them), in the list's order: each open place
// whose earlier places of its kind are won, and each place won with call `call` itself, which
// a card that completes it with that call joins (a tie shares the place). So while call K is
// the latest, a claim for K finds the places open and those won at K; in the 2 s after call
// K + 1 a phone's claim naming K still counts for K (claimCountsFor) and finds the places won
// at K; under late claims every claim counts for the latest call, so a place is claimable
// while open and joined only at the call it fell with; once every place is won, only those won
// with call `call` are left. Whether a card's claim holds is Game::judgeClaim's to say: it
// takes its places from here.
std::vector<ClaimablePlace> claimablePlaces(const PrizeList& list, std::span<const Prize> won,
                                            int call);

// Calls, undoes and prizes over a fixed set of cards, of which some are in play. Every card,
// in play or not, counts every number called, as a player marks them on joining. The game is
// played for a list of prizes (prize_kind.h), each place of the list won once; a card meets a
// prize's rule once every number the rule names is called. The rules of the prizes:
// - A place goes to every card in play that meets its rule first, on the same call: a tie
//   shares it. On one call a card can win several places of different kinds (corners and
//   first çinko together); the places that fall together are given in the order of the list.
// - A kind listed twice is two prizes: the first of the kind goes to the first cards to meet
//   its rule, the second to the next cards that meet it after the first has fallen, never to
//   a card that won the first (so the two never fall on the same event).
// - A card put in play that already meets open prizes wins them then, at the call count of
//   that moment (a late card with two full rows wins both çinkos of the default list).
// - A dropped card keeps what it won.
// - The game is over when every place is won, or after all 90 numbers.
// - An undo takes back the call and every prize that depended on it: the prizes of the call,
//   and those that plays and drops after it gave because of it.
// Only the cards that hold the number called are looked at again on a call, and nothing is
// held per card but its numbers and whether it is in play.
// A game played by claims (RoomRules::claims) gives no prize by itself: a place falls to a
// claim that holds (judgeClaim, then apply of a CLAIM event), as at a table:
// - A claim counts for a call (the latest, or the one a phone showed just before it): it
//   holds when the card is in play and meets the rule with that call, and that call is the
//   one that completed it (for a card put in play late, the calls made when it joined count
//   as the completing call where that is later); with RoomRules::lateClaims, whenever the
//   card meets the rule by that call.
// - The place it wins is the one of its kind won at that same call, which the card joins, or
//   else the first open place of its kind; a card never wins a later place of a kind whose
//   earlier place it won (claimablePlaces). A claim naming no prize takes the first place, in
//   the list's order, for which it holds.
// - A claim that does not hold is a bogey only when the card does not have what it claims
//   (answerClaim): too late or a repeat is none.
// - The game is over once every place is won, yet a claim for the call the last one fell
//   with still joins it.
// - An undo of call K takes back the places won at K, and only those.
class Game {
 public:
  // Every card in play.
  explicit Game(CardSet cards);
  // Only the cards `inPlay` (indices from 0, each below cards.size(); a bug otherwise).
  Game(CardSet cards, std::span<const int> inPlay);
  // Every card, or those of `inPlay`, played for `prizes`. Precondition: `prizes` is not
  // empty (a bug otherwise).
  Game(CardSet cards, std::optional<std::span<const int>> inPlay, PrizeList prizes);
  // The same, played by `rules` (of which only claims and lateClaims count here).
  Game(CardSet cards, std::optional<std::span<const int>> inPlay, PrizeList prizes,
       const RoomRules& rules);

  // Calls `number` and returns the prizes this call gave (often none). Preconditions (bugs
  // otherwise, through failFast): 1 <= number <= 90, not yet called, and the game not over.
  std::vector<Prize> call(int number);
  // Takes back the last call and every prize that depended on it; cards put in play or
  // dropped since stay so. Precondition: callCount() > 0.
  void undo();
  // Puts `cards` in play (indices from 0; those in play already are left as they are) and
  // returns the prizes they win at once. Preconditions: valid indices, the game not over.
  std::vector<Prize> play(std::span<const int> cards);
  // Takes `cards` out of play; they keep what they won. Precondition: valid indices.
  void drop(std::span<const int> cards);
  // Applies `event` as call, undo, play or drop do, with their preconditions, and says what
  // it changed: the one way a played, replayed or shown event reaches a game. Cards named by
  // a play that are in play already, or by a drop that are not, are no part of the change.
  // A CLAIM must hold (judgeClaim gives HOLDS for its card, prize and call; a bug otherwise);
  // a BOGEY, of a card of the file at a call made, changes nothing.
  EventChange apply(const LogEvent& event);
  // How a claim for card `card` (an index of the file; a bug otherwise) and prize `kind`
  // (nothing: the first place for which it holds) counting for call `call` (0 to callCount(),
  // a bug otherwise) fares now, by the game's rules (the class comment). Whether the game is
  // played by claims does not matter here; the game over or not neither.
  ClaimJudgement judgeClaim(int card, std::optional<PrizeKind> kind, int call) const;
  // The answer to a claim counting for call `call` (as judgeClaim; for a phone's claim, the
  // call that claimCountsFor gives): judgeClaim for `call`, and where that does not hold and
  // `call` is before the latest, for the latest. One that still does not hold is a bogey
  // (ClaimJudgement::bogey) when the card meets the rule of the prize named (of no prize of
  // the list, when none is named) neither at the call its page named nor at the latest call:
  // as the numbers called by the page's call are among those called by the latest (a page
  // ahead of an undo named calls taken back since), that is when it does not meet it at the
  // latest call. So a claim too late (the card has it, but its moment closed), a repeat of a prize
  // the card won, and a claim naming no prize from a card that won one are no bogeys; a claim for a
  // card not in play, or for a prize the list lacks, is one when the card does not meet the rule
  // either.
  ClaimJudgement answerClaim(int card, std::optional<PrizeKind> kind, int call) const;
  // claimablePlaces of the game's list and prizes for call `call` (0 to callCount(), a bug
  // otherwise).
  std::vector<ClaimablePlace> claimablePlaces(int call) const;
  const RoomRules& rules() const { return rules_; }

  const CardSet& cards() const { return cards_; }
  int callCount() const { return static_cast<int>(calls_.size()); }
  const std::vector<int>& calls() const { return calls_; }
  bool isCalled(int number) const;
  bool isInPlay(int index) const;
  int inPlayCount() const { return inPlayCount_; }
  bool isOver() const;
  // The list the game is played for, in the order shown.
  const PrizeList& prizeList() const { return prizeList_; }
  // Every prize given so far, in the order they fell.
  const std::vector<Prize>& prizes() const { return prizes_; }
  // Whether place `place` (1 the first) of the list is won. Precondition: a place of it.
  bool isWon(int place) const;
  // How many numbers of row `row` of card `index` have not been called.
  int rowNeeds(int index, int row) const;

 private:
  // What the game went through, replayed when an undo reaches behind a play or a drop.
  struct Step {
    int number = 0;          // a call; 0 for a play or a drop
    bool play = false;       // with number 0: play, else drop
    std::vector<int> cards;  // of a play or a drop
  };

  void restart();
  std::vector<Prize> applyCall(int number);
  std::vector<Prize> applyPlay(std::span<const int> cards);
  void applyDrop(std::span<const int> cards);
  // Gives every open prize that one of `candidates` (cards in play, ascending, each once)
  // now meets.
  std::vector<Prize> givePrizes(const std::vector<int>& candidates);
  void expectCards(std::span<const int> cards, const char* where) const;
  // Whether card `index` won an earlier place of kind `kind` than `place`.
  bool wonEarlierOfKind(int index, PrizeKind kind, int place) const;
  // The calls made when card `index` was last put in play, 0 for a card in play from the start.
  int joinedAt(int index) const;
  // The judgement of a claim of card `card` for place `place` counting for call `call`, with
  // `callOf` holding only the calls up to it.
  ClaimJudgement judgePlace(int card, int place, int call, const CallsOfNumbers& callOf) const;
  // The prize at `place` in prizes_, or nullptr while it is open.
  const Prize* prizeAt(int place) const;
  Prize claim(int card, int place, int call);

  CardSet cards_;
  PrizeList prizeList_;
  RoomRules rules_;
  std::vector<bool> inPlay_;
  std::vector<bool> startInPlay_;
  int inPlayCount_ = 0;
  std::vector<int> calls_;
  CallsOfNumbers callOf_{};  // the call of each number, NOT_CALLED for those not called
  std::vector<bool> won_;    // by place - 1
  std::vector<Prize> prizes_;
  std::vector<Step> steps_;
};

// The game that a log's header starts on `cards`: those of `inPlay` in play (indices from 0,
// each below cards.size(); a bug otherwise), or every card when it holds nothing, playing for
// `prizes`, by `rules`.
Game startGame(CardSet cards, const std::optional<std::vector<int>>& inPlay,
               const PrizeList& prizes = defaultPrizes(), const RoomRules& rules = {});

// Checks a claim afterwards (tombala-call --numbers): the prizes that a list of calls gives on
// cards read one at a time, keeping per kind only the earliest calls that meet it (as many as
// the list holds of the kind) and their cards, so memory does not grow with the number of
// cards. A second implementation of the prizes' rules beside Game, kept on purpose: a Game
// holds every card, which a check over a file of millions need not. It must give the same
// prizes as a Game played for the same list fed the same calls (ClaimCheckTest checks the two
// against each other on random games); a change of the rules changes both.
class ClaimCheck {
 public:
  // Precondition: every number lies in 1..90 and none repeats, and `prizes` is not empty
  // (bugs otherwise, failFast).
  explicit ClaimCheck(std::span<const int> calls, PrizeList prizes = defaultPrizes());

  // Adds the next card of the file, which can win only when `inPlay`. Precondition as
  // CardSet::add.
  void add(const cardfile::Card& card, bool inPlay = true);
  // The prizes the calls give, in the order they fell (those of one call in the order of the
  // list); a prize no card reached is absent.
  std::vector<Prize> prizes() const;

 private:
  // The earliest distinct calls that meet one kind, ascending, with their cards.
  struct Best {
    int call = 0;
    std::vector<int> cards;
  };
  PrizeList prizeList_;
  CallsOfNumbers callOf_{};
  std::array<std::vector<Best>, ALL_PRIZE_KINDS.size()> best_;  // by kind - 1
  std::array<std::size_t, ALL_PRIZE_KINDS.size()> listed_{};    // places of each kind
  int cardCount_ = 0;
};

}  // namespace tombala::call
