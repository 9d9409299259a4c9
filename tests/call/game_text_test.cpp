// The game in plain text: the board and a card with brackets that never touch, the
// announcement lines, the session's sentences and the claim check's report in both
// languages, and the digits' pattern.
#include "game_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "call_test_data.h"
#include "card_list.h"
#include "messages.h"
#include "screen_layout.h"
#include "text_convert.h"

namespace tombala::call {
namespace {

// Plays the given calls in order on a game with one card, which is index 0 to the calls that take
// a card and "Card 1" in print. The order matters, because a prize belongs to the call that
// completes it. The game is returned by value, so each test starts from a fresh one.
Game gameWith(const std::vector<int>& calls) {
  CardSet cards;
  // The three rows hold fifteen different numbers. A number's tens choose its column, except that
  // 90 shares the last column with the eighties. The second row therefore starts under 41, while
  // the third ends in the last column after a gap; the card test below relies on both gaps.
  cards.add(testing::makeCard({{1, 11, 21, 31, 41}, {45, 55, 65, 75, 85}, {3, 13, 23, 33, 90}}));
  Game game(std::move(cards));
  for (const int number : calls) game.call(number);
  return game;
}

// Compares the whole board as one string, so a single misplaced blank fails the test.
TEST(GameTextTest, BoardMarksTheCalledNumbersApart) {
  // The calls pick the awkward places: 1 has one digit and is padded inside its brackets, 80 ends
  // the top row, 90 stands on a line of its own, and 59 and 69 are neighbours whose brackets must
  // keep a blank between them.
  const std::string board = boardText(gameWith({1, 45, 90, 80, 59, 64, 69}));
  // Each number has five characters: a blank, an opening bracket or blank, two places for digits,
  // and a closing bracket or blank. The top row starts with an empty cell, since there is no
  // number 0. A line stops at its last digit or bracket: 81 ends its row with no blank after it,
  // and 80 ends its row with the bracket.
  const std::string expected =
      "       10   20   30   40   50   60   70  [80]\n"
      " [ 1]  11   21   31   41   51   61   71   81\n"
      "   2   12   22   32   42   52   62   72   82\n"
      "   3   13   23   33   43   53   63   73   83\n"
      "   4   14   24   34   44   54  [64]  74   84\n"
      "   5   15   25   35  [45]  55   65   75   85\n"
      "   6   16   26   36   46   56   66   76   86\n"
      "   7   17   27   37   47   57   67   77   87\n"
      "   8   18   28   38   48   58   68   78   88\n"
      "   9   19   29   39   49  [59] [69]  79   89\n"
      "                                         [90]\n";
  EXPECT_EQ(board, expected);
}

// Covers the header, the three rows with what each still needs, the line for a prize won, and the
// header again once the card has left play.
TEST(GameTextTest, CardShowsItsCallsWhatEachRowNeedsAndWhetherItIsInPlay) {
  // The first five calls fill the top row, so First çinko falls on call 5. Then 90 marks one
  // number of the third row, which leaves 5 - 1 = 4 to go, and 50 is not on the card and changes
  // nothing in the text.
  Game game = gameWith({1, 11, 21, 31, 41, 90, 50});
  // The card uses the board's five-character cells, with blanks where a row has no number. The
  // notes at the right start in the same column on all three rows, whether the last cell is blank,
  // plain or bracketed.
  const std::string expected =
      "Card 1 (set K7Q2XM), in play\n"
      " [ 1] [11] [21] [31] [41]                       row full\n"
      "                      45   55   65   75   85    needs 5\n"
      "   3   13   23   33                      [90]   needs 4\n"
      "Won First \u00e7inko on call 5\n";
  EXPECT_EQ(cardText(game, 0, "K7Q2XM"), expected);
  // Cards are dropped by index, so 0 here is the card printed as Card 1.
  game.drop(std::vector<int>{0});
  // The expected header is 33 characters long with its newline, so only the first line is
  // compared. Including the newline proves that nothing follows "not in play" on that line.
  EXPECT_EQ(cardText(game, 0, "K7Q2XM").substr(0, 33), "Card 1 (set K7Q2XM), not in play\n");
}

// Cards are held as indexes from 0 and printed from 1, so the lines must add one to each.
TEST(GameTextTest, AnnouncesEveryWinningCardAsPrinted) {
  // Index 16 is announced as Card 17. The prize also carries the call it fell on, here 4, but the
  // line doesn't mention it.
  EXPECT_EQ(prizeLine({PrizeKind::FIRST_CINKO, 4, {16}, 1}, defaultPrizes(), "K7Q2XM"),
            "First \u00e7inko: Card 17 (set K7Q2XM)");
  // Cards that win on the same call share one line, separated by commas, and the set is named once
  // at the end.
  EXPECT_EQ(prizeLine({PrizeKind::SECOND_CINKO, 9, {2, 24}, 2}, defaultPrizes(), "K7Q2XM"),
            "Second \u00e7inko: Card 3, Card 25 (set K7Q2XM)");
  EXPECT_EQ(prizeLine({PrizeKind::TOMBALA, 60, {0}, 3}, defaultPrizes(), "222222"),
            "Tombala: Card 1 (set 222222)");
  // Indexes 0, 1, 2 and 4 print as 1, 2, 3 and 5; the run of three folds to 1-3 and the lone 5
  // follows a comma. The second argument is the total now in play, not how many cards were just
  // added, hence 40 beside a list of four.
  EXPECT_EQ(playedText({0, 1, 2, 4}, 40), "Cards 1-3,5 are in play now (40 cards in play).");
  // With one card both the noun and the verb turn singular, and the count in brackets chooses its
  // own form separately.
  EXPECT_EQ(playedText({6}, 1), "Card 7 is in play now (1 card in play).");
}

// Each case is checked in English and in Turkish from the catalogue of the build tree.
class GameTextLanguageTest : public ::testing::Test {
 protected:
  // The text is held as a function, not a string, because the wording depends on the language set
  // when it is built. A ready string would be fixed in whatever language was active while the list
  // was being written, and one of the two comparisons would fail.
  struct Case {
    std::function<std::string()> text;
    std::string english;
    std::string turkish;
  };
  // Runs every case twice, setting the language just before each call of its function. The
  // language is state shared by the whole process, so the set-up has to come before the call it is
  // meant for.
  static void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // All cases fail on the same two lines below, so the English text is added to the failure
      // message to tell which case it was.
      SCOPED_TRACE(c.english);
      setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
      EXPECT_EQ(c.text(), c.english);
      setUpMessages(Language::TURKISH, TOMBALA_CATALOGUES);
      EXPECT_EQ(c.text(), c.turkish);
    }
  }
  // The check leaves Turkish set after its last case, and so does the width loop in the timer
  // test. Going back to English keeps the tests that expect English without setting it, such as
  // the card and prize lines above, independent of the order in which they run.
  void TearDown() override { setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES); }
};

