// The programme of a night's games: its lines read with their comments and blank lines, a bad
// line named by its number, and the games past its end.
#include "programme.h"

#include <gtest/gtest.h>

#include <string>

namespace tombala::call {
namespace {

using K = PrizeKind;
using F = PrizeMoney::Form;

// Games keep the line number of the text, counted from 1 with blank lines and comments included,
// so the three games stand at 2, 6 and 7. Shares are limited within a line and not over the night:
// 50% and 100% are accepted together.
TEST(ProgrammeTest, ReadsOneGameALineSkippingBlankLinesAndComments) {
  // Covers a line ending in \r\n, a line of spaces and a tab, an indented comment, and a last line
  // with no line break.
  const char* text =
      "# New Year's night\n"
      "early-five=5,corners=10,tombala=50%\r\n"
      "\n"
      "  \t\n"
      "  # the children's game\n"
      "\tfirst-cinko , tombala  \n"
      "tombala=100%";
  const Result<Programme> programme = parseProgramme(text, true);
  ASSERT_TRUE(programme) << programme.error();
  // Stops the test before the indexing below if a game is lacking.
  ASSERT_EQ(programme->size(), 3U);
  EXPECT_EQ((*programme)[0],
            (ProgrammeLine{2,
                           {{K::EARLY_FIVE, K::CORNERS, K::TOMBALA},
                            {{F::FIXED, 500, 0}, {F::FIXED, 1000, 0}, {F::SHARE, 0, 5000}}}}));
  EXPECT_EQ((*programme)[1], (ProgrammeLine{6, withoutMoney({K::FIRST_CINKO, K::TOMBALA})}));
  EXPECT_EQ((*programme)[2], (ProgrammeLine{7, {{K::TOMBALA}, {{F::SHARE, 0, 10000}}}}));
}

TEST(ProgrammeTest, RefusesABadLineByItsNumberAndAProgrammeWithoutGames) {
  const struct {
    const char* text;
    bool priceSet;
    const char* error;
  } cases[] = {
      {"tombala\n# two\ncorners=2,50\n", true,
       "line 3: 'corners=2,50': a comma separates the prizes, so write the decimals of an "
       "amount after a dot, as corners=2.50"},
      {"tombala\r\n\r\ncorner\r\n", true, "line 3: 'corner' is not a prize: name one of "},
      {"tombala=50%\n", false,
       "line 1: prize 'tombala=50%' is a share of the pot, which needs the price of a card"},
      {"tombala=60%,corners=50%", true,
       "line 1: the shares of the pot add up to 110%, more than the whole pot"},
      {"tombala=-1", true, "line 1: prize 'tombala=-1': '-1' is not an amount"},
      {"", true, "the programme lists no game: write one list of prizes a line"},
      {"# only a comment\n\n", true, "the programme lists no game"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<Programme> programme = parseProgramme(c.text, c.priceSet);
    EXPECT_FALSE(programme);
    EXPECT_EQ(programme.error().substr(0, std::string(c.error).size()), c.error)
        << programme.error();
  }
}

// With three lines, game 3 is the last line played for the first time and is not marked as
// repeated; game 4 is the first that is.
TEST(ProgrammeTest, PastItsLastLineTheProgrammePlaysTheLastLineAgainAndSaysSo) {
  const Result<Programme> programme = parseProgramme("corners\nfirst-cinko\ntombala\n", false);
  ASSERT_TRUE(programme) << programme.error();
  const struct {
    int game;
    int line;
    bool repeated;
  } cases[] = {{1, 1, false}, {2, 2, false}, {3, 3, false}, {4, 3, true}, {40, 3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    const ProgrammeGame game = programmeGame(*programme, c.game);
    EXPECT_EQ(game.game.line, c.line);
    EXPECT_EQ(game.repeated, c.repeated);
  }
  // The repeated game must carry the prizes of the last line as well as its number.
  EXPECT_EQ(programmeGame(*programme, 4).game.prizes, withoutMoney({K::TOMBALA}));
}

// Game 0 breaks a precondition and ends the process instead of returning an error. EXPECT_DEATH
// runs the call in a child process and looks for the text in its error output.
TEST(ProgrammeDeathTest, GamesAreNumberedFromOne) {
  const Result<Programme> programme = parseProgramme("tombala", false);
  ASSERT_TRUE(programme);
  EXPECT_DEATH((void)programmeGame(*programme, 0), "numbered from 1");
}

}  // namespace
}  // namespace tombala::call
