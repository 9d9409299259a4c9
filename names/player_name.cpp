// Names checked and folded with GLib's Unicode tables (the character types, the normal forms
// and the case folding of the Unicode version GLib carries).
#include "player_name.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "fail_fast.h"
#include "messages.h"

namespace tombala::call {
namespace {

// A string GLib made, freed by g_free.
using GlibText = std::unique_ptr<gchar, decltype(&g_free)>;

GlibText owned(gchar* text) { return {text, &g_free}; }

// Whether `c` shows as itself in a name: the plain space, or any character but the controls,
// the format characters, the other separators, surrogates, private use and unassigned ones.
bool shows(gunichar c) {
  if (c == ' ') return true;
  switch (g_unichar_type(c)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_SPACE_SEPARATOR:
      return false;
    default:
      return true;
  }
}

// "U+202E", "U+0009", "U+1F600": at least four upper-case hex digits.
std::string codePoint(gunichar c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

std::string unprintable(gunichar c) {
  // TRANSLATORS: {1} is a character's code point, as U+202E.
  return fill(tr("the name holds an unprintable character, {1}"), {codePoint(c)});
}

// `text` without spaces at its ends and with each inner run of them one space.
std::string spacesTidied(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  // A word at a time, each after one space but the first.
  for (std::size_t at = text.find_first_not_of(' '); at != std::string_view::npos;) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (!kept.empty()) kept += ' ';
    kept.append(text.substr(at, end - at));
    at = text.find_first_not_of(' ', end);
  }
  return kept;
}

// Why `text` is no name's text, character by character with GLib's types, or nothing: the first
// character not shown as itself before a byte that is not UTF-8, else the first such byte.
std::optional<std::string> unshownInAnyScript(std::string_view text) {
  const gchar* const begin = text.data();
  const gchar* valid = begin;
  const bool utf8 = g_utf8_validate_len(begin, text.size(), &valid) != FALSE;
  for (const gchar* at = begin; at < valid; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (!shows(c)) return unprintable(c);
  }
  if (utf8) return std::nullopt;
  // GLib stops at a NUL byte as at a malformed one: a NUL is U+0000, a control.
  const auto at = static_cast<std::size_t>(valid - begin);
  if (at < text.size() && text[at] == '\0') return unprintable(0);
  return std::string(tr("the name is not UTF-8 text"));
}

// The code point of the character of one or two bytes at the start of `text` (ASCII, Latin-1
// and Latin Extended-A, up to U+017F), and its length in bytes; a length of 0 for any other
// character and for bytes that are not UTF-8. The most names are written in these letters
// alone, which the checks and the folding below take without GLib's tables.
struct Latin {
  unsigned code = 0;
  std::size_t length = 0;
};

Latin latinAt(std::string_view text) {
  const auto first = static_cast<unsigned char>(text[0]);
  if (first < 0x80) return {first, 1};
  if (first < 0xC2 || first > 0xC5 || text.size() < 2) return {};
  const auto second = static_cast<unsigned char>(text[1]);
  if ((second & 0xC0U) != 0x80) return {};
  return {((first & 0x1FU) << 6U) | (second & 0x3FU), 2};
}

// Whether every character of `text` is one latinAt reads and shows as itself: ASCII but its
// controls, and U+00A1 to U+017F but the soft hyphen U+00AD (U+0080 to U+009F are controls,
// U+00A0 the no-break space). Those are all the characters below U+0180 that `shows` takes.
bool showsAsLatin(std::string_view text) {
  while (!text.empty()) {
    const Latin c = latinAt(text);
    if (c.length == 0) return false;
    if (c.length == 1 ? c.code < 0x20 || c.code == 0x7F : c.code < 0xA1 || c.code == 0xAD) {
      return false;
    }
    text.remove_prefix(c.length);
  }
  return true;
}

// The key of a name of the characters that latinAt reads, folded as nameKey folds them, or
// nothing for a name holding a character this does not fold: those whose folding is not one
// letter of the same table (µ folds to Greek mu), and the Latin Extended-A letters but the
// Turkish Ğ, İ, ı and Ş. Each of these characters is a whole character in NFC, composed with
// nothing before or after it, so that only its folding is left to do.
std::optional<std::string> latinKey(std::string_view name) {
  std::string key;
  key.reserve(name.size() + 2);
  while (!name.empty()) {
    const Latin c = latinAt(name);
    if (c.length == 0) return std::nullopt;
    name.remove_prefix(c.length);
    unsigned folded = c.code;
    if (c.code == 'I') {
      folded = 0x131;  // the Turkish dotless ı
    } else if (c.code >= 'A' && c.code <= 'Z') {
      folded = c.code + ('a' - 'A');
    } else if (c.code == 0xDF) {
      key += "ss";  // ß, by Unicode's full folding
      continue;
    } else if (c.code >= 0xC0 && c.code <= 0xDE && c.code != 0xD7) {
      folded = c.code + 0x20;  // À..Þ to à..þ, but the sign ×
    } else if (c.code == 0x11E || c.code == 0x15E) {
      folded = c.code + 1;  // Ğ, Ş to ğ, ş
    } else if (c.code == 0x130) {
      folded = 'i';  // the Turkish dotted İ
    } else if (c.code == 0xB5 ||
               (c.code >= 0x100 && c.code != 0x11F && c.code != 0x131 && c.code != 0x15F)) {
      return std::nullopt;
    }
    if (folded < 0x80) {
      key += static_cast<char>(folded);
    } else {
      key += static_cast<char>(0xC0U | (folded >> 6U));
      key += static_cast<char>(0x80U | (folded & 0x3FU));
    }
  }
  return key;
}

}  // namespace

Result<std::string> checkName(std::string_view text) {
  // Most names are of Latin letters alone, where GLib's types would find nothing more.
  if (!showsAsLatin(text)) {
    if (std::optional<std::string> why = unshownInAnyScript(text)) return Failure{std::move(*why)};
  }
  std::string name = spacesTidied(text);
  if (name.empty()) return Failure{tr("the name is empty")};
  // The name is UTF-8 by now: its characters are the bytes that begin one.
  const auto characters =
      std::count_if(name.begin(), name.end(), [](char c) { return (c & 0xC0) != 0x80; });
  if (characters > LONGEST_NAME) {
    // TRANSLATORS: {1} is the name's count of characters ("41 characters"), {2} the most.
    return Failure{
        fill(tr("the name is too long: {1}, at most {2}"),
             {trCounted(characters, "character", "characters"), std::to_string(LONGEST_NAME)})};
  }
  return name;
}

std::string nameKey(std::string_view name) {
  if (std::optional<std::string> key = latinKey(name)) return std::move(*key);
  const auto size = static_cast<gssize>(name.size());
  const GlibText composed = owned(g_utf8_normalize(name.data(), size, G_NORMALIZE_NFC));
  expects(composed != nullptr, "nameKey: a name that is not UTF-8");
  // Turkish first: the dotless and the dotted I fold to their own small letters, which
  // Unicode's folding then leaves as they are.
  std::string turkish;
  for (const gchar* at = composed.get(); *at != '\0'; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (c == 'I') {
      turkish += "\u0131";
    } else if (c == 0x130) {
      turkish += 'i';
    } else {
      const gchar* const next = g_utf8_next_char(at);
      turkish.append(at, static_cast<std::size_t>(next - at));
    }
  }
  const GlibText folded =
      owned(g_utf8_casefold(turkish.data(), static_cast<gssize>(turkish.size())));
  // Folding may leave a letter decomposed ("ǰ" folds to j and a caron): composed again.
  const GlibText key = owned(g_utf8_normalize(folded.get(), -1, G_NORMALIZE_NFC));
  return key.get();
}

bool sameName(std::string_view a, std::string_view b) { return nameKey(a) == nameKey(b); }

}  // namespace tombala::call
