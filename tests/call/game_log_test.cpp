// The game log: its text read back and replayed, a cut last line dropped, any other damage
// refused with its line, and the writer's files, appends and lock.
#include "game_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "call_test_data.h"
#include "shuffle.h"
#include "test_files.h"

namespace tombala::call {
namespace {

const LogHeader SEEDED{"1.0.0", "/tmp/cards.txt", "K7Q2XM", Mode::SEED, 7, std::nullopt};

// The log of a game with `events`.
std::string logText(const std::vector<LogEvent>& events, const LogHeader& header = SEEDED) {
  // formatHeader ends with "calls\n" and each formatted event with its own newline, so joining
  // them with nothing between gives a whole log. A test that wants a cut or damaged log appends
  // its text to this.
  std::string text = formatHeader(header);
  for (const LogEvent& event : events) text += formatEvent(event);
  return text;
}

// Three cards for every game that names a card file, none for one that does not.
Result<CardSet> threeCards(const LogHeader& header) {
  // A header without a card file gets an empty set and not a failure, so such a log still loads
  // and simply has no card in play.
  CardSet cards;
  if (header.cardFile.empty()) return cards;
  // The three cards share no number, so one call marks at most one of them. That keeps the
  // hand-written prizes simple: a row fills for one card only, and a prize names one winner unless
  // a test supplies cards of its own.
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}));
  cards.add(testing::makeCard({{2, 12, 22, 32, 42}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}));
  cards.add(testing::makeCard({{5, 15, 25, 35, 44}, {47, 57, 67, 77, 87}, {6, 16, 26, 36, 60}}));
  return cards;
}

// The second argument is only the name put before the line number in errors, which is why the
// expected messages begin with "game.log:". The text comes from memory and no such file is opened.
Result<LoadedGame> load(const std::string& text) {
  return loadGameLog(text, "game.log", threeCards);
}

// Seed 7 calls 15, 73, 51, 30 first.
const std::vector<LogEvent> EVENTS = {
    LogEvent::call(15), LogEvent::call(73),     LogEvent::undo(),  LogEvent::play({1}),
    LogEvent::call(73), LogEvent::drop({0, 1}), LogEvent::call(51)};

// Each header goes through the same round trip: format the log, load it, and compare header,
// events, length and game state. The headers differ in the optional parts, in a card path with a
// space, in a log without cards and in the largest 64-bit seed, so a lost field or a narrowed
// number shows as an unequal header.
TEST(GameLogTest, ReadsBackAndReplaysWhatWasWritten) {
  LogHeader partly = SEEDED;
  partly.inPlay = std::vector<int>{0, 2};
  LogHeader named = partly;
  named.game = "0123456789abcdef0123456789abcdef";
  LogHeader prized = named;
  prized.prizes = {PrizeKind::CORNERS, PrizeKind::TOMBALA, PrizeKind::TOMBALA};
  for (const LogHeader& header :
       {SEEDED, partly, named, prized, LogHeader{"1.0.0", "", "", Mode::MANUAL, 0, std::nullopt},
        LogHeader{"1.0.0", "/a b/c.txt", "222222", Mode::RANDOM, 18446744073709551615U,
                  std::nullopt}}) {
    SCOPED_TRACE(formatHeader(header));
    // The loader checks a seeded game's calls against its seed, so the events cannot be made up
    // freely. They are taken from the same order the loader will work out.
    const CallOrder order = callOrder(header.seed);
    // After the undo the same order[1] is called again, because taking a call back also steps back
    // in the seed's order. The drawn games end with two calls. The manual game calls 90, takes it
    // back and calls 1, so it ends with one.
    const std::vector<LogEvent> events =
        header.mode == Mode::MANUAL
            ? std::vector<LogEvent>{LogEvent::call(90), LogEvent::undo(), LogEvent::call(1)}
            : std::vector<LogEvent>{LogEvent::call(order[0]), LogEvent::call(order[1]),
                                    LogEvent::undo(), LogEvent::call(order[1])};
    const std::string text = logText(events, header);
    const Result<LoadedGame> read = load(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->header, header);
    EXPECT_EQ(read->events, events);
    // With every line whole, the good length is the full size in bytes and nothing is reported as
    // dropped.
    EXPECT_EQ(read->goodLength, text.size());
    EXPECT_EQ(read->dropped, "");
    EXPECT_EQ(read->game.callCount(), header.mode == Mode::MANUAL ? 1 : 2);
    // A header that lists cards in play has two of them here. One that lists none puts all three
    // in play, and one without a card file has no card at all.
    EXPECT_EQ(read->game.inPlayCount(), header.inPlay ? 2 : header.cardFile.empty() ? 0 : 3);
  }
  // The game's name has a line of its own after the mode, where this version writes it.
  EXPECT_EQ(formatHeader(named),
            "# tombala-call game log\nversion 1.0.0\ncards /tmp/cards.txt\nset K7Q2XM\nmode seed "
            "7\ngame 0123456789abcdef0123456789abcdef\nplay 1,3\ncalls\n");
  // The prizes other than the default three follow, in English ids.
  EXPECT_EQ(formatHeader(prized),
            "# tombala-call game log\nversion 1.0.0\ncards /tmp/cards.txt\nset K7Q2XM\nmode seed "
            "7\ngame 0123456789abcdef0123456789abcdef\nplay 1,3\nprizes "
            "corners,tombala,tombala\ncalls\n");
  // A log with a header and no event is valid: the game is loaded with its prizes set and nothing
  // called.
  const Result<LoadedGame> prizedRead = load(logText({}, prized));
  ASSERT_TRUE(prizedRead) << prizedRead.error();
  EXPECT_EQ(prizedRead->game.prizeList(), prized.prizes);
  const Result<LoadedGame> read = load(logText(EVENTS));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->game.prizeList(), defaultPrizes());
  EXPECT_EQ(read->game.calls(), (std::vector<int>{15, 73, 51}));
  // A header without a list starts with all three cards in play. Playing index 1 adds nothing, as
  // it is in already, and dropping 0 and 1 leaves only index 2.
  EXPECT_EQ(read->game.inPlayCount(), 1);
  EXPECT_FALSE(read->game.isInPlay(1));
}

