// Card drawing: tinted empty cells, thin cell lines, a thicker frame and centred bold
// numbers from glyphs looked up once; header lines, cut guides and the footer.
#include "render.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <qrencode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "fail_fast.h"
#include "messages.h"
#include "text_convert.h"
#include "wording.h"

namespace tombala::sheet {
namespace {

constexpr double TITLE_CHECK_SIZE = 7.5;  // points; any size finds the same fonts
constexpr double FOOTER_SIZE = 8;
// The least room of a title, in ems of the header's size: two letters and an ellipsis.
constexpr double MIN_TITLE_ROOM = 2.5;
// "Card 13  ·  Key K7Q2-M9XD": a card's label with its key.
std::string withKey(const std::string& label, const std::string& key) {
  return label + "  \u00b7  " + fill(tr("Key {1}"), {key});
}
constexpr int QR_QUIET = 2;  // modules of white around a card's QR code, inside its cell
constexpr double GUIDE_WIDTH = 0.5;

// What a font face keeps of FreeType until cairo lets it go.
struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// cairo tells user data keys apart by their address, so the object needs static storage and its
// contents do not matter.
const cairo_user_data_key_t FREE_TYPE_KEY{};

// Also clears up a half-built FreeTypeFace: the Font constructor calls it with a null face when
// loading fails. The face goes before the library, since FT_Done_FreeType destroys the faces still
// open in it and would leave held->face dangling.
void releaseFreeType(void* data) {
  auto* held = static_cast<FreeTypeFace*>(data);
  if (held->face != nullptr) FT_Done_Face(held->face);
  if (held->library != nullptr) FT_Done_FreeType(held->library);
  delete held;
}

std::string fontError(const std::string& path, const std::string& why) {
  return fill(tr("cannot load the font {1} ({2}); it comes with the package {3}"),
              {tombala::quoted(path), why, FONT_PACKAGE});
}

// Measures at the font and size now set on the context, so setSize must come first. The result is
// the advance, not the ink width: the distance the pen moves, side bearings included.
double textWidth(cairo_t* context, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(context, text.c_str(), &extents);
  return extents.x_advance;
}

// The font options of every text of the sheet: unhinted outlines at exact positions, so the
// PDF and the preview place each glyph alike.
cairo_font_options_t* sheetFontOptions() {
  // The caller owns the result. cairo and Pango both copy the options they are given, so it can be
  // destroyed as soon as it has been set.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  return options;
}

// Sets the title's font at `size` points on `layout`.
void setTitleSize(PangoLayout* layout, double size) {
  PangoFontDescription* description = pango_font_description_from_string(TITLE_FONT);
  // An absolute size is in the context's own units, here points, and skips Pango's scaling by font
  // resolution, which would make the title larger than cairo text of the same size. 7.5 points
  // become 7.5 * 1024 = 7680 Pango units.
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
}

// A title laid out on one line of `context` at `size` points.
PangoLayout* titleLayout(PangoContext* context, const std::string& title, double size) {
  // Without this Pango would round glyph positions to whole units, and the measured width would
  // not scale evenly with the size. The caller owns the returned layout and must unref it.
  pango_context_set_round_glyph_positions(context, FALSE);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, title.data(), static_cast<int>(title.size()));
  setTitleSize(layout, size);
  return layout;
}

// The width of the layout's one line, in points.
double lineWidth(PangoLayout* layout) {
  PangoRectangle logical{};
  pango_layout_line_get_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

bool isControl(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// Pads to at least four hex digits: 0x1B gives U+001B and 0x1F600 gives U+1F600. Even a full
// 32-bit value needs just 10 characters and the terminator, so 16 are enough.
std::string codePoint(char32_t code) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code));
  return text.data();
}

}  // namespace

std::string roomProblem(const std::string& room) {
  const std::size_t scheme = room.starts_with("https://") ? 8 : room.starts_with("http://") ? 7 : 0;
  if (scheme == 0) return tr("must start with http:// or https://");
  if (room.size() > MAX_ROOM_LENGTH) {
    return fill(tr("is longer than {1} characters, too long for a QR code on a card"),
                {std::to_string(MAX_ROOM_LENGTH)});
  }
  if (room.size() == scheme || room[scheme] == '/') return tr("names no host");
  for (const char c : room) {
    const auto byte = static_cast<unsigned char>(c);
    // cardUrl appends a path and a fragment to the room. After a ? that path would become part of
    // the query, and after a # part of the fragment, so the server would not be asked for the
    // card's page.
    if (byte <= 0x20 || byte >= 0x7f || c == '#' || c == '?') {
      return tr("may hold no blank, control character, ? or #, and only ASCII");
    }
  }
  return {};
}

