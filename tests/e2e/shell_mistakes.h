// A program's mistakes run through /bin/sh, so that a case can close or fill a standard
// descriptor or pass bytes a test's source cannot hold: each ends with its status and the whole
// of its standard error, prints nothing, and leaves nothing written.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "run_program.h"

namespace tombala::testing {

struct ShellMistake {
  const char* what;
  std::string command;  // a sh command line: "$0" the program, "$1"... the arguments given
  int status;
  std::string err;  // the whole of standard error
};

// Runs each case in `folder` with `program` as "$0" and `arguments` as "$1"..., and checks
// after each that `nothingWritten` holds.
inline void expectMistakes(std::span<const ShellMistake> cases,
                           const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& folder,
                           const std::function<void()>& nothingWritten) {
  for (const ShellMistake& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> words{"-c", c.command, program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const ProgramRun result = runProgram("/bin/sh", words, "", folder);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    nothingWritten();
  }
}

}  // namespace tombala::testing