TEST_F(GameTextLanguageTest, PromptsAndHintsOfBothViews) {
  // The first flag chooses between numbers drawn by the program and numbers typed from a bag; the
  // second says that the game is over. Once it is over the first flag no longer matters, so both
  // of its values are tried with the same expected text. The plain prompts end in a colon and the
  // screen's in "> ", each with a blank after it for the typed answer.
  check({
      {[] { return promptText(PromptView::PLAIN, false, false); },
       "Enter: next number (help lists the commands): ",
       "Enter: s\u0131radaki say\u0131 (komutlar\u0131 yard\u0131m listeler): "},
      {[] { return promptText(PromptView::PLAIN, true, false); },
       "Number drawn (help lists the commands): ",
       "\u00c7ekilen say\u0131 (komutlar\u0131 yard\u0131m listeler): "},
      {[] { return promptText(PromptView::PLAIN, true, true); },
       "The game is over (next, scores, undo, check N, quit): ",
       "Oyun bitti (sonraki, puanlar, geri al, kontrol N, \u00e7\u0131k): "},
      {[] { return promptText(PromptView::PLAIN, false, true); },
       "The game is over (next, scores, undo, check N, quit): ",
       "Oyun bitti (sonraki, puanlar, geri al, kontrol N, \u00e7\u0131k): "},
      {[] { return promptText(PromptView::SCREEN, false, false); },
       "Enter: next number (help lists the commands) > ",
       "Enter: s\u0131radaki say\u0131 (komutlar\u0131 yard\u0131m listeler) > "},
      {[] { return promptText(PromptView::SCREEN, true, false); },
       "Number drawn (help lists the commands) > ",
       "\u00c7ekilen say\u0131 (komutlar\u0131 yard\u0131m listeler) > "},
      {[] { return promptText(PromptView::SCREEN, false, true); },
       "Game over (next, scores, undo, check N, quit) > ",
       "Oyun bitti (sonraki, puanlar, geri al, kontrol N, \u00e7\u0131k) > "},
      {[] { return promptText(PromptView::SCREEN, true, true); },
       "Game over (next, scores, undo, check N, quit) > ",
       "Oyun bitti (sonraki, puanlar, geri al, kontrol N, \u00e7\u0131k) > "},
      {[] { return startHint(true); },
       "Type each number as it is drawn from the bag; help lists the commands.",
       "Her say\u0131y\u0131 torbadan \u00e7ekildik\u00e7e yaz\u0131n; komutlar\u0131 "
       "yard\u0131m listeler."},
      {[] { return startHint(false); }, "Press Enter for each number; help lists the commands.",
       "Her say\u0131 i\u00e7in Enter'a bas\u0131n; komutlar\u0131 yard\u0131m listeler."},
      {[] { return undoOrQuit(); },
       "Type next for the next game, scores for the night's scores, undo to take the last call "
       "back, or quit to end the night.",
       "Sonraki oyun i\u00e7in: sonraki; gecenin puanlar\u0131 i\u00e7in: puanlar; son "
       "\u00e7ekili\u015fi geri almak i\u00e7in: geri al; geceyi bitirmek i\u00e7in: "
       "\u00e7\u0131k."},
      {[] { return overPanelHint(); },
       "next starts the next game; scores shows the night's scores; undo takes the last call "
       "back; check N shows a card; quit ends the night.",
       "sonraki yeni oyunu ba\u015flat\u0131r; puanlar gecenin puanlar\u0131n\u0131 "
       "g\u00f6sterir; geri al son \u00e7ekili\u015fi geri al\u0131r; kontrol N bir "
       "kart\u0131 g\u00f6sterir; \u00e7\u0131k geceyi bitirir."},
      {[] { return nextGameHint(); },
       "The game is over: next starts the next game (next LIST with other prizes), scores "
       "shows the night's scores, undo takes the last call back, quit ends the night.",
       "Oyun bitti: sonraki yeni oyunu ba\u015flat\u0131r (ba\u015fka \u00f6d\u00fcllerle "
       "sonraki L\u0130STE), puanlar gecenin puanlar\u0131n\u0131 g\u00f6sterir, geri al son "
       "\u00e7ekili\u015fi geri al\u0131r, \u00e7\u0131k geceyi bitirir."},
      {[] { return overRefusal(); },
       "The game is over: next starts the next game, scores shows the night's scores, undo "
       "takes the last call back, check N shows a card, quit ends the night.",
       "Oyun bitti: sonraki yeni oyunu ba\u015flat\u0131r, puanlar gecenin puanlar\u0131n\u0131 "
       "g\u00f6sterir, geri al son \u00e7ekili\u015fi geri al\u0131r, kontrol N bir "
       "kart\u0131 g\u00f6sterir, \u00e7\u0131k geceyi bitirir."},
      {[] { return resumeHint("my game.log"); },
       "The game is saved in 'my game.log'. To go on with it: tombala-call --resume 'my "
       "game.log'\n",
       "Oyun 'my game.log' dosyas\u0131na kaydedildi. Devam etmek i\u00e7in: tombala-call "
       "--resume 'my game.log'\n"},
      {[] {
         // The command must survive being pasted into a shell, so words with blanks or brackets
         // are quoted and the rest stay bare: '[::]:8090' and 'my cards.txt' against g.log and tr.
         // Unquoted, the brackets could be read as a file pattern and the blank would split the
         // name in two. The extra arguments keep their order after the log's name.
         return resumeHint("g.log", {"--serve", "[::]:8090", "--lang", "tr", "my cards.txt"});
       },
       "The game is saved in 'g.log'. To go on with it: tombala-call --resume g.log --serve "
       "'[::]:8090' --lang tr 'my cards.txt'\n",
       "Oyun 'g.log' dosyas\u0131na kaydedildi. Devam etmek i\u00e7in: tombala-call --resume "
       "g.log --serve '[::]:8090' --lang tr 'my cards.txt'\n"},
  });
}