std::string cardUrl(const std::string& room, long long card, const keys::CardKey& key) {
  const std::string base = room.ends_with('/') ? room.substr(0, room.size() - 1) : room;
  return base + "/card/" + std::to_string(card) + "#key=" + key.text();
}

std::string titleProblem(const std::string& title) {
  // Runs before Pango sees the text. A length of 0 has to end the loop at once, because otherwise
  // `at` would stop advancing.
  for (std::size_t at = 0; at < title.size();) {
    const Utf8Sequence sequence = firstUtf8Sequence(std::string_view(title).substr(at));
    if (sequence.length == 0) return tr("is not valid UTF-8");
    if (isControl(sequence.code)) {
      return fill(tr("holds the control character {1}"), {codePoint(sequence.code)});
    }
    at += sequence.length;
  }
  // A font map made here belongs to this function, unlike the shared default one, and is released
  // below with the rest. The early returns above come before any of these objects exist.
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(fontMap);
  PangoLayout* layout = titleLayout(context, title, TITLE_CHECK_SIZE);
  std::string problem;
  // Pango marks a character that no font has with a glyph that is the character itself
  // under PANGO_GLYPH_UNKNOWN_FLAG.
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
    // Pango ends a line with a null run. In a do-while, continue jumps to the condition, so the
    // iterator still advances.
    if (run == nullptr) continue;
    for (int i = 0; i < run->glyphs->num_glyphs && problem.empty(); ++i) {
      const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
      // PANGO_GLYPH_INVALID_INPUT has all its bits set, the unknown flag among them, so it must be
      // excluded by name or it would be reported as a character.
      if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 || glyph == PANGO_GLYPH_INVALID_INPUT) continue;
      const auto code = static_cast<char32_t>(glyph & ~PANGO_GLYPH_UNKNOWN_FLAG);
      // The glyph's cluster starts at the character in the title.
      const std::size_t at = static_cast<std::size_t>(run->item->offset) +
                             static_cast<std::size_t>(run->glyphs->log_clusters[i]);
      // Takes the whole UTF-8 sequence, so the message never shows a broken character: U+4E2D is
      // copied as its three bytes.
      const std::string character =
          title.substr(at, firstUtf8Sequence(std::string_view(title).substr(at)).length);
      problem = fill(tr("holds {1} ({2}), which no installed font can draw"),
                     {codePoint(code), character});
    }
  } while (problem.empty() && pango_layout_iter_next_run(iter));
  pango_layout_iter_free(iter);
  g_object_unref(layout);
  g_object_unref(context);
  g_object_unref(fontMap);
  return problem;
}

Font::Font(const std::string& path) {
  // This constructor owns `held` until cairo accepts it as user data below; each failure before
  // that must release it by hand before throwing, since the destructor of a half-constructed Font
  // does not run.
  auto* held = new FreeTypeFace;
  if (FT_Init_FreeType(&held->library) != 0) {
    releaseFreeType(held);
    throw SheetError(tr("FreeType cannot start"));
  }
  const FT_Error error = FT_New_Face(held->library, path.c_str(), 0, &held->face);
  if (error != 0) {
    // Makes sure releaseFreeType does not try to close a face that was never opened.
    held->face = nullptr;
    releaseFreeType(held);
    throw SheetError(fontError(path, error == FT_Err_Cannot_Open_Resource
                                         ? tr("no such file or no permission to read it")
                                         : tr("not a font FreeType can read")));
  }
  face_ = cairo_ft_font_face_create_for_ft_face(held->face, 0);
  // Once this succeeds, cairo calls releaseFreeType when the last reference to the face is gone. A
  // face that cairo could not create also fails here, because setting user data on an error object
  // returns its error.
  if (cairo_font_face_set_user_data(face_, &FREE_TYPE_KEY, held, releaseFreeType) !=
      CAIRO_STATUS_SUCCESS) {
    // cairo lets go of the face before FreeType frees it. The user data was not attached, so the
    // callback does not run and the explicit release is the single one.
    cairo_font_face_destroy(face_);
    releaseFreeType(held);
    throw SheetError(fill(tr("out of memory while loading the font {1}"), {tombala::quoted(path)}));
  }
}

// Drops just this object's reference. A context still using the face keeps it, and the FreeType
// data behind it, alive.
Font::~Font() { cairo_font_face_destroy(face_); }

