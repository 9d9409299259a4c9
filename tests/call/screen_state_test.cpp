// What the room's pages draw at each moment of a night: the places and their winners, the
// places claimable, the banner, the game's end and the scores so far, on hand-made cards.
#include "screen_state.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "call_test_data.h"

namespace tombala::testing {
namespace {

using call::CardScore;
using call::ClaimablePlace;
using call::GameEnd;
using call::LogEvent;
using call::PlaceShown;
using call::Prize;
using call::ScreenState;
using call::TimerState;
using K = PrizeKind;
using E = LogEvent;

// Card 0 holds 1 11 21 31 and card 1 holds 2 12 22 32; both hold 41, so both reach five
// numbers with it, the ninth call below (a tie). Card 2 holds none of the nine.
call::CardSet threeCards() {
  // None of the cards holds 89 or 90, the calls that the moments below add after the ninth, so
  // those calls move the game on without completing anything.
  call::CardSet cards;
  cards.add(makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}));
  cards.add(makeCard({{2, 12, 22, 32, 41}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}));
  cards.add(makeCard({{5, 15, 25, 35, 47}, {49, 50, 60, 70, 80}, {6, 16, 26, 36, 57}}));
  return cards;
}

// Puts the nine calls in front of `more`, so the first event of `more` meets a game in which cards
// 0 and 1 have just reached five numbers together. A further call there is the tenth.
std::vector<LogEvent> withNine(std::vector<LogEvent> more) {
  std::vector<LogEvent> events = {E::call(1),  E::call(11), E::call(21), E::call(31), E::call(2),
                                  E::call(12), E::call(22), E::call(32), E::call(41)};
  events.insert(events.end(), more.begin(), more.end());
  return events;
}

// One row of the table below: the room's rules, the events and the night around them, then what
// the page should show. The rows use designated initialisers, which must follow the order of these
// members, so a new member needs its place in that order. A member left out of a row keeps the
// default given here.
struct Moment {
  const char* name = "";
  bool claims = true;
  bool lateClaims = false;
  PrizeList list{K::EARLY_FIVE, K::TOMBALA};
  std::vector<LogEvent> events{};
  bool abandoned = false;
  bool nightOver = false;
  std::vector<std::vector<Prize>> earlier{};
  // Lists one card index for each bogey, not a count by card: {2, 0, 2} is two bogeys of card 2
  // and one of card 0, and {1} is a single bogey of card 1.
  std::vector<int> bogeys{};
  // Expected: the places' calls and winners, the places claimable, the banner, the end.
  std::vector<PlaceShown> places{};
  // Left unset where no claim can be made at all: a room without claims, an abandoned game, a
  // night that is over. The rows that set it name at least one place.
  std::optional<std::vector<ClaimablePlace>> claimable{};
  std::vector<int> banner{};
  GameEnd end = GameEnd::PLAYING;
  std::vector<CardScore> scores{};
};

// A place not yet won has call 0 and no winners. Places count from 1, while cards count from 0
// here and get their printed number only in the JSON.
const PlaceShown OPEN_FIVE{1, K::EARLY_FIVE, 0, {}};
const PlaceShown OPEN_TOMBALA{2, K::TOMBALA, 0, {}};
const ClaimablePlace FIVE_CLAIMABLE{1, K::EARLY_FIVE, {}};
const ClaimablePlace TOMBALA_CLAIMABLE{2, K::TOMBALA, {}};

