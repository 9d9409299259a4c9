// The languages the programs speak to the room in, and how one is named on a command line.
// Only messages, labels and speech follow the language; numbers are written alike in all.
#pragma once

#include <optional>
#include <string_view>

namespace tombala {

enum class Language { ENGLISH, TURKISH };

// The language named by `name` as `--lang` takes it: "en" or "tr", exactly; nothing for any
// other text.
constexpr std::optional<Language> languageNamed(std::string_view name) {
  if (name == "en") return Language::ENGLISH;
  if (name == "tr") return Language::TURKISH;
  return std::nullopt;
}

// "en" or "tr": the name languageNamed takes back.
constexpr std::string_view languageName(Language language) {
  return language == Language::TURKISH ? "tr" : "en";
}

}  // namespace tombala
