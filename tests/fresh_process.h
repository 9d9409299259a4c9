// Runs a piece of a test in a process of its own, where the random generator has not
// been seeded yet.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace tombala::testing {

// Runs `body` in a freshly started copy of the test program and expects it to return
// the empty text; anything else is the failure's description, shown on failure.
// The "threadsafe" style re-executes the test binary instead of forking it, so the
// child's process-wide state is that of a new process.
template <typename Body>
void expectInFreshProcess(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string failure = body();
        if (!failure.empty()) std::cerr << failure << std::endl;
        std::exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace tombala::testing
