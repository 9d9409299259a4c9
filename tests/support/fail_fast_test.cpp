// The fail-fast path: a breached precondition ends the process with its message.
#include "fail_fast.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tombala {
namespace {

TEST(FailFastDeathTest, ExpectsEndsTheProcessOnlyWhenTheConditionFails) {
  EXPECT_EXIT(
      {
        expects(true, "not written");
        expects(false, "low must be below high");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^low must be below high\n$");
}

}  // namespace
}  // namespace tombala
