// Amounts as a host types them, read into whole kuruş or refused with the reason, and written
// back as the list and the room show them.
#include "amount.h"

#include <gtest/gtest.h>

#include <string>

#include "messages.h"

namespace tombala::call {
namespace {

// The written form is fixed by the value and not by what was typed: "2.5" and "2.50" both read as
// 250 and write "2.50", while 500 writes "5" with no decimals. The largest amount is itself
// accepted, and leading zeros do not count towards it.
TEST(AmountTest, ReadsWholeAndHundredthsWithADot) {
  const struct {
    const char* text;
    Kurus kurus;
    const char* written;  // amountText
  } cases[] = {
      {"5", 500, "5"},
      {"2.50", 250, "2.50"},
      {"2.5", 250, "2.50"},
      {"1500.50", 150050, "1500.50"},
      {"0.05", 5, "0.05"},
      {"0", 0, "0"},
      {"007.10", 710, "7.10"},
      {"10000000", 1'000'000'000, "10000000"},
      {"10000000.00", 1'000'000'000, "10000000"},
      {"0000000000000000000001", 100, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<Kurus> read = parseAmount(c.text);
    // Checked before the assertion below, so that a refused row shows its reason before the test
    // stops.
    EXPECT_EQ(read.error(), "");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.kurus);
    EXPECT_EQ(amountText(*read), c.written);
  }
}

// The reason depends on what is wrong: a comma, a minus sign, a third decimal and an excess each
// have their own message, and other bad text gets the general one. A control byte comes back
// escaped, so ESC is quoted as the four characters \x1b.
TEST(AmountTest, RefusesWhatIsNoAmountWithTheReason) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "the amount is empty"},
      {"1500,50",
       "'1500,50' is not an amount: write its decimals after a dot, as 1500.50 (a comma "
       "separates the prizes)"},
      {"-5", "'-5' is not an amount: an amount is never negative"},
      {"-0.50", "'-0.50' is not an amount: an amount is never negative"},
      {"2.505", "'2.505' has more than two decimals: an amount goes to the hundredth, as 2.50"},
      {"0.001", "'0.001' has more than two decimals"},
      {"abc", "'abc' is not an amount such as 5 or 2.50"},
      {"5.", "'5.' is not an amount such as 5 or 2.50"},
      {".5", "'.5' is not an amount such as 5 or 2.50"},
      {"+5", "'+5' is not an amount such as 5 or 2.50"},
      {" 5", "' 5' is not an amount such as 5 or 2.50"},
      {"5 TL", "'5 TL' is not an amount such as 5 or 2.50"},
      {"1e3", "'1e3' is not an amount such as 5 or 2.50"},
      {"2.5.0", "'2.5.0' is not an amount such as 5 or 2.50"},
      {"\x1b[2J", "'\\x1b[2J' is not an amount such as 5 or 2.50"},
      {"10000000.01", "'10000000.01' is more than the largest amount, 10000000"},
      {"99999999999999999999999", "'99999999999999999999999' is more than the largest amount"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<Kurus> read = parseAmount(c.text);
    EXPECT_FALSE(read);
    // The error is cut to the length of the expected text, so a row may give just the beginning of
    // a long message. An error shorter than that still fails.
    EXPECT_EQ(read.error().substr(0, std::string(c.error).size()), c.error) << read.error();
  }
}

// Unlike amountText, formatAmount keeps two decimals for whole amounts: 5000 shows as 50.00. The
// minus sign goes before a leading currency, as in -$0.05, and an empty currency leaves no stray
// space behind.
TEST(AmountTest, ShowsTwoDecimalsWithTheCurrencyWhereTheLanguageWritesIt) {
  const struct {
    Kurus kurus;
    const char* currency;
    Language language;
    const char* shown;
  } cases[] = {
      {250, "\u20ba", Language::TURKISH, "2.50 \u20ba"},
      {5000, "\u20ba", Language::TURKISH, "50.00 \u20ba"},
      {-500, "\u20ba", Language::TURKISH, "-5.00 \u20ba"},
      {250, "\u20ba", Language::ENGLISH, "\u20ba2.50"},
      {150050, "$", Language::ENGLISH, "$1500.50"},
      {-5, "$", Language::ENGLISH, "-$0.05"},
      {7, "", Language::ENGLISH, "0.07"},
      {100, "", Language::TURKISH, "1.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(formatAmount(c.kurus, c.currency, c.language), c.shown);
  }
  EXPECT_EQ(defaultCurrency(Language::TURKISH), "\u20ba");
  EXPECT_EQ(defaultCurrency(Language::ENGLISH), "");
  // Negative values can be written although parseAmount refuses them, so this text does not read
  // back.
  EXPECT_EQ(amountText(-250), "-2.50");
}

// The refusals come through the catalogue: in Turkish, the hint keeps the dot.
TEST(AmountTest, RefusesInTheLanguageSetUp) {
  // The language is not an argument of parseAmount and outlasts the call. The message is kept in a
  // string and English set again before the comparison, since other tests here expect English
  // text.
  setUpMessages(Language::TURKISH, TOMBALA_CATALOGUES);
  const std::string turkish = parseAmount("2,50").error();
  setUpMessages(Language::ENGLISH, TOMBALA_CATALOGUES);
  EXPECT_EQ(turkish,
            "'2,50' bir tutar de\u011fil: kuru\u015flar\u0131 noktadan sonra yaz\u0131n, 2.50 "
            "gibi (virg\u00fcl \u00f6d\u00fclleri ay\u0131r\u0131r)");
}

}  // namespace
}  // namespace tombala::call
