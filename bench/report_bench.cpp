// The chart and the HTML report of a log of 32,766 records on disk (page cache warm),
// each from the open record file to its text, beside their parts: the one-walk yearly
// figures, the same figures from the summaries' per-year functions, and the drawing and
// the page alone from figures already read; and `tanvel chart` and `tanvel report`
// themselves in-process, from the command line to the text.
#include <benchmark/benchmark.h>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "formats/Chart.h"
#include "formats/HtmlReport.h"
#include "data/LogScanner.h"
#include "models/Summaries.h"
#include "support/Harness.h"

namespace {

using namespace tanvel;

constexpr int recordCount = 32766;
constexpr int currentYear = 2025;

// Ten years in date order, 80 to 89, services of 14 to 30 characters, some needing
// escapes; record 32767 is never written, so every walk stops there.
std::string logFile() {
  const std::array<std::string, 5> services = {"Oil and filter", "Brakes & pads", "Tires rotated <4>",
                                               "Inspection \"state\" sticker", "Caf\x82 seat"};
  std::string file;
  file.reserve(static_cast<std::size_t>(recordCount + 1) * 128);
  for (int n = 1; n <= recordCount; ++n) {
    const int year = 80 + (n - 1) * 10 / recordCount;
    const std::string date = "06-15-" + std::to_string(year);
    file += test::recordBytes(static_cast<float>(n) * 7, date, services[static_cast<std::size_t>(n % 5)],
                              static_cast<float>(n % 997) / 4);
  }
  file.append(128, '\0');
  return file;
}

struct Fixture {
  test::TempFolder folder;
  RecordFile log;
  Fixture() {
    folder.write("TNVL1.DAT", logFile());
    folder.write("TANLIST.DAT", test::directoryFile({test::slotBytes(1, "Blue van", "new log")}));
    folder.write("tanstrg.dat", test::presetsFile({"Oil and filter", "Brakes & pads", "Tires rotated <4>"}));
    log.open(" 1 ");
  }
};

Fixture& fixture() {
  static Fixture shared;
  return shared;
}

void perRecord(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
}

void yearFiguresOneWalk(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(logFigures(fixture().log.readAll(), currentYear));
  perRecord(state);
}

// What the one walk replaces: yearCost and yearMileage for each of the ten years.
void yearFiguresPerYear(benchmark::State& state) {
  for (auto _ : state) {
    for (int year = 80; year <= 89; ++year) {
      benchmark::DoNotOptimize(yearCost(fixture().log.readAll(), static_cast<float>(year)));
      float foundFirst = 0;
      benchmark::DoNotOptimize(yearMileage(fixture().log.readAll(), static_cast<float>(year), foundFirst));
    }
    benchmark::DoNotOptimize(totalCost(fixture().log.readAll()));
  }
  perRecord(state);
}

void chartFromTheLog(benchmark::State& state) {
  ChartOptions options;
  options.value = static_cast<YearValue>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(yearChart(logFigures(fixture().log.readAll(), currentYear).years, options));
  }
  perRecord(state);
}

void chartDrawingAlone(benchmark::State& state) {
  const LogFigures figures = logFigures(fixture().log.readAll(), currentYear);
  ChartOptions options;
  for (auto _ : state) benchmark::DoNotOptimize(yearChart(figures.years, options));
}

ReportHeading heading() {
  ReportHeading h;
  h.vehicle = "Blue van";
  h.logNumber = 1;
  h.date = {2025, 6, 30};
  return h;
}

void reportFromTheLog(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string page =
        htmlReport(heading(), logFigures(fixture().log.readAll(), currentYear), logRecords(fixture().log));
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  perRecord(state);
  state.counters["page_bytes"] = static_cast<double>(bytes);
}

void reportPageAlone(benchmark::State& state) {
  const LogFigures figures = logFigures(fixture().log.readAll(), currentYear);
  const auto records = logRecords(fixture().log);
  for (auto _ : state) benchmark::DoNotOptimize(htmlReport(heading(), figures, records));
  perRecord(state);
}

void readingTheRecords(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(logRecords(fixture().log));
  perRecord(state);
}

void command(benchmark::State& state, std::initializer_list<const char*> args) {
  fixture();
  std::vector<const char*> argv = {"tanvel"};
  argv.insert(argv.end(), args);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, Date{2025, 6, 30}) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
    bytes = out.str().size();
  }
  perRecord(state);
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

void chartCommand(benchmark::State& state) { command(state, {"chart", "--log", "1", "--what", "cost-per-mile"}); }
// With the forecast section, which the functions above leave out.
void reportCommand(benchmark::State& state) { command(state, {"report", "--log", "1"}); }

}  // namespace

BENCHMARK(chartCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(reportCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(yearFiguresOneWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(yearFiguresPerYear)->Unit(benchmark::kMillisecond);
BENCHMARK(chartFromTheLog)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(chartDrawingAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(reportFromTheLog)->Unit(benchmark::kMillisecond);
BENCHMARK(reportPageAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(readingTheRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
