// Filling the page templates: each "{{NAME}}" in a template is replaced by its text.
#include "pages.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "card_shape.h"
#include "fail_fast.h"
#include "messages.h"
#include "page_texts.h"
#include "web_assets.h"

namespace tombala::web {
namespace {

using Fill = std::vector<std::pair<std::string_view, std::string>>;

// The value of `key` in `fill`; failFast when it has none.
const std::string& valueOf(std::string_view key, const Fill& fill) {
  // The first pair with the name wins, so a caller's own LANG or TEXTS would hide the ones that
  // filled() appends. The reference points into `fill` and lasts only as long as it does.
  for (const auto& [name, value] : fill) {
    if (name == key) return value;
  }
  failFast("page template: no text for {{" + std::string(key) + "}}");
}

// Template `name` with each "{{NAME}}" replaced by its value in `fill`, and each "{{t:KEY}}" by
// the page text KEY, whose "{NAME}" marks take their values from `fill` too. LANG (the name of
// the language set up) and TEXTS (the scripts' texts) are always there.
std::string filled(std::string_view name, Fill fill) {
  // `fill` was taken by value, so these additions stay out of the caller's list. Values go into
  // the page as they stand: whoever makes one escapes it, or hands over finished markup such as a
  // table.
  fill.emplace_back("LANG", std::string(languageName(messagesLanguage())));
  fill.emplace_back("TEXTS", escapeHtml(scriptTextsJson()));
  const std::string_view text = webAsset(name).body;
  std::string out;
  out.reserve(text.size() + 1024);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find("{{", at);
    if (open == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    const std::size_t close = text.find("}}", open);
    expects(close != std::string_view::npos, "page template: an unclosed {{");
    out.append(text.substr(at, open - at));
    const std::string_view key = text.substr(open + 2, close - open - 2);
    if (key.starts_with("t:")) {
      // Escaped before its marks are filled, because the values are HTML already and would
      // otherwise be escaped twice. escapeHtml leaves braces alone, so the marks survive it.
      const std::string words = escapeHtml(pageText(key.substr(2)));
      for (std::size_t from = 0; from < words.size();) {
        const std::size_t mark = words.find('{', from);
        const std::size_t end = words.find('}', mark);
        // Without a complete mark left, the rest is copied as text. For "Card {N}" with N as 17,
        // mark is 5 and end is 7: "Card " and "17" are appended, and from becomes 8, the size,
        // which ends the loop.
        if (mark == std::string::npos || end == std::string::npos) {
          out.append(words, from);
          break;
        }
        out.append(words, from, mark - from);
        out.append(valueOf(std::string_view(words).substr(mark + 1, end - mark - 1), fill));
        from = end + 1;
      }
    } else {
      out.append(valueOf(key, fill));
    }
    // The search goes on in the template after the mark, so an inserted value is not scanned and a
    // "{{" within it stays text.
    at = close + 2;
  }
  return out;
}

// The 90 numbers as on the cards: a column for each decade, 90 at the foot of the last.
std::string boardGrid() {
  std::string out = R"(<table class="numbers" id="numbers">)";
  // Eleven rows, since 90 sits in the last column as 8 * 10 + 10. The range check below keeps 0
  // out of the first column, and gives 10 a single cell although both column 0, row 10 and column
  // 1, row 0 compute it; the ids need that.
  for (int row = 0; row < 11; ++row) {
    out += "<tr>";
    for (int column = 0; column < cardfile::COLUMNS; ++column) {
      const int number = column * 10 + row;
      const bool exists =
          number >= cardfile::lowestIn(column) && number <= cardfile::highestIn(column);
      if (exists) {
        out += "<td id=\"n" + std::to_string(number) + "\">" + std::to_string(number) + "</td>";
      } else {
        out += "<td class=\"none\"></td>";
      }
    }
    out += "</tr>";
  }
  return out + "</table>";
}

}  // namespace

// Works byte by byte: the bytes of a multibyte UTF-8 character never equal one of these five, so
// they pass unchanged. Escape a text once only, as a second pass turns "&amp;" into "&amp;amp;".
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string qrSvg(std::string_view text) {
  // The library takes a C string, and a string_view need not end in a null byte.
  const std::string copy(text);
  // Version 0 lets the library choose the smallest symbol that fits, and the last argument keeps
  // upper and lower case apart. The unique_ptr frees the code on every way out, exceptions
  // included.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(copy.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
  if (!code) throw std::runtime_error("the address is too long for a QR code");
  constexpr int QUIET = 4;
  const int width = code->width;
  const int side = width + 2 * QUIET;
  std::string path;
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only the lowest bit of a module's byte says whether it is dark; the others carry the
      // library's notes on the module's role.
      if ((code->data[y * width + x] & 1) != 0) {
        // One closed unit square for each dark module, moved in by the quiet zone: the module at
        // 0,0 becomes "M4 4h1v1h-1z". A code 21 modules wide has a side of 29.
        path.append("M").append(std::to_string(x + QUIET)).append(" ");
        path.append(std::to_string(y + QUIET)).append("h1v1h-1z");
      }
    }
  }
  const std::string size = std::to_string(side);
  return R"(<svg class="qr" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 )" + size + " " + size +
         R"(" shape-rendering="crispEdges" role="img" aria-label="QR code of )" + escapeHtml(text) +
         R"("><rect width=")" + size + R"(" height=")" + size +
         R"(" fill="#fff"/><path fill="#000" d=")" + path + R"("/></svg>)";
}

