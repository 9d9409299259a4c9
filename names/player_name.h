// A player's name as the host types it: which texts are names, the name as it is kept, and when
// two names are one player's (Turkish case folding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace tombala::call {

// The most characters (Unicode code points) a name may hold.
inline constexpr int LONGEST_NAME = 40;

// `text` as a name, or why it is none. Accepted: well-formed UTF-8 in any script, letters,
// marks, digits, punctuation and symbols (emoji among them: a symbol shows as one sign on every
// screen and the pages, and people give themselves one; but not emoji joined by U+200D), with
// the plain space U+0020 as the one separator. The name kept has no space at either end and a
// single space wherever `text` had a run of them, so that "Ayşe  Yılmaz" and "Ayşe Yılmaz" are
// one name; it must then hold 1 to LONGEST_NAME characters. Refused, with the reason of the
// first fault in `text` (a character not shown as itself before a byte that is not UTF-8), then
// of the name kept: a character not shown as itself ("the name holds an unprintable character,
// U+202E"): the controls (U+0000 and tab among them), the format characters (bidirectional
// overrides, zero-width joiners and spaces), every separator but U+0020 (no-break and other
// spaces, line and paragraph separators), private use and unassigned code points; text that is
// not UTF-8; a name of spaces or nothing ("the name is empty"); a name too long, with its
// count of characters.
Result<std::string> checkName(std::string_view text);

// The key under which names are one player's: equal keys for names equal but for case, under
// Turkish case folding: I and ı fold together, İ and i together (so "ILKER" is "ılker"'s, not
// "ilker"'s), every other letter by Unicode's full case folding ("STRASSE" is "straße"'s), with
// composed and decomposed letters alike ("ş" typed as s and a cedilla is "ş"). Letters that
// differ by more than case stay apart: "ISIK" is not "IŞIK". Precondition: `name` is
// well-formed UTF-8 (a name checkName kept; a bug otherwise).
std::string nameKey(std::string_view name);

// Whether `a` and `b` are one player's name: nameKey(a) == nameKey(b).
bool sameName(std::string_view a, std::string_view b);

// checkName and nameKey take a text of Latin letters alone (up to U+017F) by a table of their
// own, kept on purpose beside GLib's Unicode tables because most names are such and GLib's
// normalising and folding took most of the time of a night with many names. These two are the
// GLib way alone, for every text, which a test holds the tables against: unicodeUnshown gives
// the reason checkName gives for a character not shown as itself or bytes not UTF-8 (nothing
// for a text of none), unicodeNameKey nameKey's key (the same precondition).
std::optional<std::string> unicodeUnshown(std::string_view text);
std::string unicodeNameKey(std::string_view name);

}  // namespace tombala::call
