// Console prompts: each writes its question to standard output and reads the answer from
// standard input. Standard output is flushed before every read, so a prompt without a
// trailing newline is visible while the user types.
#pragma once

#include <string>

namespace tombala {

// Writes `prompt` as it is and reads one white-space-delimited word; the white space
// after it stays in the input. When input has ended or failed, returns the empty text
// and leaves standard input failed.
std::string promptWord(const std::string& prompt);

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
