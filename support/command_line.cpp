// CLI11's words in the language set up: the help formatter's labels, and its parse errors read
// back into their parts and said again through the catalogue.
#include "command_line.h"

#include <unistd.h>

#include <iostream>
#include <limits>
#include <string_view>
#include <vector>

#include "error_report.h"
#include "fail_fast.h"
#include "messages.h"
#include "text_convert.h"
#include "write_everything.h"

namespace tombala {
namespace {

// Thrown by needsValue's check. Not a ValidationError, which CLI11 catches and words as
// "<name>: <what>": this one reaches parseMistake with the option's name as its what().
class ValueMissing : public CLI::ParseError {
 public:
  explicit ValueMissing(const std::string& name)
      : CLI::ParseError("ValueMissing", name, CLI::ExitCodes::ArgumentMismatch) {}
};

// Writes --help's or --version's text to standard output: 0, or 1 with the reason.
int writeStandardOutput(const std::string& text) {
  std::cout.flush();
  const int error = writeEverything(STDOUT_FILENO, text);
  if (error == 0) return 0;
  return reportFailure(standardOutputFailure(error));
}

bool isKind(const CLI::ParseError& error, CLI::ExitCodes kind) {
  return error.get_exit_code() == static_cast<int>(kind);
}

// `text` split at the first `mark`: the parts before and after it, or nothing without it.
std::optional<std::pair<std::string, std::string>> splitAt(std::string_view text,
                                                           std::string_view mark) {
  const std::size_t at = text.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(text.substr(0, at)), std::string(text.substr(at + mark.size()))};
}

// The mistake in the catalogue's words, or nothing for a message CLI11 words differently
// from the forms below (CLI11 2.1).
std::optional<std::string> ourWords(const CLI::ParseError& error, const CLI::App& app) {
  const std::string_view what = error.what();
  if (dynamic_cast<const ValueMissing*>(&error) != nullptr) {
    // TRANSLATORS: {1} is an option given without its value.
    return fill(tr("{1} needs a value"), {what});
  }
  if (isKind(error, CLI::ExitCodes::ExtrasError)) {
    // CLI11 names them last first; the app keeps them in the order they were typed.
    const std::vector<std::string> extras = app.remaining();
    if (extras.empty()) return std::nullopt;
    std::string typed = extras.front();
    for (std::size_t i = 1; i < extras.size(); ++i) typed += " " + extras[i];
    // TRANSLATORS: {1} is what was typed on the command line and not expected there.
    return fill(trForm(static_cast<long long>(extras.size()),
                       "The following argument was not expected: {1}",
                       "The following arguments were not expected: {1}"),
                {typed});
  }
  if (isKind(error, CLI::ExitCodes::ExcludesError)) {
    // "--seed excludes --manual"
    const auto parts = splitAt(what, " excludes ");
    if (!parts) return std::nullopt;
    // TRANSLATORS: {1} and {2} are two options given together that cannot be.
    return fill(tr("{1} excludes {2}"), {parts->first, parts->second});
  }
  if (isKind(error, CLI::ExitCodes::RequiresError)) {
    // "--room requires --keys"
    const auto parts = splitAt(what, " requires ");
    if (!parts) return std::nullopt;
    // TRANSLATORS: {1} is an option given without {2}, another option that it needs.
    return fill(tr("{1} requires {2}"), {parts->first, parts->second});
  }
  if (isKind(error, CLI::ExitCodes::RequiredError) && what.ends_with(" is required")) {
    // "CARDS is required"
    // TRANSLATORS: {1} is an argument or an option missing from the command line.
    return fill(tr("{1} is required"), {what.substr(0, what.size() - 12)});
  }
  if (isKind(error, CLI::ExitCodes::ArgumentMismatch)) {
    // "--seed: 1 required N missing", "--seed: At Most 1 required but received 2"
    const auto parts = splitAt(what, ": ");
    if (!parts) return std::nullopt;
    if (parts->second.ends_with(" missing")) return fill(tr("{1} needs a value"), {parts->first});
    if (parts->second.starts_with("At Most 1 ")) {
      // TRANSLATORS: {1} is an option given more than once.
      return fill(tr("{1} may be given only once"), {parts->first});
    }
    return std::nullopt;
  }
  if (isKind(error, CLI::ExitCodes::ValidationError)) {
    // "--paper: b5 not in {a4,letter}" (CLI::IsMember); our own checks are worded already.
    const auto parts = splitAt(what, ": ");
    if (!parts || !parts->second.ends_with("}")) return std::nullopt;
    const std::size_t list = parts->second.rfind(" not in {");
    if (list == std::string::npos) return std::nullopt;
    // TRANSLATORS: {1} is an option, {2} the value given, {3} the values it takes, as
    // {a4,letter}.
    return fill(tr("{1}: {2} not in {3}"),
                {parts->first, parts->second.substr(0, list), parts->second.substr(list + 8)});
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> parseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::string_view program) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp&) {
    return writeStandardOutput(app.help());
  } catch (const CLI::CallForVersion& version) {
    return writeStandardOutput(std::string(version.what()) + "\n");
  } catch (const CLI::ParseError& error) {
    return reportMistake(program, parseMistake(error, app));
  }
}

