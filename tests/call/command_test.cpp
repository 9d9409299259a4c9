// Reading the prompt's commands: every kind, and the lines that are refused.
#include "command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "messages.h"
#include "text_convert.h"

namespace tombala::call {
namespace {

// The manual flag decides how a bare line is read: an empty line is NEXT in a drawn game, while a
// number is a call only in a manual one. Around the words, spaces, a trailing carriage return and
// letter case make no difference, and leading zeros are dropped, so "check 007" gives card 7.
TEST(CommandTest, ReadsEveryCommand) {
  const struct {
    const char* line;
    bool manual;
    CommandKind kind;
    // Stays 0 for the kinds that carry no number, so a value left over in the command fails the
    // row.
    int number;
  } cases[] = {
      {"", false, CommandKind::NEXT, 0},
      {"  \r", false, CommandKind::NEXT, 0},
      {"board", false, CommandKind::BOARD, 0},
      {" BOARD \r", true, CommandKind::BOARD, 0},
      {"undo", false, CommandKind::UNDO, 0},
      {"help", true, CommandKind::HELP, 0},
      {"Quit", false, CommandKind::QUIT, 0},
      {"check 17", false, CommandKind::CHECK, 17},
      {"check   3 ", true, CommandKind::CHECK, 3},
      {"1", true, CommandKind::NUMBER, 1},
      {" 90\r", true, CommandKind::NUMBER, 90},
      {"07", true, CommandKind::NUMBER, 7},
      {"check 007", false, CommandKind::CHECK, 7},
      // The timer's, in both languages, in a game on a timer or not (the session refuses).
      {"pause", false, CommandKind::PAUSE, 0},
      {" DUR ", false, CommandKind::PAUSE, 0},
      {"go", false, CommandKind::GO, 0},
      {"Devam", true, CommandKind::GO, 0},
      // again in both languages, in a drawn and a manual game.
      {"again", false, CommandKind::AGAIN, 0},
      {" AGAIN\r", true, CommandKind::AGAIN, 0},
      {"tekrar", true, CommandKind::AGAIN, 0},
      {"Tekrar ", false, CommandKind::AGAIN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Command command = parseCommand(c.line, c.manual);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.number, c.number);
    // An accepted command carries no message; only a refusal fills it.
    EXPECT_EQ(command.message, "");
  }
}

// The same line can get a different answer in each mode. "foo" is an unknown command in a drawn
// game but "not a number nor a command" in a manual one, and "17" in a drawn game is answered with
// the key to press instead. Numbers too long for an int are refused like other wrong ones, not
// wrapped round. The typed text is quoted with control bytes spelled out, so an arrow key's escape
// sequence shows as \x1b[A, and a long word is cut after 20 characters: the alphabet is quoted up
// to t, followed by dots.
TEST(CommandTest, RefusesWithAHint) {
  const struct {
    const char* line;
    bool manual;
    const char* hint;  // a part of the message
  } cases[] = {
      {"foo", false, "Unknown command 'foo'; help lists the commands."},
      {"foo", true, "'foo' is not a number from 1 to 90 nor a command"},
      {"17", false, "press Enter for the next one"},
      {"", true, "Type the number drawn from the bag"},
      {"0", true, "'0' is not a number from 1 to 90; type it again."},
      {"91", true, "'91' is not a number from 1 to 90"},
      {"-5", true, "'-5' is not a number from 1 to 90"},
      {"99999999999999999999", true, "'99999999999999999999' is not a number"},
      {"4x", true, "'4x' is not a number from 1 to 90 nor a command"},
      {"check", false, "check needs a card number, for example: check 17"},
      {"check 0", false, "check needs a card number"},
      {"check x", false, "check needs a card number"},
      {"board 2", false, "board takes nothing after it."},
      {"dur 5", false, "dur takes nothing after it."},
      {"GO now", false, "go takes nothing after it."},
      {"again 17", false, "again takes nothing after it."},
      {"tekrar 5", true, "tekrar takes nothing after it."},
      {"\x1b[A", false, "Unknown command '\\x1b[A'"},
      {"check 99999999999", false, "check needs a card number"},
      {"play", false, "play needs a list of cards, for example: play 1-20,25"},
      {"drop 1, 2", true, "drop needs a list of cards"},
      {"abcdefghijklmnopqrstuvwxyz", false, "Unknown command 'abcdefghijklmnopqrst'...;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Command command = parseCommand(c.line, c.manual);
    EXPECT_EQ(command.kind, CommandKind::REFUSED);
    // The hint may stand anywhere in the message, so the rows hold only the wording that matters
    // to them.
    EXPECT_NE(command.message.find(c.hint), std::string::npos) << command.message;
    // A refusal is one line without its line end, also when it quotes what was typed.
    EXPECT_EQ(command.message.find('\n'), std::string::npos);
  }
}

// The words of either language, whichever is set up: what help lists and what is typed.
class CommandLanguageTest : public testing::Test {
 protected:
  // parseCommand and helpLines take no language, so they depend on the one set up last. Call this
  // before them; it stays in force after the test's body ends.
  static void speak(Language language) { setUpMessages(language, TOMBALA_CATALOGUES); }
  // Puts English back even when an ASSERT has left the test early. The plain CommandTest cases
  // expect English messages without setting a language up, and would fail after a Turkish one in
  // the same process.
  void TearDown() override { speak(Language::ENGLISH); }
};

TEST_F(CommandLanguageTest, ReadsTheWordsOfBothLanguagesInAnyCaseAndWithoutTurkishLetters) {
  const struct {
    const char* line;
    CommandKind kind;
    int number;
    // What follows play or drop, kept as text; number stays 0 for them even when the list is a
    // single card, as in "oyna 5".
    const char* list;
  } cases[] = {
      {"yard\u0131m", CommandKind::HELP, 0, ""},
      {"YARDIM", CommandKind::HELP, 0, ""},  // Turkish capitals: I is the capital of ı
      {"Yard\u0131m", CommandKind::HELP, 0, ""},
      {"yardim", CommandKind::HELP, 0, ""},
      {"geri al", CommandKind::UNDO, 0, ""},
      {" GER\u0130  AL \r", CommandKind::UNDO, 0, ""},  // İ, the capital of i
      {"Geri Al", CommandKind::UNDO, 0, ""},
      {"kontrol 17", CommandKind::CHECK, 17, ""},
      {"KONTROL 017", CommandKind::CHECK, 17, ""},
      {"oyna 5", CommandKind::PLAY, 0, "5"},
      {"OYNA 1-20,25", CommandKind::PLAY, 0, "1-20,25"},
      {"\u00e7\u0131kar 5", CommandKind::DROP, 0, "5"},
      {"\u00c7IKAR 5", CommandKind::DROP, 0, "5"},
      {"cikar 5,6", CommandKind::DROP, 0, "5,6"},
      {"tahta", CommandKind::BOARD, 0, ""},
      {"TAHTA", CommandKind::BOARD, 0, ""},
      {"\u00e7\u0131k", CommandKind::QUIT, 0, ""},
      {"\u00c7IK", CommandKind::QUIT, 0, ""},
      {"\u00c7\u0131k", CommandKind::QUIT, 0, ""},
      {"cik", CommandKind::QUIT, 0, ""},
      {"QUIT", CommandKind::QUIT, 0, ""},  // English capitals, under Turkish too
      {"help", CommandKind::HELP, 0, ""},
      {"HELP", CommandKind::HELP, 0, ""},
      {"check 3", CommandKind::CHECK, 3, ""},
      {"drop 4", CommandKind::DROP, 0, "4"},
      {"BOARD", CommandKind::BOARD, 0, ""},
      {"undo", CommandKind::UNDO, 0, ""},
      // Near misses are no command.
      {"geri", CommandKind::REFUSED, 0, ""},
      {"gerial", CommandKind::REFUSED, 0, ""},
      {"\u00e7\u0131ka", CommandKind::REFUSED, 0, ""},
      {"yard\u0131m\u0131", CommandKind::REFUSED, 0, ""},
  };
  // The same rows run under each language, so a word that is read only in its own language fails
  // in the other pass.
  for (const Language language : {Language::ENGLISH, Language::TURKISH}) {
    speak(language);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.line << " in " << languageName(language));
      const Command command = parseCommand(c.line, false);
      EXPECT_EQ(command.kind, c.kind) << command.message;
      EXPECT_EQ(command.number, c.number);
      EXPECT_EQ(command.list, c.list);
    }
  }
}

// The word named in a refusal comes from the line, the sentence around it from the language set
// up: "check 0" under Turkish gives "check komutu ...". The word is shown in the table's spelling,
// so "cikar" is answered as çıkar and "KONTROL" as kontrol. When more than one card is given, the
// example reuses the first number, so "check 3,4" suggests "check 3"; with no number to reuse, as
// in "check x y", it falls back to 17.
TEST_F(CommandLanguageTest, RefusalsNameTheCommandAsTypedAndSayWhatIsWrong) {
  const struct {
    Language language;
    const char* line;
    const char* message;
  } cases[] = {
      {Language::ENGLISH, "check 0", "check needs a card number from 1 up: there is no card 0."},
      {Language::ENGLISH, "check 000", "check needs a card number from 1 up: there is no card 0."},
      {Language::ENGLISH, "check 1 2", "check shows one card at a time, for example: check 1"},
      {Language::ENGLISH, "check 3,4", "check shows one card at a time, for example: check 3"},
      {Language::ENGLISH, "check 5-9", "check shows one card at a time, for example: check 5"},
      {Language::ENGLISH, "check x y", "check shows one card at a time, for example: check 17"},
      {Language::ENGLISH, "check", "check needs a card number, for example: check 17"},
      {Language::ENGLISH, "KONTROL", "kontrol needs a card number, for example: kontrol 17"},
      {Language::ENGLISH, "cikar",
       "\u00e7\u0131kar needs a list of cards, for example: "
       "\u00e7\u0131kar 1-20,25"},
      {Language::ENGLISH, "GER\u0130 AL 2", "geri al takes nothing after it."},
      {Language::TURKISH, "kontrol 0",
       "kontrol komutu 1'den ba\u015flayan bir kart numaras\u0131 ister: 0 numaral\u0131 kart "
       "yok."},
      {Language::TURKISH, "check 0",
       "check komutu 1'den ba\u015flayan bir kart numaras\u0131 ister: 0 numaral\u0131 kart yok."},
      {Language::TURKISH, "kontrol 1 2",
       "kontrol her seferinde tek bir kart g\u00f6sterir, \u00f6rne\u011fin: kontrol 1"},
      {Language::TURKISH, "kontrol",
       "kontrol bir kart numaras\u0131 ister, \u00f6rne\u011fin: kontrol 17"},
      {Language::TURKISH, "\u00e7\u0131k 2",
       "\u00e7\u0131k komutundan sonra bir \u015fey yaz\u0131lmaz."},
      {Language::ENGLISH, "next a b",
       "next takes one list of prizes, for example: next corners,tombala"},
      {Language::TURKISH, "SONRAKI a b",
       "sonraki tek bir ikramiye listesi al\u0131r, \u00f6rne\u011fin: sonraki "
       "k\u00f6\u015feler,tombala"},
      {Language::TURKISH, "sil", "Bilinmeyen komut 'sil'; komutlar\u0131 yard\u0131m listeler."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << " in " << languageName(c.language));
    // The rows switch between languages, so each one sets up its own before parsing.
    speak(c.language);
    const Command command = parseCommand(c.line, false);
    EXPECT_EQ(command.kind, CommandKind::REFUSED);
    // Compared whole, unlike the hints of the plain refusals, so a change of wording in a
    // catalogue has to be made here too.
    EXPECT_EQ(command.message, c.message);
  }
}

// The descriptions start in one column for each language: after 12 columns in Turkish and 11 in
// English. The width comes from the longest syntax, "çıkar LİSTE" with 11 columns and "play LIST"
// with 9, so the Turkish line has a single space before its description where the English one has
// two.
TEST_F(CommandLanguageTest, HelpListsTheWordsOfTheLanguageSetUpInTheirColumn) {
  speak(Language::TURKISH);
  EXPECT_EQ(helpLines(false, false),
            (std::vector<std::string>{
                "Enter       s\u0131radaki say\u0131y\u0131 \u00e7ek",
                "kontrol N   N numaral\u0131 kart\u0131 g\u00f6ster",
                "oyna L\u0130STE  oyuna kart al (1-5,8)",
                "\u00e7\u0131kar L\u0130STE kartlar\u0131 oyundan \u00e7\u0131kar",
                "tahta       tahtay\u0131 g\u00f6ster",
                "sonraki     sonraki oyunu ba\u015flat",
                "puanlar     gecenin puanlar\u0131",
                "isim L\u0130STE  kartlara ad ver",
                "geri al     son \u00e7ekili\u015fi geri al",
                "yard\u0131m      bu komutlar\u0131 g\u00f6ster",
                "\u00e7\u0131k         kaydet ve geceyi bitir",
            }));
  speak(Language::ENGLISH);
  EXPECT_EQ(helpLines(true, false), (std::vector<std::string>{
                                        "N          call number N, as drawn",
                                        "check N    show card N",
                                        "play LIST  put cards in play (1-5,8)",
                                        "drop LIST  take cards out of play",
                                        "board      show the board",
                                        "next       start the next game",
                                        "scores     show the night's scores",
                                        "name LIST  give the cards a name",
                                        "undo       take back the last call",
                                        "help       show these commands",
                                        "quit       save and end the night",
                                    }));
  // Every line of every case fits, and every word help lists is read back as its command.
  for (const Language language : {Language::ENGLISH, Language::TURKISH}) {
    // With the three flags below this makes 16 lists. A line that appears only in some of them,
    // such as the timer's, is measured and read back as well.
    speak(language);
    for (const bool manual : {false, true}) {
      for (const bool over : {false, true}) {
        for (const bool timer : {false, true}) {
          SCOPED_TRACE(testing::Message() << languageName(language) << ", manual " << manual
                                          << ", over " << over << ", timer " << timer);
          // The last argument puts in the line for again, which the shorter calls above leave out.
          for (const std::string& line : helpLines(manual, over, timer, true, true)) {
            // Counted in screen columns, not bytes, because the Turkish letters take two bytes
            // each in UTF-8: "çıkar LİSTE" is 11 columns but 14 bytes.
            EXPECT_LE(columnsOf(line), 36) << line;
            // Two spaces end the syntax. Where a line has only one there, as after "çıkar LİSTE",
            // find gives npos and the whole line is kept; the cut at " L" below still leaves just
            // the command.
            const std::string syntax = line.substr(0, line.find("  "));
            // N stands for a number and Enter for a key, so neither is a word to type.
            if (syntax == "N" || syntax == "Enter") continue;
            // Drops the placeholder for a card number: "check N" becomes "check". A command of two
            // words such as "geri al" stays whole.
            std::string typed = syntax.substr(0, syntax.find(" N"));
            // Without a list placeholder find gives npos, the largest size there is, so min keeps
            // the text's own length. Both placeholders begin with a plain L, so one search serves
            // both languages.
            typed.resize(std::min(typed.size(), typed.find(" L")));  // LIST, LİSTE
            // If a placeholder was cut off, the command needs something after it and gets 7, which
            // serves as a card number and as a list: "check N" is tried as "check 7". A command
            // without a placeholder is tried bare, because "board 7" would be refused.
            const Command command = parseCommand(typed + (typed == syntax ? "" : " 7"), manual);
            EXPECT_NE(command.kind, CommandKind::REFUSED) << line << ": " << command.message;
          }
        }
      }
    }
  }
}

// pause and go only in a game on a timer, after scores.
TEST_F(CommandLanguageTest, HelpListsTheTimersWordsOnlyWithATimer) {
  speak(Language::TURKISH);
  const std::vector<std::string> timed = helpLines(false, false, true);
  // Fatal, so that the indexing below cannot run past the end of a list that is too short. The two
  // extra lines take the places 8 and 9, just before geri al, which stands at 8 in a list without
  // a timer.
  ASSERT_EQ(timed.size(), helpLines(false, false).size() + 2);
  EXPECT_EQ(timed[8], "dur         zamanlay\u0131c\u0131y\u0131 durdur");
  EXPECT_EQ(timed[9], "devam       zamanlay\u0131c\u0131y\u0131 s\u00fcrd\u00fcr");
  speak(Language::ENGLISH);
  const std::vector<std::string> english = helpLines(false, false, true);
  EXPECT_EQ(english[8], "pause      pause the timer");
  EXPECT_EQ(english[9], "go         start the timer again");
}

// again only where the room's pages speak, before undo.
TEST_F(CommandLanguageTest, HelpListsAgainOnlyInAServedRoom) {
  speak(Language::TURKISH);
  const std::vector<std::string> served = helpLines(false, false, false, false, true);
  ASSERT_EQ(served.size(), helpLines(false, false).size() + 1);
  EXPECT_EQ(served[8], "tekrar      son say\u0131y\u0131 yeniden s\u00f6yle");
  speak(Language::ENGLISH);
  // Once the game is over the line for calling a number is gone and everything after it moves up
  // by one, so again is at 7 here and at 8 in the running game above.
  const std::vector<std::string> english = helpLines(true, true, false, false, true);
  ASSERT_EQ(english.size(), helpLines(true, true).size() + 1);
  EXPECT_EQ(english[7], "again      say the last call again");
}

// The parser hands the list on unread, since it does not know how many cards the file holds: "99x"
// passes here though it is no card. Only the shape is checked at this point, so an empty list or
// one with a space in it, like "drop 1, 2", is refused at once. Both modes give the same result.
TEST(CommandTest, PlayAndDropKeepTheirListForTheFile) {
  for (const bool manual : {false, true}) {
    const Command play = parseCommand(" PLAY 1-20,25 ", manual);
    EXPECT_EQ(play.kind, CommandKind::PLAY);
    EXPECT_EQ(play.list, "1-20,25");
    const Command drop = parseCommand("drop 99x", manual);  // read against the file later
    EXPECT_EQ(drop.kind, CommandKind::DROP);
    EXPECT_EQ(drop.list, "99x");
  }
}

// The list follows the state of the game. While it runs there is one line for calling a number,
// Enter or N depending on the mode; once it is over there is neither, but cards can still be
// shown, put in play and taken out, and the last call undone.
TEST(CommandTest, HelpListsWhatCanBeDoneNow) {
  // Matches the start of a line, so "N " finds the line for calling a number and not the N inside
  // "check N".
  const auto lists = [](const std::vector<std::string>& lines, std::string_view command) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.starts_with(command); });
  };
  const struct {
    bool manual;
    bool over;
    const char* call;  // how a number is called, or nothing once the game is over
  } cases[] = {
      {false, false, "Enter"}, {true, false, "N "}, {false, true, nullptr}, {true, true, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << ", over " << c.over);
    const std::vector<std::string> lines = helpLines(c.manual, c.over);
    EXPECT_EQ(lists(lines, "Enter"), c.call != nullptr && !c.manual);
    EXPECT_EQ(lists(lines, "N "), c.call != nullptr && c.manual);
    for (const char* command :
         {"check N", "play LIST", "drop LIST", "board", "undo", "help", "quit"}) {
      EXPECT_TRUE(lists(lines, command)) << command;
    }
    // The English lines are plain ASCII, where bytes and columns are the same, so size() is enough
    // here.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 36U) << line;
  }
  const std::vector<std::string> over = helpLines(false, true);
  const auto undo = std::find_if(over.begin(), over.end(),
                                 [](const std::string& line) { return line.starts_with("undo"); });
  // Fatal, because the next line dereferences undo, which must not be the end iterator.
  ASSERT_NE(undo, over.end());
  // After the last call undo does more than take back a number, and its line has to say that it
  // reopens the game.
  EXPECT_NE(undo->find("reopen"), std::string::npos);
}

