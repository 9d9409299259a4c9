// The sheet library: the page geometry against what the printed sheet promises (12 cards in
// 2 x 6, cells of 9 to 10 mm, margins of at least 10 mm, cut guides that cross no card),
// the page count and footer, the default output name, a room given by its port alone and a
// missing font.
#include "sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "layout.h"
#include "render.h"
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

TEST(SheetTest, ARoomMayBeGivenByItsPortAlone) {
  const struct {
    const char* room;
    int port;  // 0: no port alone
    bool printable;
  } cases[] = {
      {":8090", 8090, true}, {":1", 1, true},      {":65535", 65535, true},
      {":0", 0, false},      {":65536", 0, false}, {":", 0, false},
      {":08090", 0, false},  {":+80", 0, false},   {": 80", 0, false},
      {":80:80", 0, false},  {"8090", 0, false},   {"http://10.0.0.5:8090", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    const std::optional<unsigned short> port = roomPort(c.room);
    EXPECT_EQ(port.value_or(0), c.port);
    EXPECT_EQ(roomProblem(c.room).empty(), c.printable) << roomProblem(c.room);
  }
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
}

}  // namespace
}  // namespace tombala::sheet
