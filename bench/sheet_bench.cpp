// The sheet's pages a second at one card a page against twelve: makeSheet drawing 1,000 pages
// of one large card (1,000 cards, --per-page 1) and 1,000 pages of twelve (12,000 cards, the
// default), each from a card file of the seed 0 reference cards over and over, to a PDF in a
// scratch folder. The goal: one card a page at least half as many pages a second as twelve.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sheet.h"

namespace tombala::sheet {
namespace {

namespace fs = std::filesystem;

constexpr int PAGES = 1000;
constexpr int REFERENCE_CARDS = 40;

// A scratch folder holding a card file of `cards` cards, removed at the end.
class CardFolder {
 public:
  explicit CardFolder(int cards) {
    std::string pattern = (fs::temp_directory_path() / "sheet-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::ifstream reference(TOMBALA_REFERENCE_CARDS, std::ios::binary);
    std::stringstream text;
    text << reference.rdbuf();
    std::ofstream out(path_ / "cards.txt", std::ios::binary);
    for (int made = 0; made < cards; made += REFERENCE_CARDS) out << text.str();
  }
  CardFolder(const CardFolder&) = delete;
  CardFolder& operator=(const CardFolder&) = delete;
  ~CardFolder() { fs::remove_all(path_); }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

void benchSheetPages(benchmark::State& state) {
  const int perPage = static_cast<int>(state.range(0));
  const CardFolder folder(PAGES * perPage);
  SheetRequest request;
  request.cards = (folder / "cards.txt").string();
  request.output = (folder / "cards.pdf").string();
  request.perPage = perPage;
  request.title = "Y\u0131lba\u015f\u0131 Gecesi";
  std::istringstream in;
  for (auto _ : state) {
    std::ostringstream err;
    if (makeSheet(request, in, STDOUT_FILENO, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(PAGES), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["cards"] = PAGES * perPage;
}
BENCHMARK(benchSheetPages)
    ->ArgName("per_page")
    ->Arg(1)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
}  // namespace tombala::sheet

BENCHMARK_MAIN();
