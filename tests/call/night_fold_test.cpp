// The night as a fold: decide and apply as tables on hand-made cards, and one night of random
// commands and claims played live, replayed from its log and folded as the web view's history
// does, giving the same night at every step.
#include "night_fold.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <deque>
#include <filesystem>
#include <random>
#include <sstream>

#include "call_test_data.h"
#include "game_log.h"
#include "night_money.h"
#include "session.h"
#include "test_files.h"

namespace tombala::call {
namespace {

using K = PrizeKind;
using Rows = std::vector<std::vector<int>>;

// Cards 1 and 2 complete their top rows with 41 and their bottom rows with 58; card 3 shares
// no number with them.
const Rows CARD_A = {{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}};
// Besides 41 and 58, this card shares 45 and 85 with CARD_A, both in the middle row. Those middle
// rows still differ in 55, 65, 75 against 56, 66, 76, so neither of the shared numbers completes
// both at once.
const Rows CARD_B = {{2, 12, 22, 32, 41}, {45, 56, 66, 76, 85}, {4, 14, 24, 34, 58}};
const Rows CARD_C = {{5, 15, 25, 35, 44}, {47, 57, 67, 77, 87}, {6, 16, 26, 36, 60}};
// The order matters: the first eight numbers leave each top row one short, and 41 comes last so
// that both fill on call 9. Cases that name call 9 or 8 depend on this; moving 41 forward would
// let one card fill its row before the other and end the tie.
const std::vector<int> BOTH_TOPS = {1, 11, 21, 31, 2, 12, 22, 32, 41};

// A card's index in the set is its place in the list, counted from 0, which is the index events
// and prizes use. An empty list gives an empty set, and the cases without a card file start from
// that.
CardSet cardsOf(const std::vector<Rows>& cards) {
  CardSet set;
  for (const Rows& rows : cards) set.add(testing::makeCard(rows));
  return set;
}

// How a night of the table begins: the cards, in play or not, the room's rules, the mode.
struct Start {
  // The defaults are the commonest setting, so a case written {} gets two cards, claims on and
  // numbers typed by hand, and names only what differs from that.
  std::vector<Rows> cards = {CARD_A, CARD_B};
  bool claims = true;
  Mode mode = Mode::MANUAL;
  std::uint64_t seed = 0;
  // Without a list both default cards are in play: the case that asks to play cards 0 and 1 from a
  // plain Start is refused as unchanged. A list of just 0 leaves card 1 out until a play event
  // brings it in.
  std::optional<std::vector<int>> inPlay{};
  PrizeList prizes = defaultPrizes();
  // An amount in kuruş for each card. Left empty, the night is not for money and its `paying`
  // stays empty too, whatever is called.
  std::optional<Kurus> price{};
};

// The night `start` makes after `events` (each but the night's end decided as logged first:
// the table's set-ups are nights that could happen).
Night nightAfter(const Start& start, const std::vector<NightEvent>& events) {
  // Only claims varies here; the other rules keep the defaults of RoomRules. They go into the
  // header because startNight takes everything but the cards from it.
  RoomRules rules;
  rules.claims = start.claims;
  LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", start.mode, start.seed, start.inPlay};
  header.rules = rules;
  header.prizes = start.prizes;
  header.price = start.price;
  Night night = startNight(cardsOf(start.cards), header);
  for (const NightEvent& event : events) {
    // An end is applied without being decided first. The other events must pass decide as logged
    // lines, so a set-up with a number called twice fails by itself instead of giving a puzzling
    // result in the case that uses it.
    if (event.kind() != EventKind::END) {
      // An EXPECT and not an ASSERT, because a failing ASSERT returns without a value and this
      // function must return a Night. The failure prints the event in its log form, and the event
      // is applied all the same.
      EXPECT_FALSE(decide(night, Logged{event}).refused) << formatEvent(event);
    }
    // decide looks at the night before this event and apply then changes it, so each event is
    // judged against the state left by those before it. Applying first would make a call look like
    // a repeat of itself.
    apply(night, event);
  }
  return night;
}

std::vector<NightEvent> calls(const std::vector<int>& numbers) {
  std::vector<NightEvent> events;
  events.reserve(numbers.size());
  for (const int number : numbers) events.push_back(NightEvent::of(LogEvent::call(number)));
  return events;
}

// The left list is taken by value, so `tie + ...` builds a longer night and leaves `tie` as it was
// for the other cases. The right list's events follow the left's, which is the order nightAfter
// applies them in.
std::vector<NightEvent> operator+(std::vector<NightEvent> a, const std::vector<NightEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

NightEvent of(LogEvent event) { return NightEvent::of(std::move(event)); }

// A Decision is built here from its events, its refusal and its claim judgement, in that order.
// This helper and the two below leave the judgement empty, so a case using them also checks that
// none was given.
Decision events(std::vector<NightEvent> list) { return {std::move(list), std::nullopt, {}}; }
Decision refused(Refused refusal) { return {{}, std::move(refusal), {}}; }
Decision refused(Refusal reason) { return refused(Refused{.reason = reason}); }
// For claims that reached the judging. Events and refusal are independent: a claim that holds has
// an event and no refusal, a late one has a refusal and no event, and a phone's bogey has both,
// since it is logged and still refused.
Decision judged(std::vector<NightEvent> list, bool refuse, ClaimJudgement judgement) {
  Decision decision{std::move(list), std::nullopt, std::move(judgement)};
  if (refuse) decision.refused = Refused{.reason = Refusal::NOT_HELD};
  return decision;
}

// `card` is the index from 0, one less than the number in the command: HostClaim{1, ...} is
// expected as holds(0, ...). `call` is the call the claim was made for, `metAt` the call at which
// the card first had the prize.
ClaimJudgement holds(int card, K kind, int place, int call, int metAt) {
  return {.verdict = ClaimVerdict::HOLDS,
          .card = card,
          .kind = kind,
          .place = place,
          .call = call,
          .metAt = metAt};
}

// Shared by the tables as the opening that follows game 1 of a night with typed numbers. Its seed
// is 0 even where the NextGame command carries 5, because such a night has no drawn order and the
// offered seed goes unused.
const GameOpening GAME_2{2, Mode::MANUAL, 0, defaultPrizes()};
// Card 1 alone, played to its Tombala (no claims): the game is over.
const Start ONE_CARD{{CARD_A}, false};
// Row by row, so the card's rows fill at calls 5, 10 and 15. The last number, 58, completes the
// card; one number fewer would leave the game running and the cases about a finished game would
// fail.
const std::vector<NightEvent> CARD_A_WHOLE =
    calls({1, 11, 21, 31, 41, 45, 55, 65, 75, 85, 3, 13, 23, 33, 58});

TEST(DecideTest, EveryCommandGivesItsEventsOrItsRefusal) {
  // Both top rows fill with 41 (call 9); card 1 claims its first çinko, then call 10 is 90.
  const std::vector<NightEvent> tie = calls(BOTH_TOPS);
  // Card 1 takes the place for call 9 while card 2, which filled its row on the same call, has not
  // claimed yet. This is the state in which a second card can still join the tie.
  const std::vector<NightEvent> claimed =
      tie + std::vector{of(LogEvent::claim(0, K::FIRST_CINKO, 9))};
  // 90 is on neither card, so call 10 changes no row. It only moves the game one call on, which
  // separates a claim naming call 9 (still within the grace) from one naming call 10 (too late).
  const std::vector<NightEvent> after = claimed + calls({90});
  // Game 1 was not over, so the opening has to be marked as abandoning it; nightAfter would report
  // a refusal otherwise. Game 2 starts with no calls, though the night has ten behind it.
  const std::vector<NightEvent> game2 = after + std::vector{NightEvent::opened(GAME_2, true)};
  // Each row builds a fresh night from `start` and `before`, gives it one command and compares the
  // whole decision. Rows share no state, so they can be added, removed or reordered freely.
  const struct {
    const char* name;
    // The mode decides the seed of a next game. From seed 7, a seeded night expects 8 and passes
    // over the 5 in the command, while a random night takes the 991 it is given.
    Start start;
    // Events that must already be acceptable in this order. The long list in the seeded case is
    // the order of seed 1 itself; any other number in it would be refused as out of order during
    // the set-up.
    std::vector<NightEvent> before;
    // Commands number cards from 1 in claims, but from 0 in ChangePlay and NameCards. A phone's
    // claim also carries the game its page shows and the call it names: PhoneClaim{2,
    // K::FIRST_CINKO, 1, 9} is card 2, game 1, call 9. A card number too large for an int is
    // reported as INT_MAX, not cut down to a number that might exist.
    NightCommand command;
    // The same fact has its own refusal by source: 7 typed again is CALLED_ALREADY, 7 logged again
    // is CALLED_TWICE. Lists differ too: asking cards 0 and 1 to play when 0 already does gives an
    // event with 1 alone, while a naming that changes one card of two keeps both in its event.
    Decision expected;
  } cases[] = {
      {"a number typed", {}, {}, CallNumber{7}, events(calls({7}))},
      {"a number called already",
       {},
       calls({7}),
       CallNumber{7},
       refused(Refused{.reason = Refusal::CALLED_ALREADY, .number = 7})},
      // Seed 1 calls 65, 2, 57, 43, 20, 19 first.
      {"Enter: the order's first",
       {.mode = Mode::SEED, .seed = 1},
       {},
       CallNext{},
       events(calls({65}))},
      {"Enter: the order's next",
       {.mode = Mode::SEED, .seed = 1},
       calls({65}),
       CallNext{},
       events(calls({2}))},
      // Card 1's fifth number comes with seed 1's call 19 (11): early five, and the game over.
      {"Enter once the game is over",
       {.cards = {CARD_A},
        .claims = false,
        .mode = Mode::SEED,
        .seed = 1,
        .prizes = {K::EARLY_FIVE}},
       calls({65, 2, 57, 43, 20, 19, 76, 24, 16, 68, 72, 40, 41, 10, 5, 90, 31, 58, 11}),
       CallNext{},
       refused(Refusal::OVER_NEXT)},
      {"a number once the game is over", ONE_CARD, CARD_A_WHOLE, CallNumber{90},
       refused(Refusal::GAME_OVER)},
      {"undo once the game is over", ONE_CARD, CARD_A_WHOLE, UndoCall{},
       events({of(LogEvent::undo())})},
      {"undo before any call of the night", {}, {}, UndoCall{}, refused(Refusal::NOTHING_TO_UNDO)},
      {"undo before any call of game 2",
       {},
       game2,
       UndoCall{},
       refused(Refused{.reason = Refusal::UNDO_STOPS, .game = 2})},
      {"play: only the card out of play joins",
       {.inPlay = std::vector{0}},
       {},
       ChangePlay{true, std::vector{0, 1}},
       events({of(LogEvent::play({1}))})},
      {"play of cards in play",
       {},
       {},
       ChangePlay{true, std::vector{0, 1}},
       refused(Refused{.reason = Refusal::UNCHANGED, .cards = {0, 1}, .play = true})},
      {"drop", {}, {}, ChangePlay{false, std::vector{1}}, events({of(LogEvent::drop({1}))})},
      {"drop of a card out of play",
       {.inPlay = std::vector{0}},
       {},
       ChangePlay{false, std::vector{1}},
       refused(Refused{.reason = Refusal::UNCHANGED, .cards = {1}})},
      {"a list that did not read",
       {},
       {},
       ChangePlay{true, std::nullopt},
       refused(Refusal::LIST_UNREAD)},
      {"play without a card file",
       {.cards = {}},
       {},
       ChangePlay{true, std::nullopt},
       refused(Refusal::NO_CARDS)},
      {"play once the game is over", ONE_CARD, CARD_A_WHOLE, ChangePlay{false, std::vector{0}},
       refused(Refusal::GAME_OVER)},
      {"the host's claim",
       {},
       tie,
       HostClaim{1, K::FIRST_CINKO},
       judged({of(LogEvent::claim(0, K::FIRST_CINKO, 9))}, false,
              holds(0, K::FIRST_CINKO, 1, 9, 9))},
      {"the tie: card 2 joins on the same call",
       {},
       claimed,
       PhoneClaim{2, K::FIRST_CINKO, 1, 9},
       judged({of(LogEvent::claim(1, K::FIRST_CINKO, 9))}, false,
              holds(1, K::FIRST_CINKO, 1, 9, 9))},
      {"the grace: card 2 names call 9 after call 10",
       {},
       after,
       PhoneClaim{2, std::nullopt, 1, 9},
       judged({of(LogEvent::claim(1, K::FIRST_CINKO, 9))}, false,
              holds(1, K::FIRST_CINKO, 1, 9, 9))},
      {"late: card 2 had it at call 9, the moment closed",
       {},
       after,
       PhoneClaim{2, K::FIRST_CINKO, 1, 10},
       judged({}, true,
              {.verdict = ClaimVerdict::TOO_LATE,
               .card = 1,
               .kind = K::FIRST_CINKO,
               .place = 1,
               .call = 10,
               .metAt = 9})},
      {"a repeat of the prize won",
       {},
       after,
       PhoneClaim{1, K::FIRST_CINKO, 1, 10},
       judged({}, true,
              {.verdict = ClaimVerdict::WON_ALREADY,
               .card = 0,
               .kind = K::FIRST_CINKO,
               .place = 1,
               .call = 10,
               .winners = {0}})},
      {"a phone's bogey",
       {},
       after,
       PhoneClaim{1, K::SECOND_CINKO, 1, 10},
       judged({of(LogEvent::bogey(0, K::SECOND_CINKO, 10))}, true,
              {.verdict = ClaimVerdict::NOT_MET,
               .card = 0,
               .kind = K::SECOND_CINKO,
               .place = 2,
               .call = 10,
               .row = 1,
               .missing = {45, 55, 65, 75, 85},
               .needs = 5,
               .bogey = true})},
      {"the host's claim of what the card lacks is no bogey",
       {},
       after,
       HostClaim{1, K::SECOND_CINKO},
       judged({}, true,
              {.verdict = ClaimVerdict::NOT_MET,
               .card = 0,
               .kind = K::SECOND_CINKO,
               .place = 2,
               .call = 10,
               .row = 1,
               .missing = {45, 55, 65, 75, 85},
               .needs = 5,
               .bogey = true})},
      {"a claim from a page of game 1 in game 2",
       {},
       game2,
       PhoneClaim{1, K::FIRST_CINKO, 1, 0},
       refused(Refused{.reason = Refusal::ANOTHER_GAME, .game = 1, .current = 2})},
      {"a card the file lacks",
       {},
       tie,
       PhoneClaim{3, std::nullopt, 1, 9},
       refused(Refused{.reason = Refusal::NO_SUCH_CARD, .card = 3, .count = 2})},
      {"a card far beyond int",
       {},
       tie,
       PhoneClaim{1LL << 40, std::nullopt, 0, 9},
       refused(Refused{.reason = Refusal::NO_SUCH_CARD, .card = INT_MAX, .count = 2})},
      {"the host's claim of card 0",
       {},
       tie,
       HostClaim{0, std::nullopt},
       refused(Refused{.reason = Refusal::NO_SUCH_CARD, .card = 0, .count = 2})},
      {"the host's claim without a card file",
       {.cards = {}},
       {},
       HostClaim{1, std::nullopt},
       refused(Refusal::NO_CARD_TO_CLAIM)},
      {"a claim in a game without claims",
       {.claims = false},
       tie,
       PhoneClaim{1, std::nullopt, 1, 9},
       refused(Refusal::CLAIMS_OFF)},
      {"next in a game not over",
       {},
       tie,
       NextGame{defaultPrizes(), 0, false},
       refused(Refused{.reason = Refusal::ABANDON_ASK, .game = 1})},
      {"next asked again abandons it",
       {},
       tie,
       NextGame{{K::TOMBALA}, 0, true},
       events({NightEvent::opened({2, Mode::MANUAL, 0, {K::TOMBALA}}, true)})},
      {"next after the game is over", ONE_CARD, CARD_A_WHOLE, NextGame{defaultPrizes(), 5, false},
       events({NightEvent::opened(GAME_2, false)})},
      {"next in a seeded night: the next seed",
       {.mode = Mode::SEED, .seed = 7},
       {},
       NextGame{defaultPrizes(), 5, true},
       events({NightEvent::opened({2, Mode::SEED, 8, defaultPrizes()}, true)})},
      {"next in a random night: the seed drawn",
       {.mode = Mode::RANDOM, .seed = 7},
       {},
       NextGame{defaultPrizes(), 991, true},
       events({NightEvent::opened({2, Mode::RANDOM, 991, defaultPrizes()}, true)})},
      {"quit", {}, {}, EndNight{}, events({NightEvent::end()})},
      {"anything after the night's end",
       {},
       {NightEvent::end()},
       CallNumber{7},
       refused(Refusal::NIGHT_ENDED)},
      // A log's lines, as the replay decides them.
      {"a logged call out of the order",
       {.mode = Mode::SEED, .seed = 1},
       {},
       Logged{of(LogEvent::call(2))},
       refused(Refused{.reason = Refusal::OUT_OF_ORDER, .number = 2, .call = 1, .expected = 65})},
      {"a logged call twice",
       {},
       calls({7}),
       Logged{of(LogEvent::call(7))},
       refused(Refused{.reason = Refusal::CALLED_TWICE, .number = 7})},
      {"a logged undo without a call",
       {},
       {},
       Logged{of(LogEvent::undo())},
       refused(Refusal::UNDO_WITHOUT_CALL)},
      {"a logged play after the game is over", ONE_CARD, CARD_A_WHOLE,
       Logged{of(LogEvent::play({0}))}, refused(Refusal::AFTER_OVER)},
      {"a logged claim without claims",
       {.claims = false},
       tie,
       Logged{of(LogEvent::claim(0, K::FIRST_CINKO, 9))},
       refused(Refusal::CLAIM_WITHOUT_CLAIMS)},
      {"a logged claim for a call not made",
       {},
       tie,
       Logged{of(LogEvent::claim(0, K::FIRST_CINKO, 10))},
       refused(Refused{.reason = Refusal::CLAIM_NOT_MADE, .call = 10})},
      {"a logged claim that does not hold",
       {},
       tie,
       Logged{of(LogEvent::claim(0, K::FIRST_CINKO, 8))},
       refused(Refused{.reason = Refusal::CLAIM_DOES_NOT_HOLD, .card = 1, .call = 8})},
      {"a logged bogey of the rule before, of a card that has it",
       {},
       tie,
       Logged{of(LogEvent::bogey(1, K::FIRST_CINKO, 9))},
       events({of(LogEvent::bogey(1, K::FIRST_CINKO, 9))})},
      {"a logged opening before the game is over",
       {},
       tie,
       Logged{NightEvent::opened(GAME_2, false)},
       refused(Refused{.reason = Refusal::BEGINS_BEFORE_OVER, .game = 2, .current = 1})},
      {"a logged opening of game 3 after game 1", ONE_CARD, CARD_A_WHOLE,
       Logged{NightEvent::opened({3, Mode::MANUAL, 0, defaultPrizes()}, false)},
       refused(Refused{.reason = Refusal::CANNOT_FOLLOW, .game = 3, .current = 1})},
      {"a logged seeded opening with a seed not the next",
       {.mode = Mode::SEED, .seed = 7},
       {},
       Logged{NightEvent::opened({2, Mode::SEED, 9, defaultPrizes()}, true)},
       refused(Refused{.reason = Refusal::CANNOT_FOLLOW, .game = 2, .current = 1})},
      {"a logged abandon of a game over", ONE_CARD, CARD_A_WHOLE, LoggedAbandon{},
       refused(Refusal::ABANDONED_OVER)},
      {"a logged abandon", {}, tie, LoggedAbandon{}, {}},
      {"a naming",
       {},
       {},
       NameCards{std::vector{0, 1}, "Ay\u015fe"},
       events({of(LogEvent::naming({0, 1}, "Ay\u015fe"))})},
      {"a naming once the game is over", ONE_CARD, CARD_A_WHOLE, NameCards{std::vector{0}, "Ali"},
       events({of(LogEvent::naming({0}, "Ali"))})},
      {"a naming that changes one card of two",
       {},
       {of(LogEvent::naming({0}, "Ali"))},
       NameCards{std::vector{0, 1}, "Ali"},
       events({of(LogEvent::naming({0, 1}, "Ali"))})},
      {"another spelling of the same name is a change",
       {},
       {of(LogEvent::naming({0}, "Ali"))},
       NameCards{std::vector{0}, "AL\u0130"},
       events({of(LogEvent::naming({0}, "AL\u0130"))})},
      {"a naming that changes nothing",
       {},
       {of(LogEvent::naming({0, 1}, "Ali"))},
       NameCards{std::vector{0, 1}, "Ali"},
       refused(Refused{.reason = Refusal::NAMED_ALREADY, .cards = {0, 1}, .name = "Ali"})},
      {"a name taken away",
       {},
       {of(LogEvent::naming({1}, "Ali"))},
       NameCards{std::vector{1}, ""},
       events({of(LogEvent::naming({1}, ""))})},
      {"no name to take away",
       {},
       {},
       NameCards{std::vector{1}, ""},
       refused(Refused{.reason = Refusal::NAMED_ALREADY, .cards = {1}})},
      {"a naming whose list did not read",
       {},
       {},
       NameCards{std::nullopt, "Ali"},
       refused(Refusal::NAME_UNREAD)},
      {"a naming without a card file",
       {.cards = {}},
       {},
       NameCards{std::nullopt, "Ali"},
       refused(Refusal::NO_CARDS_TO_NAME)},
      {"a logged naming that changes nothing",
       {},
       {of(LogEvent::naming({0}, "Ali"))},
       Logged{of(LogEvent::naming({0}, "Ali"))},
       refused(Refused{.reason = Refusal::NAMED_ALREADY, .cards = {0}, .name = "Ali"})},
      {"a logged naming after the game is over", ONE_CARD, CARD_A_WHOLE,
       Logged{of(LogEvent::naming({0}, "Ali"))}, events({of(LogEvent::naming({0}, "Ali"))})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Const, since deciding must not change the night: a command may be refused, and an accepted
    // one takes effect only when its events are applied.
    const Night night = nightAfter(c.start, c.before);
    // Compares events, refusal and judgement together, so an extra event beside a correct refusal
    // fails as well.
    EXPECT_EQ(decide(night, c.command), c.expected);
  }
}

TEST(ApplyTest, EachEventChangesTheNightAndSaysWhat) {
  // Without claims the prizes are given by the call itself, so a CALL event is expected with
  // winners in `given`. With claims on, the same call gives nothing and the CLAIM event carries
  // the winner.
  const Start noClaims{.claims = false};
  const Start claims{};
  // One prize with two winners, not two prizes: both cards filled their top row on call 9, so they
  // share place 1. The undo case expects this same value back in `takenBack`.
  const Prize tieFirst{K::FIRST_CINKO, 9, {0, 1}, 1};
  const struct {
    const char* name;
    Start start;
    std::vector<NightEvent> before;
    NightEvent event;
    // What the event did, which can be less than it says: naming cards 0 and 1 when 0 already has
    // that name reports card 1 alone. An undo reports the call it removed, here call 9 with 41,
    // not the call the game is at afterwards. A play can give a prize: card 1 joins after its
    // whole top row was called and wins at call 5.
    EventChange expected;
  } cases[] = {
      {"the tie: one call gives the place to both cards",
       noClaims,
       calls({1, 11, 21, 31, 2, 12, 22, 32}),
       of(LogEvent::call(41)),
       {.kind = EventKind::CALL, .call = 9, .number = 41, .given = {tieFirst}}},
      {"an undo takes the tie back",
       noClaims,
       calls(BOTH_TOPS),
       of(LogEvent::undo()),
       {.kind = EventKind::UNDO, .call = 9, .number = 41, .takenBack = {tieFirst}}},
      {"a claim that holds",
       claims,
       calls(BOTH_TOPS),
       of(LogEvent::claim(1, K::FIRST_CINKO, 9)),
       {.kind = EventKind::CLAIM, .call = 9, .given = {{K::FIRST_CINKO, 9, {1}, 1}}, .cards = {1}}},
      {"a bogey",
       claims,
       calls({1}),
       of(LogEvent::bogey(0, std::nullopt, 1)),
       {.kind = EventKind::BOGEY, .call = 1, .cards = {0}}},
      {"a late card wins at once",
       {.cards = {CARD_A, CARD_B}, .claims = false, .inPlay = std::vector{0}},
       calls({2, 12, 22, 32, 41}),
       of(LogEvent::play({1})),
       {.kind = EventKind::PLAY, .given = {{K::FIRST_CINKO, 5, {1}, 1}}, .cards = {1}}},
      {"a drop", noClaims, {}, of(LogEvent::drop({0})), {.kind = EventKind::DROP, .cards = {0}}},
      {"an opening that abandons game 1",
       claims,
       calls({7}),
       NightEvent::opened(GAME_2, true),
       {.kind = EventKind::OPENING, .opening = GAME_2, .abandoned = true}},
      {"the night's end", claims, {}, NightEvent::end(), {.kind = EventKind::END}},
      {"a naming",
       claims,
       {},
       of(LogEvent::naming({0, 1}, "Ay\u015fe")),
       {.kind = EventKind::NAME, .cards = {0, 1}}},
      {"a naming changes only the cards of another name",
       claims,
       {of(LogEvent::naming({0}, "Ay\u015fe"))},
       of(LogEvent::naming({0, 1}, "Ay\u015fe")),
       {.kind = EventKind::NAME, .cards = {1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Not const, and built anew for each row, because apply changes the night it is given.
    Night night = nightAfter(c.start, c.before);
    EXPECT_EQ(apply(night, c.event), c.expected);
  }
  // What the opening and the bogey left in the night.
  Night night = nightAfter(
      {.cards = {CARD_A, CARD_B, CARD_C}},
      {of(LogEvent::drop({1})), of(LogEvent::call(1)), of(LogEvent::bogey(2, K::TOMBALA, 1))});
  // Gives game 1 a second call, so that the list of calls kept for it shows their order and not
  // just a single number.
  apply(night, of(LogEvent::call(41)));
  apply(night, NightEvent::opened(GAME_2, true));
  // The opening expected for game 1. No event made it: startNight takes it from the header, with
  // number 1.
  const GameOpening first{1, Mode::MANUAL, 0, defaultPrizes()};
  // The closed game keeps its opening, its prizes (none), the mark that it was abandoned and its
  // calls. The payers are left out of the expected value and so are empty, as the night has no
  // price.
  EXPECT_EQ(night.earlier, (std::vector<GameBefore>{{first, {}, true, {1, 41}}}));
  // A bogey belongs to the night: card index 2 is still listed after the opening, though the game
  // it was made in is closed.
  EXPECT_EQ(night.bogeys, std::vector{2});
  EXPECT_EQ(night.opening, GAME_2);
  EXPECT_EQ(night.game.callCount(), 0);
  // Three cards less the one dropped in game 1. The opening clears the calls but not who is in
  // play, so a dropped card stays out until a play event brings it back.
  EXPECT_EQ(night.game.inPlayCount(), 2);
  EXPECT_FALSE(night.game.isInPlay(1));
  EXPECT_FALSE(night.ended);
}

// A name stays through undo and the next game's opening; one taken away is gone.
TEST(ApplyTest, NamesAreTheNightsNotTheGames) {
  Night night = nightAfter({.claims = false}, calls({1}));
  EXPECT_EQ(night.nameOf(0), "");
  apply(night, of(LogEvent::naming({0, 1}, "Ay\u015fe")));
  // Takes back call 1, although the naming came after it: an undo removes the latest call, not the
  // latest event.
  apply(night, of(LogEvent::undo()));
  apply(night, of(LogEvent::call(5)));
  apply(night, NightEvent::opened(GAME_2, true));
  EXPECT_EQ(night.names, (std::vector<std::string>{"Ay\u015fe", "Ay\u015fe"}));
  // An empty name removes the name of the listed card only; card 0 keeps its own.
  apply(night, of(LogEvent::naming({1}, "")));
  EXPECT_EQ(night.nameOf(0), "Ay\u015fe");
  EXPECT_EQ(night.nameOf(1), "");
  EXPECT_EQ(night.nameOf(7), "");  // beyond the table: no name
}

// In a night for a price, the cards in play at a game's first call pay it: a card put in play
// later does not, an undo of the first call takes the payers back, the next game keeps them.
TEST(ApplyTest, TheCardsInPlayAtTheFirstCallPayTheGame) {
  // Card 1 starts out of play so that it can join after the first call, which is the moment that
  // separates payers from the rest.
  const Start start{.cards = {CARD_A, CARD_B, CARD_C},
                    .claims = false,
                    .inPlay = std::vector{0, 2},
                    .price = 250};
  Night night = nightAfter(start, {});
  // Empty and not an empty list: before the first call it is not settled who pays.
  EXPECT_EQ(night.paying, std::nullopt);
  apply(night, of(LogEvent::call(7)));
  EXPECT_EQ(night.paying, std::vector({0, 2}));
  // Card 1 plays from here on but is not charged for this game, as call 1 has already fixed the
  // payers.
  apply(night, of(LogEvent::play({1})));
  apply(night, of(LogEvent::call(8)));
  EXPECT_EQ(night.paying, std::vector({0, 2}));
  // The first undo removes 8 and leaves the payers alone; the second removes 7, the only call
  // left, and with it the payers. Checking after one undo would not show the difference.
  apply(night, of(LogEvent::undo()));
  apply(night, of(LogEvent::undo()));
  EXPECT_EQ(night.paying, std::nullopt);
  // Call 1 again, with all three cards in play by now, so the payers are worked out afresh and
  // card 1 is among them.
  apply(night, of(LogEvent::call(9)));
  EXPECT_EQ(night.paying, std::vector({0, 1, 2}));
  apply(night, NightEvent::opened(GAME_2, true));
  // The payers move into the closed game's record and the new game starts without any, until its
  // own first call.
  EXPECT_EQ(night.earlier.front().paying, std::vector({0, 1, 2}));
  EXPECT_EQ(night.paying, std::nullopt);
  // Without a price nobody pays.
  Night free = nightAfter({.claims = false}, calls({7}));
  EXPECT_EQ(free.paying, std::nullopt);
}

// The night as every path must see it: each game's opening, calls, prizes with their
// winners, cards in play and whether it was abandoned, the night's bogeys and its names.
std::string shot(const std::vector<GameBefore>& earlier, const GameOpening& opening,
                 const Game& game, const std::vector<int>& bogeys,
                 const std::vector<std::string>& names,
                 const std::optional<std::vector<int>>& paying) {
  // Text instead of a comparison member by member, because the live night and the loaded log are
  // different types. Both are brought to this one form, and a mismatch prints two readable nights.
  std::ostringstream out;
  auto prizes = [&](const std::vector<Prize>& list) {
    for (const Prize& prize : list) {
      // For a tie of cards 0 and 1 at call 9 for place 1, the part after the prize's id reads
      // @9#1[0,1,]. The order of prizes and winners is kept, so two paths that agree on the
      // winners but list them differently still count as different.
      out << " " << prizeId(prize.kind) << "@" << prize.call << "#" << prize.place << "[";
      for (const int card : prize.cards) out << card << ",";
      out << "]";
    }
  };
  // Closed games first, in the order they were played. Their cards in play are not printed, since
  // GameBefore is not read for them here; only the current game shows that.
  for (const GameBefore& before : earlier) {
    out << "game " << before.opening.number << " seed " << before.opening.seed << " "
        << formatPrizeList(before.opening.prizes) << (before.abandoned ? " abandoned" : "")
        << " calls";
    for (const int number : before.calls) out << " " << number;
    out << "; prizes";
    prizes(before.prizes);
    out << "; paying";
    for (const int card : before.paying) out << " " << card;
    out << "\n";
  }
  out << "game " << opening.number << " seed " << opening.seed << " "
      << formatPrizeList(opening.prizes) << " calls";
  for (const int number : game.calls()) out << " " << number;
  out << "; prizes";
  prizes(game.prizes());
  out << "; in play";
  // Walks all cards by index, so the output is in index order however the cards came into play.
  for (int index = 0; index < game.cards().size(); ++index) {
    if (game.isInPlay(index)) out << " " << index;
  }
  out << "\nbogeys";
  for (const int card : bogeys) out << " " << card;
  out << "\npaying";
  // An empty optional and an empty list print alike, so this text does not tell "not settled yet"
  // from "nobody pays". The ApplyTest on paying checks that difference.
  if (paying) {
    for (const int card : *paying) out << " " << card;
  }
  out << "\nnames";
  // Only cards with a name are printed, with their index. A list of empty names and a shorter or
  // empty list therefore give the same text.
  for (std::size_t card = 0; card < names.size(); ++card) {
    if (!names[card].empty()) out << " " << card << "=" << names[card];
  }
  return out.str();
}

std::string shot(const Night& night) {
  return shot(night.earlier, night.opening, night.game, night.bogeys, night.names, night.paying);
}

// Brings a loaded log to the form of a live night. Most parts are copied over, but the bogeys have
// to be collected from the events of each game.
std::string shot(const LoadedGame& loaded) {
  std::vector<GameBefore> earlier;
  std::vector<int> bogeys;
  auto addBogeys = [&](const std::vector<LogEvent>& events) {
    for (const LogEvent& event : events) {
      // A bogey event is about one card, so the first of its cards is the one to list. A card with
      // several bogeys appears once for each.
      if (event.kind == EventKind::BOGEY) bogeys.push_back(event.cards.front());
    }
  };
  for (const PlayedGame& played : loaded.earlier) {
    // The members go in by position, in the order of GameBefore: opening, prizes, abandoned,
    // calls, paying.
    earlier.push_back(
        {played.opening, played.prizes, played.abandoned, played.calls, played.paying});
    addBogeys(played.events);
  }
  // After the earlier games' events, so the bogeys come out in the order they were made, as the
  // live night keeps them.
  addBogeys(loaded.events);
  return shot(earlier, loaded.opening, loaded.game, bogeys, loaded.names, loaded.paying);
}

// The session is given a view but the test reads the night itself, so every notice is ignored and
// no failure is ever reported.
class NullView : public GameView {
 public:
  void opened(const Game& /*game*/, const SessionInfo& /*info*/) override {}
  void called(const Game& /*game*/, std::span<const Prize> /*prizes*/) override {}
  void undone(const Game& /*game*/, int /*call*/, int /*number*/,
              std::span<const Prize> /*takenBack*/, std::span<const Prize> /*given*/) override {}
  void played(const Game& /*game*/, const std::vector<int>& /*cards*/,
              std::span<const Prize> /*prizes*/) override {}
  void claimed(const Game& /*game*/, std::span<const Prize> /*prizes*/) override {}
  void dropped(const Game& /*game*/, const std::vector<int>& /*cards*/) override {}
  void nextGame(const Game& /*game*/, const GameOpening& /*opening*/, bool /*abandoned*/) override {
  }
  void scoresShown(std::span<const CardScore> /*scores*/, int /*games*/,
                   bool /*playing*/) override {}
  void cardShown(const Game& /*game*/, int /*index*/) override {}
  void boardShown(const Game& /*game*/) override {}
  void helpShown(const Game& /*game*/) override {}
  void told(std::string_view /*message*/) override {}
  void waiting(const Game& /*game*/) override {}
  void closed(const Game& /*game*/, Ending /*ending*/) override {}
  std::string failure() const override { return {}; }
};

// Random lines for the host and claims from phones, at one second a step (three now and then,
// past the grace), each step's night kept with the log's length as it stood.
class RandomNight : public LineSource {
 public:
  // The seed settles the whole night: every choice comes from this one generator, so a failing
  // seed can be run again. Adding or removing a draw shifts all the choices after it. The inbox is
  // held by reference and must outlive this object.
  RandomNight(std::uint64_t seed, int cards, std::vector<int> numbers, int steps, ClaimInbox& inbox)
      : random_(seed), cards_(cards), numbers_(std::move(numbers)), steps_(steps), inbox_(inbox) {}
  using LineSource::next;
  // The session asks for input only when it is done with the last one, so the night read at the
  // top is the result of the previous step. The method records that state first and then chooses
  // what happens next.
  InputLine next(const Wait& /*wait*/) override {
    // The night and the log's size must be taken at the same moment: the test later cuts the log
    // at this length and expects exactly this night from it. That works only if the session has
    // written its lines out before it asks again.
    nights.push_back({shot(session->night()), std::filesystem::file_size(log)});
    // Every kuruş paid in went to a winner, to a prize not given or to the host.
    if (const std::optional<NightAccount> account = accountOf(session->night())) {
      // Checked at each step and not just at the end, so the sum must also hold in the middle of a
      // game, after undos and after an abandoned game.
      EXPECT_EQ(account->paidIn, account->won + account->notGiven + account->leftToHost);
      Kurus paid = 0;
      for (const CardAccount& card : account->cards) paid += card.paid;
      EXPECT_EQ(paid, account->paidIn);
      ++accounts;
    }
    // With 200 steps the method runs 201 times: 200 random inputs, then the quit. The state is
    // recorded before this line, so the night just before quitting is among those compared.
    if (step_++ == steps_) return {InputLine::Kind::LINE, "quit"};
    // The clock moves only here. One step in eight jumps three seconds, the others one, so claims
    // naming the call before fall on both sides of the grace.
    now += std::chrono::seconds(pick(8) == 0 ? 3 : 1);
    const Night& night = session->night();
    const Game& game = night.game;
    const int latest = game.callCount();
    // Most claims are of a card that has the prize at the latest call (it holds, joins a tie,
    // comes too late or repeats itself); the others are bogeys, or name no prize.
    std::vector<std::pair<int, PrizeKind>> having;
    for (int index = 0; index < cards_; ++index) {
      for (const PrizeKind kind : game.prizeList()) {
        // Asks the game for its verdict without making a claim, so looking for candidates leaves
        // no bogey and no event behind.
        const ClaimVerdict verdict = game.judgeClaim(index, kind, latest).verdict;
        if (verdict == ClaimVerdict::HOLDS || verdict == ClaimVerdict::TOO_LATE ||
            verdict == ClaimVerdict::WON_ALREADY) {
          having.emplace_back(index, kind);
        }
      }
    }
    auto claimed = [&]() -> std::pair<int, std::optional<PrizeKind>> {
      // Three times in four one of the cards found above is taken, if there is one. The emptiness
      // check must come first, since pick cannot draw from zero choices.
      if (!having.empty() && pick(4) != 0) {
        const auto& [index, kind] =
            having[static_cast<std::size_t>(pick(static_cast<int>(having.size())))];
        return {index + 1, kind};
      }
      const int kind = pick(4);
      // One more than the number of cards is possible: with 8 cards this gives 1 to 9, and 9 is a
      // card the table lacks, which has to be refused. One draw in four names no prize.
      return {1 + pick(cards_ + 1),
              kind == 0 ? std::nullopt : std::optional(static_cast<PrizeKind>(kind))};
    };
    // Drawn at every step, even where the choice below does not use it.
    const std::string card = std::to_string(1 + pick(cards_));
    // next asked in a game not over is most often asked again, which abandons it.
    if (std::exchange(again_, false) && pick(3) != 0) return line("next");
    // Claims come mostly where a card has something to claim.
    const int choice = pick(20);
    // With nothing to claim, three in four of the phone steps type a number instead. Otherwise the
    // start of each game would be filled with bogeys.
    if (having.empty() && choice >= 5 && choice <= 8 && pick(4) != 0) return number();
    switch (choice) {
      case 0:
        return line("undo");
      case 1: {
        // A name given, spelt otherwise, given again (refused: nothing changes) or taken away.
        static constexpr std::array<const char*, 4> NAMES = {" Ay\u015fe", " AY\u015eE", " Mehmet",
                                                             ""};
        // One time in three the card is written as a range of itself, such as 3-3, so that lists
        // are read in that form too. Each name brings its own leading space, and the empty one
        // leaves the bare command that takes the name away.
        return line("name " + card + (pick(3) == 0 ? "-" + card : "") +
                    NAMES[static_cast<std::size_t>(pick(4))]);
      }
      case 2:
        return line((pick(2) == 0 ? "play " : "drop ") + card + (pick(3) == 0 ? "-" + card : ""));
      case 3: {
        const auto [index, kind] = claimed();
        // Typed by the host, so it names no call and no game, unlike the claims that phones push
        // below. Without a prize the line ends after the card's number.
        return line("claim " + std::to_string(index) +
                    (kind ? " " + std::string(prizeId(*kind)) : std::string()));
      }
      case 4:
        // A running game is asked to end only one time in three; otherwise the break leads to a
        // typed number. A finished game always gets its next.
        if (!game.isOver() && pick(3) != 0) break;
        // Set only where the game is not over, since there the first next is answered with a
        // question. The following step then repeats it two times in three; when it does not, the
        // question is left unanswered and the night goes on.
        again_ = !game.isOver();
        // One in three brings its own prize list, with amounts and shares only in a night for a
        // price. The repeated next is the plain one, so the list asked for first need not be the
        // one the game opens with.
        return line(pick(3) == 0 ? (priced ? "next first-cinko=3,tombala=40%,tombala=25%"
                                           : "next first-cinko,tombala")
                                 : "next");
      case 5:
      case 6:
      case 7:
      case 8: {
        // One to three phones at once, naming the latest call or the one before (the grace),
        // from the current game's page, an earlier game's or one that does not say.
        const int count = 1 + pick(3);
        // All are pushed before the method returns, so the session finds them waiting together and
        // has to take them in turn.
        for (int at = 0; at < count; ++at) {
          const auto [index, kind] = claimed();
          // Kept at 0 or more: before the first call, the call before would be -1.
          const int shown = std::max(0, latest - pick(2));
          // One claim in six names the game before the current one. In game 3 that is 2, an
          // earlier page; in game 1 it is 0, the value of a page that does not say.
          const int page = pick(6) == 0 ? night.opening.number - 1 : night.opening.number;
          // Stamped with the same clock the session reads, so the grace is measured in the test's
          // own seconds. The reply is dropped, because the test judges a claim by what it leaves
          // in the night and the log.
          inbox_.push({index, kind, shown, now, page}, [](const web::ClaimReply& /*reply*/) {});
        }
        return {InputLine::Kind::WOKEN, {}};
      }
      default:
        break;
    }
    return number();
  }

  // One state to compare: the night as text and the number of bytes of the log that must give it
  // back.
  struct Step {
    std::string night;
    std::uintmax_t logLength = 0;
  };
  // Public because the test reads it after the run and adds one last step, the state after the
  // quit.
  std::vector<Step> nights;
  int accounts = 0;  // the steps whose account was checked
  // Not owned. The test sets it once the session exists, and it must be set before the run, since
  // `next` uses it at once.
  GameSession* session = nullptr;
  std::filesystem::path log;
  // Starts at the clock's epoch and never goes back. Only differences matter, so no real time
  // passes while the test runs.
  Wait::Clock::time_point now{};

 private:
  static InputLine line(std::string text) { return {InputLine::Kind::LINE, std::move(text)}; }
  // One of the rows' numbers typed (called already at times).
  InputLine number() {
    return line(std::to_string(
        numbers_[static_cast<std::size_t>(pick(static_cast<int>(numbers_.size())))]));
  }
  // Gives 0 to count - 1, each as likely. `count` must be at least 1, as the distribution needs a
  // lower bound no greater than the upper.
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  std::mt19937_64 random_;
  int cards_;
  std::vector<int> numbers_;
  int steps_;
  int step_ = 0;

 public:
  bool priced = false;  // the night is played for a price

 private:
  // True for one step after a next in a running game. The exchange at the top of the choice clears
  // it whether or not the command is repeated.
  bool again_ = false;
  ClaimInbox& inbox_;
};

// Eight cards made of three of six rows each, so that cards share rows and tie; every number
// typed is one of the rows'.
TEST(NightFoldTest, PlayedLiveReplayedFromTheLogAndShownAgainTheNightIsTheSame) {
  // The 30 numbers are all different, so a number belongs to one row. Eight cards of three rows
  // make 24 places for 6 rows, so at least one row is on four or more cards, and filling it can
  // give a tie.
  const Rows pool = {{1, 11, 21, 31, 41}, {2, 12, 22, 32, 42}, {3, 13, 23, 33, 43},
                     {7, 50, 61, 72, 83}, {9, 55, 66, 77, 88}, {6, 16, 26, 36, 46}};
  std::vector<int> numbers;
  for (const std::vector<int>& row : pool) numbers.insert(numbers.end(), row.begin(), row.end());
  // The seed also picks the rules, so the eight nights differ in kind: 4 and 8 have no claims, 3
  // and 7 take late claims, 3 and 6 start with half the cards, and the even ones are for money.
  // Dropping a seed may drop a combination.
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    std::vector<Rows> cards;
    for (int card = 0; card < 8; ++card) {
      std::vector<std::size_t> rows = {0, 1, 2, 3, 4, 5};
      std::shuffle(rows.begin(), rows.end(), random);
      // The first three of a shuffled list, so a card never has the same row twice.
      cards.push_back({pool[rows[0]], pool[rows[1]], pool[rows[2]]});
    }
    RoomRules rules;
    rules.claims = seed % 4 != 0;
    rules.lateClaims = seed % 4 == 3;
    LogHeader header{"1.0.0", "/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt};
    header.rules = rules;
    if (seed % 3 == 0) header.inPlay = std::vector{0, 2, 4, 6};
    // Half the nights for money: 2.50 a card, shares that leave the host some, a fixed amount.
    if (seed % 2 == 0) {
      header.price = 250;
      header.money = {{PrizeMoney::Form::FIXED, 100, 0},
                      {PrizeMoney::Form::SHARE, 0, 3333},
                      {PrizeMoney::Form::SHARE, 0, 5000}};
    }
    testing::ScratchDir folder;
    const std::filesystem::path path = folder / "night.log";
    Result<GameLogWriter> log = GameLogWriter::create(path.string(), header);
    // Stops here if the log could not be created, because the writer is moved out of the result
    // below.
    ASSERT_TRUE(log) << log.error();
    SessionInfo info{path.string(), "/cards.txt", "K7Q2XM", true, false, {}};
    // The rules go to the header, to this info and to startGame. All three must agree, or the
    // replay would judge the log by other rules than the live game did.
    info.rules = rules;
    NullView view;
    // The log and the view were made before the session, and the view is passed as a pointer, so
    // it has to live as long as the session does.
    GameSession session(startGame(cardsOf(cards), header.inPlay, header.prizes, rules), header,
                        std::move(*log), info, {&view});
    ClaimInbox inbox;
    // In a night without claims the session never gets the inbox. RandomNight still pushes to it,
    // and those claims then stay there without touching the night.
    if (rules.claims) session.takeClaims(inbox);
    RandomNight input(seed, 8, numbers, 200, inbox);
    input.priced = header.price.has_value();
    // Input and session need each other: the session reads lines from the input, and the input
    // reads the night from the session. The pointer is therefore filled in afterwards.
    input.session = &session;
    input.log = path;
    // The lambda reads `now` anew each time, so the session sees every step's advance at once.
    // With the real clock all steps would fall within moments and no grace would ever run out.
    session.setClock([&input] { return input.now; });
    ASSERT_EQ(session.run(input), Ending::QUIT) << session.error();
    // An account was seen in each night for a price and in no other; without this check the sums
    // in `next` could go untested unnoticed.
    EXPECT_EQ(input.accounts > 0, input.priced);
    // The state after the quit, with the log at its full length, so the night's end is replayed
    // too. Together with the 201 steps recorded by the input this makes 202 states.
    input.nights.push_back({shot(session.night()), std::filesystem::file_size(path)});

    const std::string text = testing::readFile(path);
    // Gives the cards made above instead of opening the path in the header, which names no real
    // file here.
    const CardLoader loader = [&](const LogHeader& /*header*/) -> Result<CardSet> {
      return cardsOf(cards);
    };
    // Every state is rebuilt from the first byte, not carried on from the step before, so an error
    // shows at the first step it affects.
    for (std::size_t step = 0; step < input.nights.size(); ++step) {
      const RandomNight::Step& live = input.nights[step];
      SCOPED_TRACE("step " + std::to_string(step) + ", the log:\n" +
                   text.substr(0, live.logLength));
      const Result<LoadedGame> loaded =
          loadGameLog(std::string_view(text).substr(0, live.logLength), "night.log", loader);
      ASSERT_TRUE(loaded) << loaded.error();
      // Nothing at the end of the cut log was discarded, which means every step left the log at
      // the end of a complete entry.
      EXPECT_EQ(loaded->dropped, "");
      EXPECT_EQ(shot(*loaded), live.night);
      // The web view's history: the log's events folded on a night of their own.
      Night shown = startNight(cardsOf(cards), loaded->header);
      // A second way to the same night: the first comparison reads what the loader built, this one
      // starts empty from the log's header and applies the events itself. Comparing both with the
      // live text shows which of the two went wrong.
      replayNight(shown, nightEvents(*loaded));
      EXPECT_EQ(shot(shown), live.night);
    }
  }
}

}  // namespace
}  // namespace tombala::call
