// tanvel fuel economy over a log of 32,766 fill-ups on disk (page cache warm): the whole
// command, table and JSON, beside one plain read of fuel.txt. It should stay under 20 ms
// as a command, start-up and all: `fuel_bench --write-folder DIR` writes the same log
// into DIR and ends, for hyperfine over the program itself:
//   hyperfine -N -w 20 'build-release/tanvel fuel economy --log 1 -C DIR'
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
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

using Writer = std::function<void(const std::string& name, const std::string& bytes)>;

// A fill every 1.1 days from 1927 to 2026, the century a stored two-digit year reads in,
// 300 miles apart; every tenth a top-up, every 97th after a missed fill.
void writeFixture(const Writer& write) {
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
  write("TANLIST.DAT", directoryFile({slotBytes(1, "Blue van", "new log")}));
  write("TNVL1.DAT", records);
  write("tanstrg.dat", presetsFile({"Oil change"}));
  write("fuel.txt", withFills("", fills));
}

struct Fixture {
  TempFolder folder;
  Fixture() {
    writeFixture([&](const std::string& name, const std::string& bytes) { folder.write(name, bytes); });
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

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-folder") == 0) {
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    writeFixture([&](const std::string& name, const std::string& bytes) {
      std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
    });
    std::cout << "a log of " << fillCount << " fill-ups in " << folder.string() << "\n";
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
