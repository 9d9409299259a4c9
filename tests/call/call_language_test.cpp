// tombala-call in English and in Turkish: the key lines of a seeded game and of the claim check
// in both languages, the language taken from --lang or the environment with no Turkish locale
// generated, and the log and every number alike in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "call_test_data.h"
#include "run_call.h"
#include "test_files.h"

namespace tombala::testing {
namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::string>>;

// Every variable gettext reads, empty: as if none were set.
const Environment NO_LANGUAGE = {
    {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}};

Environment with(Environment environment, const std::string& name, const std::string& value) {
  for (auto& [variable, set] : environment) {
    if (variable == name) set = value;
  }
  return environment;
}

bool holdsLine(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  for (std::string each; std::getline(in, each);) {
    if (each == line) return true;
  }
  return false;
}

// The runs of digits in `text`, sorted: the numbers it shows, wherever a language's word order
// puts them.
std::vector<std::string> numbersIn(const std::string& text) {
  std::vector<std::string> numbers;
  const std::regex digits("[0-9]+");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), digits);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(it->str());
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// The lines of `text` that hold numbers and no word (the board), in order.
std::vector<std::string> numberLines(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.find_first_not_of("0123456789 []") == std::string::npos) {
      found.push_back(line);
    }
  }
  return found;
}

class CallLanguageTest : public ::testing::Test {
 protected:
  CallRun run(const std::vector<std::string>& arguments, const std::string& input,
              const Environment& environment = NO_LANGUAGE) const {
    return runCall(arguments, input, folder.path(), environment);
  }
  // The seed 1 reference cards, by a name without digits, so that the numbers a message
  // shows are those of the game alone.
  std::string cards() const {
    const fs::path copy = folder / "cards.txt";
    if (!fs::exists(copy)) fs::copy_file(dataFile("seed-1-40-cards.txt"), copy);
    return "cards.txt";
  }
  static std::string seven() {
    const std::vector<int> order = referenceCallOrders().at(7);
    std::string numbers;
    for (const int number : order) {
      if (!numbers.empty()) numbers += ',';
      numbers += std::to_string(number);
    }
    return numbers;
  }

  ScratchDir folder;
};

