// Dropping capabilities through the system calls themselves, which need no library.
#include "root_powers.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace tombala::testing {

bool dropRootPowers() {
  constexpr int POWERS[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
  constexpr int BITS_PER_WORD = 32;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, sets) != 0) return false;
  // Root gets every capability of the bounding set back at an exec: out of it first, while
  // CAP_SETPCAP is still held. Another user gets none at an exec of a plain program.
  if (geteuid() == 0) {
    for (const int power : POWERS) {
      if (prctl(PR_CAPBSET_READ, power) == 1 && prctl(PR_CAPBSET_DROP, power) != 0) return false;
    }
  }
  for (const int power : POWERS) {
    const std::uint32_t others = ~(std::uint32_t{1} << (power % BITS_PER_WORD));
    __user_cap_data_struct& set = sets[power / BITS_PER_WORD];
    set.effective &= others;
    set.permitted &= others;
    set.inheritable &= others;
  }
  return syscall(SYS_capset, &header, sets) == 0;
}

}  // namespace tombala::testing