// A naming's line: the cards as formatCardList writes them, the name in UTF-8 as kept, or the
// list alone to take the names away; read back as written, and anything else refused.
TEST(GameLogTest, NamingsReadBackAsTheyWereWrittenAndADamagedOneIsRefused) {
  // Cards are indexes from 0 in the events and numbers from 1 in the text, so index 16 is written
  // as 17.
  EXPECT_EQ(formatEvent(LogEvent::naming({16}, "Ay\u015fe")), "name 17 Ay\u015fe\n");
  EXPECT_EQ(formatEvent(LogEvent::naming({0, 1, 2, 3, 4, 5}, "Mehmet Ali")),
            "name 1-6 Mehmet Ali\n");
  EXPECT_EQ(formatEvent(LogEvent::naming({16}, "")), "name 17\n");
  // The undo comes right after a naming but takes back the call of 15, not the naming. Index 1
  // therefore stays without a name, and the list read back is the first name, an empty one, and
  // the name of index 2.
  const std::vector<LogEvent> events = {LogEvent::naming({0, 1}, "\u0130lker \u015eahin"),
                                        LogEvent::call(15), LogEvent::naming({1}, ""),
                                        LogEvent::undo(),
                                        LogEvent::naming({2}, "\u0645\u0631\u06cc\u0645")};
  const Result<LoadedGame> read = load(logText(events));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->events, events);
  EXPECT_EQ(read->names,
            (std::vector<std::string>{"\u0130lker \u015eahin", "", "\u0645\u0631\u06cc\u0645"}));
  // A log without names has none.
  const Result<LoadedGame> plain = load(logText(EVENTS));
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(plain->names.empty());

  const std::string header = formatHeader(SEEDED);
  // The error here is only the beginning of the expected message. The loop compares that many
  // characters, so the wording after it is free to differ.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {header + "name 1-2 Ali\n", "game.log:7: damaged line"},  // not "1,2"
      {header + "name 4 Ali\n", "game.log:7: damaged line"},    // no card 4
      {header + "name 1  Ali\n", "game.log:7: damaged line"},   // not as checkName keeps it
      {header + "name 1 Ali \n", "game.log:7: damaged line"},
      {header + "name 1 \u202eAli\n", "game.log:7: damaged line"},
      {header + "name 1 " + std::string(41, 'a') + "\n", "game.log:7: damaged line"},
      {header + "name\n", "game.log:7: damaged line"},
      {header + "name 1 Ali\nname 1 Ali\n",
       "game.log:8: the naming of cards 1 changes no card's name"},
      {header + "name 2\n", "game.log:7: the naming of cards 2 changes no card's name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<LoadedGame> refused = load(c.text);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().substr(0, std::string(c.error).size()), c.error) << refused.error();
  }
}

// The two headers cover a host name with Turkish, and an IPv6 address with English. The address
// needs its brackets in the text, since "::" and the port 80 would otherwise run together at the
// colons.
TEST(GameLogTest, TheRoomsLanguageAndAddressReadBack) {
  LogHeader room = SEEDED;
  room.game = "0123456789abcdef0123456789abcdef";
  room.inPlay = std::vector<int>{0};
  room.language = Language::TURKISH;
  room.serve = web::ServeAddress{"Tombala-PC", 8090};
  LogHeader v6 = SEEDED;
  v6.language = Language::ENGLISH;
  v6.serve = web::ServeAddress{"::", 80};
  for (const LogHeader& header : {room, v6}) {
    SCOPED_TRACE(formatHeader(header));
    const Result<LoadedGame> read = load(logText(EVENTS, header));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->header, header);
    // The added header lines push the events further down the file but must not change how they
    // are read.
    EXPECT_EQ(read->events, EVENTS);
  }
  // After the game's name, before the cards in play; the name as given, never resolved.
  EXPECT_EQ(formatHeader(room),
            "# tombala-call game log\nversion 1.0.0\ncards /tmp/cards.txt\nset K7Q2XM\nmode seed "
            "7\ngame 0123456789abcdef0123456789abcdef\nlang tr\nserve Tombala-PC:8090\nplay "
            "1\ncalls\n");
  // Both headers begin alike up to "calls\n", which is six characters. Taking six from the length
  // of the plain header gives the place where the optional lines of the other one start.
  EXPECT_EQ(formatHeader(v6).substr(formatHeader(SEEDED).size() - 6),
            "lang en\nserve [::]:80\ncalls\n");

  // Each line written one way only, in its place.
  const std::string top =
      "# tombala-call game log\nversion 1.0.0\ncards none\nset none\nmode manual\n";
  const struct {
    std::string lines;
    const char* error;
  } refused[] = {
      {"lang de\n", "game.log:6: the language 'de' is not en or tr"},
      {"lang TR\n", "game.log:6: the language 'TR' is not en or tr"},
      {"serve 8090\n", "game.log:6: the address served '8090' is not an address and port"},
      {"serve [::]:080\n", "game.log:6: the address served '[::]:080' is not"},
      {"serve 0.0.0.0:8090 \n", "game.log:6: the address served '0.0.0.0:8090 ' is not"},
      {"serve 1.2.3.4:8090\nlang tr\n", "game.log:7: expected the line 'calls'"},
      {"lang tr\ngame 0123456789abcdef0123456789abcdef\n", "game.log:7: expected the line"},
  };
  for (const auto& test : refused) {
    SCOPED_TRACE(test.lines);
    // "calls" is added after the tested lines so that the header is otherwise complete, and the
    // refusal can come only from those lines.
    const Result<LoadedGame> read = load(top + test.lines + "calls\n");
    ASSERT_FALSE(read);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(read.error().rfind(test.error, 0), 0U) << read.error();
  }
}

