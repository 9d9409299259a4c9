// The night's record from hand-made logs, its text, CSV and JSON from hand-filled records (with
// names and money, which no log holds yet), and the pieces they are made of.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "call_test_data.h"
#include "game_log.h"
#include "messages.h"
#include "night_record.h"
#include "report_format.h"

namespace tombala::report {
namespace {

using PK = PrizeKind;

// Card 1 and card 3 share their top row; card 2 and card 3 their two lower rows.
call::Result<call::CardSet> threeCards(const call::LogHeader& header) {
  // loadGameLog is given this function in place of one that reads the card file, so the path in
  // the hand-made headers need not exist. The header only decides between these three cards and
  // none.
  call::CardSet cards;
  // A log played without cards names no card file. It gets an empty set, which is a success and
  // not an error.
  if (header.cardFile.empty()) return cards;
  // The order of the three calls makes the card numbers: the first card added is card 1 in the
  // log's claims and in the records.
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}));
  cards.add(testing::makeCard({{2, 12, 22, 32, 42}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}));
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}));
  return cards;
}

// Stops short of the 'calls' line, so a log can add header lines of its own, such as prizes or
// claims, before the calls begin.
constexpr const char* MANUAL_HEADER =
    "# tombala-call game log\nversion 1.0.0\ncards /tmp/cards.txt\nset K7Q2XM\nmode manual\n";

// Game 1: the top rows of cards 1 and 3 with call 5 (41), card 1's middle row with call 10
// (85), its last row with call 15 (58, after 7 was taken back). Game 2, for corners and
// Tombala: card 2's corners 2, 42, 4, 59 with call 4, all its numbers with call 15 (34).
const std::string TWO_GAMES_OVER =
    std::string(MANUAL_HEADER) +
    "calls\n"
    "call 1\ncall 11\ncall 21\ncall 31\ncall 41\n"
    "call 45\ncall 55\ncall 65\ncall 75\ncall 85\n"
    "call 3\ncall 13\ncall 23\ncall 33\ncall 7\nundo\ncall 58\n"
    "game 2 manual prizes corners,tombala\n"
    "call 2\ncall 42\ncall 4\ncall 59\ncall 12\ncall 22\ncall 32\ncall 46\ncall 56\ncall 66\n"
    "call 76\ncall 86\ncall 14\ncall 24\ncall 34\n";

// By claims, for first çinko, Tombala and a second Tombala: card 1 and card 3 claim the first
// çinko with call 5 (41), card 2 a Tombala it does not have, and game 1 is abandoned; game 2,
// for corners, goes on after two calls, with a bogey of card 1 when no prize was open to it.
const std::string ABANDONED_AND_PLAYING =
    std::string(MANUAL_HEADER) +
    "prizes first-cinko,tombala,tombala\n"
    "claims on\n"
    "calls\n"
    "call 1\ncall 11\ncall 21\ncall 31\ncall 41\n"
    "claim 1 first-cinko 5\nclaim 3 first-cinko 5\nbogey 2 tombala 5\n"
    "abandoned\n"
    "game 2 manual prizes corners\n"
    "call 2\nbogey 1 none 1\ncall 7\n";

// A seeded game without cards, two calls in (seed 7 calls 15 and 73 first), and a last line
// cut short as a caller writes it.
const std::string NO_CARDS =
    "# tombala-call game log\nversion 1.0.0\ncards none\nset none\nmode seed 7\n"
    "calls\ncall 15\ncall 73\ncall 5";

