// The language's setup for gettext, and the lookups that every translated message goes through.
#include "messages.h"

#include <libintl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace tombala {
namespace {

// Picks a language from the environment, points gettext at the catalogue for a chosen language,
// and looks messages up there. setUpMessages changes state of the whole process: the locale, the
// LANGUAGE variable, gettext's binding for this domain and the atomic below. The lookups then
// depend on that state, so a pointer from tr() kept from before a change of language still holds
// the earlier text. fill touches none of it and works on any pattern, translated or not.
constexpr const char* CATALOGUE_DOMAIN = "tombala";

std::atomic<Language> setUpLanguage{Language::ENGLISH};

// The language of one locale or LANGUAGE entry ("tr_TR.UTF-8"), or nothing for another one.
std::optional<Language> languageOfName(std::string_view name) {
  // Without a separator `end` is npos and substr keeps the whole name: "tr_TR.UTF-8" gives "tr",
  // "C" stays "C" and names no language.
  const std::size_t end = name.find_first_of("_.@");
  return languageNamed(name.substr(0, end));
}

const char* setVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

Language languageOfEnvironment() {
  if (const char* list = setVariable("LANGUAGE")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (const auto language = languageOfName(rest.substr(0, colon))) return *language;
      // Needed before the step below: npos + 1 wraps to 0, which would remove nothing and loop
      // forever.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = setVariable(name)) {
      // The first variable set decides even when it names another language: LC_ALL=de_DE with
      // LANG=tr_TR gives English.
      return languageOfName(value).value_or(Language::ENGLISH);
    }
  }
  return Language::ENGLISH;
}

std::filesystem::path cataloguesBesideProgram() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : program.parent_path();
  if (std::filesystem::is_directory(folder / "locale", error)) return folder / "locale";
  return (folder / ".." / "share" / "locale").lexically_normal();
}

Language setUpMessages(Language language, const std::filesystem::path& folder) {
  // With none of these set, setlocale succeeds but selects "C", so its result alone would not lead
  // to the UTF-8 fallback.
  const bool named = setVariable("LC_ALL") != nullptr || setVariable("LC_CTYPE") != nullptr ||
                     setVariable("LANG") != nullptr;
  if (std::setlocale(LC_CTYPE, "") == nullptr || !named) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // gettext ignores LANGUAGE in the locale "C" only: C.UTF-8 exists wherever glibc does.
  std::setlocale(LC_MESSAGES, "C.UTF-8");
  ::setenv("LANGUAGE", std::string(languageName(language)).c_str(), 1);
  bindtextdomain(CATALOGUE_DOMAIN, folder.c_str());
  bind_textdomain_codeset(CATALOGUE_DOMAIN, "UTF-8");
  // Setting the domain again also makes gettext forget what it looked up before.
  textdomain(CATALOGUE_DOMAIN);
  setUpLanguage = language;
  return language;
}

Language messagesLanguage() { return setUpLanguage; }

const char* tr(const char* source) { return dgettext(CATALOGUE_DOMAIN, source); }

const char* trForm(long long count, const char* singular, const char* plural) {
  // The sign is dropped for the choice of form only, so -1 takes the form of 1.
  const auto form = static_cast<unsigned long>(count < 0 ? -count : count);
  return dngettext(CATALOGUE_DOMAIN, singular, plural, form);
}

std::string trCounted(long long count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + trForm(count, singular, plural);
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  const std::vector<std::string_view> given(values);
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 2] == '}' &&
        pattern[at + 1] >= '1' && pattern[at + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[at + 1] - '1');
      if (index < given.size()) {
        text += given[index];
        // With the loop's own step this passes all three characters of "{1}"; the value is not
        // scanned again, so a "{2}" inside it stays as text.
        at += 2;
        continue;
      }
    }
    text += pattern[at];
  }
  return text;
}

}  // namespace tombala