TEST(ScreenStateTest, WhatThePagesDrawAtEachMoment) {
  const PrizeList fiveAlone{K::EARLY_FIVE};
  // Each win is a pair of game and prize kind. The game is 1 because the rows using these two
  // scores have no earlier games; with two games in `earlier`, the same win would belong to game
  // 3.
  const CardScore zeroWon{0, {{1, K::EARLY_FIVE}}, 0};
  const CardScore oneWon{1, {{1, K::EARLY_FIVE}}, 0};
  // The last argument of a claim is the call it is made for, which decides where it lands. After
  // the tenth call, 90, a claim for call 9 joins card 0 in the place won at 9, while under late
  // claims a claim for call 10 wins the open place at 10. In the row with bogeys {2, 0, 2}, card 0
  // has a bogey but no win, so it stays out of the scores while the game goes on; card 2 has won
  // before and shows its two.
  const std::vector<Moment> moments = {
      {.name = "the tie's call: every place open",
       .events = withNine({}),
       .places = {OPEN_FIVE, OPEN_TOMBALA},
       .claimable = {{FIVE_CLAIMABLE, TOMBALA_CLAIMABLE}}},
      {.name = "card 0 claims: the place won, still claimable by the others, told",
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9)}),
       .places = {{1, K::EARLY_FIVE, 9, {0}}, OPEN_TOMBALA},
       .claimable = {{{1, K::EARLY_FIVE, {0}}, TOMBALA_CLAIMABLE}},
       .banner = {1},
       .scores = {zeroWon}},
      {.name = "card 1 shares it on the same call",
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9), E::claim(1, K::EARLY_FIVE, 9)}),
       .places = {{1, K::EARLY_FIVE, 9, {0, 1}}, OPEN_TOMBALA},
       .claimable = {{{1, K::EARLY_FIVE, {0, 1}}, TOMBALA_CLAIMABLE}},
       .banner = {1},
       .scores = {zeroWon, oneWon}},
      {.name = "the next call closes the place and ends the banner",
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9), E::call(90)}),
       .places = {{1, K::EARLY_FIVE, 9, {0}}, OPEN_TOMBALA},
       .claimable = {{TOMBALA_CLAIMABLE}},
       .scores = {zeroWon}},
      {.name = "a claim in the grace after it joins the place and is told",
       .events =
           withNine({E::claim(0, K::EARLY_FIVE, 9), E::call(90), E::claim(1, K::EARLY_FIVE, 9)}),
       .places = {{1, K::EARLY_FIVE, 9, {0, 1}}, OPEN_TOMBALA},
       .claimable = {{TOMBALA_CLAIMABLE}},
       .banner = {1},
       .scores = {zeroWon, oneWon}},
      {.name = "and the call after ends its banner",
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9), E::call(90),
                           E::claim(1, K::EARLY_FIVE, 9), E::call(89)}),
       .places = {{1, K::EARLY_FIVE, 9, {0, 1}}, OPEN_TOMBALA},
       .claimable = {{TOMBALA_CLAIMABLE}},
       .scores = {zeroWon, oneWon}},
      {.name = "late claims: a place nobody claimed stays open after its call",
       .lateClaims = true,
       .events = withNine({E::call(90)}),
       .places = {OPEN_FIVE, OPEN_TOMBALA},
       .claimable = {{FIVE_CLAIMABLE, TOMBALA_CLAIMABLE}}},
      {.name = "late claims: the late claim wins it at the latest call, which others may share",
       .lateClaims = true,
       .events = withNine({E::call(90), E::claim(1, K::EARLY_FIVE, 10)}),
       .places = {{1, K::EARLY_FIVE, 10, {1}}, OPEN_TOMBALA},
       .claimable = {{{1, K::EARLY_FIVE, {1}}, TOMBALA_CLAIMABLE}},
       .banner = {1},
       .scores = {oneWon}},
      {.name = "game over with the last place: still shared on its call",
       .list = fiveAlone,
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9)}),
       .places = {{1, K::EARLY_FIVE, 9, {0}}},
       .claimable = {{{1, K::EARLY_FIVE, {0}}}},
       .banner = {1},
       .end = GameEnd::OVER,
       .scores = {zeroWon}},
      {.name = "game over: the tie joined",
       .list = fiveAlone,
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9), E::claim(1, K::EARLY_FIVE, 9)}),
       .places = {{1, K::EARLY_FIVE, 9, {0, 1}}},
       .claimable = {{{1, K::EARLY_FIVE, {0, 1}}}},
       .banner = {1},
       .end = GameEnd::OVER,
       .scores = {zeroWon, oneWon}},
      {.name = "a room without claims: the call gives the tie, nothing claimable",
       .claims = false,
       .events = withNine({}),
       .places = {{1, K::EARLY_FIVE, 9, {0, 1}}, OPEN_TOMBALA},
       .banner = {1},
       .scores = {zeroWon, oneWon}},
      {.name = "an undo takes the prize and its banner back",
       .claims = false,
       .events = withNine({E::undo()}),
       .places = {OPEN_FIVE, OPEN_TOMBALA}},
      {.name = "scores so far: the games before, then this one's, while it goes on only the "
               "cards that won, with their bogeys",
       .events = withNine({E::claim(1, K::EARLY_FIVE, 9)}),
       .earlier = {{Prize{K::TOMBALA, 60, {2}, 1}}, {Prize{K::EARLY_FIVE, 7, {1, 2}, 1}}},
       .bogeys = {2, 0, 2},
       .places = {{1, K::EARLY_FIVE, 9, {1}}, OPEN_TOMBALA},
       .claimable = {{{1, K::EARLY_FIVE, {1}}, TOMBALA_CLAIMABLE}},
       .banner = {1},
       .scores = {{1, {{2, K::EARLY_FIVE}, {3, K::EARLY_FIVE}}, 0},
                  {2, {{1, K::TOMBALA}, {2, K::EARLY_FIVE}}, 2}}},
      {.name = "abandoned: no claim, no banner",
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9)}),
       .abandoned = true,
       .places = {{1, K::EARLY_FIVE, 9, {0}}, OPEN_TOMBALA},
       .end = GameEnd::ABANDONED,
       .scores = {zeroWon}},
      {.name = "the night over, over a game over: the scores with a card of a bogey alone",
       .list = fiveAlone,
       .events = withNine({E::claim(0, K::EARLY_FIVE, 9)}),
       .nightOver = true,
       .bogeys = {1},
       .places = {{1, K::EARLY_FIVE, 9, {0}}},
       .end = GameEnd::NIGHT_OVER,
       .scores = {zeroWon, {1, {}, 1}}},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    call::RoomRules rules;
    rules.claims = m.claims;
    rules.lateClaims = m.lateClaims;
    call::Game game(threeCards(), std::nullopt, m.list, rules);
    std::vector<int> news;
    // The news is carried from event to event, each step starting from the previous result, so the
    // banner depends on the order of events and not only on the game's final state. Calls 1 to 9
    // leave it empty in a room with claims; card 0's claim then makes it {1}, and call 90 empties
    // it again.
    for (const LogEvent& event : m.events) news = call::newsAfter(news, game.apply(event));
    std::vector<call::GameBefore> before;
    for (const std::vector<Prize>& prizes : m.earlier) {
      call::GameOpening opening;
      // Earlier games are numbered from 1 by their position, read before the push, and the current
      // game takes the number after them: two earlier games make this one game 3.
      opening.number = static_cast<int>(before.size()) + 1;
      before.push_back({opening, prizes});
    }
    call::GameOpening opening;
    opening.number = static_cast<int>(m.earlier.size()) + 1;
    opening.prizes = m.list;
    call::Night night(game, opening, before, m.bogeys);
    // Set apart from the game's own end, because a night can be over when its last game is over
    // too. The last row has both, and expects NIGHT_OVER to win over OVER.
    night.ended = m.nightOver;
    call::NightShown shown;
    shown.news = news;
    shown.claims = m.claims;
    shown.abandoned = m.abandoned;
    // A value other than the state's default "off", so the check below shows that the timer is
    // carried through to the state.
    shown.timer = TimerState::PAUSED;
    const ScreenState state = call::screenState(night, shown);
    EXPECT_EQ(state.game, opening.number);
    EXPECT_EQ(state.calls, game.callCount());
    EXPECT_EQ(state.places, m.places);
    EXPECT_EQ(state.claimable, m.claimable);
    EXPECT_EQ(state.banner, m.banner);
    EXPECT_EQ(state.end, m.end);
    EXPECT_EQ(state.scores, m.scores);
    // The scores become final with the night, not with a game: the rows that end in OVER still
    // expect false here.
    EXPECT_EQ(state.scoresFinal, m.nightOver);
    EXPECT_EQ(state.timer, TimerState::PAUSED);
  }
}

