// The pages' words from the catalogue, in the language set up: the board, a card page, the
// page of a missing card and an error page, with the lang attribute that goes with them.
#include "page_texts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "messages.h"
#include "pages.h"
#include "wording.h"

namespace tombala::web {
namespace {

class PageTextsTest : public testing::Test {
 protected:
  static void speak(Language language) { setUpMessages(language, TOMBALA_CATALOGUES); }
  void TearDown() override { speak(Language::ENGLISH); }
};

bool holds(const std::string& page, const std::string& part) {
  return page.find(part) != std::string::npos;
}

TEST_F(PageTextsTest, TheWordsAndTheLangAttributeFollowTheLanguageSetUp) {
  const cardfile::Card card{};
  const struct {
    Language language;
    const char* lang;
    const char* callCount;   // the board before the first call
    const char* cardTitle;   // card 17's page
    const char* noCard;      // the page of card 99, which the set does not have
    const char* notFound;    // the 404 page
    const char* scriptCard;  // the scripts' text of "card"
    const char* offline;     // the banner of a page that has lost the server
  } cases[] = {
      {Language::ENGLISH, "<html lang=\"en\">", "Call 0 of 90",
       "<h1 id=\"card-title\">Card 17</h1>", "The cards of set K7Q2 do not include card 99.",
       "There is no such page.", "Card {N}", "data-reconnecting=\"Reconnecting\u2026\""},
      {Language::TURKISH, "<html lang=\"tr\">", "\u00c7ekili\u015f 0 / 90",
       "<h1 id=\"card-title\">Kart 17</h1>",
       "K7Q2 tak\u0131m\u0131n\u0131n kartlar\u0131 aras\u0131nda kart 99 yok.",
       "B\u00f6yle bir sayfa yok.", "Kart {N}",
       "data-reconnecting=\"Yeniden ba\u011flan\u0131yor\u2026\""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.lang);
    speak(test.language);
    const std::string board = boardPage("K7Q2", "http://192.168.1.5:8090/card");
    EXPECT_TRUE(holds(board, test.lang));
    EXPECT_TRUE(holds(board, test.callCount)) << board;
    EXPECT_TRUE(holds(board, test.offline)) << board;
    const std::string page = cardPage(17, card, "K7Q2");
    EXPECT_TRUE(holds(page, test.lang));
    EXPECT_TRUE(holds(page, test.cardTitle)) << page;
    EXPECT_TRUE(holds(cardPage(99, std::nullopt, "K7Q2"), test.noCard));
    EXPECT_TRUE(holds(errorPage(404, tr("There is no such page.")), test.notFound));
    EXPECT_EQ(nlohmann::json::parse(scriptTextsJson()).at("card"), test.scriptCard);
  }
}

TEST_F(PageTextsTest, EveryPlaceholderOfTheTurkishWordsIsKept) {
  const struct {
    const char* key;
    const char* english;
    const char* turkish;
  } cases[] = {
      {"call-count", "Call {K} of 90", "\u00c7ekili\u015f {K} / 90"},
      {"set", "Set {SET}", "Tak\u0131m {SET}"},
      {"row-needs", "Row {R}: needs {M}", "{R}. s\u0131ra: {M} say\u0131 kald\u0131"},
      {"game-title", "Game {G} \u00b7 {PRIZES}", "{G}. oyun \u00b7 {PRIZES}"},
      {"prize-in-game", "{PRIZE} in game {G}", "{G}. oyunda {PRIZE}"},
      {"first-cinko", "First \u00e7inko", "Birinci \u00e7inko"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.key);
    speak(Language::ENGLISH);
    EXPECT_EQ(pageText(test.key), test.english);
    speak(Language::TURKISH);
    EXPECT_EQ(pageText(test.key), test.turkish);
  }
}

TEST(PageTextsDeathTest, AnUnknownKeyIsABug) {
  EXPECT_DEATH(pageText("no-such-text"), "no text named no-such-text");
}

// The pages word a call's number as the terminal does (callWording, callCountWording), so the
// board's "Çekiliş 33 / 90" and a prize's "çekiliş 33" read as on the host's screen.
TEST_F(PageTextsTest, ACallIsWordedAsOnTheTerminal) {
  for (const Language language : {Language::ENGLISH, Language::TURKISH}) {
    SCOPED_TRACE(languageName(language));
    speak(language);
    EXPECT_EQ(pageText("call-count"), callCountWording("{K}"));
    EXPECT_TRUE(pageText("prize-card").ends_with(callWording("{K}")));
    const nlohmann::json texts = nlohmann::json::parse(scriptTextsJson());
    EXPECT_EQ(texts.at("call-count"), pageText("call-count"));
    EXPECT_EQ(texts.at("prize-card"), pageText("prize-card"));
  }
  speak(Language::TURKISH);
  EXPECT_EQ(pageText("prize-card"), "{PRIZE}, \u00e7ekili\u015f {K}");
}

}  // namespace
}  // namespace tombala::web