// codeText_ is built from the member setCode_, not from a parameter, so setCode_ must stay
// declared before codeText_ in the class. The context must already have its final scale here,
// because glyphs and title are prepared for its transformation.
PageDrawer::PageDrawer(cairo_t* context, const Font& font, const PageLayout& layout,
                       const std::string& title, std::string setCode, bool strips,
                       const KeyPrint* keys)
    : context_(context),
      layout_(layout),
      setCode_(std::move(setCode)),
      codeText_(fill(tr("Set {1}"), {setCode_})),
      strips_(strips),
      keys_(keys) {
  cairo_set_font_face(context_, font.face());
  cairo_font_options_t* options = sheetFontOptions();
  cairo_set_font_options(context_, options);
  cairo_font_options_destroy(options);

  // The scaled font fetched next is fixed to the face, options and size set at this moment, so the
  // glyphs are valid for numberSize() and drawCard must set that size again before showing them.
  // The context owns the scaled font, so it is not destroyed here.
  setSize(layout_.numberSize());
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(context_);
  for (int n = 1; n < static_cast<int>(numbers_.size()); ++n) {
    const std::string text = std::to_string(n);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(scaled, text.c_str(), &extents);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // Placed so that the ink box of the digits is centred on the origin.
    const double x = -(extents.x_bearing + extents.width / 2);
    // y grows downwards, so the bearing of a digit's top is negative: with y_bearing -12 and
    // height 12 the baseline goes to 6 and the ink spans -6 to 6. Likewise x_bearing 1 and width
    // 10 give x = -6 and ink from -5 to 5.
    const double y = -(extents.y_bearing + extents.height / 2);
    if (cairo_scaled_font_text_to_glyphs(scaled, x, y, text.c_str(), -1, &glyphs, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
      continue;  // the context's status reports it
    }
    numbers_[static_cast<std::size_t>(n)].glyphs.assign(glyphs, glyphs + count);
    cairo_glyph_free(glyphs);
  }
  if (!title.empty()) setUpTitle(title);
}

PageDrawer::~PageDrawer() {
  // The map owns each layout, including the full-size one under key -1. Without a title it is
  // empty and both Pango pointers are null.
  for (auto& [room, line] : titleLines_) g_object_unref(line.layout);
  if (pango_ != nullptr) g_object_unref(pango_);
  if (fontMap_ != nullptr) g_object_unref(fontMap_);
}

void PageDrawer::setUpTitle(const std::string& title) {
  fontMap_ = pango_cairo_font_map_new();
  pango_ = pango_font_map_create_context(fontMap_);
  cairo_font_options_t* options = sheetFontOptions();
  pango_cairo_context_set_font_options(pango_, options);
  cairo_font_options_destroy(options);
  // Takes over the transformation of the cairo context, so it has to precede the first layout;
  // Pango then shapes for the resolution that is drawn on.
  pango_cairo_update_context(context_, pango_);
  title_ = title;
  PangoLayout* full = titleLayout(pango_, title_, layout_.headerSize());
  titleWidth_ = lineWidth(full);
  PangoRectangle logical{};
  pango_layout_line_get_extents(pango_layout_get_line_readonly(full, 0), nullptr, &logical);
  titleLines_.emplace(-1,
                      TitleLine{full, titleWidth_, static_cast<double>(logical.x) / PANGO_SCALE});
}

const PageDrawer::TitleLine& PageDrawer::titleLine(const HeaderPlan& plan) {
  // A room of 120.3 points gives 481.2, rounded to key 481, and shares its line with a room of
  // 120.2. The uncut full-size title needs no room in its key, so it is found under -1 wherever it
  // fits.
  const int key = plan.titleScale == 1 && !plan.titleCut
                      ? -1
                      : static_cast<int>(std::lround(plan.titleRoom * 4));
  if (const auto found = titleLines_.find(key); found != titleLines_.end()) return found->second;
  PangoLayout* line = titleLayout(pango_, title_, layout_.headerSize() * plan.titleScale);
  // Shrunk to fit, the line may still be a rounding wider than the room; cut, it is made to.
  if (plan.titleCut || lineWidth(line) > plan.titleRoom) {
    // Ellipsizing has no effect until a width is set. The cast rounds down, so the limit never
    // exceeds the room: 120.25 points are 123136 Pango units.
    pango_layout_set_width(line, static_cast<int>(plan.titleRoom * PANGO_SCALE));
    pango_layout_set_ellipsize(line, PANGO_ELLIPSIZE_END);
  }
  PangoRectangle logical{};
  pango_layout_line_get_extents(pango_layout_get_line_readonly(line, 0), nullptr, &logical);
  // A std::map does not move its elements on insertion, so the returned reference stays valid
  // while later rooms are added.
  return titleLines_
      .emplace(key, TitleLine{line, static_cast<double>(logical.width) / PANGO_SCALE,
                              static_cast<double>(logical.x) / PANGO_SCALE})
      .first->second;
}

void PageDrawer::setSize(double size) { cairo_set_font_size(context_, size); }

void PageDrawer::draw(const PageContent& page) {
  cairo_t* cr = context_;
  cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
  cairo_set_line_width(cr, GUIDE_WIDTH);
  const std::array<double, 2> dashes = {3.0, 2.5};
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  for (const Segment& guide : layout_.cutGuides(static_cast<int>(page.cards.size()))) {
    cairo_move_to(cr, guide.x0, guide.y0);
    cairo_line_to(cr, guide.x1, guide.y1);
  }
  cairo_stroke(cr);
  // Dashes stay set on the context until changed; without this reset the cell lines and frames
  // would be dashed too.
  cairo_set_dash(cr, nullptr, 0, 0);

  for (std::size_t i = 0; i < page.cards.size(); ++i) {
    const int slot = static_cast<int>(i);
    drawHeader(slot, page.firstCard + slot);
    // Must come before drawCode, whose white square would otherwise be covered by the tint of the
    // empty cell.
    drawCard(page.cards[i], layout_.grid(slot), page.firstCard + slot);
    if (keys_ != nullptr && !keys_->room.empty()) {
      drawCode(page.cards[i], layout_.grid(slot), page.firstCard + slot);
    }
  }

  // Inclusive: a page of 6 cards starting at 7 ends at 12.
  const long long last = page.firstCard + static_cast<long long>(page.cards.size()) - 1;
  const std::string footer = footerText(page.number, page.pages, setCode_, page.firstCard, last);
  setSize(FOOTER_SIZE);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_move_to(cr, (layout_.pageWidth() - textWidth(cr, footer)) / 2, layout_.footerBaseline());
  cairo_show_text(cr, footer.c_str());
}

void PageDrawer::drawHeader(int slot, long long cardNumber) {
  cairo_t* cr = context_;
  const Rect grid = layout_.grid(slot);
  const double baseline = layout_.headerBaseline(slot);
  cairo_set_source_rgb(cr, 0, 0, 0);
  setSize(layout_.headerSize());
  const std::string label = this->label(cardNumber);
  // Measured at the full header size; planHeader answers with a scale and positions, and the text
  // size is lowered afterwards if the line needs it.
  const HeaderWidths widths{textWidth(cr, label), titleWidth_, textWidth(cr, codeText_)};
  const HeaderPlan plan =
      planHeader(widths, grid.width, layout_.headerGap(), MIN_TITLE_ROOM * layout_.headerSize());
  if (plan.scale < 1) setSize(layout_.headerSize() * plan.scale);
  cairo_move_to(cr, grid.x, baseline);
  cairo_show_text(cr, label.c_str());
  cairo_move_to(cr, grid.x + plan.codeX, baseline);
  cairo_show_text(cr, codeText_.c_str());
  // Without a title pango_ is null, so titleLine must not be reached.
  if (titleWidth_ == 0) return;

  // The title is centred in its room.
  const TitleLine& line = titleLine(plan);
  cairo_move_to(cr,
                grid.x + plan.titleX + std::max(0.0, (plan.titleRoom - line.width) / 2) - line.left,
                baseline);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(line.layout, 0));
}

