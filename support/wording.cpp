// Shown names, system reasons and strict whole numbers.
#include "wording.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "fail_fast.h"
#include "messages.h"
#include "text_convert.h"

namespace tombala {

std::string quoted(std::string_view text) {
  // Appended in place: "'" + std::string + "'" makes g++ 12 at -O3 see an overlapping
  // memcpy in the inlined operator+ that cannot happen (-Wrestrict).
  std::string shown(1, '\'');
  shown += printableText(text);
  shown += '\'';
  return shown;
}

std::string systemReason(int error) {
  return error != 0 ? std::strerror(error) : std::string("unknown error");
}

std::optional<std::uint64_t> parseWholeNumber(std::string_view text, std::uint64_t low,
                                              std::uint64_t high, LeadingZeros zeros) {
  expects(low <= high, "parseWholeNumber: low is above high");
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  if (zeros == LeadingZeros::REFUSED && text.size() > 1 && text.front() == '0') {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string callWording(std::string_view place) {
  // TRANSLATORS: a call named by its number ({1}, 1 to 90, in Turkish "çekiliş 33"), after a
  // prize on the terminal and the board: "First çinko: Card 17 (set K7Q2), call 33".
  return fill(tr("call {1}"), {place});
}

std::string callCountWording(std::string_view count) {
  // TRANSLATORS: how far the game is; {1} is the number of calls so far, 0 to 90.
  return fill(tr("Call {1} of 90"), {count});
}

}  // namespace tombala