CLI::Option* needsValue(CLI::Option* option) {
  const std::string name = option->get_name();
  // transform() puts the check before those added already; check() would put it after them.
  return option->transform(CLI::Validator(
      [name](const std::string& text) -> std::string {
        if (text.empty()) throw ValueMissing(name);
        return {};
      },
      ""));
}

CLI::Validator wholeNumber(std::uint64_t low, std::uint64_t high, LeadingZeros zeros) {
  expects(low <= high, "wholeNumber: low is above high");
  return CLI::Validator(
      [low, high, zeros](std::string& text) -> std::string {
        const std::optional<std::uint64_t> value = parseWholeNumber(text, low, high, zeros);
        if (!value) {
          // TRANSLATORS: {1} is the value given, {2} and {3} the lowest and highest taken.
          return fill(tr("{1} is not a whole number from {2} to {3}"),
                      {tombala::quoted(text), std::to_string(low), std::to_string(high)});
        }
        text = std::to_string(*value);
        return {};
      },
      "");
}

CLI::Validator seedNumber() {
  return wholeNumber(0, std::numeric_limits<std::uint64_t>::max(), LeadingZeros::ALLOWED);
}

CLI::Validator languageOption() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        if (languageNamed(text)) return {};
        return fill(tr("{1} is not a language of the program: en or tr"), {tombala::quoted(text)});
      },
      "");
}

std::optional<Language> languageOfArguments(int argc, const char* const* argv) {
  std::optional<Language> named;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--lang" && i + 1 < argc) {
      named = languageNamed(argv[++i]);
    } else if (argument.starts_with("--lang=")) {
      named = languageNamed(argument.substr(7));
    }
  }
  return named;
}

Language setUpMessagesForArguments(int argc, const char* const* argv) {
  return setUpMessages(languageOfArguments(argc, argv).value_or(languageOfEnvironment()));
}

void translateHelp(CLI::App& app) {
  for (CLI::Option* option : app.get_options()) {
    if (option->get_group() == "Options") option->group(tr("Options"));
  }
  if (CLI::Option* help = app.get_help_ptr()) {
    help->description(tr("Print this help message and exit"));
  }
  if (CLI::Option* version = app.get_version_ptr()) {
    version->description(tr("Display program version information and exit"));
  }
  const auto formatter = app.get_formatter();
  // TRANSLATORS: the words of --help, as in "Usage: tombala-call [OPTIONS] [CARDS]".
  formatter->label("Usage", tr("Usage"));
  formatter->label("OPTIONS", tr("OPTIONS"));
  // TRANSLATORS: the heading of the arguments given without an option, as CARDS.
  formatter->label("Positionals", tr("Positionals"));
  // TRANSLATORS: after an argument that must be given.
  formatter->label("REQUIRED", tr("REQUIRED"));
  // TRANSLATORS: "--seed N Excludes: --manual": the options that cannot go with this one.
  formatter->label("Excludes", tr("Excludes"));
  // TRANSLATORS: "--x Needs: --y": the options that this one needs.
  formatter->label("Needs", tr("Needs"));
}

std::string parseMistake(const CLI::ParseError& error, const CLI::App& app) {
  return printableText(ourWords(error, app).value_or(error.what()));
}

}  // namespace tombala