TEST_F(GameTextLanguageTest, RefusalsAndNoticesOfTheSession) {
  // The game texts work out the neighbouring game themselves: game 2 names game 3 as the next one
  // and game 1 as the one that undo can't reach. In the missing-card texts 41 is already the
  // printed number, while the lists of cards further down hold indexes, so {4} becomes Card 5. The
  // example of a prize list is translated too, since its words are meant to be typed.
  check({
      // The night's hints name each command by the word of the language.
      {[] { return abandonAskText(2); },
       "Game 2 is not over: type next again to abandon it and start game 3.",
       "2. oyun bitmedi: onu b\u0131rak\u0131p 3. oyunu ba\u015flatmak i\u00e7in sonraki "
       "komutunu yeniden yaz\u0131n."},
      {[] { return undoStopsText(2); },
       "Game 2 has no call to take back yet; undo never reaches into game 1.",
       "2. oyunda hen\u00fcz geri al\u0131nacak \u00e7ekili\u015f yok; geri al hi\u00e7bir "
       "zaman 1. oyuna uzanmaz."},
      {[] { return unknownPrizesText("x"); },
       "'x' is not a list of prizes; for example: next first-cinko,second-cinko,tombala",
       "'x' bir \u00f6d\u00fcl listesi de\u011fil; \u00f6rne\u011fin: sonraki "
       "birinci-\u00e7inko,ikinci-\u00e7inko,tombala"},
      {[] { return lineTooLongText(4096); },
       "That line is longer than 4096 bytes; none of it is done. Type the command again.",
       "Bu sat\u0131r 4096 bayt s\u0131n\u0131r\u0131ndan uzun; hi\u00e7bir \u015fey "
       "yap\u0131lmad\u0131. Komutu yeniden yaz\u0131n."},
      {[] { return calledAlreadyText(45); }, "45 is called already; type the number again.",
       "45 zaten \u00e7ekildi; say\u0131y\u0131 yeniden yaz\u0131n."},
      {[] { return nothingToUndoText(); }, "There is no call to take back.",
       "Geri al\u0131nacak \u00e7ekili\u015f yok."},
      {[] { return noCardsToPlayText(); },
       "This game has no card file, so there are no cards to put in or out of play.",
       "Bu oyunun kart dosyas\u0131 yok, bu y\u00fczden oyuna al\u0131nacak ya da oyundan "
       "\u00e7\u0131kar\u0131lacak kart yok."},
      {[] { return noCardToCheckText(); },
       "This game has no card file, so there is no card to check.",
       "Bu oyunun kart dosyas\u0131 yok, bu y\u00fczden g\u00f6sterilecek kart yok."},
      {[] { return nothingChangesText(noSuchCard(41, 40)); },
       "Nothing changes: there is no card 41: the card file holds 40 cards.",
       "Hi\u00e7bir \u015fey de\u011fi\u015fmedi: 41 numaral\u0131 kart yok: kart "
       "dosyas\u0131nda 40 kart var."},
      {[] { return noSuchCardText(41, 1); }, "There is no card 41: the card file holds 1 card.",
       "41 numaral\u0131 kart yok: kart dosyas\u0131nda 1 kart var."},
      {[] { return unchangedText(true, {4}); }, "Card 5 is in play already.",
       "Kart 5 zaten oyunda."},
      {[] {
         // The flag tells which state the cards were already in: true for in play, false for out
         // of it. Three indexes in a row are enough to fold into a range.
         return unchangedText(true, {0, 1, 2});
       },
       "Cards 1-3 are in play already.", "Kart 1-3 zaten oyunda."},
      {[] { return unchangedText(false, {6}); }, "Card 7 is not in play.",
       "Kart 7 oyunda de\u011fil."},
      {[] {
         // A range and a single card are mixed here: 0 to 2 become 1-3 and 4 becomes 5. English
         // changes to "Cards ... are", while the Turkish sentence keeps one form for one card or
         // several.
         return unchangedText(false, {0, 1, 2, 4});
       },
       "Cards 1-3,5 are not in play.", "Kart 1-3,5 oyunda de\u011fil."},
      {[] { return playedText({6}, 1); }, "Card 7 is in play now (1 card in play).",
       "Kart 7 art\u0131k oyunda (oyunda 1 kart)."},
      {[] {
         // Two neighbouring cards stay a plain list, 1,2 and not 1-2; compare the three cards
         // above, which do fold.
         return playedText({0, 1}, 40);
       },
       "Cards 1,2 are in play now (40 cards in play).",
       "Kart 1,2 art\u0131k oyunda (oyunda 40 kart)."},
      {[] { return droppedText({4}, 39); }, "Card 5 is out of play now (39 cards in play).",
       "Kart 5 art\u0131k oyun d\u0131\u015f\u0131 (oyunda 39 kart)."},
      {[] {
         // Dropping the last cards leaves none in play, and zero takes the English plural, "0
         // cards".
         return droppedText({0, 1, 2}, 0);
       },
       "Cards 1-3 are out of play now (0 cards in play).",
       "Kart 1-3 art\u0131k oyun d\u0131\u015f\u0131 (oyunda 0 kart)."},
  });
}