std::string PageDrawer::label(long long cardNumber) const {
  if (keys_ == nullptr) return cardLabel(cardNumber, strips_);
  return withKey(cardLabel(cardNumber, strips_),
                 keys::cardKey(keys_->secret, setCode_, cardNumber).shown());
}

void PageDrawer::drawCode(const cardfile::Card& card, const Rect& grid, long long cardNumber) {
  const std::size_t bottom = cardfile::ROWS - 1;
  // Searches leftwards from the last column: when the last two cells hold numbers, the third from
  // the right is taken. The index stops at 0.
  int column = cardfile::COLUMNS - 1;
  while (column > 0 && card[bottom][static_cast<std::size_t>(column)] != 0) --column;
  // Same secret, set code and number as in label(), so the key in the QR code matches the one
  // printed in the header.
  const keys::CardKey key = keys::cardKey(keys_->secret, setCode_, cardNumber);
  const std::string url = cardUrl(keys_->room, cardNumber, key);
  // Version 0 lets libqrencode pick the smallest symbol that fits, and level L adds the least
  // error correction, so the modules come out as large as possible. The final 1 keeps lower-case
  // letters as they are.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(url.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  // roomProblem keeps every address far below what a QR code holds.
  expects(code != nullptr, "drawCode: the card's address does not fit a QR code");
  cairo_t* cr = context_;
  const double cell = layout_.cellSize();
  // Cell lines are centred on the cell's edge, so half their width lies inside it; a full line
  // width on each side keeps the white square off them.
  const double inset = layout_.cellLineWidth();
  const double x = grid.x + column * cell + inset;
  const double y = grid.y + static_cast<double>(bottom) * cell + inset;
  const double side = cell - 2 * inset;
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x, y, side, side);
  cairo_fill(cr);
  const int width = code->width;
  // The quiet zone counts on both sides: a code 33 modules wide divides the side by 33 + 4 = 37.
  const double module = side / (width + 2 * QR_QUIET);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int row = 0; row < width; ++row) {
    for (int at = 0; at < width; ++at) {
      // libqrencode keeps the colour in the lowest bit, 1 for dark; the higher bits describe the
      // module's role and must be masked off.
      if ((code->data[row * width + at] & 1) == 0) continue;
      cairo_rectangle(cr, x + (at + QR_QUIET) * module, y + (row + QR_QUIET) * module, module,
                      module);
    }
  }
  cairo_fill(cr);
}

