// Drawing sheets with cairo: the card font loaded straight from its file through FreeType,
// the title laid out by Pango, and the drawing of one page, shared by the PDF pages and the
// PNG preview.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "card_file.h"
#include "card_key.h"
#include "layout.h"

namespace tombala::sheet {

// A failure the user can act on (a missing font, an unwritable file, a bad card file); its
// what() is the message after "Error: ".
class SheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The font of the sheet: DejaVu Sans Bold from Debian's fonts-dejavu-core.
inline constexpr const char* DEFAULT_FONT_FILE =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* FONT_PACKAGE = "fonts-dejavu-core";

// A font face loaded from one file with FreeType, with no fontconfig lookup, so every
// machine draws the same glyphs. Throws SheetError naming the file and FONT_PACKAGE when
// the file is missing or is no font. The FreeType data lives as long as cairo holds the face.
class Font {
 public:
  explicit Font(const std::string& path);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  cairo_font_face_t* face() const { return face_; }

 private:
  cairo_font_face_t* face_ = nullptr;
};

// The font the title asks Pango for; characters it lacks come from other installed fonts
// (fontconfig's fallback).
inline constexpr const char* TITLE_FONT = "DejaVu Sans Bold";

// Why `title` cannot be printed, as a sentence without the option's name, or the empty text
// when it can: "holds the control character U+001B" for a control character (C0, DEL, C1)
// or a line or paragraph separator, "holds U+4E2D (中), which no installed font can draw"
// for a character that neither TITLE_FONT nor any font of the fallback has. Precondition:
// `title` is valid UTF-8 (see tombala::isValidUtf8).
[[nodiscard]] std::string titleProblem(const std::string& title);

// What the cards show of their keys: with a secret, each header line holds its card's key
// ("Key K7Q2-M9XD", cardKey of the set code and the card's number); with a room as well, the
// rightmost empty cell of each card's bottom row holds a QR code of cardUrl(room, N, key).
struct KeyPrint {
  keys::Secret secret;
  std::string room;  // empty: no QR codes; else roomProblem finds nothing wrong with it
};

// Why `room`, the address of a room (tombala-call --serve) that the cards' QR codes open,
// cannot be printed, as a sentence without the option's name, or the empty text when it can:
// it must start with http:// or https://, name a host, hold no blank, control character, ?
// or #, and be at most MAX_ROOM_LENGTH bytes, so that each QR code stays small enough to scan
// from its cell.
inline constexpr std::size_t MAX_ROOM_LENGTH = 60;
[[nodiscard]] std::string roomProblem(const std::string& room);

// The page of card `card` in `room`, its key in the fragment (which a browser never sends):
// "http://192.168.1.20:8090/card/17#key=K7Q2M9XD"; one slash at the end of `room` is dropped.
std::string cardUrl(const std::string& room, long long card, const keys::CardKey& key);

// What one page shows.
struct PageContent {
  int number = 1;  // from 1
  int pages = 1;
  long long firstCard = 1;                // the number of cards[0] in the file, from 1
  std::span<const cardfile::Card> cards;  // 1 to the layout's perPage() cards, top left first
};

// Draws pages onto one cairo context whose user space is in points (a PDF surface as it is,
// an image surface scaled to its resolution), at the sizes of `layout`. The glyphs of the
// numbers 1 to 90 are looked up once. The title is shaped by Pango once (joined, right-to-left
// text in its order); each header line shares its width as planHeader says, so that the
// card's label (with its strip and its key), the title and the set code never touch: a title
// too long for the room its card leaves is printed smaller, down to MIN_TITLE_SCALE of the
// header's size, and then cut short at its end with an ellipsis. The lines so made are kept,
// one for each room (a quarter point apart), so a sheet lays out few whatever its length.
// Precondition: titleProblem finds nothing wrong with `title` (a character no font has would
// print as a box). With `strips`, every six cards from the first are a strip: each header also
// names its strip (cardLabel), and the empty cells of odd and even strips are tinted in two
// colours. With `keys`, every card shows its key (see KeyPrint); `keys` must outlive the
// drawer, and so must `layout`.
class PageDrawer {
 public:
  PageDrawer(cairo_t* context, const Font& font, const PageLayout& layout, const std::string& title,
             std::string setCode, bool strips = false, const KeyPrint* keys = nullptr);
  PageDrawer(const PageDrawer&) = delete;
  PageDrawer& operator=(const PageDrawer&) = delete;
  ~PageDrawer();

  // Draws one page; the caller shows the page. Errors stay in the context's status.
  void draw(const PageContent& page);

 private:
  struct Number {
    std::vector<cairo_glyph_t> glyphs;  // placed so that the number is centred on (0, 0)
  };
  // The title as printed in a room: its line, and that line's width and where its extent
  // begins from its origin, in points.
  struct TitleLine {
    PangoLayout* layout = nullptr;
    double width = 0;
    double left = 0;
  };
  void drawCard(const cardfile::Card& card, const Rect& grid, long long cardNumber);
  void drawHeader(int slot, long long cardNumber);
  void drawCode(const cardfile::Card& card, const Rect& grid, long long cardNumber);
  std::string label(long long cardNumber) const;
  void setSize(double size);
  void setUpTitle(const std::string& title);
  const TitleLine& titleLine(const HeaderPlan& plan);

  cairo_t* context_;
  const PageLayout& layout_;
  std::string setCode_;
  std::string codeText_;  // "Set 5382CB"
  PangoFontMap* fontMap_ = nullptr;
  PangoContext* pango_ = nullptr;
  std::string title_;
  double titleWidth_ = 0;  // at the header's size; 0 without a title
  // The title's lines by room in quarter points; -1 for the line at the header's size.
  std::map<int, TitleLine> titleLines_;
  bool strips_;
  const KeyPrint* keys_;
  std::array<Number, 91> numbers_;
  std::vector<cairo_glyph_t> placed_;
};

}  // namespace tombala::sheet