// next with or without its list of prizes (read against the kinds only by the session), and
// scores; in a manual game as in a drawn one.
TEST(CommandTest, ReadsTheNightsCommands) {
  // "next x" is accepted though x names no prize, but "next a, b" is refused because the space
  // makes it two arguments. "nextgame" shows that a command is not recognised by its beginning
  // alone.
  const struct {
    const char* line;
    CommandKind kind;
    const char* list;
    const char* hint;  // a part of the message of a refusal
  } cases[] = {
      {"next", CommandKind::NEXT_GAME, "", ""},
      {" NEXT  corners,tombala\r", CommandKind::NEXT_GAME, "corners,tombala", ""},
      {"next x", CommandKind::NEXT_GAME, "x", ""},
      {"scores", CommandKind::SCORES, "", ""},
      {"Scores ", CommandKind::SCORES, "", ""},
      {"next a, b", CommandKind::REFUSED, "", "next takes one list of prizes"},
      {"scores 2", CommandKind::REFUSED, "", "scores takes nothing after it."},
      {"nextgame", CommandKind::REFUSED, "", "nextgame"},
  };
  for (const bool manual : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.line) + (manual ? " manual" : ""));
      const Command command = parseCommand(c.line, manual);
      EXPECT_EQ(command.kind, c.kind);
      EXPECT_EQ(command.list, c.list);
      // An empty hint is found in every message, so this check has an effect only for the
      // refusals.
      EXPECT_NE(command.message.find(c.hint), std::string::npos) << command.message;
    }
  }
}

