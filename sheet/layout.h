// Where everything goes on a printed sheet: 12 cards a page, 2 across and 6 down, each in a
// slot bounded by the cut guides, with a header line above its grid and a footer below all.
// Every length is in PDF points (1/72 inch), with y growing downwards from the top edge.
#pragma once

#include <string>
#include <vector>

namespace tombala::sheet {

inline constexpr double POINTS_PER_MM = 72.0 / 25.4;
inline constexpr int CARDS_ACROSS = 2;
inline constexpr int CARDS_DOWN = 6;
inline constexpr int CARDS_PER_PAGE = CARDS_ACROSS * CARDS_DOWN;

enum class Paper { A4, LETTER };

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
};

// A straight cut guide from (x0, y0) to (x1, y1): either horizontal or vertical.
struct Segment {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
};

// The fixed geometry of one page, the same on every page of a sheet.
class PageLayout {
 public:
  explicit PageLayout(Paper paper);

  double pageWidth() const { return pageWidth_; }
  double pageHeight() const { return pageHeight_; }
  double cellSize() const { return cellSize_; }

  // The 9 x 3 grid of the card at `slot` (0 to 11, row by row: 0 and 1 on top); its cell
  // (row, column) is at grid.x + column * cellSize(), grid.y + row * cellSize().
  // A `slot` outside 0 to 11 is a bug and ends the process.
  Rect grid(int slot) const;
  // The baseline of the header line above that grid; the line spans the grid's width.
  double headerBaseline(int slot) const;

  // The area a card is cut out with: its grid, its header and a margin, bounded by guides.
  Rect cutArea(int slot) const;
  // The dashed guides along every edge of the cut areas of the first `cards` slots (1 to
  // 12; more count as 12), each shared edge once; none crosses a grid or a header.
  std::vector<Segment> cutGuides(int cards) const;

  // The baseline of the footer line, centred on the page.
  double footerBaseline() const { return footerBaseline_; }

 private:
  double pageWidth_;
  double pageHeight_;
  double cellSize_;
  double blockLeft_;
  double blockTop_;
  double footerBaseline_;
};

// The number of pages for `cards` cards: every page full but the last; 0 for no cards.
int pageCount(long long cards);

// The footer of page `page` (from 1) of `pages`, holding cards `first` to `last` (from 1):
// "Page 2 of 4 · Set 5382CB · Cards 13-24", or "Card 37" when the page holds one card.
std::string footerText(int page, int pages, const std::string& setCode, long long first,
                       long long last);

// The label of card `number` (from 1) in its header line: "Card 13", or with `strips`
// "Card 13 · Strip 3".
std::string cardLabel(long long number, bool strips = false);

// The strip (from 1) that card `number` (from 1) belongs to when every six cards are one.
long long stripOf(long long number);

}  // namespace tombala::sheet