// A claim that does not hold names what is missing as numbers, never as a count; the night's
// scores say "so far" while a game is still played.
TEST_F(GameTextLanguageTest, MissingNumbersAreNamedAsNumbersAndScoresSaySoFar) {
  // Builds a claim that fails and returns the sentence for it. Card and row count from 0, so card
  // 16 and row 1 read as Card 17 and row 2. A Tombala claim concerns the whole card and passes -1
  // for the row, and its sentence names none.
  const auto notMet = [](PrizeKind kind, int row, std::vector<int> missing) {
    ClaimJudgement judgement;
    judgement.verdict = ClaimVerdict::NOT_MET;
    judgement.card = 16;
    judgement.kind = kind;
    judgement.row = row;
    // The count is taken before the list is moved away on the next line; in the other order it
    // would be read from an emptied vector.
    judgement.needs = static_cast<int>(missing.size());
    judgement.missing = std::move(missing);
    return claimAnswerText(judgement, defaultPrizes());
  };
  // One card, index 16, with a first çinko won in game 1 and one bogey.
  const std::vector<CardScore> scores = {{16, {{1, PrizeKind::FIRST_CINKO}}, 1}};
  // A case compares a single string, so the lines are joined with a newline after each, the last
  // one included.
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  };
  // These functions capture the helpers above by reference, which holds because the check calls
  // them before this test body ends. The two cases at the end differ only in the last flag: while
  // a game is still on, the heading says "so far" and leaves out the number of games; otherwise it
  // gives it, "after 2 games".
  check({
      {[&] { return notMet(PrizeKind::FIRST_CINKO, 1, {5}); },
       "Card 17 has no first \u00e7inko: row 2 still needs the number 5.",
       "Kart 17 i\u00e7in birinci \u00e7inko yok: 2. s\u0131ra h\u00e2l\u00e2 5 "
       "say\u0131s\u0131n\u0131 bekliyor."},
      {[&] {
         // Two numbers are joined by "and" alone, and the noun turns plural in both languages.
         return notMet(PrizeKind::FIRST_CINKO, 1, {5, 34});
       },
       "Card 17 has no first \u00e7inko: row 2 still needs the numbers 5 and 34.",
       "Kart 17 i\u00e7in birinci \u00e7inko yok: 2. s\u0131ra h\u00e2l\u00e2 5 ve 34 "
       "say\u0131lar\u0131n\u0131 bekliyor."},
      {[&] { return notMet(PrizeKind::TOMBALA, -1, {90}); },
       "Card 17 has no Tombala: it still needs the number 90.",
       "Kart 17 i\u00e7in Tombala yok: h\u00e2l\u00e2 90 say\u0131s\u0131 gerekiyor."},
      {[&] {
         // From three numbers on, commas separate all but the last pair, with no comma before
         // "and". The Turkish list is built the same way with its own word.
         return notMet(PrizeKind::TOMBALA, -1, {5, 44, 51});
       },
       "Card 17 has no Tombala: it still needs the numbers 5, 44 and 51.",
       "Kart 17 i\u00e7in Tombala yok: h\u00e2l\u00e2 5, 44 ve 51 say\u0131lar\u0131 "
       "gerekiyor."},
      {[&] { return joined(scoresLines(scores, 2, true)); },
       "The night's scores so far:\nCard 17: First \u00e7inko in game 1, 1 bogey\n",
       "Gecenin \u015fimdiye kadarki puanlar\u0131:\nKart 17: 1. oyunda Birinci \u00e7inko, 1 "
       "yanl\u0131\u015f iddia\n"},
      {[&] { return joined(scoresLines(scores, 2, false)); },
       "The night's scores after 2 games:\nCard 17: First \u00e7inko in game 1, 1 bogey\n",
       "2 oyun sonunda gecenin puanlar\u0131:\nKart 17: 1. oyunda Birinci \u00e7inko, 1 "
       "yanl\u0131\u015f iddia\n"},
  });
}

