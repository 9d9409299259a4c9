// Fatal reports for broken invariants of the support containers.
#include "fail_fast.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace tombala {

void failFast(std::string_view message) {
  std::cerr << message << std::endl;
  std::exit(1);
}

void failIndex(std::string_view container, int index, int count) {
  std::string message = "Illegal ";
  message += container;
  message += " index: ";
  message += std::to_string(index);
  message += " max index = ";
  message += std::to_string(static_cast<long long>(count) - 1);
  failFast(message);
}

}  // namespace tombala
