// The floor for tombala-sheet in bench/run: draws the same pages with cairo (the same guides,
// cells, lines, numbers and texts, the font loaded from the same file) for cards taken from
// an array, so no file is read, checked or hashed. Usage: sheet_baseline CARDS OUTPUT.pdf
// draws CARDS cards, the 40 cards of the seed 0 reference file over and over.
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Card = std::array<std::array<int, 9>, 3>;

// tests/data/seed-0-40-cards.txt as numbers.
const Card CARDS[] = {
    {{{3, 0, 0, 0, 41, 50, 64, 70, 0},
      {6, 12, 0, 0, 49, 58, 0, 0, 84},
      {0, 13, 22, 33, 0, 0, 66, 78, 0}}},
    {{{0, 15, 0, 32, 0, 53, 63, 70, 0},
      {2, 18, 26, 0, 0, 0, 67, 0, 86},
      {0, 0, 29, 39, 42, 58, 0, 72, 0}}},
    {{{4, 12, 0, 0, 47, 54, 64, 0, 0},
      {8, 0, 0, 33, 0, 0, 67, 72, 81},
      {0, 18, 23, 0, 49, 57, 0, 0, 84}}},
    {{{3, 18, 0, 0, 43, 0, 60, 73, 0},
      {0, 0, 28, 30, 44, 0, 0, 75, 82},
      {4, 19, 0, 37, 0, 54, 65, 0, 0}}},
    {{{0, 14, 23, 0, 0, 57, 66, 0, 80},
      {0, 15, 27, 37, 41, 0, 0, 0, 88},
      {3, 0, 0, 38, 0, 59, 69, 75, 0}}},
    {{{6, 15, 0, 31, 43, 0, 0, 73, 0},
      {0, 0, 0, 36, 44, 0, 64, 78, 89},
      {7, 18, 24, 0, 0, 50, 0, 0, 90}}},
    {{{0, 0, 20, 0, 44, 50, 0, 76, 88},
      {0, 15, 0, 35, 0, 56, 62, 0, 90},
      {4, 16, 28, 0, 48, 0, 0, 78, 0}}},
    {{{2, 0, 0, 0, 46, 52, 0, 72, 89},
      {5, 10, 0, 32, 48, 53, 0, 0, 0},
      {0, 17, 27, 0, 0, 0, 62, 79, 90}}},
    {{{0, 0, 21, 0, 42, 50, 0, 71, 81},
      {7, 17, 25, 0, 0, 56, 0, 0, 88},
      {0, 19, 0, 31, 47, 0, 61, 76, 0}}},
    {{{0, 10, 0, 33, 42, 0, 64, 71, 0},
      {2, 17, 0, 34, 0, 50, 0, 0, 90},
      {8, 0, 29, 0, 44, 0, 69, 75, 0}}},
    {{{0, 17, 24, 37, 47, 0, 0, 0, 82},
      {0, 19, 0, 39, 0, 53, 66, 74, 0},
      {3, 0, 27, 0, 48, 0, 0, 75, 89}}},
    {{{0, 10, 0, 0, 43, 54, 60, 0, 84},
      {0, 0, 25, 0, 47, 57, 0, 77, 86},
      {1, 18, 28, 33, 0, 0, 62, 0, 0}}},
    {{{0, 0, 27, 30, 41, 0, 0, 71, 84},
      {4, 10, 29, 0, 0, 0, 69, 75, 0},
      {0, 19, 0, 35, 48, 59, 0, 0, 85}}},
    {{{0, 12, 26, 0, 0, 53, 64, 0, 83},
      {5, 19, 27, 0, 41, 0, 0, 0, 84},
      {0, 0, 0, 33, 49, 55, 67, 74, 0}}},
    {{{0, 13, 24, 36, 0, 54, 61, 0, 0},
      {0, 16, 28, 0, 0, 0, 62, 71, 83},
      {5, 0, 0, 39, 42, 57, 0, 0, 90}}},
    {{{0, 11, 24, 30, 0, 51, 0, 0, 82},
      {3, 0, 0, 39, 0, 0, 65, 73, 86},
      {0, 16, 27, 0, 46, 53, 0, 76, 0}}},
    {{{0, 10, 20, 37, 0, 0, 61, 74, 0},
      {5, 0, 29, 0, 43, 50, 69, 0, 0},
      {0, 16, 0, 38, 46, 0, 0, 78, 83}}},
    {{{2, 0, 0, 0, 46, 50, 62, 0, 88},
      {9, 11, 25, 35, 0, 0, 0, 0, 90},
      {0, 14, 0, 0, 49, 56, 68, 78, 0}}},
    {{{0, 14, 25, 33, 45, 0, 0, 70, 0},
      {0, 17, 27, 34, 0, 0, 69, 0, 85},
      {9, 0, 0, 0, 48, 59, 0, 72, 90}}},
    {{{4, 0, 0, 32, 43, 0, 62, 0, 82},
      {0, 15, 26, 0, 0, 54, 0, 74, 90},
      {9, 18, 0, 35, 48, 0, 65, 0, 0}}},
    {{{0, 11, 21, 0, 40, 55, 68, 0, 0},
      {7, 12, 0, 0, 0, 59, 69, 0, 83},
      {0, 0, 26, 37, 48, 0, 0, 77, 90}}},
    {{{0, 13, 0, 0, 42, 55, 67, 0, 82},
      {3, 0, 20, 33, 43, 0, 69, 0, 0},
      {0, 19, 26, 0, 0, 57, 0, 72, 84}}},
    {{{0, 0, 21, 0, 40, 50, 64, 0, 85},
      {3, 10, 25, 32, 0, 0, 0, 0, 87},
      {6, 0, 0, 0, 44, 54, 68, 74, 0}}},
    {{{4, 0, 21, 31, 40, 0, 0, 70, 0},
      {9, 11, 25, 0, 0, 0, 60, 0, 88},
      {0, 0, 0, 35, 42, 57, 68, 79, 0}}},
    {{{0, 15, 20, 0, 43, 0, 0, 70, 80},
      {7, 0, 26, 32, 0, 0, 64, 77, 0},
      {0, 18, 0, 37, 44, 55, 0, 0, 82}}},
    {{{0, 10, 23, 0, 0, 52, 0, 71, 88},
      {0, 0, 0, 31, 46, 58, 0, 72, 90},
      {9, 11, 26, 38, 0, 0, 61, 0, 0}}},
    {{{0, 13, 20, 0, 41, 56, 65, 0, 0},
      {0, 16, 0, 34, 0, 59, 68, 0, 83},
      {5, 0, 25, 0, 48, 0, 0, 71, 90}}},
    {{{0, 13, 20, 31, 40, 0, 0, 0, 80},
      {1, 0, 26, 0, 0, 50, 0, 73, 82},
      {0, 16, 0, 37, 41, 0, 64, 74, 0}}},
    {{{2, 12, 0, 33, 0, 51, 63, 0, 0},
      {0, 14, 0, 35, 47, 0, 0, 71, 89},
      {9, 0, 26, 0, 0, 53, 67, 77, 0}}},
    {{{2, 0, 21, 0, 42, 0, 65, 73, 0},
      {0, 0, 0, 0, 47, 50, 68, 78, 88},
      {3, 15, 23, 31, 0, 53, 0, 0, 0}}},
    {{{6, 0, 28, 0, 41, 0, 0, 71, 84},
      {0, 0, 0, 33, 47, 50, 62, 78, 0},
      {9, 17, 29, 0, 0, 58, 0, 0, 90}}},
    {{{6, 0, 22, 34, 0, 0, 65, 74, 0},
      {9, 0, 28, 0, 0, 55, 66, 78, 0},
      {0, 17, 0, 38, 47, 58, 0, 0, 89}}},
    {{{8, 0, 20, 32, 40, 0, 62, 0, 0},
      {9, 15, 0, 36, 0, 0, 0, 71, 82},
      {0, 0, 27, 0, 44, 58, 67, 79, 0}}},
    {{{0, 13, 21, 30, 0, 54, 67, 0, 0},
      {9, 0, 23, 31, 0, 0, 0, 70, 90},
      {0, 18, 0, 0, 47, 59, 69, 73, 0}}},
    {{{1, 0, 0, 33, 0, 55, 0, 72, 86},
      {0, 12, 27, 0, 0, 0, 66, 76, 90},
      {6, 16, 0, 39, 40, 59, 0, 0, 0}}},
    {{{6, 0, 21, 0, 41, 0, 60, 78, 0},
      {8, 0, 0, 38, 0, 50, 0, 79, 87},
      {0, 11, 28, 0, 46, 58, 66, 0, 0}}},
    {{{3, 0, 25, 0, 41, 50, 0, 70, 0},
      {0, 0, 28, 0, 47, 0, 61, 71, 86},
      {5, 12, 0, 38, 0, 51, 68, 0, 0}}},
    {{{4, 0, 21, 30, 41, 0, 0, 70, 0},
      {5, 0, 0, 33, 0, 0, 65, 79, 82},
      {0, 19, 29, 0, 46, 57, 0, 0, 86}}},
    {{{0, 16, 26, 36, 0, 0, 62, 0, 85},
      {0, 18, 0, 38, 44, 53, 0, 0, 90},
      {5, 0, 28, 0, 0, 55, 63, 79, 0}}},
    {{{0, 14, 26, 37, 0, 54, 0, 77, 0},
      {0, 0, 28, 0, 49, 55, 0, 78, 85},
      {6, 16, 0, 38, 0, 0, 69, 0, 90}}},
};