// With a note qrSvg is not called, so only a page without one can throw for an address that is too
// long. JOIN and NUMBERS are markup and go in unescaped.
std::string boardPage(std::string_view setCode, std::string_view joinUrl,
                      std::string_view joinNote) {
  // How phones join: the card page's address as a QR code and in words, or the note that
  // says why they cannot, where a QR code would lead each phone to itself.
  const std::string join =
      joinNote.empty() ? qrSvg(joinUrl) + "<p>" + escapeHtml(pageText("join")) +
                             "<br><span class=\"url\">" + escapeHtml(joinUrl) + "</span></p>"
                       : "<p class=\"note\">" + escapeHtml(joinNote) + "</p>";
  return filled(
      "board.html",
      {{"SET", escapeHtml(setCode)}, {"JOIN", join}, {"NUMBERS", boardGrid()}, {"K", "0"}});
}

std::string askPage(std::string_view setCode) {
  return filled("ask.html", {{"SET", escapeHtml(setCode)}});
}

std::string cardPage(long long number, const std::optional<cardfile::Card>& card,
                     std::string_view setCode, CardView view) {
  const std::string label = std::to_string(number);
  // The number asked for is still shown here, which is why it comes apart from the card.
  if (!card) {
    return filled("nocard.html", {{"N", label}, {"SET", escapeHtml(setCode)}});
  }
  std::string grid = R"(<table class="card" id="card">)";
  for (int row = 0; row < cardfile::ROWS; ++row) {
    grid += "<tr data-row=\"" + std::to_string(row + 1) + "\">";
    for (int column = 0; column < cardfile::COLUMNS; ++column) {
      const int value = (*card)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // Tested before the value, so that empty and numbered cells come out alike; a class "empty"
      // would already give away the card's layout.
      if (view.claims) {
        grid += "<td></td>";  // filled by the script from the card's data
      } else if (value == 0) {
        grid += "<td class=\"empty\"></td>";
      } else {
        grid += "<td data-n=\"" + std::to_string(value) + "\">" + std::to_string(value) + "</td>";
      }
    }
    grid += "</tr>";
  }
  grid += "</table>";
  // K is a fixed 0 because the page is built without the game's state, which reaches it through
  // /events.
  return filled("card.html", {{"N", label},
                              {"SET", escapeHtml(setCode)},
                              {"GRID", grid},
                              {"K", "0"},
                              {"CLAIMS", view.claims ? "on" : "off"},
                              {"MARKING", view.selfMarking ? "taps" : "calls"}});
}

std::string errorPage(int status, std::string_view reason) {
  return filled("error.html", {{"STATUS", std::to_string(status)}, {"REASON", escapeHtml(reason)}});
}

// Looks at the text alone and resolves nothing. Both branches leave `at` just after the host part,
// where the text must end or a port begin.
bool isPlainHost(std::string_view host) {
  if (host.empty() || host.size() > 255) return false;
  std::size_t at = 0;
  if (host[0] == '[') {
    const std::size_t close = host.find(']');
    // A bracket that is never closed, or "[]" with nothing inside, is refused.
    if (close == std::string_view::npos || close == 1) return false;
    for (std::size_t i = 1; i < close; ++i) {
      const char c = host[i];
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    at = close + 1;
  } else {
    while (at < host.size() && host[at] != ':') {
      const char c = host[at];
      const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                         (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
      if (!plain) return false;
      ++at;
    }
    // Text such as ":8090" stops the loop at once and has no host.
    if (at == 0) return false;
  }
  if (at == host.size()) return true;
  // The port needs one to five characters after the colon. For "[::1]:8090" `at` is 5 and four
  // remain; "[::1]x" fails on the missing colon and "localhost:" on the missing digits.
  if (host[at] != ':' || at + 1 == host.size() || host.size() - at - 1 > 5) return false;
  for (std::size_t i = at + 1; i < host.size(); ++i) {
    if (host[i] < '0' || host[i] > '9') return false;
  }
  return true;
}

}  // namespace tombala::web
