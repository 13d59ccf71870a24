// The forecast of a log of 32,766 records with ten services (the presets, four of them
// given intervals by intervals.txt): over the records in memory, from the file on disk
// (page cache warm) to the written calendar, and `tanvel forecast` itself in-process
// (the table, --json, --ics -), from its command line to its output.
#include <benchmark/benchmark.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "formats/ICalendar.h"
#include "models/Forecast.h"
#include "data/IntervalsFile.h"
#include "data/LogScanner.h"
#include "support/Harness.h"

namespace {

using namespace tanvel;

constexpr int recordCount = 32766;

const std::array<std::string, 10> services = {
    "Oil and filter", "Brakes checked", "Tires rotated", "Spark plugs", "Air filter",
    "Coolant flush",  "Wipers",         "Transmission",  "Battery",     "Alignment",
};
const char* const intervalsText =
    "# the owner's own\nOil and filter: 5000 miles, 6 months\nBrakes checked: 1 year\n"
    "Coolant flush: 30000 miles, 2 years\nBattery: 4 years\n";

// Thirty years of records in date order, every third one a fill-up and the rest the
// services in turn, some of them in capitals as an import leaves them.
std::string logFile() {
  std::string file;
  file.reserve(static_cast<std::size_t>(recordCount + 1) * 128);
  for (int n = 1; n <= recordCount; ++n) {
    const Date day = addDays({1995, 1, 1}, n / 3);
    std::string service = n % 3 == 0 ? "Fuel" : services[static_cast<std::size_t>(n % 10)];
    if (n % 7 == 0) {
      for (char& c : service) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    file += test::recordBytes(static_cast<float>(n) * 11, storedDateText(day), service, 12.5f);
  }
  file.append(128, '\0');
  return file;
}

struct Fixture {
  test::TempFolder folder;
  RecordFile log;
  PresetTable presets;
  std::vector<IntervalsLine> intervals;
  ForecastOptions options;

  Fixture() {
    folder.write("TNVL1.DAT", logFile());
    folder.write("TANLIST.DAT", test::directoryFile({test::slotBytes(1, "Blue van", "new log")}));
    folder.write("tanstrg.dat", test::presetsFile(services));
    folder.write("intervals.txt", intervalsText);
    log.open(" 1 ");
    for (int k = 1; k <= 10; ++k) presets.entry(k) = services[static_cast<std::size_t>(k - 1)];
    intervals = parseIntervals(intervalsText).services;
    options.today = {2025, 6, 1};
  }
};

void forecastInMemory(benchmark::State& state) {
  Fixture fixture;
  const std::vector<NumberedRecord> records = logRecords(fixture.log);
  for (auto _ : state) {
    Forecast forecast = forecastLog(records, fixture.presets, fixture.intervals, fixture.options);
    benchmark::DoNotOptimize(forecast);
    if (forecast.services.size() != 10) state.SkipWithError("not ten services");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
}

void forecastFromDiskToCalendar(benchmark::State& state) {
  Fixture fixture;
  const CalendarLog calendar{fixture.folder.path(), 1, "Blue van"};
  for (auto _ : state) {
    const Forecast forecast =
        forecastLog(logRecords(fixture.log), fixture.presets, parseIntervals(intervalsText).services, fixture.options);
    std::string ics = forecastCalendar(forecast, calendar, 1748736000);
    benchmark::DoNotOptimize(ics);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
}

// tanvel forecast --log 1 --today 2025-06-01, and the same with --json or --ics -.
void forecastCommand(benchmark::State& state) {
  Fixture fixture;
  std::vector<const char*> argv = {"tanvel", "forecast", "--log", "1", "--today", "2025-06-01"};
  if (state.range(0) == 1) argv.push_back("--json");
  if (state.range(0) == 2) argv.insert(argv.end(), {"--ics", "-"});
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, Date{2025, 6, 1}) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    bytes = out.str().size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(forecastInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(forecastFromDiskToCalendar)->Unit(benchmark::kMillisecond);
BENCHMARK(forecastCommand)->ArgName("table_json_ics")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
