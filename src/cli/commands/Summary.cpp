// tanvel summary: a log's total cost, and a year's cost and mileage.
#include <CLI/CLI.hpp>

#include "data/FuelFile.h"
#include "data/LogScanner.h"
#include "formats/FuelEconomy.h"
#include "models/Economy.h"
#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "formats/Reports.h"

namespace tanvel::commands {
namespace {

struct Summary final : Command {
  int year = -1;
  bool json = false;

  void addOptions(CLI::App& command) override {
    decimal(command.add_option("--year", year, "The year: all four digits, or the last two as the screens take it"))
        ->type_name("YEAR")
        ->check(CLI::Validator(
            [](const std::string& text) {
              int value = -1;
              const bool read = CLI::detail::lexical_cast(text, value);
              return read && ((value >= 0 && value <= 99) || (value >= 1000 && value <= 9999))
                         ? std::string()
                         : text + " is neither a year of four digits nor its last two";
            },
            "YYYY or YY"));
    command.add_flag("--json", json, "JSON in place of text");
  }

  // The screens compare the last two digits of a year: 2024 is 24.
  void check(Context&) override {
    if (year >= 100) year %= 100;
  }

  int run(Context& context) override {
    const std::optional<int> asked = year >= 0 ? std::optional<int>(year) : std::nullopt;
    const LogSummary summary = logSummary(context.records.readAll(), asked);
    std::string problem;
    const std::optional<Economy> economy = fuelEconomy(context, problem);
    if (json) {
      if (!problem.empty()) context.err << "tanvel: " << problem << "\n";
      const bool fills = economy && !economy->rows.empty();
      context.out << summaryReport(summary, context.log, true, context.units, fills ? &*economy : nullptr);
      return 0;
    }
    context.out << summaryReport(summary, context.log, false, context.units);
    // "Fuel economy: 26.6 mpg on average over 22 tanks", for a log whose fill-ups give one.
    if (!problem.empty()) {
      context.out << "Fuel economy: " << problem << "\n";
    } else if (economy && economy->average) {
      context.out << "Fuel economy: " << economyFigureText(*economy->average, economy->units.form) << " "
                  << formName(economy->units) << " on average over " << economy->tanks
                  << (economy->tanks == 1 ? " tank\n" : " tanks\n");
    }
    return 0;
  }

  // The log's fuel economy; none for a log that counts hours, or where fuel.txt does not
  // read (`problem` says why).
  static std::optional<Economy> fuelEconomy(Context& context, std::string& problem) {
    const std::optional<EconomyUnits> units = economyUnitsFor(context.units);
    if (!units) return std::nullopt;
    FuelReading reading = readFuel();
    if (!reading.error.empty()) {
      problem = reading.error;
      return std::nullopt;
    }
    return tanvel::fuelEconomy(std::move(reading.fills), context.log, logRecordGists(context.records),
                               context.today.year, *units);
  }
};

}  // namespace

const CommandCode summary = commandCode<Summary>;

}  // namespace tanvel::commands