// The timer as the host's terminal tells it: the screen's line in each state, which fits its
// columns however many seconds are left, and the plain lines' notices.
TEST_F(GameTextLanguageTest, TheTimersLineInEachStateAndItsNotices) {
  // The seconds appear only while they count down: 4 for a running timer and 12 for a held one. A
  // paused timer is given 0 and shows the command that starts it instead.
  check({
      {[] { return timerStatusText(TimerState::RUNNING, 4); }, "Next number in 4 s",
       "Sonraki say\u0131 4 sn sonra"},
      {[] { return timerStatusText(TimerState::HELD, 12); }, "Held for a claim: next in 12 s",
       "\u0130ddia i\u00e7in beklemede: 12 sn"},
      {[] { return timerStatusText(TimerState::PAUSED, 0); }, "Timer paused: go starts the calls",
       "Zamanlay\u0131c\u0131 durdu: devam ba\u015flat\u0131r"},
      {[] { return timerStatusText(TimerState::OFF, 0); }, "", ""},
      {[] { return timerWaitsText(5); },
       "The timer waits: go starts the calls, a number every 5 s (Enter calls one at once).",
       "Zamanlay\u0131c\u0131 bekliyor: devam \u00e7ekili\u015fleri ba\u015flat\u0131r, her 5 "
       "saniyede bir say\u0131 (Enter hemen bir say\u0131 \u00e7eker)."},
      {[] { return timerHeldText(12); }, "A claim holds the timer: the next number in 12 s.",
       "Bir iddia zamanlay\u0131c\u0131y\u0131 bekletiyor: sonraki say\u0131 12 sn sonra."},
  });
  // The cases above compare wording, so the width needs a loop of its own, which sets the language
  // itself before it asks for any text. Three digits of seconds make the lines longer than those
  // compared above.
  for (const Language language : {Language::ENGLISH, Language::TURKISH}) {
    setUpMessages(language, TOMBALA_CATALOGUES);
    for (const TimerState state : {TimerState::RUNNING, TimerState::HELD, TimerState::PAUSED}) {
      // The width is measured in terminal columns, not bytes: in UTF-8 a letter such as ı takes
      // two bytes but fills one column, so a byte count would make the Turkish lines look too
      // wide.
      EXPECT_LE(columnsOf(timerStatusText(state, 600)), TIMER_WIDTH);
    }
  }
}