void PageDrawer::drawCard(const cardfile::Card& card, const Rect& grid, long long cardNumber) {
  cairo_t* cr = context_;
  const double cell = layout_.cellSize();
  // Empty cells lightly tinted, as on a printed card.
  for (int r = 0; r < cardfile::ROWS; ++r) {
    for (int c = 0; c < cardfile::COLUMNS; ++c) {
      if (card[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 0) {
        cairo_rectangle(cr, grid.x + c * cell, grid.y + r * cell, cell, cell);
      }
    }
  }
  // Light blue; with strips, every even strip light amber, so that cut strips stay apart.
  if (strips_ && stripOf(cardNumber) % 2 == 0) {
    cairo_set_source_rgb(cr, 0.97, 0.89, 0.74);
  } else {
    cairo_set_source_rgb(cr, 0.87, 0.90, 0.95);
  }
  cairo_fill(cr);

  cairo_set_source_rgb(cr, 0, 0, 0);
  // Inner lines only, from 1 to one below the count; the outer edges belong to the frame. cairo
  // applies one line width to a whole path when it is stroked, so lines and frame need separate
  // strokes, and the later frame covers the line ends.
  for (int c = 1; c < cardfile::COLUMNS; ++c) {
    cairo_move_to(cr, grid.x + c * cell, grid.y);
    cairo_line_to(cr, grid.x + c * cell, grid.bottom());
  }
  for (int r = 1; r < cardfile::ROWS; ++r) {
    cairo_move_to(cr, grid.x, grid.y + r * cell);
    cairo_line_to(cr, grid.right(), grid.y + r * cell);
  }
  cairo_set_line_width(cr, layout_.cellLineWidth());
  cairo_stroke(cr);
  cairo_rectangle(cr, grid.x, grid.y, grid.width, grid.height);
  cairo_set_line_width(cr, layout_.frameWidth());
  cairo_stroke(cr);

  setSize(layout_.numberSize());
  for (int r = 0; r < cardfile::ROWS; ++r) {
    for (int c = 0; c < cardfile::COLUMNS; ++c) {
      const int value = card[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      // Skips empty cells and keeps the index inside numbers_, whose last entry is 90.
      if (value <= 0 || value >= static_cast<int>(numbers_.size())) continue;
      // Centre of the cell: column 2 with 20-point cells and grid.x 50 gives 50 + 2.5 * 20 = 100.
      const double x = grid.x + (c + 0.5) * cell;
      const double y = grid.y + (r + 0.5) * cell;
      // Works on a copy, since shifting the stored glyphs would move them off the origin for the
      // next card. Reusing the member spares an allocation for most numbers.
      placed_ = numbers_[static_cast<std::size_t>(value)].glyphs;
      for (cairo_glyph_t& glyph : placed_) {
        glyph.x += x;
        glyph.y += y;
      }
      cairo_show_glyphs(cr, placed_.data(), static_cast<int>(placed_.size()));
    }
  }
}

}  // namespace tombala::sheet
