// The command lines of the programs (CLI11) in the language set up (messages.h): the labels and
// descriptions of --help, and a message of ours for each mistake that CLI11 finds.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "language.h"

namespace tombala {

// The language that the arguments name with --lang, looked for before they are parsed, so that
// --help and the parser's messages speak it: the last "--lang X" or "--lang=X" before a "--",
// when X is "en" or "tr" exactly (languageNamed); nothing otherwise, the parse then says why.
std::optional<Language> languageOfArguments(int argc, const char* const* argv);

// Gives `app` --help, --version (which prints `version`) and the group "Options" in the
// language set up, with help labels ("Usage", "OPTIONS", "Positionals", "REQUIRED",
// "Excludes", ...) through tr(). Call it before the options are added: they take the group's
// name as they are made.
void translateHelp(CLI::App& app, const std::string& version);

// The sentence after "Error: " for a mistake that parsing found, in the language set up, its
// values made printable (printableText): for an argument too many, a pair that excludes each
// other, a missing value or positional, an option given twice and a value not in its list, a
// message of the catalogue that names what was wrong; a ValidationError of our own checks as
// given; any other as CLI11 words it.
std::string parseMistake(const CLI::ParseError& error);

}  // namespace tombala