// claim (iddia): a card number, then nothing or one prize as --prizes names it; one card
// claims one prize at a time.
TEST(CommandTest, ClaimTakesACardAndAtMostOnePrize) {
  // Unlike the list after next, the prize is read while parsing, so an unknown name such as
  // "nothing" is refused here. Two prizes are refused even when they are the same one, as in
  // "corners,corners". The names of both languages are understood, with or without Turkish
  // letters, whichever word the command itself was typed with.
  const struct {
    const char* line;
    CommandKind kind;
    int number;
    // Empty when the claim names no prize, which is a valid claim: "claim 17".
    std::optional<PrizeKind> prize;
    const char* hint;  // a part of the message of a refusal
  } cases[] = {
      {"claim 17", CommandKind::CLAIM, 17, std::nullopt, ""},
      {" CLAIM 017  corners \r", CommandKind::CLAIM, 17, PrizeKind::CORNERS, ""},
      {"iddia 3 k\u00f6\u015feler", CommandKind::CLAIM, 3, PrizeKind::CORNERS, ""},
      {"claim 2 ikinci-cinko", CommandKind::CLAIM, 2, PrizeKind::SECOND_CINKO, ""},
      {"claim 17 corners,tombala", CommandKind::REFUSED, 0, std::nullopt,
       "claim takes a card number and one prize, for example: claim 17 corners"},
      {"claim 17 corners,corners", CommandKind::REFUSED, 0, std::nullopt,
       "claim takes a card number and one prize"},
      {"claim 17 corners tombala", CommandKind::REFUSED, 0, std::nullopt,
       "claim takes a card number and one prize"},
      {"iddia 17 nothing", CommandKind::REFUSED, 0, std::nullopt,
       "iddia takes a card number and one prize"},
      {"claim", CommandKind::REFUSED, 0, std::nullopt, "claim needs a card number"},
      {"claim 0 tombala", CommandKind::REFUSED, 0, std::nullopt, "claim needs a card number"},
      {"claim tombala", CommandKind::REFUSED, 0, std::nullopt, "claim needs a card number"},
  };
  for (const bool manual : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.line) + (manual ? " manual" : ""));
      const Command command = parseCommand(c.line, manual);
      EXPECT_EQ(command.kind, c.kind);
      // A refused claim is judged by its kind and message alone; the number and prize in those
      // rows are only fillers.
      if (c.kind == CommandKind::CLAIM) {
        EXPECT_EQ(command.number, c.number);
        EXPECT_EQ(command.prize, c.prize);
      }
      EXPECT_NE(command.message.find(c.hint), std::string::npos) << command.message;
    }
  }
}

