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

// Sets the messages up (setUpMessages) in the language that the arguments name with --lang,
// else in the environment's (languageOfEnvironment), before the command line is parsed, so
// that all of it, --help among it, speaks that language; returns the language.
Language setUpMessagesForArguments(int argc, const char* const* argv);

// Puts `app`'s help in the language set up: the descriptions of --help and --version, the
// group "Options" of every option in it, and the help labels ("Usage", "OPTIONS",
// "Positionals", "REQUIRED", "Excludes", "Needs") through tr(). Call it once every option is
// added; the options keep their order.
void translateHelp(CLI::App& app);

// The sentence after "Error: " for a mistake that parsing `app` found, in the language set up,
// its values made printable (printableText): for arguments too many (in the order typed), a
// pair that excludes each other, a missing value or positional, an option given twice and a
// value not in its list, a message of the catalogue that names what was wrong; a
// ValidationError of our own checks as given; any other as CLI11 words it.
std::string parseMistake(const CLI::ParseError& error, const CLI::App& app);

}  // namespace tombala