// Seed 7 on the seed 1 reference cards (set 229V77): 15 first, first çinko on call 27 to card
// 17, second on call 45 to card 38, Tombala on call 77 to cards 6 and 8 (prizes-seed-7.txt).
TEST_F(CallLanguageTest, KeyLinesInBothLanguages) {
  const struct {
    const char* language;
    std::vector<std::string> game;    // lines of the game at the terminal
    std::vector<std::string> claims;  // lines of --numbers
    std::string badNumber;            // standard error of --numbers 1,x: a mistake (status 2)
    std::string badCommand;           // the answer to "frobnicate"
  } cases[] = {
      {"en",
       {"40 cards (set 229V77) from '" + cards() + "'.", "Call 1 of 90: 15",
        "First \u00e7inko: Card 17 (set 229V77)", "Second \u00e7inko: Card 38 (set 229V77)",
        "Tombala: Card 6, Card 8 (set 229V77)",
        std::string(
            "Tombala has fallen: the game is over after 77 calls. The game log is "
            "'en.log'. Type next for the next game, scores for the night's scores, undo to take "
            "the last call back, or quit to end the night."),
        "  check N    show card N"},
       {"Checking 90 calls on 40 cards (set 229V77).", "Call 1: 15",
        "First \u00e7inko: Card 17 (set 229V77)",
        std::string("Tombala has fallen: the game is over after 77 calls. The 13 numbers after "
                    "it are not checked.")},
       "Error: --numbers: 'x' is not a number from 1 to 90\nRun 'tombala-call --help' for the "
       "options.\n",
       "Unknown command 'frobnicate'; help lists the commands."},
      {"tr",
       {std::string("'").append(cards()).append("' dosyas\u0131ndan 40 kart (tak\u0131m 229V77)."),
        "\u00c7ekili\u015f 1 / 90: 15", "Birinci \u00e7inko: Kart 17 (tak\u0131m 229V77)",
        "\u0130kinci \u00e7inko: Kart 38 (tak\u0131m 229V77)",
        "Tombala: Kart 6, Kart 8 (tak\u0131m 229V77)",
        std::string("Tombala \u00e7\u0131kt\u0131: oyun 77 \u00e7ekili\u015f sonunda bitti. Oyun "
                    "kayd\u0131: 'tr.log'. Sonraki oyun i\u00e7in: sonraki; gecenin "
                    "puanlar\u0131 i\u00e7in: puanlar; son \u00e7ekili\u015fi geri almak "
                    "i\u00e7in: geri al; geceyi bitirmek i\u00e7in: \u00e7\u0131k."),
        "  kontrol N   N numaral\u0131 kart\u0131 g\u00f6ster"},
       {"40 kart \u00fczerinde 90 \u00e7ekili\u015f denetleniyor (tak\u0131m 229V77).",
        "\u00c7ekili\u015f 1: 15", "Birinci \u00e7inko: Kart 17 (tak\u0131m 229V77)",
        std::string("Tombala \u00e7\u0131kt\u0131: oyun 77 \u00e7ekili\u015f sonunda bitti. "
                    "Ondan sonraki 13 say\u0131 denetlenmedi.")},
       "Hata: --numbers: 'x', 1 ile 90 aras\u0131nda bir say\u0131 de\u011fil\nSe\u00e7enekler "
       "i\u00e7in 'tombala-call --help' komutunu \u00e7al\u0131\u015ft\u0131r\u0131n.\n",
       "Bilinmeyen komut 'frobnicate'; komutlar\u0131 yard\u0131m listeler."},
  };
  for (const auto& language : cases) {
    SCOPED_TRACE(language.language);
    const std::string lang = language.language;
    const CallRun game = run({"--lang", lang, "--seed", "7", "--log", lang + ".log", cards()},
                             "help\nfrobnicate\n" + std::string(90, '\n'));
    EXPECT_EQ(game.status, 0) << game.err;
    for (const std::string& line : language.game) EXPECT_TRUE(holdsLine(game.out, line)) << line;
    EXPECT_TRUE(holdsLine(game.out, language.badCommand)) << game.out;
    const CallRun claims = run({"--lang", lang, "--numbers", seven(), cards()}, "");
    EXPECT_EQ(claims.status, 0) << claims.err;
    for (const std::string& line : language.claims) {
      EXPECT_TRUE(holdsLine(claims.out, line)) << line << "\n" << claims.out;
    }
    const CallRun bad = run({"--lang", lang, "--numbers", "1,x", cards()}, "");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, language.badNumber);
  }
}

// The machine's only locales are C, C.UTF-8 and POSIX (as on a fresh Debian): the Turkish of
// every case comes from the catalogue, whatever locale the variables name.
TEST_F(CallLanguageTest, TheLanguageComesFromLangElseFromTheEnvironment) {
  const std::string turkish = "\u00c7ekili\u015f 1 / 90: 15";
  const std::string english = "Call 1 of 90: 15";
  const struct {
    const char* why;
    std::vector<std::string> arguments;
    Environment environment;
    std::string first;
  } cases[] = {
      {"--lang tr, nothing set", {"--lang", "tr"}, NO_LANGUAGE, turkish},
      {"nothing set", {}, NO_LANGUAGE, english},
      {"LANGUAGE=tr", {}, with(NO_LANGUAGE, "LANGUAGE", "tr"), turkish},
      {"LANGUAGE=tr_TR:en", {}, with(NO_LANGUAGE, "LANGUAGE", "tr_TR:en"), turkish},
      {"LANGUAGE=fr:tr, the first it speaks", {}, with(NO_LANGUAGE, "LANGUAGE", "fr:tr"), turkish},
      {"LANGUAGE=en:tr", {}, with(NO_LANGUAGE, "LANGUAGE", "en:tr"), english},
      {"LANG=tr_TR.UTF-8, not generated", {}, with(NO_LANGUAGE, "LANG", "tr_TR.UTF-8"), turkish},
      {"LC_ALL=tr_TR.UTF-8 over LANG",
       {},
       with(with(NO_LANGUAGE, "LC_ALL", "tr_TR.UTF-8"), "LANG", "en_US.UTF-8"),
       turkish},
      {"LC_MESSAGES=tr_TR", {}, with(NO_LANGUAGE, "LC_MESSAGES", "tr_TR"), turkish},
      {"LANG=de_DE.UTF-8", {}, with(NO_LANGUAGE, "LANG", "de_DE.UTF-8"), english},
      {"--lang en over LANGUAGE=tr",
       {"--lang", "en"},
       with(NO_LANGUAGE, "LANGUAGE", "tr"),
       english},
      {"--lang tr over LANG=C", {"--lang", "tr"}, with(NO_LANGUAGE, "LANG", "C"), turkish},
  };
  int game = 0;
  for (const auto& language : cases) {
    SCOPED_TRACE(language.why);
    std::vector<std::string> arguments = language.arguments;
    const std::string log = "game-" + std::to_string(++game) + ".log";
    arguments.insert(arguments.end(), {"--seed", "7", "--log", log});
    const CallRun result = run(arguments, "\n", language.environment);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(holdsLine(result.out, language.first)) << result.out;
  }
  const CallRun refused = run({"--lang", "fr"}, "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err,
            "Error: --lang: 'fr' is not a language of the program: en or tr\n"
            "Run 'tombala-call --help' for the options.\n");
  const CallRun refusedInTurkish = run({"--lang", ""}, "", with(NO_LANGUAGE, "LANGUAGE", "tr"));
  EXPECT_EQ(refusedInTurkish.status, 2);
  EXPECT_EQ(refusedInTurkish.err,
            "Hata: --lang bir de\u011fer ister\n"
            "Se\u00e7enekler i\u00e7in 'tombala-call --help' komutunu "
            "\u00e7al\u0131\u015ft\u0131r\u0131n.\n");
}