// What the night adds beside its games: the names of the cards shown (and of no other card),
// at a game's end the scores' money and their named players' by the night's account, the
// programme's next game, and once the night is over its record, each place with what it gave. Game
// 1 gave card 2 its Tombala; game 2's early five is a tie of cards 0 and 1 on the ninth call.
TEST(ScreenStateTest, NamesMoneyProgrammeAndTheRecord) {
  using call::MoneyLine;
  using call::MoneyState;
  using call::PrizeMoney;
  using call::ProgrammeState;
  using call::RecordGame;
  // Indexed by card. Card 1 has no name, cards 0 and 2 share one, and card 3 has a name but no
  // win, so the expected maps can show that empty names and cards outside the scores are left out.
  const std::vector<std::string> names = {"Ayşe", "", "Ayşe", "Mehmet"};
  call::NightAccount account;
  // The figures agree with each other, so an edit to one needs the others changed too. The tie's
  // 501 splits into 251 and 250; with game 1's 3000 that makes 3501 won. The cards paid 200 + 200
  // + 400 + 400 = 1200, and 1200 - 3501 leaves the host -2301. Ayşe's two cards add up to 3251 won
  // and 600 paid.
  account.games.resize(2);
  account.games[0].winnings = {{1, 2, 3000}};
  account.games[1].winnings = {{1, 0, 251}, {1, 1, 250}};
  account.cards = {{0, 251, 200}, {1, 250, 200}, {2, 3000, 400}, {3, 0, 400}};
  account.players = {{"ayşe", {0, 2}, 3251, 600}, {"", {1}, 250, 200}, {"mehmet", {3}, 0, 400}};
  account.paidIn = 1200;
  account.won = 3501;
  account.leftToHost = -2301;
  // An amount is in hundredths of the currency, so 5000 is fifty, and a share is in hundredths of
  // a percent, so 5000 is half the pot. Each form leaves the other's field at 0.
  const PrizeMoney fifty{PrizeMoney::Form::FIXED, 5000, 0};
  const PrizeMoney half{PrizeMoney::Form::SHARE, 0, 5000};
  const call::ProgrammeAt programme{6, {{K::CORNERS, K::TOMBALA}, {fifty, half}}, false};
  // Card 3 is missing because it has no score. Among the players the nameless one and Mehmet are
  // missing, which leaves only Ayşe with cards 0 and 2. The closing numbers are paid in, won, not
  // given and left to the host.
  const MoneyState money{"₺",
                         Language::TURKISH,
                         {{{0}, "Ayşe", 251, 200}, {{1}, "", 250, 200}, {{2}, "Ayşe", 3000, 400}},
                         {{{0, 2}, "Ayşe", 3251, 600}},
                         1200,
                         3501,
                         0,
                         -2301};
  // While the game goes on: no line of the scores' money, only the sums.
  const MoneyState playing{"₺", Language::TURKISH, {}, {}, 1200, 3501, 0, -2301};
  // Each place carries the whole amount it gave, not a winner's part: 501 for the tie of cards 0
  // and 1, and 0 for the Tombala nobody has won. The last number is how many calls the game had.
  const std::vector<RecordGame> record = {
      {1, {{{1, K::TOMBALA, 60, {2}}, 3000}}, false, 60},
      {2, {{{1, K::EARLY_FIVE, 9, {0, 1}}, 501}, {{2, K::TOMBALA, 0, {}}, 0}}, false, 9}};
  // Card 2 won in game 1 and is called Ayşe, yet its name is expected only once the night is over;
  // until then only card 0 is named, since card 1, the other winner of this game, has no name.
  const struct {
    const char* name;
    bool nightOver;
    bool withNames;
    bool withMoney;
    bool withProgramme;
    std::map<int, std::string> namesShown;
    std::optional<MoneyState> moneyShown;
    std::optional<ProgrammeState> programmeShown;
    std::vector<RecordGame> record;
  } cases[] = {
      {"nothing added: as before", false, false, false, false, {}, {}, {}, {}},
      {"names while the game goes on: only its places' winners, none empty",
       false,
       true,
       false,
       false,
       {{0, "Ayşe"}},
       {},
       {},
       {}},
      {"money while the game goes on: the sums alone",
       false,
       true,
       true,
       false,
       {{0, "Ayşe"}},
       playing,
       {},
       {}},
      {"the programme: its length and the next game",
       false,
       false,
       false,
       true,
       {},
       {},
       ProgrammeState{6, {K::CORNERS, K::TOMBALA}, {fifty, half}, false},
       {}},
      {"the night over: the scores' names and money, the record, each place with what it gave",
       true,
       true,
       true,
       false,
       {{0, "Ayşe"}, {2, "Ayşe"}},
       money,
       {},
       record},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    call::RoomRules rules;
    // Without claims the ninth call itself gives the early five to cards 0 and 1, so the nine
    // calls are all the events this game needs.
    rules.claims = false;
    call::Game game(threeCards(), std::nullopt, {K::EARLY_FIVE, K::TOMBALA}, rules);
    for (const LogEvent& event : withNine({})) game.apply(event);
    call::GameOpening first;
    first.prizes = {K::TOMBALA};
    call::GameOpening second;
    second.number = 2;
    second.prizes = {K::EARLY_FIVE, K::TOMBALA};
    // Parentheses make sixty elements of value 1, to match the 60 calls the record expects of game
    // 1; braces would make a list of two, 60 and 1.
    std::vector<int> sixty(60, 1);
    call::Night night(game, second, {{first, {Prize{K::TOMBALA, 60, {2}, 1}}, false, sixty}});
    night.ended = c.nightOver;
    call::NightShown shown;
    if (c.withNames) shown.names = names;
    // Only a pointer to the account is handed over, so the account has to outlive the call of
    // screenState; it is declared outside the loop.
    if (c.withMoney) shown.money = call::MoneyAt{&account, "₺", Language::TURKISH};
    if (c.withProgramme) shown.programme = programme;
    const ScreenState state = call::screenState(night, shown);
    EXPECT_EQ(state.names, c.namesShown);
    EXPECT_EQ(state.money, c.moneyShown);
    EXPECT_EQ(state.programme, c.programmeShown);
    EXPECT_EQ(state.record, c.record);
  }
}

