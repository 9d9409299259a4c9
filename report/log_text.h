// A game log's text read for a look only: no lock and no write, so that a log can be read
// while the caller that holds it goes on writing it.
#pragma once

#include <string>

#include "result.h"

namespace tombala::report {

using call::Result;

// The whole text of the game log at `path`, read through a descriptor opened read-only (and
// without waiting on a FIFO). Refused: a folder, anything but a regular file, a file over
// 16 MiB (as the caller's own reading of a log), and whatever the system refuses, each with
// its reason. A log being written may end in a line cut short; loadGameLog leaves it out.
Result<std::string> readLogText(const std::string& path);

}  // namespace tombala::report