TEST(GameLogTest, LogsOfEarlierVersionsResume) {
  // The header of the first version: six lines, every card in play.
  const std::string text =
      "# tombala-call game log\nversion 1.0.0\ncards /tmp/cards.txt\nset K7Q2XM\nmode seed "
      "7\ncalls\ncall 15\ncall 73\nundo\n";
  const Result<LoadedGame> read = load(text);
  ASSERT_TRUE(read) << read.error();
  // The optional lines are missing, and equality with the plain header shows that each of them
  // then takes its default instead of making the log unreadable.
  EXPECT_EQ(read->header, SEEDED);
  EXPECT_EQ(read->header.language, std::nullopt);
  EXPECT_EQ(read->header.serve, std::nullopt);
  // The undo takes back 73, so of the two calls only 15 is left.
  EXPECT_EQ(read->game.calls(), (std::vector<int>{15}));
  EXPECT_EQ(read->game.inPlayCount(), 3);
}

TEST(GameLogTest, DropsOnlyALastLineWithoutItsNewline) {
  const std::string good = logText(EVENTS);
  // What counts is the missing newline and not the content: "undo" is a complete word and is
  // dropped all the same, since nothing shows that the write had finished. Bytes that a terminal
  // could act on are expected as \x escapes in the message.
  const struct {
    const char* tail;
    const char* dropped;
  } cases[] = {
      {"call 3", "line 14 'call 3' was cut off"},
      {"ca", "line 14 'ca' was cut off"},
      {"undo", "line 14 'undo' was cut off"},
      {"play 1-", "line 14 'play 1-' was cut off"},
      {"\x01\x02", "line 14 '\\x01\\x02' was cut off"},
      {"call \xc2\x9b"
       "2J",
       "line 14 'call \\xc2\\x9b2J' was cut off"},  // a C1 control: CSI
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const Result<LoadedGame> read = load(good + c.tail);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->events, EVENTS);
    // The good length ends just after the last newline. It is the size the file has to be cut back
    // to before the next event is appended, or the new text would join the torn line.
    EXPECT_EQ(read->goodLength, good.size());
    EXPECT_EQ(read->dropped, c.dropped);
  }
}

TEST(GameLogTest, RefusesAnythingElseDamagedWithItsLine) {
  const std::string header = formatHeader(SEEDED);
  // A few cases break two rules, and the expected text fixes which is reported. With seed 7 a
  // second call of 15 is both a repeat and not the 73 that is due, and the repeat is named. A call
  // of 73 at the start is no repeat, so there the order is named.
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "game.log:1: the header ends early"},
      {"hello\n", "game.log:1: not a tombala-call game log"},
      {header.substr(0, 40), "game.log:3: the header line is cut off"},
      {header.substr(0, header.size() - 6), "game.log:6: the header ends early"},
      {"# tombala-call game log\nversion 1\ncards x\nset none\nmode manual\ncalls\n",
       "game.log:4: the header names a card file without a set code"},
      {"# tombala-call game log\nversion 1\ncards none\nset none\nmode seed -1\ncalls\n",
       "game.log:5: the mode is not 'seed N', 'random N' or 'manual'"},
      {"# tombala-call game log\nversion 1\nset none\ncards none\nmode manual\ncalls\n",
       "game.log:3: expected the header line 'cards ...'"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nplay 2,1\ncalls\n",
       "game.log:6: the cards in play '2,1' are not a list"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nplay 4\ncalls\n",
       "game.log:6: the cards in play '4' are not a list"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nprizes koseler\ncalls\n",
       "game.log:6: the prizes 'koseler' are not a list of prizes other than the default"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nprizes "
       "first-cinko,second-cinko,tombala\ncalls\n",
       "game.log:6: the prizes 'first-cinko,second-cinko,tombala' are not a list"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nprizes Corners\ncalls\n",
       "game.log:6: the prizes 'Corners' are not a list"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nprizes\ncalls\n",
       "game.log:6: expected the line 'calls'"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nprizes corners\nplay "
       "1\ncalls\n",
       "game.log:7: expected the line 'calls'"},
      {header + "call 15\ncall x\ncall 73\n", "game.log:8: damaged line 'call x'"},
      {header + "call 15\n\ncall 73\n", "game.log:8: damaged line ''"},
      // A whole last line is no cut write, whatever is wrong with it.
      {header + "call 15\ncall 73 \n", "game.log:8: damaged line 'call 73 '"},
      {header + "call 15\n\n", "game.log:8: damaged line ''"},
      {header + "call 73\n", "game.log:7: call 1 of this game is 15, not 73"},
      {header + "call 15\nundo\nundo\n", "game.log:9: undo with no call to take back"},
      {header + "call 15\ncall 15\n", "game.log:8: 15 is called twice"},
      {header + "call 015\ncall 73\n", "game.log:7: damaged line"},
      {header + "play 4\n", "game.log:7: damaged line 'play 4'"},
      {header + "play 1,2,3\n", "game.log:7: damaged line 'play 1,2,3'"},  // not "1-3"
      {header + "drop 01\n", "game.log:7: damaged line"},
      // The game's name: 32 lowercase hexadecimal digits, after the mode and before the cards.
      {"# tombala-call game log\nversion 1\ncards none\nset none\nmode manual\ngame 0123\ncalls\n",
       "game.log:6: the game's name '0123' is not 32 hexadecimal digits"},
      {"# tombala-call game log\nversion 1\ncards none\nset none\nmode manual\ngame "
       "0123456789ABCDEF0123456789abcdef\ncalls\n",
       "game.log:6: the game's name '0123456789ABCDEF0123456789abcdef' is not 32"},
      {"# tombala-call game log\nversion 1\ncards x\nset K\nmode manual\nplay 1\ngame "
       "0123456789abcdef0123456789abcdef\ncalls\n",
       "game.log:7: expected the line 'calls' that ends the header"},
      {logText({}, {"1", "", "", Mode::MANUAL, 0, std::nullopt}) + "call 5\ncall 5\n",
       "game.log:8: 5 is called twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<LoadedGame> read = load(c.text);
    EXPECT_FALSE(read);
    // The expected text is cut at the first part that matters, so the messages are compared only
    // over its length. The line number comes first and is thus checked in each case.
    EXPECT_EQ(read.error().substr(0, std::string(c.error).size()), c.error) << read.error();
  }
}

