// The prize lists that --prizes and the log read, and the prizes' names in both languages.
#include "prize_kind.h"

#include <gtest/gtest.h>

#include "language.h"
#include "messages.h"

namespace tombala {
namespace {

using K = PrizeKind;

// Parsing is all or nothing: an empty text, an empty item at either end, an unknown name or a
// wrong separator gives nullopt, not a shorter list. The order and the repeats of the text are
// kept, and a blank after a comma is accepted.
TEST(PrizeKindTest, ReadsEveryKindByItsIdOrItsTurkishNameInAnyCase) {
  const struct {
    const char* text;
    std::optional<PrizeList> list;
  } cases[] = {
      {"first-cinko,second-cinko,tombala", defaultPrizes()},
      {"early-five,corners,top-row,middle-row,bottom-row",
       PrizeList{K::EARLY_FIVE, K::CORNERS, K::TOP_ROW, K::MIDDLE_ROW, K::BOTTOM_ROW}},
      {"birinci-\u00e7inko,ikinci-\u00e7inko,tombala", defaultPrizes()},
      {"ilk-be\u015f,k\u00f6\u015feler,\u00fcst-s\u0131ra,orta-s\u0131ra,alt-s\u0131ra",
       PrizeList{K::EARLY_FIVE, K::CORNERS, K::TOP_ROW, K::MIDDLE_ROW, K::BOTTOM_ROW}},
      {"ilk-bes,koseler,ust-sira,orta-sira,alt-sira,birinci-cinko",
       PrizeList{K::EARLY_FIVE, K::CORNERS, K::TOP_ROW, K::MIDDLE_ROW, K::BOTTOM_ROW,
                 K::FIRST_CINKO}},
      // Upper case the Turkish way (İ for i, I for ı) and the English way (I for i).
      {"\u0130LK-BE\u015e,K\u00d6\u015eELER,ALT-SIRA",
       PrizeList{K::EARLY_FIVE, K::CORNERS, K::BOTTOM_ROW}},
      {"FIRST-CINKO,Tombala,ALT-SIRA", PrizeList{K::FIRST_CINKO, K::TOMBALA, K::BOTTOM_ROW}},
      {"tombala, tombala", PrizeList{K::TOMBALA, K::TOMBALA}},
      {"corners", PrizeList{K::CORNERS}},
      {"", std::nullopt},
      {"corners,", std::nullopt},
      {",corners", std::nullopt},
      {"corner", std::nullopt},
      {"first cinko", std::nullopt},
      {"tombala;corners", std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(parsePrizeList(test.text), test.list);
  }
  // Out of the default order and with a repeat, so a parser or formatter that sorted the kinds or
  // merged equal ones would break the round trip.
  const PrizeList list = {K::CORNERS, K::TOMBALA, K::TOMBALA, K::EARLY_FIVE};
  EXPECT_EQ(formatPrizeList(list), "corners,tombala,tombala,early-five");
  EXPECT_EQ(parsePrizeList(formatPrizeList(list)), list);
  EXPECT_EQ(formatPrizeList(defaultPrizes()), "first-cinko,second-cinko,tombala");
}

TEST(PrizeKindTest, CountsWhichOfItsKindAPlaceIs) {
  // Places count from 1, and only earlier places of the same kind add to the ordinal. Place 3 is
  // the second TOMBALA, because the CORNERS at place 2 is not counted.
  const PrizeList list = {K::TOMBALA, K::CORNERS, K::TOMBALA, K::TOMBALA};
  EXPECT_EQ(prizeOrdinal(list, 1), 1);
  EXPECT_EQ(prizeOrdinal(list, 2), 1);
  EXPECT_EQ(prizeOrdinal(list, 3), 2);
  EXPECT_EQ(prizeOrdinal(list, 4), 3);
}

class PrizeNameTest : public ::testing::Test {
 protected:
  // The chosen language outlives a test, and the loop below ends in Turkish. Resetting it in the
  // destructor restores English even after a failed expectation.
  ~PrizeNameTest() override { setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES); }
};

TEST_F(PrizeNameTest, NamesEachKindAndTheSecondOfAKindInBothLanguages) {
  // Ordinals 2 and 3 are spelled out, while 4 falls back to a figure, placed after the name in
  // English and before it in Turkish. The in-text form lowers the first letter, except that
  // Tombala keeps its capital: "Second Tombala" becomes "second Tombala".
  const struct {
    K kind;
    int ordinal;
    const char* english;
    const char* englishInText;
    const char* turkish;
    const char* turkishInText;
  } cases[] = {
      {K::FIRST_CINKO, 1, "First \u00e7inko", "first \u00e7inko", "Birinci \u00e7inko",
       "birinci \u00e7inko"},
      {K::SECOND_CINKO, 1, "Second \u00e7inko", "second \u00e7inko", "\u0130kinci \u00e7inko",
       "ikinci \u00e7inko"},
      {K::TOMBALA, 1, "Tombala", "Tombala", "Tombala", "Tombala"},
      {K::TOMBALA, 2, "Second Tombala", "second Tombala", "\u0130kinci Tombala", "ikinci Tombala"},
      {K::TOMBALA, 3, "Third Tombala", "third Tombala", "\u00dc\u00e7\u00fcnc\u00fc Tombala",
       "\u00fc\u00e7\u00fcnc\u00fc Tombala"},
      {K::TOMBALA, 4, "Tombala number 4", "Tombala number 4", "4. Tombala", "4. Tombala"},
      {K::EARLY_FIVE, 1, "Early five", "early five", "\u0130lk be\u015f", "ilk be\u015f"},
      {K::CORNERS, 1, "Corners", "corners", "K\u00f6\u015feler", "k\u00f6\u015feler"},
      {K::CORNERS, 2, "Second corners", "second corners", "\u0130kinci k\u00f6\u015feler",
       "ikinci k\u00f6\u015feler"},
      {K::TOP_ROW, 1, "Top row", "top row", "\u00dcst s\u0131ra", "\u00fcst s\u0131ra"},
      {K::MIDDLE_ROW, 1, "Middle row", "middle row", "Orta s\u0131ra", "orta s\u0131ra"},
      {K::BOTTOM_ROW, 1, "Bottom row", "bottom row", "Alt s\u0131ra", "alt s\u0131ra"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.english);
    // The titles take no language argument, so it has to be set before each pair of checks; the
    // previous row has left Turkish in force.
    setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
    EXPECT_EQ(prizeTitle(test.kind, test.ordinal), test.english);
    EXPECT_EQ(prizeTitleInText(test.kind, test.ordinal), test.englishInText);
    setUpMessages(Language::TURKISH, TOMBALA_CATALOGUES);
    EXPECT_EQ(prizeTitle(test.kind, test.ordinal), test.turkish);
    EXPECT_EQ(prizeTitleInText(test.kind, test.ordinal), test.turkishInText);
  }
}

}  // namespace
}  // namespace tombala