// The JSON's additions: names by card as printed, every amount as the room reads it, a share
// of the pot as a percentage, the record's places with their amounts.
TEST(ScreenStateTest, ItsJsonWithNamesMoneyProgrammeAndRecord) {
  // Card 16 is written as 17 wherever it appears, as a winner, in the scores, as a key of the
  // names and in the money, while places and games keep their numbers.
  ScreenState state;
  state.places = {{1, K::TOMBALA, 40, {16}}};
  state.scores = {{16, {{1, K::TOMBALA}}, 0}};
  state.names = {{16, "Ayşe <b>"}};
  state.namings = 2;
  // The balance is not stored but worked out for the JSON: 5000 won less 250 paid is 4750, written
  // ₺47.50. A negative amount has its sign before the currency, so -4000 becomes -₺40.00.
  state.money = call::MoneyState{
      "₺", Language::ENGLISH, {{{16}, "Ayşe <b>", 5000, 250}}, {}, 1000, 5000, 0, -4000};
  // Kinds and amounts are two lists matched by position. The share 1250 is written 12.5%, the
  // fixed 250 is ₺2.50, and the third prize, with no money set, gets an empty amount.
  state.programme = call::ProgrammeState{
      3,
      {K::CORNERS, K::TOMBALA, K::EARLY_FIVE},
      {{call::PrizeMoney::Form::SHARE, 0, 1250}, {call::PrizeMoney::Form::FIXED, 250, 0}, {}},
      true};
  state.record = {{1, {{{1, K::TOMBALA, 40, {16}}, 5000}}, false, 40}};
  EXPECT_EQ(call::screenJson(state),
            R"({"game":1,"calls":0,"places":[{"place":1,"kind":"tombala","call":40,)"
            R"("winners":[17]}],"newest":0,"banner":[],"end":"playing","scores":[{"card":17,)"
            R"("wins":[{"game":1,"kind":"tombala"}],"bogeys":0}],"final":false,"timer":"off",)"
            R"("names":{"17":"Ayşe <b>"},"namings":2,"money":{"cards":[{"cards":[17],)"
            R"("won":"₺50.00","paid":"₺2.50","balance":"₺47.50"}],"players":[],)"
            R"("paidIn":"₺10.00","won":"₺50.00","notGiven":"₺0.00","leftToHost":"-₺40.00"},)"
            R"("programme":{"games":3,"next":[{"kind":"corners","amount":"12.5%"},)"
            R"({"kind":"tombala","amount":"₺2.50"},{"kind":"early-five","amount":""}],)"
            R"("repeats":true},"record":[{"game":1,"abandoned":false,"calls":40,"places":)"
            R"([{"place":1,"kind":"tombala","call":40,"winners":[17],"amount":"₺50.00"}]}]})");
}

