// Console prompts: each writes its question to standard output and reads the answer from
// standard input. Standard output is flushed before every read, so a prompt without a
// trailing newline is visible while the user types.
#pragma once

#include <cstddef>
#include <string>

namespace tombala {

// How a strict read of standard input ended.
enum class Reading {
  ANSWERED,  // the answer was read
  ENDED,     // the input ended with nothing but white space before the answer
  FAILED,    // standard input could not be read; the answer's `error` holds errno
  REJECTED,  // the text there does not have the answer's form
};

struct WholeNumberAnswer {
  Reading reading = Reading::ENDED;
  int value = 0;  // meaningful when ANSWERED
  int error = 0;  // errno when FAILED, 0 when the system gave no reason
};

struct WordAnswer {
  Reading reading = Reading::ENDED;
  std::string word;  // the word when ANSWERED; when REJECTED, the part of it that was read
  int error = 0;     // errno when FAILED, 0 when the system gave no reason
};

// Writes `prompt` as it is and reads one white-space-delimited word; the white space
// after it stays in the input. When input has ended or failed, returns the empty text
// and leaves standard input failed.
std::string promptWord(const std::string& prompt);

// Reads one whole number without a prompt: white space, an optional sign and decimal
// digits, which must be followed by white space or the end of input; that white space
// stays unread. REJECTED when there are no digits, when anything else follows them
// ("3.5", "10,000", "0x10", "1e3", "3abc") or when the value lies beyond int; reading
// stops at the first character that is not part of the number. Unlike the prompts below, tells an
// ended input (ENDED) from a read error (FAILED), which it recognises by the stream's bad state or
// the C stream stdin's error indicator.
WholeNumberAnswer readWholeNumber();

// Writes `prompt` as promptWord does and reads one white-space-delimited word of at most
// `maxLength` bytes; the white space after it stays unread. Every byte but white space
// belongs to the word, NUL included. A longer word is REJECTED once its first
// `maxLength + 1` bytes are read, and the rest stays unread, so memory stays bounded
// whatever the input. ENDED and FAILED as for readWholeNumber; a read error inside the
// word is FAILED as well.
WordAnswer promptWordOfAtMost(const std::string& prompt, std::size_t maxLength);

// Writes `prompt` and reads the rest of the current line; the newline is consumed and
// not returned. When input has ended or failed, returns the empty text.
std::string promptLine(const std::string& prompt);

// Write "<prompt> between <low> and <high>: " and read one word, until the word's
// leading number lies within [low, high]. Text after the number is ignored ("7abc" is
// 7) and text without one counts as 0. Numbers beyond the range of the result type, and
// for reals NaN, are out of range and asked for again.
// If input ends or fails before a valid answer, writes an error to standard error and
// ends the process with status 1, so these never loop forever.
int promptIntInRange(const std::string& prompt, int low, int high);
long promptLongInRange(const std::string& prompt, long low, long high);
double promptRealInRange(const std::string& prompt, double low, double high);

// Writes "<prompt> " and reads words until one starts with y or n in either case;
// returns true for y. Ends the process as the range prompts do when input ends.
bool promptYesNo(const std::string& prompt);

// Reads and discards input up to and including the next newline; reads nothing when
// input has ended or failed.
void skipRestOfLine();

// The prompts above followed by skipRestOfLine(), for answers typed on a line of their
// own: "5 extra words" answers 5 and leaves the input at the start of the next line.
int promptIntInRangeAndSkipLine(const std::string& prompt, int low, int high);
long promptLongInRangeAndSkipLine(const std::string& prompt, long low, long high);
double promptRealInRangeAndSkipLine(const std::string& prompt, double low, double high);
bool promptYesNoAndSkipLine(const std::string& prompt);

}  // namespace tombala
