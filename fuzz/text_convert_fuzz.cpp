// Fuzzes the text conversions with arbitrary bytes. Besides running free of crashes and
// undefined behaviour, every input must keep the properties the header promises: the
// leading number of any text, the int and long round trips, six significant digits for
// reals, case changes that touch letters only, trims that cut only from the edges, and
// printable text without control bytes.
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text_convert.h"

namespace {

using tombala::intToText;
using tombala::longToText;
using tombala::textToInt;
using tombala::textToReal;

// Reports a broken property and aborts, so libFuzzer keeps the input as a crash.
void require(bool holds, const char* property, const std::string& text) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s (text of %zu bytes)\n", property, text.size());
  std::abort();
}

// The leading number of `text` as the header describes it, worked out digit by digit:
// C white space, an optional sign, then digits, clamped to the range of int.
int leadingInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

template <typename T>
T valueAt(const std::string& bytes, std::size_t offset) {
  T value{};
  if (bytes.size() > offset) {
    std::memcpy(&value, bytes.data() + offset, std::min(sizeof value, bytes.size() - offset));
  }
  return value;
}

void checkNumbers(const std::string& text) {
  require(textToInt(text) == leadingInt(text), "textToInt reads the leading number", text);

  const int n = valueAt<int>(text, 0);
  const std::string nText = intToText(n);
  require(nText == std::to_string(n), "intToText writes plain decimal", text);
  require(textToInt(nText) == n, "textToInt(intToText(n)) == n", text);
  require(textToInt(" \t\n" + nText + "x9") == n, "white space and a tail are skipped", text);

  const long l = valueAt<long>(text, 0);
  require(longToText(l) == std::to_string(l), "longToText writes plain decimal", text);

  const auto x = valueAt<double>(text, 0);
  const double back = textToReal(tombala::realToText(x));
  if (std::isnan(x)) {
    require(std::isnan(back), "NaN survives its text", text);
  } else if (std::isinf(x)) {
    require(back == x, "an infinity survives its text", text);
  } else {
    // Six significant digits: the error is at most half a unit in the sixth digit, plus
    // the spacing of the subnormal numbers at the bottom of the range.
    require(std::fabs(back - x) <= 5.0001e-6 * std::fabs(x) + DBL_TRUE_MIN,
            "realToText keeps six significant digits", text);
  }
  const double read = textToReal(text);
  static_cast<void>(tombala::realToText(read));
}

void checkCase(const std::string& text) {
  const std::string lower = tombala::lowerCopy(text);
  const std::string upper = tombala::upperCopy(text);
  require(lower.size() == text.size() && upper.size() == text.size(), "case keeps the size", text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter) {
      require(lower[i] == text[i] && upper[i] == text[i], "case leaves non-letters", text);
    } else {
      require(std::islower(static_cast<unsigned char>(lower[i])) != 0, "lowerCopy lowers", text);
      require(std::isupper(static_cast<unsigned char>(upper[i])) != 0, "upperCopy raises", text);
    }
  }
  std::string inPlace = text;
  tombala::upperInPlace(inPlace);
  tombala::lowerInPlace(inPlace);
  require(inPlace == lower, "lowerInPlace(upperInPlace(s)) is lowerCopy(s)", text);
}

// `trim` must keep exactly the part of `text` from its first to its last character for
// which `qualifies` does not hold.
template <typename Trim, typename Qualifies>
void checkTrim(const std::string& text, Trim trim, Qualifies qualifies, const char* name) {
  std::string trimmed = text;
  trim(trimmed);
  const auto keep = [&](char c) { return qualifies(static_cast<unsigned char>(c)) == 0; };
  std::size_t first = 0;
  while (first < text.size() && !keep(text[first])) ++first;
  std::size_t end = text.size();
  while (end > first && !keep(text[end - 1])) --end;
  require(trimmed == text.substr(first, end - first), name, text);
}

// The shown text holds no control byte, shows printable ASCII as it is, and is a fixed
// point: everything in it is kept when shown again.
void checkPrintable(const std::string& text) {
  const std::string shown = tombala::printableText(text);
  bool plainAscii = true;
  for (const char c : text) plainAscii = plainAscii && c >= 0x20 && c < 0x7f;
  for (const char c : shown) {
    require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "printableText shows no control",
            text);
  }
  if (plainAscii) require(shown == text, "printableText keeps printable ASCII", text);
  require(tombala::printableText(shown) == shown, "printableText keeps its own output", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkNumbers(text);
  checkCase(text);
  checkPrintable(text);
  checkTrim(text, tombala::trimWhitespace, ::isspace, "trimWhitespace cuts only the edges");
  checkTrim(text, tombala::trimPunctuation, ::ispunct, "trimPunctuation cuts only the edges");
  return 0;
}
