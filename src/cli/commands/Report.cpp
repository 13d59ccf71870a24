// tanvel report: a log's printable history as one self-contained HTML file, or every
// log's into a folder with an index; the forecast table as tanvel forecast words it.
#include <filesystem>

#include <CLI/CLI.hpp>

#include "data/FuelFile.h"
#include "formats/FuelEconomy.h"
#include "models/Economy.h"
#include "cli/CommandTable.h"
#include "data/UnitsFile.h"
#include "formats/ForecastOutput.h"
#include "formats/DateContradictions.h"
#include "formats/HtmlReport.h"
#include "data/LogScanner.h"
#include "platform/StandardOutput.h"
#include "models/YearFigures.h"

namespace tanvel::commands {
namespace {

struct Report final : Command {
  bool all = false;
  std::string output;
  std::string paper = "any";

  void addOptions(CLI::App& command) override {
    command.add_flag("--all", all, "Every log, one file each and index.html, in the folder -o names");
    command.add_option("-o,--output", output, "The file (or with --all the folder) to write; default: standard output")
        ->type_name("PATH");
    command.add_option("--paper", paper, "The paper to print on (default: the printer's)")
        ->type_name("a4|letter")
        ->check(CLI::IsMember({"any", "a4", "letter"}));
  }

  void check(Context& context) override {
    if (all == (context.log != 0)) context.usage("give either --log N or --all");
    if (all && output.empty()) context.usage("--all needs -o FOLDER");
  }

  // The reader's locale's way with numbers and money, once for every page.
  NumberConventions numbers_;

  int run(Context& context) override {
    numbers_ = userNumberConventions();
    const auto intervals = folderIntervals(context);
    if (!intervals) return 1;
    if (!all) {
      if (!intervalsFitLog(context, *intervals, context.log, context.units.distance)) return 1;
      context.writeOutput(output, page(context, context.log, context.entry, context.records, *intervals, context.units).html);
      return 0;
    }
    const UnitsReading unitsFile = readUnits();
    if (!unitsFile.error.empty()) throw Refusal{unitsFile.error};
    context.makeOutputFolder(output);
    const std::filesystem::path folder = context.path(output);
    const std::vector<LogSlot> logs = logsIn(context.directory);
    std::vector<std::string> names{(folder / "index.html").string()};
    for (const LogSlot& log : logs) names.push_back((folder / reportFileName(log.slot)).string());
    context.checkMadeUpOutputs(names);
    for (const LogSlot& log : logs) {
      if (!intervalsFitLog(context, *intervals, log.slot, unitsFor(unitsFile, log.slot).distance)) return 1;
    }
    std::vector<IndexEntry> index;
    for (const LogSlot& log : logs) {
      RecordFile file;
      file.openForReading(log.entry.number());
      Page made = page(context, log.slot, log.entry, file, *intervals, unitsFor(unitsFile, log.slot));
      const std::string name = reportFileName(log.slot);
      context.writeOutput((folder / name).string(), made.html);
      context.out << (folder / name).string() << ": " << made.figures.records << " records\n";
      index.push_back({log.slot, std::string(log.entry.name()), name, std::move(made.figures), unitsFor(unitsFile, log.slot)});
    }
    const std::string indexPath = (folder / "index.html").string();
    context.writeOutput(indexPath, htmlIndex(index, context.today, paperOf(), numbers_));
    context.out << indexPath << ": " << index.size() << (index.size() == 1 ? " log\n" : " logs\n");
    return 0;
  }

  struct Page {
    std::string html;
    LogFigures figures;
  };

  Page page(const Context& context, int number, const DirectoryEntry& entry, const RecordFile& file,
            const std::vector<IntervalsLine>& intervals, const LogUnits& units) const {
    const std::vector<NumberedRecord> records = logRecords(file);
    ReportHeading heading;
    heading.vehicle = std::string(entry.name());
    heading.logNumber = number;
    heading.date = context.today;
    heading.paper = paperOf();
    heading.units = units;
    heading.numbers = numbers_;
    heading.currentYear = context.today.year;
    const Forecast forecast =
        contextForecast(context, number, records, intervals, context.today, std::nullopt, 30, units.distance);
    heading.forecast = forecastRows(forecast, numbers_);
    if (const std::string converted = convertedLine(forecast); !converted.empty()) {
      heading.forecastNotes.push_back(converted);
    }
    if (const std::string notDone = notDoneLine(forecast); !notDone.empty()) heading.forecastNotes.push_back(notDone);
    for (const MisdatedRecord& m : forecast.misdated) heading.forecastNotes.push_back(misdatedText(m));
    if (const std::optional<EconomyUnits> fuelUnits = economyUnitsFor(units)) {
      const FuelReading reading = readFuel();
      const Economy economy = tanvel::fuelEconomy(reading.fills, number, records, context.today.year, *fuelUnits);
      if (!economy.rows.empty()) heading.fuel = reportFuel(economy, currencySymbol(units.currency));
      // A fuel.txt that does not read is said where the figures would be, not left out unsaid.
      if (!reading.error.empty()) heading.fuel = ReportFuel{{}, {}, {}, {reading.error}};
    }
    Page made{{}, logFigures(file.readAll(), context.today.year)};
    made.html = htmlReport(heading, made.figures, records);
    return made;
  }

  Paper paperOf() const { return paper == "a4" ? Paper::a4 : paper == "letter" ? Paper::letter : Paper::any; }
};

}  // namespace

const CommandCode report = commandCode<Report>;

}  // namespace tanvel::commands
