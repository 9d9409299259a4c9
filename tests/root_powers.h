// Taking away root's powers over files, so that a test run as root meets the permission bits
// as any user would, wherever its tree lies (root's own home of mode 0700 among them).
#pragma once

namespace tombala::testing {

// Drops, from this process and from every program it starts later, the capabilities that let
// root pass the permission checks of files: CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and
// CAP_FOWNER, from the effective, permitted and inheritable sets and from the bounding set,
// so that an exec cannot give them back. The user stays who it is: root still owns root's
// files and may read them by their owner's bits. For a process that holds none of them (any
// other user) it does nothing. Returns false when one could not be dropped (a root process
// without CAP_SETPCAP). Meant for a child process: they never come back.
[[nodiscard]] bool dropRootPowers();

}  // namespace tombala::testing
