// A text written as one word that a POSIX shell reads back, for the commands that the caller's
// messages tell the host to type.
#pragma once

#include <string>

namespace tombala::call {

// Text that a POSIX shell (bash for $'...') reads back as the same single word, and that
// holds nothing a terminal acts on: `text` itself when it holds only letters, digits and
// -_./+=:, (and is not empty), else in single quotes, else, when it holds bytes a terminal
// would act on or that are no UTF-8, as $'...' with those bytes as \xNN.
std::string shellWord(const std::string& text);

}  // namespace tombala::call
