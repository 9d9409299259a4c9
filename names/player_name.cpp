// Names checked and folded with GLib's Unicode tables (the character types, the normal forms
// and the case folding of the Unicode version GLib carries).
#include "player_name.h"

#include <glib.h>

#include <cstdio>
#include <memory>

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
  bool space = false;
  for (const char c : text) {
    if (c == ' ') {
      space = !kept.empty();
      continue;
    }
    if (space) kept += ' ';
    space = false;
    kept += c;
  }
  return kept;
}

}  // namespace

Result<std::string> checkName(std::string_view text) {
  const gchar* const begin = text.data();
  const gchar* valid = begin;
  const bool utf8 = g_utf8_validate_len(begin, text.size(), &valid) != FALSE;
  for (const gchar* at = begin; at < valid; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (!shows(c)) return Failure{unprintable(c)};
  }
  if (!utf8) {
    // GLib stops at a NUL byte as at a malformed one: a NUL is U+0000, a control.
    const auto at = static_cast<std::size_t>(valid - begin);
    if (at < text.size() && text[at] == '\0') return Failure{unprintable(0)};
    return Failure{tr("the name is not UTF-8 text")};
  }
  std::string name = spacesTidied(text);
  if (name.empty()) return Failure{tr("the name is empty")};
  const auto characters = g_utf8_strlen(name.data(), static_cast<gssize>(name.size()));
  if (characters > LONGEST_NAME) {
    // TRANSLATORS: {1} is the name's count of characters ("41 characters"), {2} the most.
    return Failure{
        fill(tr("the name is too long: {1}, at most {2}"),
             {trCounted(characters, "character", "characters"), std::to_string(LONGEST_NAME)})};
  }
  return name;
}

std::string nameKey(std::string_view name) {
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
