// The page geometry: one block of 2 x 6 cut areas centred on the page with the footer below.
#include "layout.h"

#include <algorithm>

#include "card_shape.h"
#include "fail_fast.h"
#include "messages.h"
#include "strip.h"

namespace tombala::sheet {
namespace {

constexpr double MM = POINTS_PER_MM;
constexpr double CELL = 9.5 * MM;
constexpr int GRID_COLUMNS = cardfile::COLUMNS;
constexpr int GRID_ROWS = cardfile::ROWS;
constexpr double SIDE_PAD = 4 * MM;  // between a cut guide and the grid's side
constexpr double TOP_PAD = 3 * MM;   // between the upper guide and the header band
constexpr double HEADER = 5 * MM;    // the header band above the grid
constexpr double BOTTOM_PAD = 3.5 * MM;
constexpr double FOOTER_GAP = 6 * MM;  // from the block's bottom to the footer's baseline
constexpr double FOOTER = 8 * MM;      // room kept below the block for the footer
constexpr double AREA_WIDTH = GRID_COLUMNS * CELL + 2 * SIDE_PAD;
constexpr double AREA_HEIGHT = TOP_PAD + HEADER + GRID_ROWS * CELL + BOTTOM_PAD;
constexpr double HEADER_DROP = 3.5 * MM;  // from the header band's top to its baseline

void checkSlot(int slot) {
  if (slot < 0 || slot >= CARDS_PER_PAGE) failIndex("card slot", slot, CARDS_PER_PAGE);
}

}  // namespace

PageLayout::PageLayout(Paper paper)
    : pageWidth_(paper == Paper::A4 ? 210 * MM : 8.5 * 72),
      pageHeight_(paper == Paper::A4 ? 297 * MM : 11 * 72),
      cellSize_(CELL),
      blockLeft_((pageWidth_ - CARDS_ACROSS * AREA_WIDTH) / 2),
      blockTop_((pageHeight_ - CARDS_DOWN * AREA_HEIGHT - FOOTER) / 2),
      footerBaseline_(blockTop_ + CARDS_DOWN * AREA_HEIGHT + FOOTER_GAP) {}

std::vector<Segment> PageLayout::cutGuides(int cards) const {
  const int filled = std::clamp(cards, 0, CARDS_PER_PAGE);
  // Slots fill row by row, so row `r` holds inRow(r) cards from the left.
  const auto inRow = [&](int r) { return std::clamp(filled - r * CARDS_ACROSS, 0, CARDS_ACROSS); };
  const int rows = (filled + CARDS_ACROSS - 1) / CARDS_ACROSS;
  std::vector<Segment> guides;
  for (int r = 0; r <= rows; ++r) {
    const int across = std::max(r > 0 ? inRow(r - 1) : 0, inRow(r));
    const double y = blockTop_ + r * AREA_HEIGHT;
    guides.push_back({blockLeft_, y, blockLeft_ + across * AREA_WIDTH, y});
  }
  for (int i = 0; i <= CARDS_ACROSS; ++i) {
    // The edge left of column i runs down as far as a card lies on either side of it.
    int down = 0;
    while (down < rows && inRow(down) >= std::max(i, 1)) ++down;
    const double x = blockLeft_ + i * AREA_WIDTH;
    if (down > 0) guides.push_back({x, blockTop_, x, blockTop_ + down * AREA_HEIGHT});
  }
  return guides;
}

Rect PageLayout::cutArea(int slot) const {
  checkSlot(slot);
  const int row = slot / CARDS_ACROSS;
  const int column = slot % CARDS_ACROSS;
  return {blockLeft_ + column * AREA_WIDTH, blockTop_ + row * AREA_HEIGHT, AREA_WIDTH, AREA_HEIGHT};
}

Rect PageLayout::grid(int slot) const {
  const Rect area = cutArea(slot);
  return {area.x + SIDE_PAD, area.y + TOP_PAD + HEADER, GRID_COLUMNS * CELL, GRID_ROWS * CELL};
}

double PageLayout::headerBaseline(int slot) const {
  return cutArea(slot).y + TOP_PAD + HEADER_DROP;
}

int pageCount(long long cards) {
  return static_cast<int>((cards + CARDS_PER_PAGE - 1) / CARDS_PER_PAGE);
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
