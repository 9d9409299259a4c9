// Timings of the card path, each stage alone, written to a stream that keeps nothing so
// that only the program's own work is measured.
#include <benchmark/benchmark.h>

#include <array>
#include <ostream>
#include <streambuf>

#include "card.h"
#include "random_source.h"

namespace tombala {
namespace {

// Accepts and drops every character; flushing it costs no system call.
class DiscardBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
  std::streamsize xsputn(const char_type* /*text*/, std::streamsize count) override {
    return count;
  }
};

// A card's numbers as makeCard hands them over: ascending, one or two per column, six
// columns with two, 90 sharing the last column with an 80s number.
constexpr std::array<int, NUMBERS_PER_CARD> CARD_NUMBERS = {2,  6,  15, 23, 24, 38, 41, 47,
                                                            57, 58, 63, 70, 73, 81, 90};

void fillPool(NumberPool& pool) {
  for (const int number : CARD_NUMBERS) pool.pushBack(number);
}

void seedForRepeatableRuns() { RandomSource::seedOnce(1); }

void benchMakeCard(benchmark::State& state) {
  seedForRepeatableRuns();
  DiscardBuffer discard;
  std::ostream out(&discard);
  for (auto _ : state) makeCard(out);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchMakeCard);

// Includes refilling the pool, which stays within its capacity after the first round.
void benchLayOutCard(benchmark::State& state) {
  seedForRepeatableRuns();
  DiscardBuffer discard;
  std::ostream out(&discard);
  NumberPool pool;
  for (auto _ : state) {
    fillPool(pool);
    layOutCard(pool, out);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchLayOutCard);

void benchWriteCard(benchmark::State& state) {
  seedForRepeatableRuns();
  DiscardBuffer discard;
  std::ostream out(&discard);
  CardGrid grid(CARD_ROWS, CARD_COLUMNS, std::string(EMPTY_CELL));
  const std::array<std::array<const char*, CARD_COLUMNS>, CARD_ROWS> cells = {{
      {"2", "", "23", "", "41", "57", "", "70", ""},
      {"6", "", "", "38", "47", "", "63", "", "81"},
      {"", "15", "24", "", "", "58", "", "73", "90"},
  }};
  for (int r = 0; r < CARD_ROWS; ++r) {
    for (int c = 0; c < CARD_COLUMNS; ++c) {
      grid[r][c] = cells.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c));
    }
  }
  for (auto _ : state) writeCard(grid, out);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchWriteCard);

void benchDrawGroup(benchmark::State& state) {
  seedForRepeatableRuns();
  const int groupStart = static_cast<int>(state.range(0));
  std::array<int, NUMBERS_PER_ROW> slots{};
  for (auto _ : state) {
    drawGroup(groupStart, slots[0], slots[1], slots[2], slots[3], slots[4]);
    benchmark::DoNotOptimize(slots);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchDrawGroup)->Arg(1)->Arg(30)->Arg(60);

void benchRandomSourceDraw(benchmark::State& state) {
  seedForRepeatableRuns();
  for (auto _ : state) {
    RandomSource random;
    benchmark::DoNotOptimize(random.uniformInt(0, NUMBERS_PER_CARD - 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(benchRandomSourceDraw);

}  // namespace
}  // namespace tombala

BENCHMARK_MAIN();