// A manual game has no order of its own, so the tests of a night can choose the calls that fill a
// card.
const LogHeader MANUAL_CARDS{"1.0.0", "/tmp/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt};
// The leading space lets it follow "game 2 manual" directly. An opening line spells out the
// default prizes, while the header leaves them out and is refused if it lists them.
const std::string DEFAULT_PRIZES = " prizes first-cinko,second-cinko,tombala\n";
// The 15 numbers of the first card: Tombala on the 15th call.
const std::string CARD_1_CALLS =
    "call 1\ncall 11\ncall 21\ncall 31\ncall 41\ncall 45\ncall 55\ncall 65\ncall 75\n"
    "call 85\ncall 3\ncall 13\ncall 23\ncall 33\ncall 58\n";

// A night of three games: game 1 to its Tombala, game 2 abandoned, game 3 the current one;
// each later game starts with the cards in play as the one before ended.
TEST(GameLogTest, ReadsBackANightGameByGame) {
  const std::string text = formatHeader(MANUAL_CARDS) + "drop 3\n" + CARD_1_CALLS +
                           formatOpening({2, Mode::MANUAL, 0, defaultPrizes()}, false) +
                           "call 2\nabandoned\ngame 3 manual" + DEFAULT_PRIZES + "call 12\n";
  // With false the opening is one line, without "abandoned" before it, as suits a game that
  // follows one played to its end.
  EXPECT_EQ(formatOpening({2, Mode::MANUAL, 0, defaultPrizes()}, false),
            "game 2 manual" + DEFAULT_PRIZES);
  const Result<LoadedGame> read = load(text);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->earlier.size(), 2U);
  const PlayedGame& first = read->earlier[0];
  EXPECT_EQ(first.opening, (GameOpening{1, Mode::MANUAL, 0, defaultPrizes()}));
  EXPECT_FALSE(first.abandoned);
  // The drop belongs to the events of game 1 just as the fifteen calls do, which makes sixteen.
  EXPECT_EQ(first.events.size(), 16U);
  // The calls go row by row through the first card, so the prizes fall on calls 5, 10 and 15. The
  // last of them ends the game, which is what allows game 2 to open without "abandoned".
  EXPECT_EQ(first.prizes, (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {0}, 1},
                                              {PrizeKind::SECOND_CINKO, 10, {0}, 2},
                                              {PrizeKind::TOMBALA, 15, {0}, 3}}));
  const PlayedGame& second = read->earlier[1];
  EXPECT_EQ(second.opening, (GameOpening{2, Mode::MANUAL, 0, defaultPrizes()}));
  EXPECT_TRUE(second.abandoned);
  EXPECT_EQ(second.events, std::vector<LogEvent>{LogEvent::call(2)});
  EXPECT_EQ(read->opening, (GameOpening{3, Mode::MANUAL, 0, defaultPrizes()}));
  // The events and the game at the top level are those of the current game only. The calls of the
  // earlier two are kept with their own games and are not in its list.
  EXPECT_EQ(read->events, std::vector<LogEvent>{LogEvent::call(12)});
  EXPECT_EQ(read->game.calls(), std::vector<int>{12});
  // Card 3 was dropped in game 1 and is still out in game 3, because a new game takes over the
  // cards in play and not the header's list.
  EXPECT_EQ(read->game.inPlayCount(), 2);
  EXPECT_FALSE(read->game.isInPlay(2));
  EXPECT_EQ(read->goodLength, text.size());

  // A seeded night plays seed N + 1 in game 2, modulo 2^64.
  LogHeader last = SEEDED;
  // This is the largest unsigned 64-bit number, and adding 1 wraps it to 0. The second game must
  // therefore open with "seed 0" and call in the order of seed 0.
  last.seed = 18446744073709551615U;
  const std::string wrapped = formatHeader(last) + "call " +
                              std::to_string(callOrder(last.seed)[0]) +
                              "\nabandoned\ngame 2 seed 0" + DEFAULT_PRIZES + "call " +
                              std::to_string(callOrder(0)[0]) + "\n";
  const Result<LoadedGame> seeded = load(wrapped);
  ASSERT_TRUE(seeded) << seeded.error();
  EXPECT_EQ(seeded->opening, (GameOpening{2, Mode::SEED, 0, defaultPrizes()}));

  // "abandoned" is written together with the opening after it: without it, both are a cut write.
  for (const std::string& cut : {std::string("abandoned\n"), std::string("abandoned\ngame 4 ma")}) {
    SCOPED_TRACE(cut);
    const Result<LoadedGame> partly = load(text + cut);
    ASSERT_TRUE(partly) << partly.error();
    // Both texts are taken off from "abandoned" on, even in the second, where that line is whole
    // and only the next one is torn. Keeping it would leave game 3 abandoned with no game after
    // it.
    EXPECT_EQ(partly->goodLength, text.size());
    EXPECT_EQ(partly->dropped, "line 28 'abandoned' was cut off");
    EXPECT_EQ(partly->opening.number, 3);
  }
}

