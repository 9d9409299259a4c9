// A million consecutive cards from one seed (a tenth of them in an unoptimised build),
// each checked against every card rule.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "card.h"
#include "card_rules.h"
#include "fresh_process.h"
#include "random_source.h"

namespace tombala {
namespace {

TEST(SeedSweepTest, ConsecutiveCardsFromOneSeedObeyEveryRule) {
  ::tombala::testing::expectInFreshProcess([]() -> std::string {
    constexpr int SEED = 90;
    constexpr int CARDS = TOMBALA_SWEEP_CARDS;
    constexpr int BATCH = 1000;  // cards checked at a time, so the text stays small
    RandomSource::seedOnce(SEED);
    std::ostringstream cards;
    for (int made = 0; made < CARDS; made += BATCH) {
      cards.str("");
      for (int i = 0; i < BATCH; ++i) makeCard(cards);
      const std::string broken = ::tombala::testing::checkCardFile(cards.str(), BATCH);
      if (!broken.empty()) return "after " + std::to_string(made) + " cards, " + broken;
    }
    return "";
  });
}

}  // namespace
}  // namespace tombala
