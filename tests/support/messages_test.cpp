// The language's setup: the environment read as gettext reads it, the catalogue found and
// used, the C locale kept for numbers, counted nouns and the placeholders of a translated
// pattern; and the lines that the error reporter writes in it.
#include "messages.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "error_report.h"

namespace tombala {
namespace {

// Checks which language the environment selects, how texts and counted nouns read with and without
// a catalogue, and how numbered placeholders are filled. The variables listed here are cleared
// before a case sets its own, so the settings of the machine running the tests cannot decide a
// result. Environment and message setup belong to the whole process: EnvironmentOf puts the first
// back, and the catalogue test ends by setting English up again.
const char* const VARIABLES[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the variables of one case for the life of the object, and puts the old ones back.
class EnvironmentOf {
 public:
  // Clears all the listed variables before setting any, so one that a case omits is truly unset. A
  // name outside VARIABLES would be set but not restored.
  explicit EnvironmentOf(const std::vector<std::pair<const char*, const char*>>& set) {
    for (const char* name : VARIABLES) {
      const char* value = std::getenv(name);
      // Copied into a string, because the pointer from getenv may not survive the changes that
      // follow. An empty optional keeps an unset variable apart from one set to the empty text.
      saved_.emplace_back(name,
                          value == nullptr ? std::nullopt : std::optional<std::string>(value));
      ::unsetenv(name);
    }
    for (const auto& [name, value] : set) ::setenv(name, value, 1);
  }
  // A copy would restore the old values a second time, when it is destroyed.
  EnvironmentOf(const EnvironmentOf&) = delete;
  EnvironmentOf& operator=(const EnvironmentOf&) = delete;
  ~EnvironmentOf() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(MessagesTest, TheEnvironmentNamesTheLanguageAsGettextReadsIt) {
  // LANGUAGE is a list tried from the left: in de:fr:tr_TR:en the first two are passed over and
  // tr_TR wins before en is reached. When it names no known language, LC_ALL comes before
  // LC_MESSAGES, and that before LANG. The language code must match whole, so trx_TR is not
  // Turkish.
  const struct {
    std::vector<std::pair<const char*, const char*>> set;
    Language expected;
  } cases[] = {
      {{}, Language::ENGLISH},
      {{{"LANGUAGE", "tr"}}, Language::TURKISH},
      {{{"LANGUAGE", "de:fr:tr_TR:en"}}, Language::TURKISH},
      {{{"LANGUAGE", "en_GB:tr"}}, Language::ENGLISH},
      {{{"LANGUAGE", "de"}, {"LANG", "tr_TR.UTF-8"}}, Language::TURKISH},
      {{{"LANGUAGE", ""}, {"LANG", "tr_TR@euro"}}, Language::TURKISH},
      {{{"LANGUAGE", "tr"}, {"LANG", "en_US.UTF-8"}}, Language::TURKISH},
      {{{"LC_ALL", "tr_TR.UTF-8"}, {"LC_MESSAGES", "en_US"}}, Language::TURKISH},
      {{{"LC_ALL", "C"}, {"LANG", "tr_TR.UTF-8"}}, Language::ENGLISH},
      {{{"LC_MESSAGES", "tr"}, {"LANG", "en_US.UTF-8"}}, Language::TURKISH},
      {{{"LANG", "trx_TR"}}, Language::ENGLISH},
      {{{"LANG", "POSIX"}}, Language::ENGLISH},
  };
  for (const auto& each : cases) {
    std::string shown;
    for (const auto& [name, value] : each.set) shown += std::string(name) + "=" + value + " ";
    SCOPED_TRACE(shown);
    // Named, so that it lives until the end of this turn; an unnamed temporary would restore the
    // old variables before the call below.
    const EnvironmentOf environment(each.set);
    EXPECT_EQ(languageOfEnvironment(), each.expected);
  }
}

// As tombala words its counts: it never sets the messages up, and the English is the source's.
TEST(MessagesTest, ACountedNounInEnglishTakesTheSingularForOneAlone) {
  // The sign plays no part in the choice: -1 takes the singular as 1 does, while 0 and -2 take the
  // plural.
  const struct {
    long long count;
    const char* singular;
    const char* plural;
    const char* expected;
  } cases[] = {
      {1, "card", "cards", "1 card"},    {2, "card", "cards", "2 cards"},
      {0, "call", "calls", "0 calls"},   {-1, "card", "cards", "-1 card"},
      {-2, "card", "cards", "-2 cards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(trCounted(c.count, c.singular, c.plural), c.expected);
  }
}

TEST(MessagesTest, TheCatalogueSpeaksTurkishAndTheNumbersStayInTheCLocale) {
  const std::vector<std::pair<const char*, const char*>> turkish = {{"LANG", "tr_TR.UTF-8"}};
  const EnvironmentOf environment(turkish);
  // Stops the test here if Turkish did not take effect, since the translated texts below would all
  // fail for that one reason.
  ASSERT_EQ(setUpMessages(Language::TURKISH, TOMBALA_CATALOGUES), Language::TURKISH);
  EXPECT_STREQ(tr("Card {1}"), "Kart {1}");
  EXPECT_STREQ(tr("First \u00e7inko"), "Birinci \u00e7inko");
  EXPECT_EQ(trCounted(1, "card", "cards"), "1 kart");
  // A Turkish noun stays singular after a number, so 40 gives the same word as 1.
  EXPECT_EQ(trCounted(40, "card", "cards"), "40 kart");
  EXPECT_STREQ(tr("a text no catalogue holds"), "a text no catalogue holds");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C.UTF-8");
  char number[32];
  // The decimal mark comes from LC_NUMERIC; under Turkish rules this would read 1234,50.
  std::snprintf(number, sizeof number, "%.2f", 1234.5);
  EXPECT_STREQ(number, "1234.50");

  // Switches language within one process: a text already returned in Turkish must now come out in
  // English.
  setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
  EXPECT_STREQ(tr("Card {1}"), "Card {1}");
  EXPECT_EQ(trCounted(1, "card", "cards"), "1 card");
  EXPECT_EQ(trCounted(0, "card", "cards"), "0 cards");

  // No catalogue where it is looked for: the source text.
  setUpMessages(Language::TURKISH, "/nonexistent");
  EXPECT_STREQ(tr("Card {1}"), "Card {1}");
  // The setup outlives this test, so English is left in place for tests that run later in the same
  // process.
  setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
}

TEST(MessagesTest, FillPutsEachValueWhereThePatternNamesIt) {
  // Values go in by number, not by position: the second pattern opens with {2} and so with 77. A
  // number may be used twice, as {1} is in the third. Braces that hold no number or are not closed
  // stay as text.
  const struct {
    const char* pattern;
    std::vector<std::string> values;
    const char* expected;
  } cases[] = {
      {"Call {1} of 90: {2}", {"3", "45"}, "Call 3 of 90: 45"},
      {"{2}. \u00e7ekili\u015fte {1} kazand\u0131",
       {"Tombala", "77"},
       "77. \u00e7ekili\u015fte Tombala kazand\u0131"},
      {"{1} needs a list of cards, for example: {1} 1-20,25",
       {"play"},
       "play needs a list of cards, for example: play 1-20,25"},
      {"{1} and {3}", {"a"}, "a and {3}"},  // a value not given stays as it is
      {"{} {x} {1", {"a"}, "{} {x} {1"},
      {"{1}", {"{2}", "b"}, "{2}"},  // a value is not read as a pattern again
      {"", {"a"}, ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.pattern);
    const std::vector<std::string>& v = each.values;
    // The length of a braced list is fixed in the source, so the number of values picks the call.
    // A case with three values would reach the last branch and pass none.
    const std::string filled = v.size() == 1   ? fill(each.pattern, {v[0]})
                               : v.size() == 2 ? fill(each.pattern, {v[0], v[1]})
                                               : fill(each.pattern, {});
    EXPECT_EQ(filled, each.expected);
  }
}

// "Error: " and "Note: " in each language, each line ended by one newline, the message as given
// (the reporter adds nothing to it and takes nothing away).
TEST(ErrorReportTest, ErrorsAndNotesStartWithTheirWordInTheLanguageSetUp) {
  const struct {
    Language language;
    const char* message;
    const char* error;  // errorLine's, and what reportFailure writes
    const char* note;   // noteLine's, and what reportNote writes
  } cases[] = {
      {Language::ENGLISH, "the card file is empty", "Error: the card file is empty\n",
       "Note: the card file is empty\n"},
      {Language::ENGLISH, "", "Error: \n", "Note: \n"},
      {Language::ENGLISH, "a: b\nc", "Error: a: b\nc\n", "Note: a: b\nc\n"},
      {Language::TURKISH, "kart dosyas\u0131 bo\u015f", "Hata: kart dosyas\u0131 bo\u015f\n",
       "Not: kart dosyas\u0131 bo\u015f\n"},
      {Language::TURKISH, "Note: ", "Hata: Note: \n", "Not: Note: \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    setUpMessages(c.language, TOMBALA_CATALOGUES);
    EXPECT_EQ(errorLine(c.message), c.error);
    EXPECT_EQ(noteLine(c.message), c.note);
    std::ostringstream failure;
    EXPECT_EQ(reportFailure(c.message, failure), 1);
    EXPECT_EQ(failure.str(), c.error);
    std::ostringstream note;
    reportNote(c.message, note);
    EXPECT_EQ(note.str(), c.note);
  }
  setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
}

}  // namespace
}  // namespace tombala
