// Players' names: the texts taken as names and those refused with their reasons, and the
// Turkish case folding under which two names are one player's.
#include "player_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tombala::call {
namespace {

// Forty characters (35 letters, 5 spaces), of which eleven take two bytes.
const std::string FORTY =
    "\u00c7a\u011fr\u0131 G\u00fcl\u015fen \u00d6zt\u00fcrk "
    "I\u015f\u0131ko\u011flu \u015eahinba\u015f \u0130z";

TEST(CheckNameTest, KeepsNamesInAnyScriptWithTheirSpacesTidied) {
  const struct {
    std::string text;
    std::string kept;
  } cases[] = {
      {"Ay\u015fe", "Ay\u015fe"},
      {"  Ay\u015fe   Y\u0131lmaz ", "Ay\u015fe Y\u0131lmaz"},
      {FORTY, FORTY},
      {"  " + FORTY + "  ", FORTY},
      // 41 as typed, 40 once the run of two spaces is one.
      {"\u00c7a\u011fr\u0131  G\u00fcl\u015fen \u00d6zt\u00fcrk I\u015f\u0131ko\u011flu "
       "\u015eahinba\u015f \u0130z",
       FORTY},
      {"\u0641\u0627\u0637\u0645\u0629", "\u0641\u0627\u0637\u0645\u0629"},  // Arabic
      {"\u03a3\u03bf\u03c6\u03af\u03b1", "\u03a3\u03bf\u03c6\u03af\u03b1"},  // Greek
      {"\u0905\u0928\u0940\u0924\u093e", "\u0905\u0928\u0940\u0924\u093e"},  // with marks
      {"\u738b\u82b3", "\u738b\u82b3"},
      {"Ay\u015fe \U0001f600", "Ay\u015fe \U0001f600"},  // an emoji
      {"\U0001f1f9\U0001f1f7", "\U0001f1f9\U0001f1f7"},  // a flag, two regional letters
      {"\u2764\ufe0f", "\u2764\ufe0f"},                  // a heart with its emoji selector
      {"<b>Ali</b> & 'Veli'", "<b>Ali</b> & 'Veli'"},    // escaped where it is shown
      {"=1+1", "=1+1"},                                  // guarded in a CSV cell
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto name = checkName(c.text);
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(*name, c.kept);
  }
}

TEST(CheckNameTest, RefusesTheFirstFaultWithItsReason) {
  const std::string unprintable = "the name holds an unprintable character, ";
  const struct {
    std::string text;
    std::string refusal;
  } cases[] = {
      {FORTY + "i", "the name is too long: 41 characters, at most 40"},
      {std::string(100, 'x'), "the name is too long: 100 characters, at most 40"},
      {"Ali\u202eilev", unprintable + "U+202E"},               // right-to-left override
      {"\u202dAli", unprintable + "U+202D"},                   // left-to-right override
      {"\U0001f468\u200d\U0001f469", unprintable + "U+200D"},  // zero-width joiner
      {"Ali\u200bVeli", unprintable + "U+200B"},               // zero-width space
      {"\ufeffAli", unprintable + "U+FEFF"},                   // byte order mark
      {"Ali\tVeli", unprintable + "U+0009"},
      {"Ali\nVeli", unprintable + "U+000A"},
      {"\x1b[2J", unprintable + "U+001B"},
      {"Ali\x7f", unprintable + "U+007F"},
      {"Ali\u0085", unprintable + "U+0085"},
      {std::string("Ali\0Veli", 8), unprintable + "U+0000"},
      {"Ali\u00a0Veli", unprintable + "U+00A0"},  // no-break space
      {"Ali\u3000Veli", unprintable + "U+3000"},  // ideographic space
      {"Ali\u2028Veli", unprintable + "U+2028"},  // line separator
      {"Ali\u2029Veli", unprintable + "U+2029"},  // paragraph separator
      {"Ali\ue000", unprintable + "U+E000"},      // private use
      {"Ali\U000f0000", unprintable + "U+F0000"},
      {"\xcd\xb8", unprintable + "U+0378"},  // not assigned
      {"Ali\t\xff", unprintable + "U+0009"},
      {"\xff", "the name is not UTF-8 text"},
      {"Ay\xc5", "the name is not UTF-8 text"},            // cut off
      {"\xc0\xaf", "the name is not UTF-8 text"},          // overlong '/'
      {"\xed\xa0\x80", "the name is not UTF-8 text"},      // a surrogate
      {"\xf4\x90\x80\x80", "the name is not UTF-8 text"},  // above U+10FFFF
      {"", "the name is empty"},
      {"    ", "the name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto name = checkName(c.text);
    ASSERT_FALSE(name);
    EXPECT_EQ(name.error(), c.refusal);
  }
}

TEST(NameKeyTest, FoldsCaseTheTurkishWay) {
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"\u0130LKER", "ilker", true},
      {"ILKER", "\u0131lker", true},
      {"ILKER", "ilker", false},
      {"\u0130lker", "Ilker", false},
      {"I\u015eIK", "\u0131\u015f\u0131k", true},
      {"ISIK", "\u0131s\u0131k", true},
      {"ISIK", "\u0131\u015f\u0131k", false},  // s and ş differ by more than case
      {"\u00c7A\u011eRI", "\u00e7a\u011fr\u0131", true},
      {"AY\u015eE", "Ay\u015fe", true},
      {"Ays\u0327e", "Ay\u015fe", true},  // ş as s and a combining cedilla
      {"Ay\u015fe", "Ayse", false},
      {"STRASSE", "Stra\u00dfe", true},
      {"\u03a3\u039f\u03a6\u038a\u0391", "\u03c3\u03bf\u03c6\u03af\u03b1", true},
      {"\u039f\u0394\u03a5\u03a3\u03a3\u0395\u03a5\u03a3",
       "\u03bf\u03b4\u03c5\u03c3\u03c3\u03b5\u03c5\u03c2", true},  // a final sigma
      {"Ay\u015fe Y\u0131lmaz", "Ay\u015feY\u0131lmaz", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(sameName(c.a, c.b), c.same);
    EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same);
  }
  EXPECT_EQ(nameKey("\u0130LKER I\u015eIK"), "ilker \u0131\u015f\u0131k");
  EXPECT_EQ(nameKey("Stra\u00dfe"), "strasse");
  EXPECT_EQ(nameKey("Ays\u0327e"), "ay\u015fe");
}

