// The time the sheet takes to lay out its title, against the title's length: Pango shapes it
// once and ellipsizes it to the room a header line leaves it (here one card's, drawn), which
// must stay linear (the earlier fit measured the title again for every character it dropped,
// quadratic in the length).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <string>

#include "layout.h"
#include "render.h"

namespace tombala::sheet {
namespace {

void benchTitleLayout(benchmark::State& state) {
  const Font font(DEFAULT_FONT_FILE);
  const PageLayout layout(Paper::A4);
  std::string title;
  while (title.size() < static_cast<std::size_t>(state.range(0))) title += "Yılbaşı çekilişi ";
  title.resize(static_cast<std::size_t>(state.range(0)));
  while ((static_cast<unsigned char>(title.back()) & 0xC0U) == 0x80U ||
         static_cast<unsigned char>(title.back()) >= 0xC0U) {
    title.pop_back();  // no cut UTF-8 sequence at the end
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* context = cairo_create(surface);
  const std::array<cardfile::Card, 1> cards{};
  for (auto _ : state) {
    PageDrawer drawer(context, font, layout, title, "5382CB");
    drawer.draw({1, 1, 1, cards});
    benchmark::DoNotOptimize(&drawer);
  }
  cairo_destroy(context);
  cairo_surface_destroy(surface);
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(benchTitleLayout)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace tombala::sheet

BENCHMARK_MAIN();