// Filled in by position: the set, the number of cards, the games, then the scores by card. A game
// has its number, mode, seed, prizes, end, calls, the prizes given, those not given and the
// bogeys. {1, PK::FIRST_CINKO, 1, {1, 3}, 5, 41} is place 1, the first prize of its kind, won by
// cards 1 and 3 with call 5, the number 41. Names and money are left at their defaults.
const NightRecord TWO_GAMES_OVER_RECORD{
    "K7Q2XM",
    3,
    {{1,
      Mode::MANUAL,
      0,
      defaultPrizes(),
      GameEnd::OVER,
      15,
      {{1, PK::FIRST_CINKO, 1, {1, 3}, 5, 41},
       {2, PK::SECOND_CINKO, 1, {1}, 10, 85},
       {3, PK::TOMBALA, 1, {1}, 15, 58}},
      {},
      {}},
     {2,
      Mode::MANUAL,
      0,
      {PK::CORNERS, PK::TOMBALA},
      GameEnd::OVER,
      15,
      {{1, PK::CORNERS, 1, {2}, 4, 59}, {2, PK::TOMBALA, 1, {2}, 15, 34}},
      {},
      {}}},
    {{1, {{1, PK::FIRST_CINKO}, {1, PK::SECOND_CINKO}, {1, PK::TOMBALA}}, 0},
     {2, {{2, PK::CORNERS}, {2, PK::TOMBALA}}, 0},
     {3, {{1, PK::FIRST_CINKO}}, 0}}};

// The place counts through the game's prizes and the ordinal through those of one kind, so the two
// Tombalas not given are places 2 and 3 with ordinals 1 and 2. 'bogey 1 none 1' becomes a bogey
// without a prize. Card 2 won nothing but has a score for its bogey, and the last number in a
// score counts the bogeys: 1, 1 and 0.
const NightRecord ABANDONED_AND_PLAYING_RECORD{
    "K7Q2XM",
    3,
    {{1,
      Mode::MANUAL,
      0,
      {PK::FIRST_CINKO, PK::TOMBALA, PK::TOMBALA},
      GameEnd::ABANDONED,
      5,
      {{1, PK::FIRST_CINKO, 1, {1, 3}, 5, 41}},
      {{2, PK::TOMBALA, 1}, {3, PK::TOMBALA, 2}},
      {{2, PK::TOMBALA, 5}}},
     {2,
      Mode::MANUAL,
      0,
      {PK::CORNERS},
      GameEnd::PLAYING,
      2,
      {},
      {{1, PK::CORNERS, 1}},
      {{1, std::nullopt, 1}}}},
    {{1, {{1, PK::FIRST_CINKO}}, 1}, {2, {}, 1}, {3, {{1, PK::FIRST_CINKO}}, 0}}};

// Two calls and not three: the last line, 'call 5', has no line break, so it does not count as a
// call, and it is no damage to the log either. Without cards the set is empty and there are no
// scores, while the three prizes stay open.
const NightRecord NO_CARDS_RECORD{
    "",
    0,
    {{1,
      Mode::SEED,
      7,
      defaultPrizes(),
      GameEnd::PLAYING,
      2,
      {},
      {{1, PK::FIRST_CINKO, 1}, {2, PK::SECOND_CINKO, 1}, {3, PK::TOMBALA, 1}},
      {}}},
    {}};

// The night of TWO_GAMES_OVER with names given at the start, in game 1 after its Tombala and
// in game 2: card 2's name taken away, card 3's given twice (the later stays).
const std::string TWO_GAMES_NAMED = [] {
  std::string log = TWO_GAMES_OVER;
  // The 6 passes 'calls' and its line break, so the names stand before the first call. The header
  // has no earlier match, as its own 'tombala-call' is not followed by an s.
  log.insert(log.find("calls\n") + 6, "name 1,2 Ay\u015fe\nname 3 Ali\n");
  // Stands after call 58, which ended game 1, and before the line that starts game 2, so a name
  // may also change between two games.
  log.insert(log.find("game 2"), "name 3 Veli\n");
  // A list without a name takes the name away. Card 2 was named together with card 1, and card 1
  // keeps its name.
  log += "name 2\n";
  return log;
}();

const NightRecord TWO_GAMES_NAMED_RECORD = [] {
  NightRecord record = TWO_GAMES_OVER_RECORD;
  // The names belong to the night and not to a game: the record holds those that stand at the end
  // of the log, by card number, and a card without one is left out. Games and scores are the same
  // as without names.
  record.names = {{1, "Ay\u015fe"}, {3, "Veli"}};
  return record;
}();

