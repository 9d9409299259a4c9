// Number and string conversions built on the C library and <charconv>.
#include "text_convert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace tombala {
namespace {

// to_chars writes no terminating NUL, so the text is built from the start of the buffer up to
// result.ptr. Its error code needs no check because the buffer holds the longest 64-bit value.
template <typename Integer>
std::string integerToText(Integer n) {
  std::array<char, 24> digits{};  // enough for any 64-bit value and its sign
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  return {digits.data(), result.ptr};
}

// Applies a C library <cctype> function to every character taken as an unsigned byte.
template <typename Convert>
void convertEach(std::string& s, Convert convert) {
  // Without the unsigned cast a byte above 127 could reach the C function as a negative int, for
  // which its behaviour is undefined.
  for (char& c : s) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
}

// The length of the UTF-8 sequence of a printable character at the start of `text`
// (U+00A0 and above), or 0.
std::size_t printableSequenceLength(std::string_view text) {
  const Utf8Sequence sequence = firstUtf8Sequence(text);
  // Length 1 is left out because printableText judges ASCII itself. U+0085 (c2 85) is well formed
  // but below U+00A0, so it gives 0.
  return sequence.length >= 2 && sequence.code >= 0xa0 ? sequence.length : 0;
}

template <typename Qualifies>
void trimWhere(std::string& s, Qualifies qualifies) {
  const auto keep = [&](char c) { return qualifies(static_cast<unsigned char>(c)) == 0; };
  const auto first = std::find_if(s.begin(), s.end(), keep);
  const auto last = std::find_if(s.rbegin(), s.rend(), keep).base();
  // For "..a.b!" the kept range is [2, 5), "a.b". When every character qualifies, `first` is the
  // end and `last` the beginning, so the test prevents building a string from a reversed range.
  s = first < last ? std::string(first, last) : std::string();
}

// The Turkish letters beyond ASCII, capital and small, and the ASCII letter each folds to.
struct TurkishLetter {
  char32_t capital;
  char32_t small;
  char ascii;
};
constexpr TurkishLetter TURKISH_LETTERS[] = {
    {U'\u00c7', U'\u00e7', 'c'},  // Ç ç
    {U'\u011e', U'\u011f', 'g'},  // Ğ ğ
    {U'\u0130', U'\u0131', 'i'},  // İ ı
    {U'\u00d6', U'\u00f6', 'o'},  // Ö ö
    {U'\u015e', U'\u015f', 's'},  // Ş ş
    {U'\u00dc', U'\u00fc', 'u'},  // Ü ü
};

// The ASCII letter that `code` folds to, or 0 for a character that is no Turkish letter.
char asciiOfTurkish(char32_t code) {
  for (const TurkishLetter& letter : TURKISH_LETTERS) {
    if (code == letter.capital || code == letter.small) return letter.ascii;
  }
  return 0;
}

}  // namespace

std::string intToText(int n) { return integerToText(n); }

std::string longToText(long n) { return integerToText(n); }

std::string realToText(double x) {
  std::ostringstream text;
  text << x;
  return text.str();
}

int textToInt(const std::string& s) {
  const long value = std::strtol(s.c_str(), nullptr, 10);  // clamps beyond long
  // Where long is wider than int, 3000000000 passes strtol unchanged and is cut to INT_MAX here,
  // before the narrowing cast.
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

double textToReal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

void lowerInPlace(std::string& s) { convertEach(s, ::tolower); }

void upperInPlace(std::string& s) { convertEach(s, ::toupper); }

std::string lowerCopy(const std::string& s) {
  std::string copy = s;
  lowerInPlace(copy);
  return copy;
}

std::string upperCopy(const std::string& s) {
  std::string copy = s;
  upperInPlace(copy);
  return copy;
}

void trimPunctuation(std::string& s) { trimWhere(s, ::ispunct); }

void trimWhitespace(std::string& s) { trimWhere(s, ::isspace); }

Utf8Sequence firstUtf8Sequence(std::string_view text) {
  if (text.empty()) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // A NUL byte gives {1, 0}, so callers must recognise failure by `length`, not by `code`.
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  char32_t code = 0;
  // Leads 80 to bf are continuation bytes, c0 and c1 could only start overlong forms, and f5
  // upwards would exceed U+10FFFF; all end in the empty result.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    code = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    code = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    code = lead & 0x07U;
  } else {
    return {};
  }
  // Must come before the loop, which would otherwise read past the end of a truncated sequence.
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0U) != 0x80U) return {};
    // Each continuation byte adds six bits: for c3 a7, 3 shifted by 6 is 0xc0, and with 0x27 that
    // gives 0xe7, ç.
    code = (code << 6U) | (byte(i) & 0x3fU);
  }
  // Indexed by length. The bytes e0 82 a0 decode to 0xa0, below 0x800, and are refused as
  // overlong.
  constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < SMALLEST[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return {};
  return {length, code};
}

bool isValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = firstUtf8Sequence(text).length;
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string printableText(std::string_view text) {
  constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t kept = lead >= 0x20 && lead < 0x7f ? 1 : 0;
    if (lead >= 0x80) kept = printableSequenceLength(text);
    if (kept > 0) {
      shown.append(text.substr(0, kept));
      text.remove_prefix(kept);
      continue;
    }
    // Only one byte is escaped before decoding resumes, so a valid character after a broken lead
    // survives: c3 41 becomes "\xc3A".
    shown += "\\x";
    shown += HEX_DIGITS[lead >> 4U];
    shown += HEX_DIGITS[lead & 0x0fU];
    text.remove_prefix(1);
  }
  return shown;
}

int columnsOf(std::string_view text) {
  int count = 0;
  for (std::size_t at = 0; at < text.size(); ++count) {
    const std::size_t length = firstUtf8Sequence(text.substr(at)).length;
    // Stepping over a malformed byte by one keeps the loop moving.
    at += length == 0 ? 1 : length;
  }
  return count;
}

std::string foldedForMatching(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Sequence sequence = firstUtf8Sequence(text.substr(at));
    // A malformed sequence has code 0, which matches no table row, so its first byte is copied
    // below.
    if (const char ascii = asciiOfTurkish(sequence.code); ascii != 0) {
      folded += ascii;
      at += sequence.length;
      continue;
    }
    const char byte = text[at++];
    // Compared by range rather than through tolower, so the result does not depend on the locale.
    // "ÇIK" gives 'c' from the table, then 'i' and 'k' here.
    folded += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
  }
  return folded;
}

}  // namespace tombala
