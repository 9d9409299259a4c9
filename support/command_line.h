// The command lines of the programs (CLI11) in the language set up (messages.h): the one parse
// step, the checks that the programs share, the labels and descriptions of --help, and a
// message of ours for each mistake that CLI11 finds.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "language.h"
#include "wording.h"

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

// The one parse step of a program's command line: parses the arguments into `app`'s options.
// Nothing when the program goes on with what they filled in; otherwise the status it ends
// with, having said why: --help and --version write their text to standard output and give
// 0, or 1 with "Error: cannot write standard output: <reason>" when it cannot take the text;
// a mistake gives 2 with "Error: <parseMistake>" and the hint to "<program> --help"
// (reportMistake). Standard output gets nothing on a mistake.
[[nodiscard]] std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                                  std::string_view program);

// Makes `option` refuse an empty value with "<name> needs a value" before the checks and
// transforms it has so far; so call it once those are added. Returns `option`.
CLI::Option* needsValue(CLI::Option* option);

// The check of a whole number from `low` to `high` written as parseWholeNumber takes it with
// `zeros`, for an option's transform() (check() would not let it change the text). It leaves
// the text as the number's own digits, "7" for "007", so that CLI11's conversion into the
// option's integer (which reads a leading 0 as octal) gives the number meant. Any other text is
// refused with "<name>: '<text>' is not a whole number from <low> to <high>". Precondition: low <=
// high.
CLI::Validator wholeNumber(std::uint64_t low, std::uint64_t high,
                           LeadingZeros zeros = LeadingZeros::REFUSED);

// --seed's rule in every program that takes one, for its transform(): a whole number from 0
// to 2^64-1, digits only, leading zeros allowed ("007" is 7).
CLI::Validator seedNumber();

// --lang's rule: "en" or "tr" exactly (languageNamed); any other text is refused with
// "--lang: '<text>' is not a language of the program: en or tr".
CLI::Validator languageOption();

// The sentence after "Error: " for a mistake that parsing `app` found, in the language set up,
// its values made printable (printableText): for arguments too many (in the order typed), a
// pair that excludes each other, a missing value or positional, an option given twice and a
// value not in its list, a message of the catalogue that names what was wrong; an empty value
// that needsValue refused, "<name> needs a value"; a ValidationError of our own checks as
// given; any other as CLI11 words it.
std::string parseMistake(const CLI::ParseError& error, const CLI::App& app);

}  // namespace tombala
