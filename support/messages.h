// The messages and printed labels of tombala-call and tombala-sheet in the room's language,
// through the gettext catalogue "tombala" (po/; English is the source text, untranslated).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "language.h"

namespace tombala {

// The language the environment asks for, as gettext reads it: the first entry of LANGUAGE
// (a colon list, "tr:en") that is English or Turkish, else the first set one of LC_ALL,
// LC_MESSAGES and LANG; "tr", "tr_TR", "tr_TR.UTF-8" and "tr@x" are Turkish, anything else
// (also nothing at all, "C" and "POSIX") is English. Neither the variables' locales nor
// anything else need exist on the machine.
Language languageOfEnvironment();

// The folder holding the catalogues, LANG/LC_MESSAGES/tombala.mo: "locale" beside the running
// program when it has one (the build tree), else "../share/locale" from the program's folder
// (an installed program); the second path also when the program's own path is unknown.
std::filesystem::path cataloguesBesideProgram();

// Makes every later tr() and trCounted() speak `language` from the catalogues in `folder`,
// and returns it. The character type follows the environment (LC_CTYPE, or C.UTF-8 where the
// environment names no locale that exists); the messages use the C.UTF-8 locale with gettext
// steered by the language alone, so a Turkish locale need not be generated; every other
// category, the numbers (LC_NUMERIC) among them, stays in the C locale. English, and a
// Turkish catalogue that is missing, give the source text. Also sets LANGUAGE to the
// language's name for the process. May be called again to change the language, but not while
// another thread looks messages up.
Language setUpMessages(Language language,
                       const std::filesystem::path& folder = cataloguesBesideProgram());

// The language set up last, English before any setup: the one answer to "which language"
// for whatever follows the messages' language (a page's lang attribute, the voice).
Language messagesLanguage();

// `source` in the language set up, or `source` itself before any setup (so a program that
// never sets up, such as tombala, prints its text unchanged). Marked for xgettext.
const char* tr(const char* source);

// `source` itself, marked for xgettext: a message kept in a table and given to tr() where
// it is used.
constexpr const char* trLater(const char* source) { return source; }

// The form of `singular` or `plural` that the language gives `count` (ngettext), where the
// count is not written before the noun: "{1}, card {2}" or "{1}, cards {2}".
const char* trForm(long long count, const char* singular, const char* plural);

// "1 card", "3 cards", in Turkish "3 kart": `count`, a space and the noun in the form the
// language gives that count (ngettext). The one counted noun of every program: before any
// setup (tombala never sets up) it is the English source, the singular for a count of 1 or
// -1 and the plural for any other.
std::string trCounted(long long count, const char* singular, const char* plural);

// `pattern` with {1}, {2}, ... replaced by the values in that order, so that a translation
// may put them where its grammar wants them: fill("Call {1} of 90: {2}", {"3", "45"}).
// A brace not followed by a value's number and "}" stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace tombala
