// Writing a whole text to a file descriptor, the one loop every writer of the programs uses.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string_view>

namespace tombala {

// The system's write(2), or a stand-in with its contract.
using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t count);

// Writes all of `bytes` to `fd` with as many calls of `write` as it takes, and returns 0; or
// the errno of the first call that failed, the bytes before it written. A call interrupted by
// a signal before it wrote anything (EINTR) is made again; a call that writes nothing without
// a reason gives EIO, as it would never end. Nothing to write makes no call. `write` is the
// system's unless a test stands in for it.
[[nodiscard]] int writeEverything(int fd, std::string_view bytes, WriteCall write = ::write);

}  // namespace tombala