// The table of Latin letters that checkName and nameKey take without GLib gives what GLib's
// tables give: every character up to U+036F between two letters, and every Latin letter
// followed by each combining mark, refused for the same reason or kept with the same key.
TEST(NameKeyTest, TheLatinTableAgreesWithTheUnicodeTables) {
  const auto utf8 = [](unsigned c) {
    std::string text;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0U | (c >> 6U));
      text += static_cast<char>(0x80U | (c & 0x3FU));
    }
    return text;
  };
  std::vector<std::string> texts;
  for (unsigned c = 1; c <= 0x36F; ++c) texts.push_back("A" + utf8(c) + "b");
  for (unsigned letter = 'A'; letter <= 0x17F; ++letter) {
    for (unsigned mark = 0x300; mark <= 0x36F; ++mark) texts.push_back(utf8(letter) + utf8(mark));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const Result<std::string> kept = checkName(text);
    const std::optional<std::string> unshown = unicodeUnshown(text);
    ASSERT_EQ(static_cast<bool>(kept), !unshown.has_value());
    if (!kept) {
      EXPECT_EQ(kept.error(), *unshown);
      continue;
    }
    EXPECT_EQ(nameKey(*kept), unicodeNameKey(*kept));
  }
}

TEST(NameKeyDeathTest, RefusesTextThatIsNotUtf8) {
  EXPECT_DEATH((void)nameKey("Ay\xc5"), "nameKey: a name that is not UTF-8");
}

}  // namespace
}  // namespace tombala::call
