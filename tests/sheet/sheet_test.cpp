// The sheet library: the page geometry against what the printed sheet promises (12 cards in
// 2 x 6, cells of 9 to 10 mm, margins of at least 10 mm, cut guides that cross no card; fewer
// cards a page larger), the header line's plan, the cards a page taken, the page count and
// footer, the default output name and a missing font.
#include "sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "layout.h"
#include "test_files.h"

namespace tombala::sheet {
namespace {

constexpr double MM = POINTS_PER_MM;

// Areas that only share an edge (up to rounding) do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
  constexpr double EDGE = 1e-6;
  return a.x + EDGE < b.right() && b.x + EDGE < a.right() && a.y + EDGE < b.bottom() &&
         b.y + EDGE < a.bottom();
}

bool crosses(const Segment& s, const Rect& r) {
  const Rect line{std::min(s.x0, s.x1), std::min(s.y0, s.y1), std::abs(s.x1 - s.x0),
                  std::abs(s.y1 - s.y0)};
  // A guide of no width crosses the inside of `r` when it lies strictly within it.
  const bool vertical = line.width == 0;
  return vertical ? line.x > r.x && line.x < r.right() && line.y < r.bottom() && r.y < line.bottom()
                  : line.y > r.y && line.y < r.bottom() && line.x < r.right() && r.x < line.right();
}

TEST(SheetTest, TwelveCardsFitInsideTheMarginsWithGuidesBetweenThem) {
  const struct {
    const char* name;
    Paper paper;
    double width;
    double height;
  } papers[] = {{"A4", Paper::A4, 210 * MM, 297 * MM}, {"Letter", Paper::LETTER, 612, 792}};
  for (const auto& p : papers) {
    SCOPED_TRACE(p.name);
    const PageLayout layout(p.paper);
    EXPECT_NEAR(layout.pageWidth(), p.width, 0.01);
    EXPECT_NEAR(layout.pageHeight(), p.height, 0.01);
    EXPECT_GE(layout.cellSize(), 9 * MM);
    EXPECT_LE(layout.cellSize(), 10 * MM);
    const Rect inside{10 * MM, 10 * MM, p.width - 20 * MM, p.height - 20 * MM};
    for (int slot = 0; slot < CARDS_PER_PAGE; ++slot) {
      SCOPED_TRACE(slot);
      const Rect grid = layout.grid(slot);
      const Rect area = layout.cutArea(slot);
      EXPECT_NEAR(grid.width, 9 * layout.cellSize(), 1e-9);
      EXPECT_NEAR(grid.height, 3 * layout.cellSize(), 1e-9);
      // Two across, six down, row by row.
      EXPECT_EQ(grid.x > layout.pageWidth() / 2, slot % 2 == 1);
      if (slot >= 2) {
        EXPECT_GT(grid.y, layout.grid(slot - 2).bottom());
      }
      // The header sits above the grid, inside the cut area; all inside the margins.
      EXPECT_LT(layout.headerBaseline(slot), grid.y);
      EXPECT_GT(layout.headerBaseline(slot) - 8, area.y);
      EXPECT_TRUE(area.x < grid.x && grid.right() < area.right() && area.y < grid.y &&
                  grid.bottom() < area.bottom());
      EXPECT_TRUE(inside.x <= area.x && area.right() <= inside.right() && inside.y <= area.y &&
                  area.bottom() <= inside.bottom());
      for (int other = slot + 1; other < CARDS_PER_PAGE; ++other) {
        EXPECT_FALSE(overlaps(area, layout.cutArea(other))) << other;
      }
      const Rect card{grid.x, layout.headerBaseline(slot) - 8, grid.width,
                      grid.bottom() - layout.headerBaseline(slot) + 8};
      for (const Segment& guide : layout.cutGuides(CARDS_PER_PAGE)) {
        EXPECT_FALSE(crosses(guide, card));
      }
    }
    // Guides run along the edges of every cut area: 7 across and 3 down, each the length of
    // the block of areas.
    const std::vector<Segment> guides = layout.cutGuides(CARDS_PER_PAGE);
    EXPECT_EQ(guides.size(), 10U);
    const Rect first = layout.cutArea(0);
    const Rect last = layout.cutArea(CARDS_PER_PAGE - 1);
    for (const Segment& guide : guides) {
      const bool across = guide.y0 == guide.y1;
      EXPECT_NEAR(across ? guide.x1 - guide.x0 : guide.y1 - guide.y0,
                  across ? last.right() - first.x : last.bottom() - first.y, 1e-6);
    }
    EXPECT_GT(layout.footerBaseline(), layout.cutArea(CARDS_PER_PAGE - 1).bottom());
    EXPECT_LT(layout.footerBaseline(), inside.bottom());
  }
}

// Every count of cards a page on both papers: the grid and the orientation the manual gives,
// every card inside margins of 10 mm, none overlapping another, guides that cross no card, and
// the numbers larger the fewer the cards, at least 36 pt at 2 a page on A4.
TEST(SheetTest, FewerCardsAPageAreLargerAndStayInsideThePage) {
  const struct {
    int perPage;
    int across;
    bool landscape;
  } counts[] = {{12, 2, false}, {6, 2, true}, {4, 1, false}, {2, 1, true}, {1, 1, true}};
  const struct {
    const char* name;
    Paper paper;
    double shortSide;
    double longSide;
  } papers[] = {{"A4", Paper::A4, 210 * MM, 297 * MM}, {"Letter", Paper::LETTER, 612, 792}};
  for (const auto& p : papers) {
    double smaller = 0;  // the numbers' size at the count before
    for (const auto& c : counts) {
      SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(c.perPage) + " a page");
      const PageLayout layout(p.paper, c.perPage);
      EXPECT_EQ(layout.perPage(), c.perPage);
      EXPECT_NEAR(layout.pageWidth(), c.landscape ? p.longSide : p.shortSide, 0.01);
      EXPECT_NEAR(layout.pageHeight(), c.landscape ? p.shortSide : p.longSide, 0.01);
      const Arrangement arrangement = arrangementFor(c.perPage);
      EXPECT_EQ(arrangement.across, c.across);
      EXPECT_EQ(arrangement.across * arrangement.down, c.perPage);
      EXPECT_EQ(arrangement.landscape, c.landscape);
      EXPECT_GT(layout.numberSize(), smaller);
      smaller = layout.numberSize();
      // The numbers keep their share of the cell: 14 pt in 9.5 mm.
      EXPECT_NEAR(layout.numberSize() / layout.cellSize(), 14 / (9.5 * MM), 1e-9);
      const Rect inside{10 * MM, 10 * MM, layout.pageWidth() - 20 * MM,
                        layout.pageHeight() - 20 * MM};
      for (int slot = 0; slot < c.perPage; ++slot) {
        SCOPED_TRACE(slot);
        const Rect grid = layout.grid(slot);
        const Rect area = layout.cutArea(slot);
        EXPECT_NEAR(grid.width, 9 * layout.cellSize(), 1e-9);
        EXPECT_NEAR(grid.height, 3 * layout.cellSize(), 1e-9);
        // Row by row from the top left.
        if (slot % c.across > 0) {
          EXPECT_GT(grid.x, layout.grid(slot - 1).right());
          EXPECT_NEAR(grid.y, layout.grid(slot - 1).y, 1e-9);
        }
        if (slot >= c.across) {
          EXPECT_GT(grid.y, layout.grid(slot - c.across).bottom());
        }
        // The header line: above the grid, a header's height below the area's top.
        EXPECT_LT(layout.headerBaseline(slot), grid.y);
        EXPECT_GT(layout.headerBaseline(slot) - layout.headerSize(), area.y);
        EXPECT_TRUE(area.x < grid.x && grid.right() < area.right() && area.y < grid.y &&
                    grid.bottom() < area.bottom());
        EXPECT_TRUE(inside.x <= area.x && area.right() <= inside.right() && inside.y <= area.y &&
                    area.bottom() <= inside.bottom());
        for (int other = slot + 1; other < c.perPage; ++other) {
          EXPECT_FALSE(overlaps(area, layout.cutArea(other))) << other;
        }
        const Rect card{grid.x, layout.headerBaseline(slot) - layout.headerSize(), grid.width,
                        grid.bottom() - layout.headerBaseline(slot) + layout.headerSize()};
        for (int cards = 1; cards <= c.perPage; ++cards) {
          for (const Segment& guide : layout.cutGuides(cards)) EXPECT_FALSE(crosses(guide, card));
        }
      }
      // A full page's guides: a line above and below every row and beside every column.
      EXPECT_EQ(layout.cutGuides(c.perPage).size(),
                static_cast<std::size_t>(c.perPage / c.across + 1 + c.across + 1));
      EXPECT_GT(layout.footerBaseline(), layout.cutArea(c.perPage - 1).bottom());
      EXPECT_LT(layout.footerBaseline(), inside.bottom());
    }
  }
  EXPECT_GE(PageLayout(Paper::A4, 2).numberSize(), 36);
  EXPECT_GE(PageLayout(Paper::LETTER, 2).numberSize(), 36);
  // Twelve a page as always: 9.5 mm cells and 14 pt numbers.
  EXPECT_NEAR(PageLayout(Paper::A4).cellSize(), 9.5 * MM, 1e-9);
  EXPECT_NEAR(PageLayout(Paper::A4).numberSize(), 14, 1e-9);
}