// The night of TWO_GAMES_OVER for 2.50 a card: game 1's pot of 7.50 (three cards) gives half
// to the first çinko, 3.75 shared by cards 1 and 3 (the odd kuruş to card 1), and 1.00 to
// the second çinko; its Tombala and game 2, played without amounts, give nothing.
const std::string TWO_GAMES_PRICED = [] {
  std::string log = TWO_GAMES_OVER;
  // Price and prizes go in before the 'calls' line, as part of the header. The three kinds of
  // amount are a share of the pot, a fixed sum and none at all.
  log.insert(log.find("calls\n"), "price 2.50\nprizes first-cinko=50%,second-cinko=1,tombala\n");
  return log;
}();

const NightRecord TWO_GAMES_PRICED_RECORD = [] {
  NightRecord record = TWO_GAMES_OVER_RECORD;
  // Amounts are whole kuruş, so 2.50 is 250 and the pot of three cards 750.
  record.price = 250;
  std::vector<GivenPrize>& first = record.games[0].given;
  first[0].amount = 375;
  // The shares stand in the order of the winning cards and add up to the amount: 375 halved is 187
  // with 1 left over, which goes to the first card, so 188 + 187.
  first[0].shares = {188, 187};
  first[1].amount = 100;
  first[1].shares = {100};
  // In a night with a price, a prize without an amount is expected as 0 with a share of 0 for its
  // card, not as a prize whose amount was left unset.
  first[2].amount = 0;
  first[2].shares = {0};
  // Game 2's line names its prizes without amounts, and those of game 1 do not carry over to it.
  for (GivenPrize& given : record.games[1].given) {
    given.amount = 0;
    given.shares = {0};
  }
  // Card 1 won 188 + 100 + 0 = 288. With card 3's 187 that makes 475, the 375 and 100 given in
  // game 1. Card 2 won two prizes worth nothing and so has 0.
  record.scores[0].won = 288;
  record.scores[1].won = 0;
  record.scores[2].won = 187;
  return record;
}();

TEST(NightRecordTest, EachGameOfAHandMadeLogAsItWasPlayed) {
  const struct {
    const char* name;
    // References will do here and for the record, because the texts and records are constants of
    // the file and outlive the list.
    const std::string& log;
    const NightRecord& record;
  } cases[] = {
      {"two games over", TWO_GAMES_OVER, TWO_GAMES_OVER_RECORD},
      {"abandoned, then playing", ABANDONED_AND_PLAYING, ABANDONED_AND_PLAYING_RECORD},
      {"no cards, a cut last line", NO_CARDS, NO_CARDS_RECORD},
      {"named cards", TWO_GAMES_NAMED, TWO_GAMES_NAMED_RECORD},
      {"a night for money", TWO_GAMES_PRICED, TWO_GAMES_PRICED_RECORD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const call::Result<call::LoadedGame> loaded = call::loadGameLog(c.log, "night.log", threeCards);
    // The loaded game is used in the next line, so a log that is refused has to end the test here
    // and show its reason.
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(nightRecord(*loaded), c.record);
  }
}

// Money in kuruş, names with what a CSV cell must quote or defuse, a random night.
NightRecord namedNightWithMoney() {
  // Filled in by hand, so nothing ties the sums to the price of 500, but they do agree with each
  // other: card 3 has 1001 of the shared 2001 and the Tombala's 5000, together 6001, and card 17
  // has 1000 + 500 = 1500. The Tombala not given carries its 3000 as well. Card 5 has no prize,
  // one bogey and 0 won.
  return {"K7Q2XM",
          40,
          {{1,
            Mode::RANDOM,
            991,
            defaultPrizes(),
            GameEnd::OVER,
            61,
            {{1, PK::FIRST_CINKO, 1, {17}, 12, 45, 1000, {1000}},
             {2, PK::SECOND_CINKO, 1, {3, 25}, 30, 8, 2001, {1001, 1000}},
             {3, PK::TOMBALA, 1, {3}, 61, 77, 5000, {5000}}},
            {},
            {{5, PK::FIRST_CINKO, 14}}},
           {2,
            Mode::RANDOM,
            12,
            {PK::CORNERS, PK::TOMBALA},
            GameEnd::ABANDONED,
            12,
            {{1, PK::CORNERS, 1, {17}, 9, 33, 500, {500}}},
            {{2, PK::TOMBALA, 1, 3000}},
            {}}},
          {{3, {{1, PK::SECOND_CINKO}, {1, PK::TOMBALA}}, 0, 6001},
           {5, {}, 1, 0},
           {17, {{1, PK::FIRST_CINKO}, {2, PK::CORNERS}}, 0, 1500},
           {25, {{1, PK::SECOND_CINKO}}, 0, 1000}},
          {{3, "Ay\u015fe"}, {17, "Mehmet \"Memo\", Jr"}, {25, "=SUM(A1)"}},
          500,
          "\u20ba"};
}

class ReportFormatTest : public ::testing::Test {
 protected:
  // The tests of this fixture can leave Turkish set up, and the messages outlast them, so English
  // is put back for the tests that follow.
  void TearDown() override { setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES); }
};