// The news after each kind of change: a call or an undo starts it again, a play and a claim
// add each place once, a drop and a bogey leave it.
TEST(ScreenStateTest, TheNewsAfterEachChange) {
  // Builds a change that gives one prize for each listed place. Only the place differs between the
  // prizes; their kind, call and winner are the same throughout.
  const auto change = [](call::EventKind kind, const std::vector<int>& places) {
    call::EventChange made;
    made.kind = kind;
    for (const int place : places) made.given.push_back({K::TOMBALA, 1, {0}, place});
    return made;
  };
  using call::EventKind;
  // Every row starts from news of places 1 and 2. A call that gives 3 and 1 replaces them with {3,
  // 1}, in the order given and not sorted. A claim of place 2 adds nothing, since it is already
  // there, and a claim of place 3 goes to the end.
  const struct {
    call::EventKind kind;
    std::vector<int> given;
    std::vector<int> news;
  } cases[] = {
      {EventKind::CALL, {}, {}},          {EventKind::CALL, {3, 1}, {3, 1}},
      {EventKind::UNDO, {}, {}},          {EventKind::UNDO, {2}, {2}},
      {EventKind::PLAY, {4}, {1, 2, 4}},  {EventKind::CLAIM, {2}, {1, 2}},
      {EventKind::CLAIM, {3}, {1, 2, 3}}, {EventKind::DROP, {}, {1, 2}},
      {EventKind::BOGEY, {}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(call::newsAfter({1, 2}, change(c.kind, c.given)), c.news);
  }
}

// The JSON holds the places and their winners as printed, the banner, the end and the scores.
TEST(ScreenStateTest, ItsJsonOnOneLine) {
  // Names, money, programme and record are left unset here, and the expected text has no key for
  // them, whereas an empty list such as the winners of place 2 is still written as [].
  ScreenState state;
  state.game = 2;
  state.calls = 13;
  state.places = {{1, K::EARLY_FIVE, 13, {0, 2}}, {2, K::TOMBALA, 0, {}}};
  state.newest = 1;
  state.banner = {1};
  state.end = GameEnd::OVER;
  state.scores = {{0, {{1, K::TOMBALA}, {2, K::EARLY_FIVE}}, 0}, {4, {}, 2}};
  state.timer = TimerState::HELD;
  // The comparison is of the exact text, so the order of the keys counts as well as their values.
  // The raw strings join into a single line with no break between them.
  EXPECT_EQ(call::screenJson(state),
            R"({"game":2,"calls":13,"places":[{"place":1,"kind":"early-five","call":13,)"
            R"("winners":[1,3]},{"place":2,"kind":"tombala","call":0,"winners":[]}],)"
            R"("newest":1,"banner":[1],"end":"over","scores":[{"card":1,"wins":[{"game":1,)"
            R"("kind":"tombala"},{"game":2,"kind":"early-five"}],"bogeys":0},{"card":5,)"
            R"("wins":[],"bogeys":2}],"final":false,"timer":"held"})");
}

}  // namespace
}  // namespace tombala::testing
