// Files for the tests: the reference data shipped with them and scratch folders.
#pragma once

#include <filesystem>
#include <string>

namespace tombala::testing {

// The whole content of `path`, or the empty text when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// `name` in the tests' reference data folder.
std::filesystem::path dataFile(const std::string& name);

// A new empty folder below the system's temporary folder, removed with its content
// when the object is destroyed.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tombala::testing