// Only the words change: the game log is the same bytes but for the game's own name and its
// language, a log
// written in one language resumes in the other, and every number shown is the same in the same
// order.
TEST_F(CallLanguageTest, TheLogAndEveryNumberAreTheSameInBothLanguages) {
  const std::string input = "undo\nplay 1-3\ndrop 2\ncheck 17\nboard\n" + std::string(90, '\n');
  const CallRun english =
      run({"--lang", "en", "--seed", "7", "--play", "1-20", "--log", "en.log", cards()}, input);
  const CallRun turkish =
      run({"--lang", "tr", "--seed", "7", "--play", "1-20", "--log", "tr.log", cards()}, input);
  EXPECT_EQ(english.status, 0);
  EXPECT_EQ(turkish.status, 0);
  EXPECT_NE(english.out, turkish.out);
  EXPECT_EQ(numbersIn(english.out), numbersIn(turkish.out));
  EXPECT_EQ(numberLines(english.out).size(), 11U) << english.out;
  EXPECT_EQ(numberLines(english.out), numberLines(turkish.out));
  // The header records each game's language for --resume; nothing else differs.
  const std::regex name("\ngame [0-9a-f]{32}\n");
  const std::string englishLog = readFile(folder / "en.log");
  const std::string turkishLog = readFile(folder / "tr.log");
  EXPECT_NE(englishLog.find("\nlang en\n"), std::string::npos) << englishLog;
  EXPECT_NE(turkishLog.find("\nlang tr\n"), std::string::npos) << turkishLog;
  const std::regex language("\nlang (en|tr)\n");
  EXPECT_EQ(std::regex_replace(std::regex_replace(englishLog, name, "\n"), language, "\n"),
            std::regex_replace(std::regex_replace(turkishLog, name, "\n"), language, "\n"));

  const CallRun englishClaims = run({"--lang", "en", "--numbers", seven(), cards()}, "");
  const CallRun turkishClaims = run({"--lang", "tr", "--numbers", seven(), cards()}, "");
  EXPECT_NE(englishClaims.out, turkishClaims.out);
  EXPECT_EQ(numbersIn(englishClaims.out), numbersIn(turkishClaims.out));

  const CallRun resumed = run({"--lang", "en", "--resume", "tr.log"}, "quit\n");
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  EXPECT_TRUE(holdsLine(resumed.out, "Tombala: Card 6, Card 8 (set 229V77) (call 77)"))
      << resumed.out;
}