// The terminal's own lines, which the plain and the full screen take from here alike.
TEST_F(GameTextLanguageTest, TheTerminalsOwnLinesInBothLanguages) {
  // The total after an undo is optional: taking back call 12 leaves 11 called, and without that
  // argument the bracketed part is dropped. A row that needs 0 is called full, not "needs 0". In
  // the Turkish count the 90 comes before the 7, so the translation has to be able to swap the
  // order of its values.
  check({
      {[] { return gameLogText("night.log"); }, "Game log: 'night.log'",
       "Oyun kayd\u0131: 'night.log'"},
      {[] { return resumedFromText("night.log"); }, "Resumed from 'night.log'.",
       "'night.log' dosyas\u0131ndan devam ediliyor."},
      {[] { return gameLogIsText("night.log"); }, "The game log is 'night.log'.",
       "Oyun kayd\u0131: 'night.log'."},
      {[] { return tookBackText(12, 45, 11); }, "Took back call 12: 45 (11 of 90 called).",
       "\u00c7ekili\u015f 12 geri al\u0131nd\u0131: 45 (90 say\u0131dan 11 tanesi "
       "\u00e7ekildi)."},
      {[] { return tookBackText(12, 45); }, "Took back call 12: 45.",
       "\u00c7ekili\u015f 12 geri al\u0131nd\u0131: 45."},
      {[] { return inPlayText(1); }, "1 card is in play.", "1 kart oyunda."},
      {[] { return inPlayText(12); }, "12 cards are in play.", "12 kart oyunda."},
      {[] { return calledCountText(7); }, "7 of 90 called",
       "90 say\u0131dan 7 tanesi \u00e7ekildi"},
      {[] { return rowNeedsText(0); }, "row full", "s\u0131ra tamam"},
      {[] { return rowNeedsText(3); }, "needs 3", "3 eksik"},
      {[] { return inputEndedText(); }, "The input has ended.", "Girdi sona erdi."},
  });
}

