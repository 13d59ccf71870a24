// The reports over a log of 32,767 records on disk (page cache warm): the services-due
// test with ten presets and the three summaries, each walking the whole log, against one
// plain read of the same 4 MiB file.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "reports/ReportScreens.h"
#include "support/Harness.h"

namespace {

using tanvel::Screen;
using tanvel::test::AppRun;
using tanvel::test::TempFolder;

constexpr int recordCount = 32767;

const std::array<std::string, 10> presets = {
    "Oil and filter", "Brakes checked", "Tires rotated ", "Spark plugs   ", "Air filter    ",
    "Coolant flush ", "Wipers        ", "Transmission  ", "Battery       ", "Alignment     ",
};

// Records 1 to 32766 in use, ten years in date order, the presets' services among
// others; record 32767 is never written, so every scan runs to it and stops there.
std::string logFile() {
  const std::array<std::string, 4> others = {"Washed", "Inspection", "Headlight bulb", "Fuel pump"};
  std::string file;
  file.reserve(static_cast<std::size_t>(recordCount) * 128);
  for (int n = 1; n < recordCount; ++n) {
    int year = 80 + (n - 1) * 10 / (recordCount - 1);
    std::string date = "06-15-" + std::to_string(year);
    const std::string& service =
        n % 3 == 0 ? others[static_cast<std::size_t>(n % 4)] : presets[static_cast<std::size_t>(n % 10)];
    file += tanvel::test::recordBytes(static_cast<float>(n) * 7, date, service, 12.5f);
  }
  file.append(128, '\0');
  return file;
}

// One program on the log, kept for all the runs of a benchmark.
struct Fixture {
  TempFolder folder;
  AppRun app;

  Fixture() {
    folder.write("TANLIST.DAT", tanvel::test::directoryFile({tanvel::test::slotBytes(1, "Blue van", "new log")}));
    folder.write("TNVL1.DAT", logFile());
    app.session.directory.open();
    tanvel::test::openLogFiles(app.session);
    for (int k = 1; k <= 10; ++k) {
      app.session.presets.entry(k) = presets[static_cast<std::size_t>(k - 1)];
      app.console.bindKey(k, presets[static_cast<std::size_t>(k - 1)]);
    }
  }
};

void runReport(benchmark::State& state, Screen report, const std::string& keys) {
  Fixture fixture;
  for (auto _ : state) {
    fixture.app.terminal.type(keys);
    Screen next = fixture.app.step(report);
    benchmark::DoNotOptimize(next);
    if (next != Screen::utilitiesMenu) state.SkipWithError("the report did not end at the menu");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
}

void servicesDueTest(benchmark::State& state) { runReport(state, Screen::servicesDue, "250000\rx"); }
void totalCost(benchmark::State& state) { runReport(state, Screen::totalCost, "x"); }
void yearCost(benchmark::State& state) { runReport(state, Screen::yearCost, "85\rN"); }
// The log's last year: the scan runs on to the never-written record.
void yearMileage(benchmark::State& state) { runReport(state, Screen::yearMileage, "89\rN"); }

void readWholeLog(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) benchmark::DoNotOptimize(fixture.app.session.records.readRecords(1, recordCount));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
}

BENCHMARK(servicesDueTest)->Unit(benchmark::kMillisecond);
BENCHMARK(totalCost)->Unit(benchmark::kMillisecond);
BENCHMARK(yearCost)->Unit(benchmark::kMillisecond);
BENCHMARK(yearMileage)->Unit(benchmark::kMillisecond);
BENCHMARK(readWholeLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