// --help and the mistakes the command line's parser finds speak the language as well: the
// labels and descriptions in Turkish, and in English as they always were.
TEST_F(CallLanguageTest, HelpAndCommandLineMistakesSpeakTheLanguage) {
  const Environment turkish = with(NO_LANGUAGE, "LANGUAGE", "tr");
  const struct {
    const char* why;
    std::vector<std::string> arguments;
    Environment environment;
    std::vector<std::string> lines;  // each the start of a line of the help
  } helps[] = {
      {"LANGUAGE=tr",
       {"--help"},
       turkish,
       {"Kullan\u0131m: ", "Arg\u00fcmanlar:", "Se\u00e7enekler:",
        "  -h,--help                   Bu yard\u0131m iletisini yazd\u0131r ve \u00e7\u0131k",
        "  --seed N \u015eunlarla kullan\u0131lamaz: --manual --resume --numbers",
        "                              her say\u0131y\u0131 torbadan \u00e7ekildik\u00e7e yaz"}},
      {"--lang tr before --help", {"--lang", "tr", "--help"}, NO_LANGUAGE, {"Kullan\u0131m: "}},
      {"--lang=tr after --help", {"--help", "--lang=tr"}, NO_LANGUAGE, {"Kullan\u0131m: "}},
      {"LANGUAGE=en",
       {"--help"},
       with(NO_LANGUAGE, "LANGUAGE", "en"),
       {"Calls the 90 numbers of a Tombala game and checks the cards in play of CARDS.",
        "Positionals:", "Options:",
        "  -h,--help                   Print this help message and exit",
        "  --seed N Excludes: --manual --resume --numbers",
        "                              type each number as it is drawn from a bag",
        "  --version                   Display program version information and exit"}},
  };
  for (const auto& help : helps) {
    SCOPED_TRACE(help.why);
    const CallRun result = run(help.arguments, "", help.environment);
    EXPECT_EQ(result.status, 0);
    const std::string out = "\n" + result.out;
    for (const std::string& line : help.lines) {
      EXPECT_NE(out.find("\n" + line), std::string::npos) << line << "\n" << result.out;
    }
  }
  EXPECT_NE(run({"--help"}, "", turkish).out.find(" [SE\u00c7ENEKLER] [CARDS]\n"),
            std::string::npos);
  EXPECT_NE(run({"--help"}, "").out.find(" [OPTIONS] [CARDS]\n"), std::string::npos);

  const std::string hint =
      "\nSe\u00e7enekler i\u00e7in 'tombala-call --help' komutunu "
      "\u00e7al\u0131\u015ft\u0131r\u0131n.\n";
  const struct {
    std::vector<std::string> arguments;
    std::string error;  // the first line of standard error, without "\n"
  } mistakes[] = {
      {{"--bogus"}, "Hata: Beklenmeyen arg\u00fcman: --bogus"},
      {{"a.txt", "b", "c"}, "Hata: Beklenmeyen arg\u00fcmanlar: b c"},
      {{"--seed", "1", "--manual"}, "Hata: --seed ile --manual birlikte kullan\u0131lamaz"},
      {{"--numbers", "1", "--serve", "8090", "a.txt"},
       "Hata: --numbers ile --serve birlikte kullan\u0131lamaz"},
      {{"--seed"}, "Hata: --seed bir de\u011fer ister"},
      {{"--seed=1", "--seed=2"}, "Hata: --seed yaln\u0131zca bir kez verilebilir"},
      {{"--serve", "x"},
       "Hata: --serve: 'x', 1 ile 65535 aras\u0131 bir port ya da 0.0.0.0:8090, localhost:8090 "
       "veya [::]:8090 gibi bir adres ya da makine ad\u0131 ve port de\u011fil"},
  };
  for (const auto& mistake : mistakes) {
    SCOPED_TRACE(mistake.error);
    const CallRun result = run(mistake.arguments, "", turkish);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, mistake.error + hint);
    EXPECT_EQ(result.out, "");
  }
  // The English of the two that CLI11 worded poorly ("1 required N missing").
  EXPECT_EQ(run({"--seed"}, "").err.rfind("Error: --seed needs a value\n", 0), 0U);
  EXPECT_EQ(
      run({"--seed=1", "--seed=2"}, "").err.rfind("Error: --seed may be given only once\n", 0), 0U);
}

}  // namespace
}  // namespace tombala::testing