// --numbers: the calls checked, on all the cards or those in play, to the Tombala or the end.
TEST_F(GameTextLanguageTest, TheClaimCheckReportsEachCallToTheTombala) {
  // The calls that the first two cases share; both only read them.
  const std::vector<int> three = {15, 73, 51};
  check({
      {[&] {
         // A prize is listed straight after the call it fell on, here call 2, and the calls then
         // go on because it is not a Tombala. Having no count of cards in play means that all 40
         // are checked, so the heading gives one number. With no Tombala among the prizes, the
         // report ends by saying so after the last call.
         return claimReport(three, std::vector<Prize>{{PrizeKind::FIRST_CINKO, 2, {16}, 1}},
                            defaultPrizes(), 40, std::nullopt, "229V77");
       },
       "Checking 3 calls on 40 cards (set 229V77).\nCall 1: 15\nCall 2: 73\nFirst \u00e7inko: "
       "Card 17 (set 229V77)\nCall 3: 51\nNo Tombala after 3 calls.\n",
       "40 kart \u00fczerinde 3 \u00e7ekili\u015f denetleniyor (tak\u0131m 229V77).\n"
       "\u00c7ekili\u015f 1: 15\n\u00c7ekili\u015f 2: 73\nBirinci \u00e7inko: Kart 17 "
       "(tak\u0131m 229V77)\n\u00c7ekili\u015f 3: 51\n3 \u00e7ekili\u015f sonunda Tombala "
       "\u00e7\u0131kmad\u0131.\n"},
      {[&] {
         // With 12 cards in play the heading says "12 of 40". The Tombala falls on call 2 of 3, so
         // call 3 is not listed, and the last sentence counts 3 - 2 = 1 number left over, in the
         // singular.
         return claimReport(three, std::vector<Prize>{{PrizeKind::TOMBALA, 2, {5, 7}, 1}},
                            PrizeList{PrizeKind::TOMBALA}, 40, 12, "229V77");
       },
       "Checking 3 calls on 12 of 40 cards (set 229V77).\nCall 1: 15\nCall 2: 73\nTombala: "
       "Card 6, Card 8 (set 229V77)\nTombala has fallen: the game is over after 2 calls. The 1 "
       "number after it is not checked.\n",
       "40 kart i\u00e7inden oyundaki 12 kart \u00fczerinde 3 \u00e7ekili\u015f denetleniyor "
       "(tak\u0131m 229V77).\n\u00c7ekili\u015f 1: 15\n\u00c7ekili\u015f 2: 73\nTombala: Kart "
       "6, Kart 8 (tak\u0131m 229V77)\nTombala \u00e7\u0131kt\u0131: oyun 2 \u00e7ekili\u015f "
       "sonunda bitti. Ondan sonraki 1 say\u0131 denetlenmedi.\n"},
      {[] {
         // The opposite forms: one card and one call in the singular, and 4 - 1 = 3 numbers left
         // over in the plural.
         return claimReport(std::vector<int>{15, 73, 51, 8},
                            std::vector<Prize>{{PrizeKind::TOMBALA, 1, {0}, 1}},
                            PrizeList{PrizeKind::TOMBALA}, 1, std::nullopt, "229V77");
       },
       "Checking 4 calls on 1 card (set 229V77).\nCall 1: 15\nTombala: Card 1 (set 229V77)\n"
       "Tombala has fallen: the game is over after 1 call. The 3 numbers after it are not "
       "checked.\n",
       "1 kart \u00fczerinde 4 \u00e7ekili\u015f denetleniyor (tak\u0131m 229V77).\n"
       "\u00c7ekili\u015f 1: 15\nTombala: Kart 1 (tak\u0131m 229V77)\nTombala "
       "\u00e7\u0131kt\u0131: oyun 1 \u00e7ekili\u015f sonunda bitti. Ondan sonraki 3 "
       "say\u0131 denetlenmedi.\n"},
      {[] {
         // Two prizes on the same call are both printed after it, in the order of the list. The
         // Tombala falls on the last call, 2 - 2 = 0 numbers remain, and the sentence about
         // unchecked numbers is left out altogether.
         return claimReport(std::vector<int>{15, 73},
                            std::vector<Prize>{{PrizeKind::SECOND_CINKO, 2, {3}, 1},
                                               {PrizeKind::TOMBALA, 2, {3}, 2}},
                            PrizeList{PrizeKind::SECOND_CINKO, PrizeKind::TOMBALA}, 40,
                            std::nullopt, "229V77");
       },
       "Checking 2 calls on 40 cards (set 229V77).\nCall 1: 15\nCall 2: 73\nSecond \u00e7inko: "
       "Card 4 (set 229V77)\nTombala: Card 4 (set 229V77)\nTombala has fallen: the game is over "
       "after 2 calls.\n",
       "40 kart \u00fczerinde 2 \u00e7ekili\u015f denetleniyor (tak\u0131m 229V77).\n"
       "\u00c7ekili\u015f 1: 15\n\u00c7ekili\u015f 2: 73\n\u0130kinci \u00e7inko: Kart 4 "
       "(tak\u0131m 229V77)\nTombala: Kart 4 (tak\u0131m 229V77)\nTombala \u00e7\u0131kt\u0131: "
       "oyun 2 \u00e7ekili\u015f sonunda bitti.\n"},
  });
}

// The cells are asked for by digit, row and column, both counted from 0 at the top left. Three
// digits are sampled, not the whole table.
TEST(GameTextTest, DigitsAreFiveByThreeBlocks) {
  // 7: a full top row, then the right column alone.
  for (int column = 0; column < DIGIT_COLUMNS; ++column) EXPECT_TRUE(digitCell(7, 0, column));
  // Starts at row 1 because row 0 is the full bar checked above. The middle column is not checked
  // in these rows.
  for (int row = 1; row < DIGIT_ROWS; ++row) {
    EXPECT_FALSE(digitCell(7, row, 0));
    EXPECT_TRUE(digitCell(7, row, 2));
  }
  EXPECT_FALSE(digitCell(0, 2, 1));  // 0 is hollow
  // Row 2, column 1 is the centre of the block. It is lit for 8 and dark for 0, so this pair would
  // catch the two digits being drawn alike.
  EXPECT_TRUE(digitCell(8, 2, 1));
}

}  // namespace
}  // namespace tombala::call
