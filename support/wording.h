// How the programs word what they tell the user: names shown back, the system's reasons and
// whole numbers read from text. Every program words its messages here; a counted noun is
// trCounted's (messages.h), in every program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tombala {

// `text` between single quotes, made safe for a terminal by printableText (control bytes
// and malformed UTF-8 become "\xNN"). Used for every file name and every value the user
// typed that a message shows back. Call it as tombala::quoted where <iomanip> may be seen:
// for a std::string argument, lookup by argument also finds std::quoted, which wins.
std::string quoted(std::string_view text);

// The system's description of errno value `error` (strerror), or "unknown error" for 0.
std::string systemReason(int error);

// Whether parseWholeNumber takes "007" for 7.
enum class LeadingZeros { REFUSED, ALLOWED };

// The value of `text` when the whole of it is the decimal digits of a number from `low` to
// `high`: no sign, no white space, no other character, at least one digit, and no leading
// zero unless `zeros` allows them ("0" itself is always one way of writing 0). Nothing
// otherwise, also for digits beyond the range of std::uint64_t. Precondition: low <= high.
[[nodiscard]] std::optional<std::uint64_t> parseWholeNumber(
    std::string_view text, std::uint64_t low, std::uint64_t high,
    LeadingZeros zeros = LeadingZeros::REFUSED);

// A call named by its place in the game, in the language set up (messages.h): "call 33", in
// Turkish "çekiliş 33"; and how far a game is, "Call 33 of 90" ("Çekiliş 33 / 90"). The one
// wording of a call's number for the terminal and the pages alike: `place` and `count` are
// the number's digits, or a mark ("{K}") that a page's script fills in.
std::string callWording(std::string_view place);
std::string callCountWording(std::string_view count);

}  // namespace tombala
