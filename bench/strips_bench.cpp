// Timings of the strip path, each stage alone: drawing a strip and writing its text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "strip.h"

namespace tombala::strips {
namespace {

void benchDrawStrip(benchmark::State& state) {
  std::mt19937_64 engine(1);
  for (auto _ : state) benchmark::DoNotOptimize(drawStrip(engine));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchDrawStrip);

void benchAppendStrip(benchmark::State& state) {
  std::mt19937_64 engine(1);
  const Strip strip = drawStrip(engine);
  std::string text;
  for (auto _ : state) {
    text.clear();
    appendStrip(strip, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchAppendStrip);

}  // namespace
}  // namespace tombala::strips

BENCHMARK_MAIN();
