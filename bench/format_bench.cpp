// Conversions per second of the plain number format and of the "###.##" mask.
#include <benchmark/benchmark.h>

#include "console/Format.h"

namespace {

float sample(std::size_t i) { return static_cast<float>(i % 100000) * 0.37f - 1234.5f; }

void plainNumberFormat(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tanvel::plainNumber(sample(i++)));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(plainNumberFormat);

void costMask(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(tanvel::formatMask("###.##", sample(i++) / 10));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(costMask);

void numberEntryReading(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(tanvel::readNumber(" 12 345.67 "));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(numberEntryReading);

}  // namespace

BENCHMARK_MAIN();
