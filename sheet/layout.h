// Where everything goes on a printed sheet: 1, 2, 4, 6 or 12 cards a page (12, 2 across and 6
// down, the default), each in a slot bounded by the cut guides, with a header line above its
// grid and a footer below all; and how each header line shares its width among its parts.
// Every length is in PDF points (1/72 inch), with y growing downwards from the top edge.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tombala::sheet {

inline constexpr double POINTS_PER_MM = 72.0 / 25.4;
// The most cards a page holds, and the default: 2 across and 6 down.
inline constexpr int CARDS_PER_PAGE = 12;
// Every number of cards a page the sheet offers, fewest (and largest) first.
inline constexpr std::array<int, 5> PER_PAGE_COUNTS = {1, 2, 4, 6, 12};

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

// How the cards of one page are set out: `across` by `down` slots, filled row by row, on a
// page turned to landscape or not.
struct Arrangement {
  int across = 2;
  int down = 6;
  bool landscape = false;
};

// The arrangement for `perPage` cards a page: 1 on a landscape page; 2 one above the other on
// a landscape page; 4 one above the other on a portrait page; 6 in 2 x 3 on a landscape page;
// 12 in 2 x 6 on a portrait page. A count not in PER_PAGE_COUNTS is a bug and ends the process.
Arrangement arrangementFor(int perPage);

// Why `text`, the value of --per-page, cannot be used, as a sentence without the option's name,
// or the empty text when it can: it must be one of PER_PAGE_COUNTS written plainly ("4", not
// "04" or "+4"), and with `strips` 6 or 12, so that a strip of six cards stays on one page.
[[nodiscard]] std::string perPageProblem(const std::string& text, bool strips);

// The fixed geometry of one page, the same on every page of a sheet. At 12 cards a page the
// cells are 9.5 mm; with fewer, the cells, the numbers, the header lines and the margins
// inside the cut areas grow to fill the page, at least 10 mm from its edges.
class PageLayout {
 public:
  // Precondition: `perPage` is one of PER_PAGE_COUNTS (else the process ends).
  explicit PageLayout(Paper paper, int perPage = CARDS_PER_PAGE);

  double pageWidth() const { return pageWidth_; }
  double pageHeight() const { return pageHeight_; }
  int perPage() const { return perPage_; }
  double cellSize() const { return cellSize_; }
  // The font sizes, in points, of the numbers in the cells and of the header lines, and the
  // gap kept between two parts of a header line.
  double numberSize() const { return numberSize_; }
  double headerSize() const { return headerSize_; }
  double headerGap() const { return headerGap_; }
  // The width of the grid's lines and of its frame.
  double cellLineWidth() const { return cellLineWidth_; }
  double frameWidth() const { return frameWidth_; }

  // The 9 x 3 grid of the card at `slot` (0 to perPage() - 1, row by row: 0 top left); its
  // cell (row, column) is at grid.x + column * cellSize(), grid.y + row * cellSize().
  // A `slot` outside that range is a bug and ends the process.
  Rect grid(int slot) const;
  // The baseline of the header line above that grid; the line spans the grid's width.
  double headerBaseline(int slot) const;

  // The area a card is cut out with: its grid, its header and a margin, bounded by guides.
  Rect cutArea(int slot) const;
  // The dashed guides along every edge of the cut areas of the first `cards` slots (1 to
  // perPage(); more count as perPage()), each shared edge once; none crosses a grid or a header.
  std::vector<Segment> cutGuides(int cards) const;

  // The baseline of the footer line, centred on the page.
  double footerBaseline() const { return footerBaseline_; }

 private:
  int perPage_;
  int across_;
  int down_;
  double pageWidth_;
  double pageHeight_;
  double cellSize_;
  double scale_;  // of the pads and the header against those of 12 cards a page
  double numberSize_;
  double headerSize_;
  double headerGap_;
  double cellLineWidth_;
  double frameWidth_;
  double areaWidth_;
  double areaHeight_;
  double blockLeft_;
  double blockTop_;
  double footerBaseline_;
};

// The widths, in points at the header's size, of the three parts of one header line.
struct HeaderWidths {
  double label = 0;  // "Card 13 · Strip 3 · Key K7Q2-M9XD", as much of it as the card shows
  double title = 0;  // the title on one line; 0 for none
  double code = 0;   // "Set 5382CB"
};

// Where one header line puts its parts, from the line's left edge: the label at 0, the set
// code ending at the line's right edge, the title in the room between them, `gap` apart from
// each (no title: no room).
struct HeaderPlan {
  // The size of the label, the code and the gaps against the header's size: below 1 only
  // when at their full size they would leave the title (or, without one, each other) no room.
  double scale = 1;
  double labelWidth = 0;  // as printed, at `scale`
  double codeX = 0;
  double titleX = 0;     // where the title's room begins
  double titleRoom = 0;  // its width, rounded down to a quarter point; 0 without a title
  // The title's size against the header's: 1 when it fits, smaller to fit, but never below
  // MIN_TITLE_SCALE; there it is cut with an ellipsis to titleRoom.
  double titleScale = 1;
  bool titleCut = false;
};

// The least size of the title against the header's.
inline constexpr double MIN_TITLE_SCALE = 0.8;

// Shares a header line `lineWidth` points wide among parts of `widths`, `gap` apart, so that
// none touches another: first the title shrinks, down to MIN_TITLE_SCALE, then it is cut; the
// label and the code shrink only to leave a title at least `minTitleRoom` (or, without one,
// to fit at all). Preconditions: every width is 0 or more, lineWidth, gap and minTitleRoom
// greater than 0 and gap + minTitleRoom below lineWidth.
HeaderPlan planHeader(const HeaderWidths& widths, double lineWidth, double gap,
                      double minTitleRoom);

// The number of pages for `cards` cards at `perPage` a page (from 1): every page full but the
// last; 0 for no cards.
int pageCount(long long cards, int perPage = CARDS_PER_PAGE);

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
