// Shell words for the commands shown to the host.
#include "shell_word.h"

#include "text_convert.h"

namespace tombala::call {

std::string shellWord(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-_./+=:,") == std::string::npos;
  if (plain) return text;
  std::string word;
  if (printableText(text) == text) {
    word.assign(1, '\'');
    for (const char c : text) {
      if (c == '\'') {
        word.append("'\\''");
      } else {
        word.push_back(c);
      }
    }
    return word.append("'");
  }
  // printableText writes the other bytes as \xNN, which $'...' reads back as those bytes.
  std::string escaped;
  for (const char c : text) {
    if (c == '\\' || c == '\'') escaped += '\\';
    escaped += c;
  }
  return std::string("$'").append(printableText(escaped)).append("'");
}

}  // namespace tombala::call