TEST_F(ReportFormatTest, TextInTheLanguageSetUp) {
  const struct {
    const char* name;
    // Held by value, since the night with money is made anew by each call and has nothing to refer
    // to.
    NightRecord record;
    Language language;
    // The heading of the scores follows the end of the last game: 'so far' while it is being
    // played, 'after 2 games' once it is over or abandoned. Amounts have two decimals, so 2001
    // kuruş is 20.01, with the currency sign in front in English and behind in Turkish. In the
    // night with money, a prize shows its whole amount and each card its share.
    std::string text;
  } cases[] = {
      {"two games over", TWO_GAMES_OVER_RECORD, Language::ENGLISH,
       "The night's record: 2 games on 3 cards (set K7Q2XM).\n"
       "\n"
       "Game 1, numbers from a bag: First \u00e7inko, Second \u00e7inko, Tombala.\n"
       "  Over after 15 calls.\n"
       "  First \u00e7inko: Card 1, Card 3, call 5 (41)\n"
       "  Second \u00e7inko: Card 1, call 10 (85)\n"
       "  Tombala: Card 1, call 15 (58)\n"
       "\n"
       "Game 2, numbers from a bag: Corners, Tombala.\n"
       "  Over after 15 calls.\n"
       "  Corners: Card 2, call 4 (59)\n"
       "  Tombala: Card 2, call 15 (34)\n"
       "\n"
       "The night's scores after 2 games:\n"
       "Card 1: First \u00e7inko in game 1, Second \u00e7inko in game 1, Tombala in game 1\n"
       "Card 2: Corners in game 2, Tombala in game 2\n"
       "Card 3: First \u00e7inko in game 1\n"},
      {"abandoned, then playing", ABANDONED_AND_PLAYING_RECORD, Language::ENGLISH,
       "The night's record: 2 games on 3 cards (set K7Q2XM).\n"
       "\n"
       "Game 1, numbers from a bag: First \u00e7inko, Tombala, Second Tombala.\n"
       "  Abandoned after 5 calls.\n"
       "  First \u00e7inko: Card 1, Card 3, call 5 (41)\n"
       "  Bogey: Card 2 for Tombala, call 5\n"
       "  Not given: Tombala, Second Tombala.\n"
       "\n"
       "Game 2, numbers from a bag: Corners.\n"
       "  Still being played: 2 calls so far.\n"
       "  Bogey: Card 1 with no prize open to it, call 1\n"
       "  Still open: Corners.\n"
       "\n"
       "The night's scores so far:\n"
       "Card 1: First \u00e7inko in game 1, 1 bogey\n"
       "Card 2: 1 bogey\n"
       "Card 3: First \u00e7inko in game 1\n"},
      {"the same in Turkish", ABANDONED_AND_PLAYING_RECORD, Language::TURKISH,
       "Gecenin kayd\u0131: 3 kart \u00fczerinde 2 oyun (tak\u0131m K7Q2XM).\n"
       "\n"
       "1. oyun, torbadan \u00e7ekilen say\u0131lar: Birinci \u00e7inko, Tombala, \u0130kinci "
       "Tombala.\n"
       "  5 \u00e7ekili\u015f sonunda b\u0131rak\u0131ld\u0131.\n"
       "  Birinci \u00e7inko: Kart 1, Kart 3, \u00e7ekili\u015f 5 (41)\n"
       "  Yanl\u0131\u015f iddia: Kart 2, Tombala i\u00e7in, \u00e7ekili\u015f 5\n"
       "  Verilmedi: Tombala, \u0130kinci Tombala.\n"
       "\n"
       "2. oyun, torbadan \u00e7ekilen say\u0131lar: K\u00f6\u015feler.\n"
       "  S\u00fcr\u00fcyor: \u015fimdiye kadar 2 \u00e7ekili\u015f.\n"
       "  Yanl\u0131\u015f iddia: Kart 1, a\u00e7\u0131k \u00f6d\u00fcl\u00fc yokken, "
       "\u00e7ekili\u015f 1\n"
       "  H\u00e2l\u00e2 a\u00e7\u0131kta: K\u00f6\u015feler.\n"
       "\n"
       "Gecenin \u015fimdiye kadarki puanlar\u0131:\n"
       "Kart 1: 1. oyunda Birinci \u00e7inko, 1 yanl\u0131\u015f iddia\n"
       "Kart 2: 1 yanl\u0131\u015f iddia\n"
       "Kart 3: 1. oyunda Birinci \u00e7inko\n"},
      {"no cards", NO_CARDS_RECORD, Language::ENGLISH,
       "The night's record: 1 game, played without cards.\n"
       "\n"
       "Game 1, seed 7: First \u00e7inko, Second \u00e7inko, Tombala.\n"
       "  Still being played: 2 calls so far.\n"
       "  Still open: First \u00e7inko, Second \u00e7inko, Tombala.\n"
       "\n"
       "The night's scores so far:\n"
       "No card has won a prize yet.\n"},
      {"names and money", namedNightWithMoney(), Language::ENGLISH,
       "The night's record: 2 games on 40 cards (set K7Q2XM).\n"
       "A card costs \u20ba5.00 a game.\n"
       "\n"
       "Game 1, random, seed 991: First \u00e7inko, Second \u00e7inko, Tombala.\n"
       "  Over after 61 calls.\n"
       "  First \u00e7inko (\u20ba10.00): Card 17 (Mehmet \"Memo\", Jr, \u20ba10.00), call 12 "
       "(45)\n"
       "  Second \u00e7inko (\u20ba20.01): Card 3 (Ay\u015fe, \u20ba10.01), Card 25 "
       "(=SUM(A1), \u20ba10.00), call 30 (8)\n"
       "  Tombala (\u20ba50.00): Card 3 (Ay\u015fe, \u20ba50.00), call 61 (77)\n"
       "  Bogey: Card 5 for first \u00e7inko, call 14\n"
       "\n"
       "Game 2, random, seed 12: Corners, Tombala.\n"
       "  Abandoned after 12 calls.\n"
       "  Corners (\u20ba5.00): Card 17 (Mehmet \"Memo\", Jr, \u20ba5.00), call 9 (33)\n"
       "  Not given: Tombala (\u20ba30.00).\n"
       "\n"
       "The night's scores after 2 games:\n"
       "Card 3 (Ay\u015fe): Second \u00e7inko in game 1, Tombala in game 1, won \u20ba60.01\n"
       "Card 5: 1 bogey, won \u20ba0.00\n"
       "Card 17 (Mehmet \"Memo\", Jr): First \u00e7inko in game 1, Corners in game 2, won "
       "\u20ba15.00\n"
       "Card 25 (=SUM(A1)): Second \u00e7inko in game 1, won \u20ba10.00\n"},
      {"names and money in Turkish", namedNightWithMoney(), Language::TURKISH,
       "Gecenin kayd\u0131: 40 kart \u00fczerinde 2 oyun (tak\u0131m K7Q2XM).\n"
       "Bir kart\u0131n bir oyunluk fiyat\u0131 5.00 \u20ba.\n"
       "\n"
       "1. oyun, rastgele, tohum 991: Birinci \u00e7inko, \u0130kinci \u00e7inko, Tombala.\n"
       "  61 \u00e7ekili\u015f sonunda bitti.\n"
       "  Birinci \u00e7inko (10.00 \u20ba): Kart 17 (Mehmet \"Memo\", Jr, 10.00 \u20ba), "
       "\u00e7ekili\u015f 12 (45)\n"
       "  \u0130kinci \u00e7inko (20.01 \u20ba): Kart 3 (Ay\u015fe, 10.01 \u20ba), Kart 25 "
       "(=SUM(A1), 10.00 \u20ba), \u00e7ekili\u015f 30 (8)\n"
       "  Tombala (50.00 \u20ba): Kart 3 (Ay\u015fe, 50.00 \u20ba), \u00e7ekili\u015f 61 (77)\n"
       "  Yanl\u0131\u015f iddia: Kart 5, birinci \u00e7inko i\u00e7in, \u00e7ekili\u015f 14\n"
       "\n"
       "2. oyun, rastgele, tohum 12: K\u00f6\u015feler, Tombala.\n"
       "  12 \u00e7ekili\u015f sonunda b\u0131rak\u0131ld\u0131.\n"
       "  K\u00f6\u015feler (5.00 \u20ba): Kart 17 (Mehmet \"Memo\", Jr, 5.00 \u20ba), "
       "\u00e7ekili\u015f 9 (33)\n"
       "  Verilmedi: Tombala (30.00 \u20ba).\n"
       "\n"
       "2 oyun sonunda gecenin puanlar\u0131:\n"
       "Kart 3 (Ay\u015fe): 1. oyunda \u0130kinci \u00e7inko, 1. oyunda Tombala, 60.01 \u20ba "
       "kazand\u0131\n"
       "Kart 5: 1 yanl\u0131\u015f iddia, 0.00 \u20ba kazand\u0131\n"
       "Kart 17 (Mehmet \"Memo\", Jr): 1. oyunda Birinci \u00e7inko, 2. oyunda K\u00f6\u015feler, "
       "15.00 \u20ba kazand\u0131\n"
       "Kart 25 (=SUM(A1)): 1. oyunda \u0130kinci \u00e7inko, 10.00 \u20ba kazand\u0131\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both calls below word their text from the messages set up at that moment, so the language
    // has to come first.
    setUpMessages(c.language, TOMBALA_CATALOGUES);
    EXPECT_EQ(reportText(c.record), c.text);
    // Choosing the format by its value must give the very same text as calling the writer
    // directly.
    EXPECT_EQ(formatReport(c.record, ReportFormat::TEXT), c.text);
  }
}

TEST_F(ReportFormatTest, CsvHasARowForEachCardAPrizeWentTo) {
  const struct {
    const char* name;
    NightRecord record;
    // Bogeys and prizes not given have no row, so a night without prizes is the heading alone. The
    // amount is the card's own share: the 2001 shared by cards 3 and 25 becomes 10.01 and 10. It
    // is written without trailing zeros or currency sign and stays empty in a night without money,
    // as does the name of an unnamed card. Rows end in CR LF.
    std::string csv;
  } cases[] = {
      {"two games over, a prize shared", TWO_GAMES_OVER_RECORD,
       "game,place,kind,card,name,call,amount\r\n"
       "1,1,first-cinko,1,,5,\r\n"
       "1,1,first-cinko,3,,5,\r\n"
       "1,2,second-cinko,1,,10,\r\n"
       "1,3,tombala,1,,15,\r\n"
       "2,1,corners,2,,4,\r\n"
       "2,2,tombala,2,,15,\r\n"},
      {"no prize given", NO_CARDS_RECORD, "game,place,kind,card,name,call,amount\r\n"},
      {"names quoted and defused, amounts", namedNightWithMoney(),
       "game,place,kind,card,name,call,amount\r\n"
       "1,1,first-cinko,17,\"Mehmet \"\"Memo\"\", Jr\",12,10\r\n"
       "1,2,second-cinko,3,Ay\u015fe,30,10.01\r\n"
       "1,2,second-cinko,25,'=SUM(A1),30,10\r\n"
       "1,3,tombala,3,Ay\u015fe,61,50\r\n"
       "2,1,corners,17,\"Mehmet \"\"Memo\"\", Jr\",9,5\r\n"},
  };
  // The same in every language.
  for (const Language language : {Language::ENGLISH, Language::TURKISH}) {
    // The language is changed around the whole list, so a translated word that slips into the
    // table fails in the Turkish round.
    setUpMessages(language, TOMBALA_CATALOGUES);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(reportCsv(c.record), c.csv);
      EXPECT_EQ(formatReport(c.record, ReportFormat::CSV), c.csv);
    }
  }
}

