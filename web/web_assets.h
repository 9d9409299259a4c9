// The pages' files, built into the program: CMake turns each file of web/assets/ into the
// bytes of a generated source, so nothing is read from the disk to answer a request.
#pragma once

#include <span>
#include <string_view>

namespace tombala::web {

struct Asset {
  std::string_view name;  // the file's name in web/assets/, for example "board.js"
  std::string_view type;  // its Content-Type, from the name's ending
  std::string_view body;
};

// Every built-in file, sorted by name.
std::span<const Asset> webAssets();

// The file named `name`. Precondition: it is one of webAssets() (a bug otherwise: failFast).
const Asset& webAsset(std::string_view name);

}  // namespace tombala::web
