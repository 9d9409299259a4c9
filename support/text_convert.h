// Conversions between numbers and text, and case and edge adjustments of strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tombala {

// Decimal text of `n`: no padding, no leading zeros, a leading '-' for negatives.
std::string intToText(int n);

// Decimal text of `n`, over the whole range of long.
std::string longToText(long n);

// `x` as a default-formatted output stream writes it: six significant digits, fixed or
// exponent form as the stream chooses ("0.5", "1e+06", "inf", "nan").
std::string realToText(double x);

// Leading white space is skipped, then an optional sign and decimal digits are read;
// anything after them is ignored. Text that does not begin with a number gives 0.
// Digits beyond the range of int give INT_MAX or INT_MIN.
int textToInt(const std::string& s);

// The longest leading part of `s` that reads as a C floating-point number (decimal,
// hexadecimal, "inf" or "nan"), after leading white space; 0 when there is none.
// Values beyond the range of double give plus or minus HUGE_VAL.
double textToReal(const std::string& s);

// Each character is converted by the C library's tolower/toupper in the current locale.
// Bytes above 127 are handled as unsigned bytes, so any text is accepted.
void lowerInPlace(std::string& s);
void upperInPlace(std::string& s);
std::string lowerCopy(const std::string& s);
std::string upperCopy(const std::string& s);

// Remove the leading and trailing characters for which ispunct (or isspace) holds;
// characters inside the text are kept. Text made only of such characters becomes empty.
void trimPunctuation(std::string& s);
void trimWhitespace(std::string& s);

// The UTF-8 sequence at the start of `text`: its length in bytes and the character it
// encodes. `length` is 0 when `text` is empty or does not start with a well-formed sequence
// (shortest form, no surrogate, at most U+10FFFF); an ASCII byte is a sequence of length 1.
struct Utf8Sequence {
  std::size_t length = 0;
  char32_t code = 0;
};
Utf8Sequence firstUtf8Sequence(std::string_view text);

// True when the whole of `text` is well-formed UTF-8 in the sense of firstUtf8Sequence.
bool isValidUtf8(std::string_view text);

// `text` made safe to show on a terminal: printable ASCII and well-formed UTF-8 sequences
// of printable characters (U+00A0 and above) are kept as they are; every other byte (the
// control characters, DEL, the C1 controls and bytes of malformed UTF-8) becomes "\xNN"
// with two lowercase hex digits. A backslash is kept as it is.
std::string printableText(std::string_view text);

// How many characters `text` holds, each well-formed UTF-8 sequence counting one and every
// other byte one: the columns it takes on a terminal, for the letters the programs write.
int columnsOf(std::string_view text);

// `text` as a word typed in either language is matched: ASCII letters in lower case; the
// Turkish letters ç ğ ö ş ü in either case as c g o s u; I, ı, İ and i all as i, so that a
// word reads alike typed in Turkish case ("ÇIK", "Çık"), in English case ("QUIT"), or without
// Turkish letters ("cik"). Every other byte stays as it is; any text is accepted.
std::string foldedForMatching(std::string_view text);

}  // namespace tombala