TEST_F(ReportFormatTest, JsonHoldsEveryFieldOfTheRecord) {
  const struct {
    const char* name;
    NightRecord record;
    // What the record lacks is left out, as with price, currency, names, shares and a manual
    // game's seed, but the set of a night without cards and the prize of a bogey that names none
    // are null. Amounts are whole kuruş here, 2001 where the CSV has shares of 10.01 and 10. The
    // seed is a text, as readers that keep numbers as doubles lose digits above 2 to the power of
    // 53.
    const char* json;
  } cases[] = {
      {"abandoned, then playing", ABANDONED_AND_PLAYING_RECORD, R"json({
        "format": 1, "set": "K7Q2XM", "cards": 3,
        "games": [
          {"game": 1, "mode": "manual", "prizes": ["first-cinko", "tombala", "tombala"],
           "end": "abandoned", "calls": 5,
           "given": [{"place": 1, "kind": "first-cinko", "ordinal": 1, "cards": [1, 3],
                      "call": 5, "number": 41}],
           "notGiven": [{"place": 2, "kind": "tombala", "ordinal": 1},
                        {"place": 3, "kind": "tombala", "ordinal": 2}],
           "bogeys": [{"card": 2, "prize": "tombala", "call": 5}]},
          {"game": 2, "mode": "manual", "prizes": ["corners"], "end": "playing", "calls": 2,
           "given": [], "notGiven": [{"place": 1, "kind": "corners", "ordinal": 1}],
           "bogeys": [{"card": 1, "prize": null, "call": 1}]}],
        "scores": [
          {"card": 1, "wins": [{"game": 1, "kind": "first-cinko"}], "bogeys": 1},
          {"card": 2, "wins": [], "bogeys": 1},
          {"card": 3, "wins": [{"game": 1, "kind": "first-cinko"}], "bogeys": 0}]})json"},
      {"no cards", NO_CARDS_RECORD, R"json({
        "format": 1, "set": null, "cards": 0,
        "games": [
          {"game": 1, "mode": "seed", "seed": "7",
           "prizes": ["first-cinko", "second-cinko", "tombala"], "end": "playing", "calls": 2,
           "given": [],
           "notGiven": [{"place": 1, "kind": "first-cinko", "ordinal": 1},
                        {"place": 2, "kind": "second-cinko", "ordinal": 1},
                        {"place": 3, "kind": "tombala", "ordinal": 1}],
           "bogeys": []}],
        "scores": []})json"},
      {"names and money", namedNightWithMoney(), R"json({
        "format": 1, "set": "K7Q2XM", "cards": 40, "price": 500, "currency": "₺",
        "games": [
          {"game": 1, "mode": "random", "seed": "991",
           "prizes": ["first-cinko", "second-cinko", "tombala"], "end": "over", "calls": 61,
           "given": [
             {"place": 1, "kind": "first-cinko", "ordinal": 1, "cards": [17], "call": 12,
              "number": 45, "amount": 1000, "shares": [1000]},
             {"place": 2, "kind": "second-cinko", "ordinal": 1, "cards": [3, 25], "call": 30,
              "number": 8, "amount": 2001, "shares": [1001, 1000]},
             {"place": 3, "kind": "tombala", "ordinal": 1, "cards": [3], "call": 61,
              "number": 77, "amount": 5000, "shares": [5000]}],
           "notGiven": [],
           "bogeys": [{"card": 5, "prize": "first-cinko", "call": 14}]},
          {"game": 2, "mode": "random", "seed": "12", "prizes": ["corners", "tombala"],
           "end": "abandoned", "calls": 12,
           "given": [{"place": 1, "kind": "corners", "ordinal": 1, "cards": [17], "call": 9,
                      "number": 33, "amount": 500, "shares": [500]}],
           "notGiven": [{"place": 2, "kind": "tombala", "ordinal": 1, "amount": 3000}],
           "bogeys": []}],
        "scores": [
          {"card": 3, "wins": [{"game": 1, "kind": "second-cinko"},
                               {"game": 1, "kind": "tombala"}], "bogeys": 0, "won": 6001},
          {"card": 5, "wins": [], "bogeys": 1, "won": 0},
          {"card": 17, "wins": [{"game": 1, "kind": "first-cinko"}, {"game": 2, "kind": "corners"}],
           "bogeys": 0, "won": 1500},
          {"card": 25, "wins": [{"game": 1, "kind": "second-cinko"}], "bogeys": 0, "won": 1000}],
        "names": [{"card": 3, "name": "Ayşe"}, {"card": 17, "name": "Mehmet \"Memo\", Jr"},
                  {"card": 25, "name": "=SUM(A1)"}]})json"},
  };
  setUpMessages(Language::TURKISH, TOMBALA_CATALOGUES);  // the same in every language
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string json = reportJson(c.record);
    // Checked apart, because the parser passes over white space at the end and would not notice a
    // missing line break.
    ASSERT_TRUE(json.ends_with("}\n"));
    // Both sides are parsed, so neither spacing nor the order of an object's fields matters; the
    // order within an array does. The currency sign and 'ş' may likewise be written plainly or as
    // escapes.
    EXPECT_EQ(nlohmann::json::parse(json), nlohmann::json::parse(c.json));
    EXPECT_EQ(formatReport(c.record, ReportFormat::JSON), json);
  }
}

