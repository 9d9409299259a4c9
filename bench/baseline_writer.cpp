// The floor for bench/run: reads the same answers as tombala and writes the same bytes per
// card through the stream's buffer, as tombala writes its temporary file, but draws and lays
// out nothing; bench/run adds makeCard's time for the cards.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// One card's three grid lines, each 36 characters and a newline.
constexpr std::string_view GRID_LINES[] = {
    "   2      23      41  57      70    \n",
    "   6          38  47      63      81\n",
    "      15  24          58      73  90\n",
};

}  // namespace

int main() {
  std::cout << "Welcome to the Tombala Card Generator !" << std::endl;
  std::cout << "How many Tombala Cards do you need for the Christmas?" << std::endl;
  int count = 0;
  if (!(std::cin >> count) || count < 0) return 1;
  std::cout << "Please enter the output filename for the Tombala Cards: " << std::flush;
  std::string fileName;
  if (!(std::cin >> fileName)) return 1;

  std::ofstream out(fileName, std::ios::out | std::ios::trunc);
  for (int made = 0; made < count && out; ++made) {
    for (const std::string_view line : GRID_LINES) {
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    out.put('\n').put('\n');
  }
  out.close();
  return out ? 0 : 1;
}
