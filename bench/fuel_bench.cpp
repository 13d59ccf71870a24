// tanvel fuel economy over a log of 32,766 fill-ups on disk (page cache warm): the whole
// command, table and JSON, beside one plain read of fuel.txt. It should stay under 20 ms
// as a command, start-up and all (hyperfine over the program itself says the same).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "data/FuelFile.h"
#include "support/DataFiles.h"

namespace {

using namespace tanvel;
using namespace tanvel::test;

constexpr int fillCount = 32766;
constexpr Date today{2026, 12, 23};

// A fill every 1.1 days from 1927 to 2026, the century a stored two-digit year reads in,
// 300 miles apart; every tenth a top-up, every 97th after a missed fill.
struct Fixture {
  TempFolder folder;
  Fixture() {
    std::string records;
    std::vector<FillLine> fills;
    const long first = dayNumber({1927, 1, 1});
    for (int n = 1; n <= fillCount; ++n) {
      FillLine fill;
      fill.log = 1;
      fill.record = n;
      fill.date = dateOfDay(first + static_cast<long>(n - 1) * 36500 / fillCount);
      fill.mileage = static_cast<float>(n) * 300;
      fill.volume = 9 + n % 7 * 0.5;
      fill.partial = n % 10 == 0;
      fill.missedBefore = n % 97 == 0;
      records += recordBytes(fill.mileage, storedDateText(fill.date), "Fuel", 35.5f);
      fills.push_back(fill);
    }
    folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log")}));
    folder.write("TNVL1.DAT", records);
    folder.write("tanstrg.dat", presetsFile({"Oil change"}));
    folder.write("fuel.txt", withFills("", fills));
  }
};

void economy(benchmark::State& state, std::vector<std::string> args) {
  Fixture fixture;
  args.insert(args.end(), {"-C", fixture.folder.path()});
  std::vector<const char*> argv{"tanvel"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  for (auto _ : state) {
    std::ostringstream out, err;
    if (runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, today) != 0) {
      state.SkipWithError("the economy failed");
    }
    benchmark::DoNotOptimize(out.str());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fillCount);
}

void readFuelFile(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) benchmark::DoNotOptimize(parseFuel(fixture.folder.read("fuel.txt")));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * fillCount);
}

BENCHMARK_CAPTURE(economy, table, {"fuel", "economy", "--log", "1"})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(economy, json, {"fuel", "economy", "--log", "1", "--json"})->Unit(benchmark::kMillisecond);
BENCHMARK(readFuelFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
