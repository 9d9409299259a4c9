// The card text writer against the reference card files that tombala wrote: every card read
// back and written again gives the same bytes.
#include "card_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "test_files.h"

namespace tombala::cardfile {
namespace {

TEST(CardTextTest, WritesTheReferenceFilesByteForByte) {
  for (const char* name : {"seed-0-40-cards.txt", "seed-1-40-cards.txt"}) {
    SCOPED_TRACE(name);
    const std::string file = testing::readFile(testing::dataFile(name));
    ASSERT_FALSE(file.empty());
    std::istringstream in(file);
    CardReader reader(in, name);
    std::string written;
    Card card{};
    while (reader.next(card)) {
      // appendCardText() adds to the text already there, so a card's size is the difference.
      const std::size_t before = written.size();
      appendCardText(card, written);
      EXPECT_EQ(written.size() - before, CARD_TEXT_BYTES);
    }
    // The loop also ends at a fault, so the error is checked before the bytes are compared.
    ASSERT_EQ(reader.error(), "");
    EXPECT_EQ(reader.cardCount(), 40);
    EXPECT_EQ(written, file);
  }
}

TEST(CardTextTest, WritesACellOutsideTheNumbersSoThatNoReaderTakesIt) {
  const std::string file = testing::readFile(testing::dataFile("seed-0-40-cards.txt"));
  std::istringstream in(file);
  CardReader reader(in, "reference");
  Card card{};
  ASSERT_TRUE(reader.next(card));
  for (const int bad : {-1, HIGHEST_NUMBER + 1, 100}) {
    SCOPED_TRACE(bad);
    Card broken = card;
    broken[1][4] = bad;
    std::string text;
    appendCardText(broken, text);
    EXPECT_EQ(text.substr(37 + 16, 4), "  ??");
    std::istringstream back(text);
    CardReader again(back, "text");
    EXPECT_FALSE(again.next(broken));
    EXPECT_NE(again.error(), "");
  }
}

}  // namespace
}  // namespace tombala::cardfile
