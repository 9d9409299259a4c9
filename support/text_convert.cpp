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

template <typename Integer>
std::string integerToText(Integer n) {
  std::array<char, 24> digits{};  // enough for any 64-bit value and its sign
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  return {digits.data(), result.ptr};
}

// Applies a C library <cctype> function to every character taken as an unsigned byte.
template <typename Convert>
void convertEach(std::string& s, Convert convert) {
  for (char& c : s) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
}

template <typename Qualifies>
void trimWhere(std::string& s, Qualifies qualifies) {
  const auto keep = [&](char c) { return qualifies(static_cast<unsigned char>(c)) == 0; };
  const auto first = std::find_if(s.begin(), s.end(), keep);
  const auto last = std::find_if(s.rbegin(), s.rend(), keep).base();
  s = first < last ? std::string(first, last) : std::string();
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

}  // namespace tombala