// Cairo measures a PDF page in points, 72 to the inch, so a length in millimetres is multiplied by
// this: 210 mm becomes about 595.3 points.
constexpr double MM = 72.0 / 25.4;
constexpr double PAGE_WIDTH = 210 * MM;
constexpr double PAGE_HEIGHT = 297 * MM;
constexpr double CELL = 9.5 * MM;
constexpr double SIDE_PAD = 4 * MM;
constexpr double TOP_PAD = 3 * MM;
constexpr double HEADER = 5 * MM;
constexpr double AREA_WIDTH = 9 * CELL + 2 * SIDE_PAD;
constexpr double AREA_HEIGHT = TOP_PAD + HEADER + 3 * CELL + 3.5 * MM;
constexpr double LEFT = (PAGE_WIDTH - 2 * AREA_WIDTH) / 2;
constexpr double TOP = (PAGE_HEIGHT - 6 * AREA_HEIGHT - 8 * MM) / 2;
// Two columns of six rows. The slot arithmetic and the footer's place in main() rest on that
// shape, so this can't change alone.
constexpr int PER_PAGE = 12;

// Measures how far the pen moves, not the width of the ink, at the font size set on `cr` at that
// moment. Callers therefore set the size they draw with first.
double advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sheet_baseline CARDS OUTPUT.pdf\n");
    return 2;
  }
  const long cards = std::strtol(argv[1], nullptr, 10);
  // Rounds up, so a part-filled last page counts: 13 cards give (13 + 11) / 12 = 2 pages, and 0
  // cards give none.
  const long pages = (cards + PER_PAGE - 1) / PER_PAGE;

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 ||
      FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face) != 0) {
    std::fprintf(stderr, "no font\n");
    return 1;
  }
  // Cairo uses the FreeType face without taking it over, so `face` has to stay open as long as the
  // font is in use.
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], PAGE_WIDTH, PAGE_HEIGHT);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, font);
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinting of metrics and outlines off, advances are not rounded to whole units and glyph
  // shapes are not fitted to a pixel grid.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);

  // The glyphs of 1 to 90, centred on the origin, looked up once.
  cairo_set_font_size(cr, 14);
  // Indexed by the number itself, so entry 0 stays empty. The glyph positions hold only for size
  // 14, which has to be set again before these glyphs are shown.
  std::array<std::vector<cairo_glyph_t>, 91> numbers;
  for (int n = 1; n <= 90; ++n) {
    const std::string text = std::to_string(n);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // Starting the text at minus the centre of its ink box puts that centre on (0, 0), so placing
    // a number later takes only an addition. Since `glyphs` comes in null, cairo allocates the
    // array; it is copied into the table before being freed.
    cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr),
                                     -(extents.x_bearing + extents.width / 2),
                                     -(extents.y_bearing + extents.height / 2), text.c_str(), -1,
                                     &glyphs, &count, nullptr, nullptr, nullptr);
    numbers[static_cast<std::size_t>(n)].assign(glyphs, glyphs + count);
    cairo_glyph_free(glyphs);
  }

  std::vector<cairo_glyph_t> placed;
  const std::array<double, 2> dashes = {3.0, 2.5};
  // Counts the cards drawn so far across all pages, so it is also the zero-based index of the next
  // card.
  long next = 0;
  for (long page = 1; page <= pages; ++page) {
    // Full pages take 12 and the last takes what is left: of 30 cards, the third page gets 6.
    const int onPage = static_cast<int>(std::min<long>(PER_PAGE, cards - next));
    const int rows = (onPage + 1) / 2;
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 0.5);
    cairo_set_dash(cr, dashes.data(), 2, 0);
    for (int r = 0; r <= rows; ++r) {
      // Guide r is both the bottom edge of row r - 1 and the top edge of row r, so it is as long
      // as the fuller of the two. With 5 cards in 3 rows, guide 2 spans max(2, 1) = 2 areas and
      // guide 3, under the single last card, max(1, 0) = 1.
      const int across =
          std::max(r > 0 ? std::min(2, onPage - 2 * (r - 1)) : 0, std::clamp(onPage - 2 * r, 0, 2));
      cairo_move_to(cr, LEFT, TOP + r * AREA_HEIGHT);
      cairo_line_to(cr, LEFT + across * AREA_WIDTH, TOP + r * AREA_HEIGHT);
    }
    for (int i = 0; i <= 2; ++i) {
      // The left and middle guides pass every row, but the right one only the rows that have a
      // second card: 5 cards give 5 / 2 = 2 rows. A page with one card has no right guide, which
      // the next line skips.
      const int down = i < 2 ? rows : onPage / 2;
      if (down == 0) continue;
      cairo_move_to(cr, LEFT + i * AREA_WIDTH, TOP);
      cairo_line_to(cr, LEFT + i * AREA_WIDTH, TOP + down * AREA_HEIGHT);
    }
    cairo_stroke(cr);
    // The dash pattern stays on the context, so without this reset the card grids would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);

    for (int slot = 0; slot < onPage; ++slot, ++next) {
      // The cards repeat after 40 while the label goes on counting: index 40 draws the first card
      // again as "Card 41".
      const Card& card = CARDS[next % 40];
      // Slots fill left to right, then down: slot 5 is column 1 of row 2.
      const double areaX = LEFT + (slot % 2) * AREA_WIDTH;
      const int row = slot / 2;
      const double areaY = TOP + row * AREA_HEIGHT;
      const double x = areaX + SIDE_PAD;
      const double y = areaY + TOP_PAD + HEADER;
      // The header text stands 6.5 mm below the top of the area, 1.5 mm above the grid, which
      // starts at 8 mm.
      const double baseline = areaY + TOP_PAD + 3.5 * MM;
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_set_font_size(cr, 7.5);
      const std::string label = "Card " + std::to_string(next + 1);
      cairo_move_to(cr, x, baseline);
      cairo_show_text(cr, label.c_str());
      const std::string code = "Set 5382CB";
      // Subtracting the advance makes the code end at the grid's right edge; it is measured at the
      // 7.5 size set above.
      cairo_move_to(cr, x + 9 * CELL - advance(cr, code), baseline);
      cairo_show_text(cr, code.c_str());

      // The blank cells, those holding 0, gather in one path that a single fill paints. The first
      // card's top row adds columns 1, 2, 3 and 8.
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 9; ++c) {
          if (card[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 0) {
            cairo_rectangle(cr, x + c * CELL, y + r * CELL, CELL, CELL);
          }
        }
      }
      cairo_set_source_rgb(cr, 0.87, 0.90, 0.95);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      // The inner lines come after the fill, or the shading would cover part of them. The outer
      // edges are left to the thicker frame below.
      for (int c = 1; c < 9; ++c) {
        cairo_move_to(cr, x + c * CELL, y);
        cairo_line_to(cr, x + c * CELL, y + 3 * CELL);
      }
      for (int r = 1; r < 3; ++r) {
        cairo_move_to(cr, x, y + r * CELL);
        cairo_line_to(cr, x + 9 * CELL, y + r * CELL);
      }
      // A line width applies to the whole path when it is stroked, so the inner lines and the
      // frame need separate strokes. It is set for each card because the frame leaves 1.4 behind.
      cairo_set_line_width(cr, 0.5);
      cairo_stroke(cr);
      cairo_rectangle(cr, x, y, 9 * CELL, 3 * CELL);
      cairo_set_line_width(cr, 1.4);
      cairo_stroke(cr);
      cairo_set_font_size(cr, 14);
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 9; ++c) {
          const int value = card[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
          if (value == 0) continue;
          // Works on a copy, since the table's glyphs must stay centred on the origin for the next
          // card. Assigning to the same vector lets it reuse its storage.
          placed = numbers[static_cast<std::size_t>(value)];
          for (cairo_glyph_t& glyph : placed) {
            // The half steps reach the middle of the cell: column 4 of row 0 is centred at x + 4.5
            // * CELL, y + 0.5 * CELL.
            glyph.x += x + (c + 0.5) * CELL;
            glyph.y += y + (r + 0.5) * CELL;
          }
          cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
        }
      }
    }
    // By now `next` has passed this page's cards, so it equals the last card's label: with 30
    // cards, page 3 has next = 30 and onPage = 6, giving "25-30".
    const std::string footer = "Page " + std::to_string(page) + " of " + std::to_string(pages) +
                               "  \u00b7  Set 5382CB  \u00b7  Cards " +
                               std::to_string(next - onPage + 1) + "-" + std::to_string(next);
    cairo_set_font_size(cr, 8);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    // Placed below six rows even when the page has fewer, so the footer keeps its height on every
    // page.
    cairo_move_to(cr, (PAGE_WIDTH - advance(cr, footer)) / 2, TOP + 6 * AREA_HEIGHT + 6 * MM);
    cairo_show_text(cr, footer.c_str());
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing writes out the rest of the PDF, so the status is read after it, to include a failed
  // write, and before the surface is released. Cairo keeps the first error and ignores later
  // drawing, so this one check covers the surface's errors from the pages too.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(font);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "%s\n", cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