TEST(ReportPiecesTest, FormatNames) {
  EXPECT_EQ(reportFormatNamed("text"), ReportFormat::TEXT);
  EXPECT_EQ(reportFormatNamed("csv"), ReportFormat::CSV);
  EXPECT_EQ(reportFormatNamed("json"), ReportFormat::JSON);
  // The names are matched exactly: another case, a space at the end or an empty text is no format,
  // and there is no fallback to text.
  for (const char* other : {"", "TEXT", "Csv", "xml", "json "}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(reportFormatNamed(other), std::nullopt);
  }
}

TEST(ReportPiecesTest, NewerVersionsAndTheVersionOfALog) {
  const struct {
    const char* log;
    const char* program;
    bool newer;
  } versions[] = {
      {"1.0.0", "1.0.0", false},     {"1.0.1", "1.0.0", true},   {"1.1.0", "1.0.9", true},
      {"2.0.0", "1.10.0", true},     {"1.10.0", "1.9.0", true},  {"1.9.0", "1.10.0", false},
      {"0.9.0", "1.0.0", false},     {"1.0", "1.0.0", false},    {"1.0.0.1", "1.0.0", true},
      {"1.0.0", "1.0.0.1", false},   {"01.0.0", "1.0.0", false}, {"", "1.0.0", false},
      {"2.0.0-rc1", "1.0.0", false}, {"x", "1.0.0", false},      {"2..0", "1.0.0", false},
  };
  for (const auto& c : versions) {
    SCOPED_TRACE(std::string(c.log) + " against " + c.program);
    EXPECT_EQ(isNewerVersion(c.log, c.program), c.newer);
  }
  const struct {
    const char* text;
    // Given only when the first line is the game log's heading and the second a whole version
    // line. Without its line break the line may have been cut short, as 1.2.0 could be the start
    // of 1.2.01, so there is no version then. A version further down or under another heading does
    // not count.
    std::optional<std::string> version;
  } logs[] = {
      {"# tombala-call game log\nversion 1.2.0\ncards none\n", "1.2.0"},
      {"# tombala-call game log\nversion 9\n", "9"},
      {"# tombala-call game log\nversion 1.2.0", std::nullopt},
      {"# tombala-call game log\ncards none\nversion 1.2.0\n", std::nullopt},
      {"# another file\nversion 1.2.0\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : logs) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logVersion(c.text), c.version);
  }
}

}  // namespace
}  // namespace tombala::report
