// The page geometry: one block of cut areas centred on the page with the footer below, the
// cells as large as the page lets them be for the cards it holds; and the header line's plan.
#include "layout.h"

#include <algorithm>
#include <cmath>

#include "card_shape.h"
#include "fail_fast.h"
#include "messages.h"
#include "strip.h"
#include "wording.h"

namespace tombala::sheet {
namespace {

constexpr double MM = POINTS_PER_MM;
constexpr double CELL = 9.5 * MM;  // at 12 cards a page
constexpr int GRID_COLUMNS = cardfile::COLUMNS;
constexpr int GRID_ROWS = cardfile::ROWS;
// At 12 cards a page; with fewer, each grows by padScale.
constexpr double SIDE_PAD = 4 * MM;  // between a cut guide and the grid's side
constexpr double TOP_PAD = 3 * MM;   // between the upper guide and the header band
constexpr double HEADER = 5 * MM;    // the header band above the grid
constexpr double BOTTOM_PAD = 3.5 * MM;
constexpr double HEADER_DROP = 3.5 * MM;  // from the header band's top to its baseline
constexpr double NUMBER_SIZE = 14;        // points, in a cell of CELL
constexpr double HEADER_SIZE = 7.5;
constexpr double HEADER_GAP = 2.5 * MM;
constexpr double CELL_LINE_WIDTH = 0.5;
constexpr double FRAME_WIDTH = 1.4;
constexpr double FOOTER_GAP = 6 * MM;  // from the block's bottom to the footer's baseline
constexpr double FOOTER = 8 * MM;      // room kept below the block for the footer
constexpr double MARGIN = 10 * MM;     // the least from a page's edge to its block of cards

// The pads and the header grow less than the cells: large print is for the numbers.
double padScale(int perPage) {
  switch (perPage) {
    case 1:
      return 1.5;
    case 2:
      return 1.25;
    case 4:
      return 1.2;
    case 6:
      return 1.15;
    default:
      return 1;
  }
}

void checkPerPage(int perPage) {
  if (std::find(PER_PAGE_COUNTS.begin(), PER_PAGE_COUNTS.end(), perPage) == PER_PAGE_COUNTS.end()) {
    failFast("PageLayout: " + std::to_string(perPage) + " cards a page is not offered");
  }
}

}  // namespace

Arrangement arrangementFor(int perPage) {
  checkPerPage(perPage);
  switch (perPage) {
    case 1:
      return {1, 1, true};
    case 2:
      return {1, 2, true};
    case 4:
      return {1, 4, false};
    case 6:
      return {2, 3, true};
    default:
      return {2, 6, false};
  }
}

std::string perPageProblem(const std::string& text, bool strips) {
  const bool offered = std::any_of(PER_PAGE_COUNTS.begin(), PER_PAGE_COUNTS.end(),
                                   [&](int count) { return text == std::to_string(count); });
  if (!offered) {
    return fill(tr("{1} is not a number of cards a page the sheet offers: 1, 2, 4, 6 or 12"),
                {tombala::quoted(text)});
  }
  if (strips && text != "6" && text != "12") {
    return fill(tr("{1} with --strips: a strip of six cards stays on one page, so 6 or 12"),
                {tombala::quoted(text)});
  }
  return {};
}

PageLayout::PageLayout(Paper paper, int perPage) : perPage_(perPage) {
  const Arrangement arrangement = arrangementFor(perPage);
  across_ = arrangement.across;
  down_ = arrangement.down;
  const double shortSide = paper == Paper::A4 ? 210 * MM : 8.5 * 72;
  const double longSide = paper == Paper::A4 ? 297 * MM : 11 * 72;
  pageWidth_ = arrangement.landscape ? longSide : shortSide;
  pageHeight_ = arrangement.landscape ? shortSide : longSide;
  scale_ = padScale(perPage);
  if (perPage == CARDS_PER_PAGE) {
    cellSize_ = CELL;
  } else {
    // As large as the page takes, down to a tenth of a millimetre.
    const double across =
        ((pageWidth_ - 2 * MARGIN) / across_ - 2 * SIDE_PAD * scale_) / GRID_COLUMNS;
    const double down =
        ((pageHeight_ - 2 * MARGIN - FOOTER) / down_ - (TOP_PAD + HEADER + BOTTOM_PAD) * scale_) /
        GRID_ROWS;
    cellSize_ = std::floor(std::min(across, down) / MM * 10) / 10 * MM;
  }
  numberSize_ = NUMBER_SIZE * cellSize_ / CELL;
  headerSize_ = HEADER_SIZE * scale_;
  headerGap_ = HEADER_GAP * scale_;
  cellLineWidth_ = CELL_LINE_WIDTH * scale_;
  frameWidth_ = FRAME_WIDTH * scale_;
  areaWidth_ = GRID_COLUMNS * cellSize_ + 2 * SIDE_PAD * scale_;
  areaHeight_ = (TOP_PAD + HEADER + BOTTOM_PAD) * scale_ + GRID_ROWS * cellSize_;
  blockLeft_ = (pageWidth_ - across_ * areaWidth_) / 2;
  blockTop_ = (pageHeight_ - down_ * areaHeight_ - FOOTER) / 2;
  footerBaseline_ = blockTop_ + down_ * areaHeight_ + FOOTER_GAP;
}

std::vector<Segment> PageLayout::cutGuides(int cards) const {
  const int filled = std::clamp(cards, 0, perPage_);
  // Slots fill row by row, so row `r` holds inRow(r) cards from the left.
  const auto inRow = [&](int r) { return std::clamp(filled - r * across_, 0, across_); };
  const int rows = (filled + across_ - 1) / across_;
  std::vector<Segment> guides;
  for (int r = 0; r <= rows; ++r) {
    const int across = std::max(r > 0 ? inRow(r - 1) : 0, inRow(r));
    const double y = blockTop_ + r * areaHeight_;
    guides.push_back({blockLeft_, y, blockLeft_ + across * areaWidth_, y});
  }
  for (int i = 0; i <= across_; ++i) {
    // The edge left of column i runs down as far as a card lies on either side of it.
    int down = 0;
    while (down < rows && inRow(down) >= std::max(i, 1)) ++down;
    const double x = blockLeft_ + i * areaWidth_;
    if (down > 0) guides.push_back({x, blockTop_, x, blockTop_ + down * areaHeight_});
  }
  return guides;
}

Rect PageLayout::cutArea(int slot) const {
  if (slot < 0 || slot >= perPage_) failIndex("card slot", slot, perPage_);
  const int row = slot / across_;
  const int column = slot % across_;
  return {blockLeft_ + column * areaWidth_, blockTop_ + row * areaHeight_, areaWidth_, areaHeight_};
}

Rect PageLayout::grid(int slot) const {
  const Rect area = cutArea(slot);
  return {area.x + SIDE_PAD * scale_, area.y + (TOP_PAD + HEADER) * scale_,
          GRID_COLUMNS * cellSize_, GRID_ROWS * cellSize_};
}

double PageLayout::headerBaseline(int slot) const {
  return cutArea(slot).y + (TOP_PAD + HEADER_DROP) * scale_;
}

HeaderPlan planHeader(const HeaderWidths& widths, double lineWidth, double gap,
                      double minTitleRoom) {
  expects(widths.label >= 0 && widths.title >= 0 && widths.code >= 0 && lineWidth > 0 && gap > 0 &&
              minTitleRoom > 0 && gap + minTitleRoom < lineWidth,
          "planHeader: widths out of range");
  HeaderPlan plan;
  const bool titled = widths.title > 0;
  // The label, the code and the gaps between the parts shrink together.
  const double fixed = widths.label + widths.code + (titled ? 2 : 1) * gap;
  const double left = lineWidth - (titled ? std::min(minTitleRoom, widths.title) : 0);
  if (fixed > left) plan.scale = left / fixed;
  plan.labelWidth = widths.label * plan.scale;
  plan.codeX = lineWidth - widths.code * plan.scale;
  if (!titled) return plan;
  plan.titleX = plan.labelWidth + gap * plan.scale;
  // A hair is forgiven: 18.75 worked out as 18.7499... stays 18.75.
  plan.titleRoom = std::floor((plan.codeX - gap * plan.scale - plan.titleX) * 4 + 1e-6) / 4;
  if (widths.title > plan.titleRoom) {
    plan.titleScale = std::max(MIN_TITLE_SCALE, plan.titleRoom / widths.title);
    plan.titleCut = widths.title * MIN_TITLE_SCALE > plan.titleRoom;
  }
  return plan;
}

int pageCount(long long cards, int perPage) {
  expects(perPage > 0, "pageCount: no cards a page");
  return static_cast<int>((cards + perPage - 1) / perPage);
}

std::string footerText(int page, int pages, const std::string& setCode, long long first,
                       long long last) {
  const std::string cards =
      first == last ? fill(tr("Card {1}"), {std::to_string(first)})
                    : fill(tr("Cards {1}-{2}"), {std::to_string(first), std::to_string(last)});
  return fill(tr("Page {1} of {2}"), {std::to_string(page), std::to_string(pages)}) + "  \u00b7  " +
         fill(tr("Set {1}"), {setCode}) + "  \u00b7  " + cards;
}

std::string cardLabel(long long number, bool strips) {
  if (!strips) return fill(tr("Card {1}"), {std::to_string(number)});
  return fill(tr("Card {1} \u00b7 Strip {2}"),
              {std::to_string(number), std::to_string(stripOf(number))});
}

long long stripOf(long long number) { return (number - 1) / strips::CARDS_PER_STRIP + 1; }

}  // namespace tombala::sheet