TEST(SheetTest, CardsAPageAreThoseOffered) {
  const struct {
    const char* text;
    bool strips;
    const char* problem;
  } cases[] = {
      {"1", false, ""},
      {"2", false, ""},
      {"4", false, ""},
      {"6", false, ""},
      {"12", false, ""},
      {"6", true, ""},
      {"12", true, ""},
      {"3", false, "'3' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"0", false, "'0' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"24", false, "'24' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"04", false, "'04' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"+4", false, "'+4' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"four", false, "'four' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"3", true, "'3' is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"},
      {"1", true, "'1' with --strips: a strip of six cards stays on one page, so 6 or 12"},
      {"2", true, "'2' with --strips: a strip of six cards stays on one page, so 6 or 12"},
      {"4", true, "'4' with --strips: a strip of six cards stays on one page, so 6 or 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.strips ? " with strips" : ""));
    EXPECT_EQ(perPageProblem(c.text, c.strips), c.problem);
  }
}

// The header line's plan, worked out by hand for a line of 240 pt, gaps of 7 pt and a title
// given at least 18.75 pt.
TEST(SheetTest, HeaderPartsShareTheLineWithoutTouching) {
  const struct {
    const char* why;
    HeaderWidths widths;
    HeaderPlan plan;
  } cases[] = {
      {"no title", {50, 0, 40}, {1, 50, 200, 0, 0, 1, false}},
      {"a title that fits", {50, 60, 40}, {1, 50, 200, 57, 136, 1, false}},
      {"a title made smaller", {100, 100, 40}, {1, 100, 200, 107, 86, 0.86, false}},
      {"a title cut at its least size", {100, 200, 40}, {1, 100, 200, 107, 86, 0.8, true}},
      // 240 - 50.1 - 40 - 14 = 135.9, rounded down to a quarter point.
      {"a room rounded down", {50.1, 300, 40}, {1, 50.1, 200, 57.1, 135.75, 0.8, true}},
      // 200 + 40 + 14 = 254 shrinks to 240 - 18.75 = 221.25, by 221.25 / 254.
      {"a label that leaves the title too little",
       {200, 100, 40},
       {221.25 / 254, 200 * 221.25 / 254, 240 - 40 * 221.25 / 254, 207 * 221.25 / 254, 18.75, 0.8,
        true}},
      {"a title shorter than its least room",
       {220, 10, 40},
       {230 / 274.0, 220 * 230 / 274.0, 240 - 40 * 230 / 274.0, 227 * 230 / 274.0, 10, 1, false}},
      // 200 + 60 + 7 = 267 shrinks to 240.
      {"no title, label and code too wide",
       {200, 0, 60},
       {240 / 267.0, 200 * 240 / 267.0, 240 - 60 * 240 / 267.0, 0, 0, 1, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const HeaderPlan plan = planHeader(c.widths, 240, 7, 18.75);
    EXPECT_NEAR(plan.scale, c.plan.scale, 1e-9);
    EXPECT_NEAR(plan.labelWidth, c.plan.labelWidth, 1e-9);
    EXPECT_NEAR(plan.codeX, c.plan.codeX, 1e-9);
    EXPECT_NEAR(plan.titleX, c.plan.titleX, 1e-9);
    EXPECT_NEAR(plan.titleRoom, c.plan.titleRoom, 1e-9);
    EXPECT_NEAR(plan.titleScale, c.plan.titleScale, 1e-9);
    EXPECT_EQ(plan.titleCut, c.plan.titleCut);
    // Apart by a gap, and the code ending at the line's end.
    const double gap = 7 * plan.scale;
    EXPECT_NEAR(plan.codeX + c.widths.code * plan.scale, 240, 1e-9);
    if (c.widths.title > 0) {
      EXPECT_GE(plan.titleX - plan.labelWidth, gap - 1e-9);
      EXPECT_GE(plan.codeX - plan.titleX - plan.titleRoom, gap - 1e-9);
      if (!plan.titleCut) {
        EXPECT_LE(c.widths.title * plan.titleScale, plan.titleRoom + 1e-9);
      }
    } else {
      EXPECT_GE(plan.codeX - plan.labelWidth, gap - 1e-9);
    }
  }
}

// On a last page that is not full, the guides frame only the areas that hold a card.
TEST(SheetTest, GuidesOfAPartPageFrameItsCardsOnly) {
  const PageLayout layout(Paper::A4);
  const struct {
    int cards;
    // Each guide's length in cut areas: those across from the top, then those down.
    std::vector<double> lengths;
  } cases[] = {
      {1, {1, 1, 1, 1}},  // one area: its four edges
      {3, {2, 2, 1, 2, 2, 1}},
      {4, {2, 2, 2, 2, 2, 2}},
  };
  const double width = layout.cutArea(0).width;
  const double height = layout.cutArea(0).height;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    std::vector<double> lengths;
    for (const Segment& guide : layout.cutGuides(c.cards)) {
      lengths.push_back(guide.y0 == guide.y1 ? (guide.x1 - guide.x0) / width
                                             : (guide.y1 - guide.y0) / height);
    }
    ASSERT_EQ(lengths.size(), c.lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.lengths[i], 1e-9);
  }
}

TEST(SheetTest, PagesAndFooters) {
  const struct {
    long long cards;
    int pages;
  } counts[] = {{0, 0}, {1, 1}, {12, 1}, {13, 2}, {40, 4}, {12000, 1000}, {100000, 8334}};
  for (const auto& c : counts) EXPECT_EQ(pageCount(c.cards), c.pages) << c.cards;
  // Fewer a page: the last page holds what is left.
  const struct {
    long long cards;
    int perPage;
    int pages;
  } fewer[] = {{40, 1, 40}, {40, 2, 20}, {41, 2, 21}, {40, 4, 10}, {40, 6, 7}, {0, 6, 0}};
  for (const auto& c : fewer) {
    EXPECT_EQ(pageCount(c.cards, c.perPage), c.pages) << c.cards << " at " << c.perPage;
  }
  EXPECT_EQ(footerText(2, 4, "5382CB", 13, 24),
            "Page 2 of 4  \u00b7  Set 5382CB  \u00b7  Cards 13-24");
  EXPECT_EQ(footerText(4, 4, "5382CB", 37, 37), "Page 4 of 4  \u00b7  Set 5382CB  \u00b7  Card 37");
  EXPECT_EQ(cardLabel(13), "Card 13");
}

TEST(SheetTest, DefaultOutputReplacesTheExtension) {
  const struct {
    const char* cards;
    const char* pdf;
  } cases[] = {{"cards.txt", "cards.pdf"},
               {"cards", "cards.pdf"},
               {"games.2026/cards", "games.2026/cards.pdf"},
               {"/tmp/cards.tar.txt", "/tmp/cards.tar.pdf"},
               {".cards", ".cards.pdf"}};
  for (const auto& c : cases) EXPECT_EQ(defaultOutput(c.cards), c.pdf) << c.cards;
}

TEST(SheetTest, MissingFontIsNamedWithItsPackage) {
  const ::tombala::testing::ScratchDir folder;
  SheetRequest request;
  request.cards = ::tombala::testing::dataFile("seed-0-40-cards.txt").string();
  request.output = (folder / "cards.pdf").string();
  request.fontFile = (folder / "DejaVuSans-Bold.ttf").string();
  std::istringstream in;
  std::ostringstream err;
  EXPECT_EQ(makeSheet(request, in, -1, err), 1);
  EXPECT_EQ(err.str(), "Error: cannot load the font '" + request.fontFile +
                           "' (no such file or no permission to read it); it comes with the "
                           "package fonts-dejavu-core\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(SheetDeathTest, SlotBeyondThePageIsABug) {
  const PageLayout layout(Paper::A4);
  EXPECT_EXIT(layout.grid(CARDS_PER_PAGE), ::testing::ExitedWithCode(1),
              "Illegal card slot index: 12 max index = 11");
  EXPECT_EXIT(PageLayout(Paper::A4, 6).cutArea(6), ::testing::ExitedWithCode(1),
              "Illegal card slot index: 6 max index = 5");
  EXPECT_EXIT(PageLayout(Paper::A4, 3), ::testing::ExitedWithCode(1),
              "PageLayout: 3 cards a page is not offered");
}

}  // namespace
}  // namespace tombala::sheet