TEST(GameLogTest, RefusesANightThatCouldNotHaveBeenPlayed) {
  const std::string header = formatHeader(MANUAL_CARDS);
  const std::string over = header + CARD_1_CALLS;  // 21 lines
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {header + "call 1\ngame 2 manual" + DEFAULT_PRIZES,
       "game.log:8: game 2 begins before game 1 is over or abandoned"},
      {over + "abandoned\ngame 2 manual" + DEFAULT_PRIZES,
       "game.log:22: a game that is over is abandoned"},
      {over + "game 3 manual" + DEFAULT_PRIZES, "game.log:22: game 3 cannot follow game 1"},
      {over + "game 2 seed 0" + DEFAULT_PRIZES, "game.log:22: game 2 cannot follow game 1"},
      {formatHeader(SEEDED) + "call 15\nabandoned\ngame 2 seed 9" + DEFAULT_PRIZES,
       "game.log:9: game 2 cannot follow game 1"},
      {header + "call 1\nabandoned\ncall 11\n",
       "game.log:9: 'abandoned' is not followed by the next game's line"},
      {over + "game 02 manual" + DEFAULT_PRIZES, "game.log:22: damaged line"},
      {over + "game 2 manual prizes \n", "game.log:22: damaged line"},
      {over + "game 2 manual prizes first-cinko,,tombala\n", "game.log:22: damaged line"},
      {over + "game 2 manual prizes corner\n", "game.log:22: damaged line"},
      {over + "game 2  manual" + DEFAULT_PRIZES, "game.log:22: damaged line"},
      // Each game's calls are its own: a number of game 1 is not called in game 2 yet.
      {over + "game 2 manual" + DEFAULT_PRIZES + "undo\n",
       "game.log:23: undo with no call to take back"},
      {over + "game 2 manual" + DEFAULT_PRIZES + "call 1\ncall 1\n",
       "game.log:24: 1 is called twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<LoadedGame> read = load(c.text);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.error().substr(0, std::string(c.error).size()), c.error) << read.error();
  }
}

// One event and what it must change, written by hand.
struct Step {
  LogEvent event;
  EventChange change;
};

using Prizes = std::vector<Prize>;
using Steps = std::vector<Step>;

