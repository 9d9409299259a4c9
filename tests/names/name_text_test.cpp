// Names as they are shown: a card's label, the answer to a naming in both languages, and the
// cells of a CSV file.
#include "name_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "messages.h"
#include "test_files.h"

namespace tombala::call {
namespace {

// Compares the texts made from names with the exact wording expected in English and Turkish. The
// fixture's check sets up one language after the other and makes the text anew under each, because
// the wording depends on the messages set up at that moment. CSV cells and the pages' scripts have
// no language, so their tests do without the fixture.
class NameTextTest : public ::testing::Test {
 protected:
  struct Case {
    // A function and not a finished text, because the text has to be made after the language is
    // set up. A string built in the list of cases would be in one language for both comparisons.
    std::function<std::string()> text;
    std::string english;
    std::string turkish;
  };
  static void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.english);
      setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
      EXPECT_EQ(c.text(), c.english);
      setUpMessages(Language::TURKISH, TOMBALA_CATALOGUES);
      EXPECT_EQ(c.text(), c.turkish);
    }
  }
  // The messages set up outlast the fixture, and check leaves them in Turkish, so English is put
  // back for the tests that follow.
  void TearDown() override { setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES); }
};

TEST_F(NameTextTest, LabelsACardWithItsName) {
  check({
      {[] { return cardNameLabel(16, "Ay\u015fe"); }, "Card 17, Ay\u015fe", "Kart 17, Ay\u015fe"},
      {[] { return cardNameLabel(0, ""); }, "Card 1", "Kart 1"},
  });
}

TEST_F(NameTextTest, AnswersANaming) {
  const Naming one{{16}, "Ay\u015fe"};
  const Naming strip{{0, 1, 2, 3, 4, 5}, "Mehmet"};
  const Naming cleared{{16}, ""};
  const Naming clearedTwo{{2, 4}, ""};
  // Stands for a naming that changed no card, which is answered with 'already' or, for a clearing,
  // without 'now'.
  const std::vector<int> none;
  // The functions hold the namings by reference, which works because check calls them before it
  // returns. The second argument of namingText decides the wording but not the cards listed: with
  // index 5 alone changed, the answer still speaks of cards 1-6.
  check({
      {[&] { return namingText(one, one.cards); }, "Card 17 is named Ay\u015fe now.",
       "Kart 17 art\u0131k Ay\u015fe ad\u0131na."},
      {[&] { return namingText(strip, std::vector<int>{5}); }, "Cards 1-6 are named Mehmet now.",
       "Kart 1-6 art\u0131k Mehmet ad\u0131na."},
      {[&] { return namingText(strip, none); }, "Cards 1-6 are named Mehmet already.",
       "Kart 1-6 zaten Mehmet ad\u0131na."},
      {[&] { return namingText(cleared, cleared.cards); }, "Card 17 has no name now.",
       "Kart 17 art\u0131k isimsiz."},
      {[&] { return namingText(clearedTwo, none); }, "Cards 3,5 have no name.",
       "Kart 3,5 isimsiz."},
  });
}

TEST_F(NameTextTest, RefusesANameInTheLanguageSetUp) {
  // The refusal is worded while the text is parsed, so the parsing itself has to happen inside
  // each function, after the language is set.
  check({
      {[] { return parseNaming("17 Ali\tVeli", 40).error(); },
       "the name holds an unprintable character, U+0009",
       "isimde yazd\u0131r\u0131lamayan bir karakter var, U+0009"},
      {[] { return parseNaming("17 " + std::string(41, 'a'), 40).error(); },
       "the name is too long: 41 characters, at most 40",
       "isim \u00e7ok uzun: 41 karakter, en \u00e7ok 40"},
      {[] { return parseNamesFile("17", 40, "n.txt").error(); },
       "n.txt:1: the card list is not followed by a name",
       "n.txt:1: kart listesinin ard\u0131ndan bir isim gelmiyor"},
  });
}

TEST(CsvCellTest, QuotesAsRfc4180AndGuardsFormulas) {
  const struct {
    std::string text;
    // The apostrophe goes before a text that starts with =, +, - or @, and the quoting comes after
    // it, so in the HYPERLINK row it stands inside the quotes. The same signs further in, as in
    // a=b-c, need none.
    std::string cell;
  } cases[] = {
      {"Ay\u015fe", "Ay\u015fe"},
      {"", ""},
      {"Ali, Veli", "\"Ali, Veli\""},
      {R"(say "hi")", R"("say ""hi""")"},
      {"\"", R"("""")"},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {"=1+1", "'=1+1"},
      {"+90 555", "'+90 555"},
      {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {R"(=HYPERLINK("x","y"))", R"csv("'=HYPERLINK(""x"",""y"")")csv"},
      {"a=b-c", "a=b-c"},
      {"'Ali'", "'Ali'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(csvCell(c.text), c.cell);
  }
}

// A name reaches the pages in the events' JSON and is written there as text: the pages' scripts
// never hand text to the browser as HTML (the server's own pages escape it, web/pages.h), so
// "<b>Ali</b>" shows as typed.
TEST(NamesOnThePagesTest, NoScriptWritesHtml) {
  // Looked for as plain text, so a script that merely mentions one of these in a comment fails
  // too.
  const char* const sinks[] = {
      "innerHTML", "outerHTML", "insertAdjacentHTML", "document.write", "createContextualFragment",
      "DOMParser", "srcdoc"};
  // Counted because a loop over a folder without scripts would pass without having checked a
  // thing.
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(TOMBALA_SOURCE_DIR) / "web/assets")) {
    if (entry.path().extension() != ".js") continue;
    ++scripts;
    const std::string script = testing::readFile(entry.path());
    // No sink is found in an empty text, so a script that could not be read would pass the
    // searches below.
    ASSERT_FALSE(script.empty()) << entry.path();
    for (const char* sink : sinks) {
      EXPECT_EQ(script.find(sink), std::string::npos) << entry.path() << " uses " << sink;
    }
  }
  EXPECT_GE(scripts, 3);
}

}  // namespace
}  // namespace tombala::call
