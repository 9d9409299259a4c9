// The HTML of the pages, made from the built-in templates in web/assets/: the board with its
// QR code, the form that asks for a card, and one card as the sheet prints it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "card_file.h"

namespace tombala::web {

// `text` with &, <, >, " and ' written as character references, for text and attributes.
std::string escapeHtml(std::string_view text);

// A QR code of `text` (libqrencode, error correction M) as an SVG element of dark squares on a
// light ground with a quiet zone of four modules. Throws std::runtime_error when the text is
// too long for a QR code.
std::string qrSvg(std::string_view text);

// Each page's words, its lang attribute and its scripts' words are in the language set up
// (messages.h, page_texts.h). The board: `joinUrl` is the card page's address in the QR code and
// under it; with a `joinNote` (ServerOptions::joinNote) the board shows the note in their place
// and `joinUrl` is not used.
std::string boardPage(std::string_view setCode, std::string_view joinUrl,
                      std::string_view joinNote = {});
// The form that asks for a card number.
std::string askPage(std::string_view setCode);
// How a card's page is served: ServerOptions::claims and ServerOptions::selfMarking.
struct CardView {
  bool claims = false;
  bool selfMarking = false;
};

// Card `number` as printed (grid, tinted empty cells, "Card N", the set code); the page's
// script marks it from /events. With claims the grid's cells are blank (nothing of the card
// in the page): the script fills them from /card/N/data with the card's key, and shows the
// claim buttons. With self marking the script marks only what the player taps. Without a
// card, a page that says the set has no such card.
std::string cardPage(long long number, const std::optional<cardfile::Card>& card,
                     std::string_view setCode, CardView view = {});
// The page of an error status: `reason` is the sentence that says it, in the language set up.
std::string errorPage(int status, std::string_view reason);

// Whether `host` is a plain Host header value: a name or an IPv4 address ([A-Za-z0-9.-]),
// or an IPv6 address in brackets, then optionally ":" and a port; at most 255 bytes.
bool isPlainHost(std::string_view host);

}  // namespace tombala::web