// The count is the place of the call in the game and not a number on a card: call(5, 41, ...) is
// the fifth call, and it calls 41.
Step call(int count, int number, Prizes given = {}) {
  return {LogEvent::call(number), {EventKind::CALL, count, number, std::move(given), {}, {}}};
}
// The count and number are those of the call taken back. An undo can also give a prize: card 1's
// row is full after call 5 but the card is not in play, so card 0 wins with call 10. Once card 1
// has joined, taking back call 10 removes that win, and the first cinko goes to card 1, dated with
// call 9, the last one left.
Step undo(int count, int number, Prizes takenBack, Prizes given = {}) {
  return {LogEvent::undo(),
          {EventKind::UNDO, count, number, std::move(given), std::move(takenBack), {}}};
}
// The cards named and the cards that joined can differ, since one already in play does not join
// again. With index 1 in play, playing 0 and 1 reports only 0 as joined. If that card has two full
// rows after ten calls, both cinkos are given at once, dated with call 10.
Step play(std::vector<int> named, std::vector<int> joined, Prizes given = {}) {
  return {LogEvent::play(std::move(named)),
          {EventKind::PLAY, 0, 0, std::move(given), {}, std::move(joined)}};
}
// The list is needed twice, in the event and in the change, so it is copied and not moved. A drop
// takes no prize back: a card that won and then left keeps its win until an undo removes a call
// the win needed.
Step drop(std::vector<int> cards) {
  return {LogEvent::drop(cards), {EventKind::DROP, 0, 0, {}, {}, cards}};
}
// Calls that give nothing, the first of them call `first`.
Steps quiet(int first, const std::vector<int>& numbers) {
  // The counter goes up by one for each number, so quiet(6, {45, 55, 65, 75}) makes calls 6 to 9
  // and the next step written by hand is call 10.
  Steps steps;
  for (const int number : numbers) steps.push_back(call(first++, number));
  return steps;
}
// The left side is taken by value and extended, so the lists in a case can be chained without
// changing any of their parts.
Steps operator+(Steps left, const Steps& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

std::vector<int> inPlayOf(const Game& game) {
  std::vector<int> cards;
  for (int index = 0; index < game.cards().size(); ++index) {
    if (game.isInPlay(index)) cards.push_back(index);
  }
  return cards;
}

// The same events applied as they are played, and replayed from the log they were written
// to, make the same game and the same changes, those written here by hand. On threeCards:
// card 0's rows are 1 11 21 31 41, 45 55 65 75 85, 3 13 23 33 58; card 1's first row is
// 2 12 22 32 42.
TEST(GameLogTest, AReplayedGameIsTheGameThatWasPlayed) {
  // The first cinko of index 0, won with the fifth call. It is used both as a prize given and as a
  // prize taken back, and the two must be equal in every field.
  const Prize first0{PrizeKind::FIRST_CINKO, 5, {0}, 1};
  const struct {
    const char* name;
    // Empty means that all the cards are in play from the start. A list holds back the others,
    // which is how a case gets a card that joins late.
    std::optional<std::vector<int>> inPlay;
    Steps steps;
    std::vector<int> calls;
    Prizes prizes;
    std::vector<int> inPlayAtEnd;
  } cases[] = {
      {"calls give the first cinko",
       std::nullopt,
       quiet(1, {1, 11, 21, 31}) + Steps{call(5, 41, {first0})},
       {1, 11, 21, 31, 41},
       {first0},
       {0, 1, 2}},
      {"undo after Tombala takes it back, and the call gives it again",
       std::vector<int>{0},
       quiet(1, {1, 11, 21, 31}) + Steps{call(5, 41, {first0})} + quiet(6, {45, 55, 65, 75}) +
           Steps{call(10, 85, {{PrizeKind::SECOND_CINKO, 10, {0}, 2}})} +
           quiet(11, {3, 13, 23, 33}) +
           Steps{call(15, 58, {{PrizeKind::TOMBALA, 15, {0}, 3}}),
                 undo(15, 58, {{PrizeKind::TOMBALA, 15, {0}, 3}}),
                 call(15, 58, {{PrizeKind::TOMBALA, 15, {0}, 3}})},
       {1, 11, 21, 31, 41, 45, 55, 65, 75, 85, 3, 13, 23, 33, 58},
       {first0, {PrizeKind::SECOND_CINKO, 10, {0}, 2}, {PrizeKind::TOMBALA, 15, {0}, 3}},
       {0}},
      {"a card played late wins at once; undo behind the play and the drop takes it back",
       std::vector<int>{1},
       quiet(1, {1, 11, 21, 31, 41}) + Steps{play({0}, {0}, {first0}), drop({0}), call(6, 45),
                                             undo(6, 45, {}), undo(5, 41, {first0})},
       {1, 11, 21, 31},
       {},
       {1}},
      {"undo behind a play gives the prize to the card played",
       std::vector<int>{0},
       quiet(1, {2, 12, 22, 32, 42, 1, 11, 21, 31}) +
           Steps{call(10, 41, {{PrizeKind::FIRST_CINKO, 10, {0}, 1}}), play({1}, {1}),
                 undo(10, 41, {{PrizeKind::FIRST_CINKO, 10, {0}, 1}},
                      {{PrizeKind::FIRST_CINKO, 9, {1}, 1}})},
       {2, 12, 22, 32, 42, 1, 11, 21, 31},
       {{PrizeKind::FIRST_CINKO, 9, {1}, 1}},
       {0, 1}},
      {"a late card with two full rows wins both cinkos at once",
       std::vector<int>{1},
       quiet(1, {1, 11, 21, 31, 41, 45, 55, 65, 75, 85}) +
           Steps{
               play({0, 1}, {0},
                    {{PrizeKind::FIRST_CINKO, 10, {0}, 1}, {PrizeKind::SECOND_CINKO, 10, {0}, 2}}),
               drop({1})},
       {1, 11, 21, 31, 41, 45, 55, 65, 75, 85},
       {{PrizeKind::FIRST_CINKO, 10, {0}, 1}, {PrizeKind::SECOND_CINKO, 10, {0}, 2}},
       {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogHeader header{"1.0.0", "/tmp/cards.txt", "K7Q2XM", Mode::MANUAL, 0, c.inPlay};
    std::vector<LogEvent> events;
    std::vector<EventChange> expected;
    for (const Step& step : c.steps) {
      events.push_back(step.event);
      expected.push_back(step.change);
    }
    // Played: each event written to the log, then applied.
    const testing::ScratchDir folder;
    const std::string path = folder / "game.log";
    Game live = startGame(*threeCards(header), header.inPlay);
    std::vector<EventChange> changes;
    {
      // The writer lives only inside this block. It holds the log's lock while it exists, so the
      // open further down would be refused as in use if the writer were still there.
      Result<GameLogWriter> log = GameLogWriter::create(path, header);
      ASSERT_TRUE(log) << log.error();
      for (const LogEvent& event : events) {
        // The event goes to the log before it is applied, so a failed write stops the test before
        // the game has moved ahead of its log.
        ASSERT_TRUE(log->write(event));
        changes.push_back(live.apply(event));
      }
    }
    // The changes are compared as well as the final state, because two games can end alike and
    // still have given or taken back prizes at different steps.
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(live.calls(), c.calls);
    EXPECT_EQ(live.prizes(), c.prizes);
    EXPECT_EQ(inPlayOf(live), c.inPlayAtEnd);
    // Replayed from the log, as --resume reads it, and event by event as the web view shows
    // a resumed game's history.
    const Result<OpenedLog> opened = GameLogWriter::open(path);
    ASSERT_TRUE(opened) << opened.error();
    const Result<LoadedGame> loaded = load(opened->text);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->events, events);
    EXPECT_EQ(loaded->game.calls(), c.calls);
    EXPECT_EQ(loaded->game.prizes(), c.prizes);
    EXPECT_EQ(inPlayOf(loaded->game), c.inPlayAtEnd);
    // The second replay starts from the header as it was read, not as it was written, so a list of
    // cards in play that was lost on the way would show in the changes.
    Game shown = startGame(*threeCards(header), loaded->header.inPlay);
    std::vector<EventChange> replayed;
    for (const LogEvent& event : loaded->events) replayed.push_back(shown.apply(event));
    EXPECT_EQ(replayed, expected);
  }
}

TEST(GameLogTest, EveryNewGameNameIsItsOwn) {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    const std::string name = newGameName();
    // This is the same form the header demands of a "game" line: exactly 32 digits, with no
    // capital letters. A name in another form would make a log that could not be loaded again.
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{32}"))) << name;
    names.insert(name);
  }
  // A set keeps equal names once, so a single repeat among the hundred would make it smaller.
  EXPECT_EQ(names.size(), 100U);
}

TEST(GameLogTest, AfterTheEndOnlyUndoFollows) {
  std::vector<LogEvent> events;
  for (const int number : callOrder(7)) events.push_back(LogEvent::call(number));
  // There are no cards, so no Tombala can end the game early. It is over only when all 90 numbers
  // have been called.
  const LogHeader none{"1.0.0", "", "", Mode::SEED, 7, std::nullopt};
  events.push_back(LogEvent::undo());
  // The undo reopens the finished game with 89 calls, and the only number then due is the last of
  // the order, at index 89. Calling it ends the game again.
  events.push_back(LogEvent::call(callOrder(7)[89]));
  const Result<LoadedGame> read = load(logText(events, none));
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(read->game.isOver());
  const Result<LoadedGame> more = load(logText(events, none) + "call 1\n");
  EXPECT_EQ(more.error(), "game.log:99: the log goes on after the game was over");
}

TEST(GameLogTest, GivesTheCardLoadersError) {
  // The loader's message must come through as it is, without the name and line put before it,
  // since the fault is not in a line of the log.
  const Result<LoadedGame> read = loadGameLog(
      logText({}), "game.log",
      [](const LogHeader&) -> Result<CardSet> { return Failure{"the card file is gone"}; });
  EXPECT_EQ(read.error(), "the card file is gone");
}

TEST(GameLogWriterTest, WritesEveryEventAndNeverReplacesAFile) {
  const testing::ScratchDir folder;
  const std::string path = folder / "game.log";
  {
    // The block ends the writer before the second create. The refusal is then due to the file
    // being there and not to a lock still held.
    Result<GameLogWriter> writer = GameLogWriter::create(path, SEEDED);
    ASSERT_TRUE(writer) << writer.error();
    for (const LogEvent& event : EVENTS) {
      const Result<Done> written = writer->write(event);
      ASSERT_TRUE(written) << written.error();
    }
  }
  EXPECT_EQ(testing::readFile(path), logText(EVENTS));
  const Result<GameLogWriter> again = GameLogWriter::create(path, SEEDED);
  EXPECT_FALSE(again);
  EXPECT_EQ(again.error(), "cannot create the game log '" + path + "': File exists");
  // The refused create must leave the old content whole. Opening with truncation first and
  // checking afterwards would already have lost the game.
  EXPECT_EQ(testing::readFile(path), logText(EVENTS));
  // The parent folder does not exist and create does not make it, so the system's own error is
  // passed on.
  const Result<GameLogWriter> missing =
      GameLogWriter::create((folder / "missing/game.log").string(), SEEDED);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos);
}

