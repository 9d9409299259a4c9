// Prize lists with amounts and shares of the pot: read, written back, refused with the reason,
// and a list without money the same list as ever.
#include "priced_prizes.h"

#include <gtest/gtest.h>

#include <string>

namespace tombala::call {
namespace {

using K = PrizeKind;
using F = PrizeMoney::Form;

// A share is held in hundredths of a percent, so 12.5% is 1250 and the whole pot 10000; a fixed
// amount is held in kuruş. Turkish names, capitals and spaces are read but written back in one
// form. A prize with "=0" stays a fixed amount of zero, distinct from one with no money at all.
TEST(PricedPrizesTest, ReadsFixedAmountsAndSharesAndWritesThemBack) {
  const struct {
    const char* text;
    PricedPrizes list;
    const char* written;
  } cases[] = {
      {"early-five=5,corners=10,tombala=50%",
       {{K::EARLY_FIVE, K::CORNERS, K::TOMBALA},
        {{F::FIXED, 500, 0}, {F::FIXED, 1000, 0}, {F::SHARE, 0, 5000}}},
       "early-five=5,corners=10,tombala=50%"},
      {"birinci-\u00e7inko = 2.50 , ikinci-cinko=12.5%,TOMBALA=87.50%",
       {{K::FIRST_CINKO, K::SECOND_CINKO, K::TOMBALA},
        {{F::FIXED, 250, 0}, {F::SHARE, 0, 1250}, {F::SHARE, 0, 8750}}},
       "first-cinko=2.50,second-cinko=12.50%,tombala=87.50%"},
      {"corners,tombala=1500.50",
       {{K::CORNERS, K::TOMBALA}, {{}, {F::FIXED, 150050, 0}}},
       "corners,tombala=1500.50"},
      {"tombala=100%,tombala=0",
       {{K::TOMBALA, K::TOMBALA}, {{F::SHARE, 0, 10000}, {F::FIXED, 0, 0}}},
       "tombala=100%,tombala=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<PricedPrizes> read = parsePricedPrizes(c.text, true);
    EXPECT_EQ(read.error(), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.list);
    EXPECT_EQ(formatPricedPrizes(*read), c.written);
    // The written text may differ from the typed one, but reading it again must give an equal
    // list: " = 2.50 " becomes "=2.50" and is still 250 kuruş.
    const Result<PricedPrizes> again = parsePricedPrizes(formatPricedPrizes(*read), true);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *read);
  }
}

// Every list --prizes reads today means the same list, without money, with a price or without.
TEST(PricedPrizesTest, AListWithoutAmountsIsTheListItWasBefore) {
  for (const char* text : {"first-cinko,second-cinko,tombala", "ilk-be\u015f,k\u00f6\u015feler",
                           "tombala, tombala", "ALT-SIRA,orta-sira,top-row"}) {
    SCOPED_TRACE(text);
    // parsePrizeList serves as the reference: the priced reader must agree with it on the prizes
    // and on the text written back.
    const std::optional<PrizeList> plain = parsePrizeList(text);
    ASSERT_TRUE(plain);
    // A price is needed just for shares, so its absence must not change how a list without them is
    // read.
    for (const bool priceSet : {false, true}) {
      const Result<PricedPrizes> read = parsePricedPrizes(text, priceSet);
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(*read, withoutMoney(*plain));
      EXPECT_EQ(formatPricedPrizes(*read), formatPrizeList(*plain));
    }
  }
}

// The comma hint depends on the entry before it. In "tombala=1,50" bare digits follow a whole
// amount and are taken for its decimals; in "tombala=50%,5" they follow a share, so "5" is refused
// as a prize name. One percent sign is taken off the end, which leaves "5%" of "5%%" to be refused
// as an amount. Without a price a fixed amount passes and the share is the entry named.
TEST(PricedPrizesTest, RefusesWhatIsNoPricedListWithTheReason) {
  const struct {
    const char* text;
    bool priceSet;
    const char* error;
  } cases[] = {
      {"", true, "'' is not a prize: name one of first-cinko (birinci-\u00e7inko), "},
      {"corners,,tombala", true, "'' is not a prize"},
      {"corner=5", true, "'corner' is not a prize"},
      {"=5", true, "'' is not a prize"},
      {"tombala=1,50", true,
       "'tombala=1,50': a comma separates the prizes, so write the decimals of an amount after "
       "a dot, as tombala=1.50"},
      {"tombala=50%,5", true, "'5' is not a prize"},
      {"tombala=2.505", true,
       "prize 'tombala=2.505': '2.505' has more than two decimals: an amount goes to the "
       "hundredth, as 2.50"},
      {"tombala=-5", true,
       "prize 'tombala=-5': '-5' is not an amount: an amount is never negative"},
      {"tombala=abc", true, "prize 'tombala=abc': 'abc' is not an amount such as 5 or 2.50"},
      {"tombala=", true, "prize 'tombala=': the amount is empty"},
      {"tombala=%", true, "prize 'tombala=%': the amount is empty"},
      {"tombala=5%%", true, "prize 'tombala=5%%': '5%' is not an amount"},
      {"tombala=50%", false,
       "prize 'tombala=50%' is a share of the pot, which needs the price of a card (--price)"},
      {"first-cinko=5,tombala=50%", false, "prize 'tombala=50%' is a share of the pot"},
      {"first-cinko=20.5%,second-cinko=30%,tombala=50%", true,
       "the shares of the pot add up to 100.50%, more than the whole pot"},
      {"tombala=101%", true, "the shares of the pot add up to 101%, more than the whole pot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<PricedPrizes> read = parsePricedPrizes(c.text, c.priceSet);
    EXPECT_FALSE(read);
    // Comparing the beginning alone keeps the row for the empty list from depending on all the
    // prize names that its message goes on to list.
    EXPECT_EQ(read.error().substr(0, std::string(c.error).size()), c.error) << read.error();
  }
}

// A share is rounded down to the kuruş, for pots far beyond what a product could hold.
TEST(PricedPrizesTest, APlaceIsWorthItsAmountOrItsShareRoundedDown) {
  // A fixed amount ignores the pot, even an empty one. Half of 1001 is 500.5 and gives 500. The
  // two largest pots fit a signed 64-bit integer, but multiplied by their share before the
  // division they would not. The last row comes to 2147268898635300000.9999 exactly, so it also
  // catches rounding up or a loss of precision.
  const struct {
    PrizeMoney money;
    Kurus pot;
    Kurus value;
  } cases[] = {
      {{F::NONE, 0, 0}, 1000, 0},
      {{F::FIXED, 5000, 0}, 0, 5000},
      {{F::SHARE, 0, 5000}, 1001, 500},
      {{F::SHARE, 0, 3333}, 1000, 333},
      {{F::SHARE, 0, 1250}, 999, 124},  // 124.875
      {{F::SHARE, 0, 10000}, 777, 777},
      {{F::SHARE, 0, 0}, 777, 0},
      // 2^31 cards at the largest price, half of it: no overflow on the way.
      {{F::SHARE, 0, 5000}, 2'147'483'648LL * 1'000'000'000, 1'073'741'824'000'000'000LL},
      {{F::SHARE, 0, 9999}, 2'147'483'647'000'000'001LL, 2'147'268'898'635'300'000LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pot);
    EXPECT_EQ(placeValue(c.money, c.pot), c.value);
  }
}

}  // namespace
}  // namespace tombala::call