// The whole of `name`, a file of the sources (README.md), or the empty text.
std::string sourceFile(const std::string& name) {
  std::ifstream in(std::string(TOMBALA_SOURCE_DIR) + "/" + name, std::ios::binary);
  // A file that cannot be opened leaves the stream failed, and an iterator on it equals the end at
  // once, which gives the empty text. The caller's ASSERT on the excerpt then stops the test.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` from the first `from` to the first `to` after it (the empty text without them).
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  // A missing start is passed on as npos, so the one check below covers both markers.
  const std::size_t end = start == std::string::npos ? start : text.find(to, start);
  // The result keeps `from` and leaves out `to`: between("a[b]c", "[", "]") is "[b".
  return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

// Writes each entry as "kontrol for check", the same form the two documents' matches are turned
// into, so that the lists can be compared directly and a failure prints readable pairs.
std::vector<std::string> pairsOf(const std::vector<CommandWords>& words) {
  std::vector<std::string> pairs;
  pairs.reserve(words.size());
  for (const CommandWords& word : words)
    pairs.push_back(std::string(word.turkish) + " for " + std::string(word.english));
  return pairs;
}

// The README's and the manual's lists of the Turkish words hold every command of the table the
// prompt reads, each for its English word, in help's order, and nothing else.
TEST(CommandTest, TheReadmeAndTheManualListEveryTurkishWordOfTheTable) {
  const std::vector<std::string> expected = pairsOf(commandWords());
  // A new command changes this count and has to be added to both the README and the manual, at its
  // place in the table's order.
  ASSERT_EQ(expected.size(), 14U);
  EXPECT_EQ(expected[4], "sonraki for next");
  EXPECT_EQ(expected[5], "puanlar for scores");

  const std::string readme =
      between(sourceFile("README.md"), "Each command has a Turkish word", "`help` lists those");
  // Fails on its own when a marker sentence was reworded, before the empty excerpt could show up
  // as a list with every word missing.
  ASSERT_FALSE(readme.empty());
  // "`kontrol N` (check)", "`geri al` (undo)", with a line's end anywhere between them.
  const std::regex readmeWord(R"(`([^`]+?)(?: N| LIST)?`\s+\(([a-z]+)\))");
  std::vector<std::string> listed;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), readmeWord);
       it != std::sregex_iterator(); ++it) {
    // The first group is lazy, so a placeholder falls outside it: "kontrol N" in backquotes gives
    // just kontrol. The matches come in the order of the text, which makes the comparison below
    // check the order too.
    listed.push_back((*it)[1].str() + " for " + (*it)[2].str());
  }
  EXPECT_EQ(listed, expected) << readme;

  const std::string manual =
      between(sourceFile("man/tombala-call.1"), "Each command also has a Turkish word",
              "lists those of the language in use");
  ASSERT_FALSE(manual.empty());
  // ".BR kontrol \" for \" check ,", ".BR \"geri al\" \" for \" undo ,", the Turkish letters as
  // troff escapes.
  const std::regex manualWord(R"(\.BR ("[^"]+"|\S+) " for " ([a-z]+))");
  // Each escape is paired with the UTF-8 letter that the table uses, so the manual's words can be
  // compared with the table's.
  const std::pair<const char*, const char*> escapes[] = {
      {"\\(,c", "\u00e7"}, {"\\(,C", "\u00c7"}, {"\\[.i]", "\u0131"}, {"\\[u0130]", "\u0130"}};
  listed.clear();
  for (auto it = std::sregex_iterator(manual.begin(), manual.end(), manualWord);
       it != std::sregex_iterator(); ++it) {
    std::string word = (*it)[1].str();
    // troff needs quotes round a word with a space in it, and the pattern captures them too.
    // Neither alternative can match an empty word, so front() has a character to look at.
    if (word.front() == '"') word = word.substr(1, word.size() - 2);
    for (const auto& [escape, letter] : escapes) {
      // Replaces one occurrence on each pass until none is left, which ends because no letter put
      // in contains an escape. For instance \(,c\[.i]k first becomes ç\[.i]k and then çık.
      for (std::size_t at; (at = word.find(escape)) != std::string::npos;)
        word.replace(at, std::string_view(escape).size(), letter);
    }
    listed.push_back(word + " for " + (*it)[2].str());
  }
  EXPECT_EQ(listed, expected) << manual;
}

}  // namespace
}  // namespace tombala::call