TEST(GameLogWriterTest, WritesANamingForEachRunOfOneName) {
  const testing::ScratchDir folder;
  const std::string path = folder / "game.log";
  {
    Result<GameLogWriter> writer = GameLogWriter::create(path, SEEDED);
    ASSERT_TRUE(writer) << writer.error();
    // Cards 2 to 4 one run, then a change of name, a gap, a name spelt otherwise, two cards.
    const std::vector<std::string> names = {"", "Ali", "Ali", "Ali", "Veli",
                                            "", "Ali", "ALI", "Can", "Can"};
    ASSERT_TRUE(writer->writeNamings(names));
    ASSERT_TRUE(writer->writeNamings(std::vector<std::string>(3)));  // no name: no line
  }
  EXPECT_EQ(testing::readFile(path), formatHeader(SEEDED) +
                                         "name 2-4 Ali\nname 5 Veli\nname 7 Ali\nname 8 ALI\n"
                                         "name 9,10 Can\n");
}

TEST(GameLogWriterTest, OpensOneCallerAtATimeAndAppends) {
  const testing::ScratchDir folder;
  const std::string path = folder / "game.log";
  const std::string good = logText({LogEvent::call(15), LogEvent::call(73)});
  // The optional is there so that the writer, and its lock with it, can be ended in the middle of
  // the test.
  std::optional<Result<GameLogWriter>> first(GameLogWriter::create(path, SEEDED));
  ASSERT_TRUE(*first && (*first)->write(LogEvent::call(15)) && (*first)->write(LogEvent::call(73)));
  // The second open is refused even though it comes from the same process, so the lock belongs to
  // the open log and not to the process as a whole.
  const Result<OpenedLog> inUse = GameLogWriter::open(path);
  EXPECT_FALSE(inUse);
  EXPECT_EQ(inUse.error(), "the game log '" + path +
                               "' is in use by another tombala-call; end that one first (quit or "
                               "Ctrl-C)");
  first.reset();
  // This leaves what a write broken off in the middle would leave. The stream is a temporary and
  // is closed at the end of the statement, so the bytes are in the file before the log is opened.
  std::ofstream(path, std::ios::app) << "cal";
  Result<OpenedLog> opened = GameLogWriter::open(path);
  ASSERT_TRUE(opened) << opened.error();
  // Opening gives the text with the torn end still in it and changes nothing. It is for the caller
  // to load the text and then cut the file to the good length.
  EXPECT_EQ(opened->text, good + "cal");
  // The three bytes of "cal" go here. Without this step the next event would be written right
  // behind them and give the damaged line "calcall 51".
  const Result<Done> cut = opened->log.cutTo(good.size());
  ASSERT_TRUE(cut) << cut.error();
  const Result<Done> written = opened->log.write(LogEvent::call(51));
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(testing::readFile(path),
            logText({LogEvent::call(15), LogEvent::call(73), LogEvent::call(51)}));
  // A folder, a device and a missing file are named as what they are.
  for (const auto& [name, message] :
       {std::pair<std::string, std::string>{folder.path().string(),
                                            "' is a folder, not a game log"},
        {"/dev/null", "' is not a regular file, so not a game log"},
        {(folder / "none.log").string(), "No such file or directory"}}) {
    // The kind of path is checked on opening, so a folder or a device gets a message of its own
    // instead of failing later as a damaged log.
    const Result<OpenedLog> refused = GameLogWriter::open(name);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error().find(message), std::string::npos) << refused.error();
  }
}

}  // namespace
}  // namespace tombala::call

namespace tombala::call {
namespace {

// Manual, so that any call may be logged; card 1 completes its top row with 41.
LogHeader claimsHeader() {
  LogHeader header{"1.0.0", "/tmp/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt};
  header.rules.claims = true;
  return header;
}

TEST(GameLogClaimsTest, TheRulesAndTheClaimsReadBackAndADamagedClaimIsRefused) {
  LogHeader every = claimsHeader();
  // Each rule is set away from its default, because a default is not written. The values appear in
  // the header as "claims late", "marking self", "every 8" and "claim-wait 5", in that order.
  every.rules = {true, true, Marking::SELF, 8, 5};
  const std::string header = formatHeader(every);
  EXPECT_NE(header.find("\nclaims late\nmarking self\nevery 8\nclaim-wait 5\ncalls\n"),
            std::string::npos);
  // Card 1's top row is full with 41, the fifth call. The claim comes after the sixth, 90, but
  // names call 5, so the last number of a claim is the call it is judged by and not the count at
  // the time of writing.
  const std::vector<LogEvent> events = {LogEvent::call(1),
                                        LogEvent::call(11),
                                        LogEvent::call(21),
                                        LogEvent::call(31),
                                        LogEvent::call(41),
                                        LogEvent::call(90),
                                        LogEvent::claim(0, PrizeKind::FIRST_CINKO, 5),
                                        LogEvent::bogey(1, std::nullopt, 6),
                                        LogEvent::bogey(2, PrizeKind::FIRST_CINKO, 6)};
  EXPECT_EQ(formatEvent(events[6]), "claim 1 first-cinko 5\n");
  // A bogey may name no prize, and the line then says "none" so that it keeps its three fields. A
  // claim has to name one, and "claim 1 none 5" is among the refused lines.
  EXPECT_EQ(formatEvent(events[7]), "bogey 2 none 6\n");
  for (const LogHeader& rules : {claimsHeader(), every}) {
    SCOPED_TRACE(formatHeader(rules));
    const Result<LoadedGame> loaded = load(logText(events, rules));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->header, rules);
    EXPECT_EQ(loaded->events, events);
    // The prize is dated with call 5, the one the claim names, although six calls had been made
    // when it was written.
    EXPECT_EQ(loaded->game.prizes(), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {0}, 1}}));
  }
  struct Case {
    const char* name;
    std::string text;
  };
  // Only the six calls are kept, so each damaged line is the first claim of its game. Call 6 did
  // not fill card 1's row, so a claim naming it is too late here, and call 7 has not been made.
  const std::string base = logText({events.begin(), events.begin() + 6}, claimsHeader());
  const Case damaged[] = {
      {"a claim that does not hold", base + "claim 2 first-cinko 6\n"},
      {"a claim too late", base + "claim 1 first-cinko 6\n"},
      {"a claim for a call not made", base + "claim 1 first-cinko 7\n"},
      {"a claim without a prize", base + "claim 1 none 5\n"},
      {"a claim in a game without claims",
       logText({events.begin(), events.begin() + 7},
               LogHeader{"1.0.0", "/tmp/cards.txt", "K7Q2XM", Mode::MANUAL, 0, std::nullopt})},
      {"a default wait written", formatHeader(claimsHeader()) + "claim-wait 10\n"},
  };
  for (const Case& c : damaged) {
    SCOPED_TRACE(c.name);
    // Only the refusal is checked here and not its message, so the case's name is what tells a
    // failure apart.
    EXPECT_FALSE(load(c.text));
  }
}

// A log written while every phone's claim that did not hold was a bogey reads and replays as
// it did: card 1's first çinko came with call 5 and was won; its repeat, its claim naming no
// prize and card 2's claim of the first çinko, which its top row met with call 6, after the
// place fell (too late), stay bogeys of the night, though none would be one now.
TEST(GameLogClaimsTest, BogeysOfTheRuleBeforeReplayAsTheyWere) {
  // These cards share 1, 11, 21 and 31, so one set of calls brings both top rows to the last
  // number. Call 5 is 41 and fills card 1's row, and call 6 is 42 and fills card 2's. The cards
  // used elsewhere share nothing and could not give so close a finish.
  CardSet cards;
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 58}}));
  cards.add(testing::makeCard({{1, 11, 21, 31, 42}, {46, 56, 66, 76, 86}, {4, 14, 24, 34, 59}}));
  const std::string text = formatHeader(claimsHeader()) +
                           "call 1\ncall 11\ncall 21\ncall 31\ncall 41\ncall 42\n"
                           "claim 1 first-cinko 5\nbogey 1 first-cinko 6\nbogey 1 none 6\n"
                           "bogey 2 first-cinko 6\n";
  const Result<LoadedGame> loaded =
      loadGameLog(text, "game.log", [&](const LogHeader&) -> Result<CardSet> { return cards; });
  ASSERT_TRUE(loaded) << loaded.error();
  const std::vector<LogEvent> bogeys = {LogEvent::bogey(0, PrizeKind::FIRST_CINKO, 6),
                                        LogEvent::bogey(0, std::nullopt, 6),
                                        LogEvent::bogey(1, PrizeKind::FIRST_CINKO, 6)};
  // Six calls, one claim and three bogeys make ten events, so the bogeys begin at index 7.
  ASSERT_EQ(loaded->events.size(), 10U);
  EXPECT_EQ(std::vector<LogEvent>(loaded->events.begin() + 7, loaded->events.end()), bogeys);
  EXPECT_EQ(loaded->game.prizes(), (std::vector<Prize>{{PrizeKind::FIRST_CINKO, 5, {0}, 1}}));
  EXPECT_EQ(loaded->goodLength, text.size());
  // The loaded game is asked about the same three claims by the present rule and calls none of
  // them a bogey. The log still has to load with them, so a bogey line must be taken as the record
  // of what was decided; judging it anew would refuse the log.
  for (const LogEvent& bogey : bogeys) {
    SCOPED_TRACE(formatEvent(bogey));
    EXPECT_FALSE(loaded->game.answerClaim(bogey.cards.front(), bogey.prize, 6).bogey);
  }
}

}  // namespace
}  // namespace tombala::call
