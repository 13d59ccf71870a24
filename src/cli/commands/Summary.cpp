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
    context.out << summaryReport(logSummary(context.records.readAll(), asked), context.log, json, context.units);
    if (!json) context.out << fuelLine(context);
    return 0;
  }

  // "Fuel economy: 26.6 mpg on average over 22 tanks", for a log whose fill-ups give one.
  static std::string fuelLine(Context& context) {
    const std::optional<EconomyUnits> units = economyUnitsFor(context.units);
    if (!units) return {};
    const FuelReading reading = readFuel();
    if (!reading.error.empty()) return "Fuel economy: " + reading.error + "\n";
    const Economy economy =
        tanvel::fuelEconomy(reading.fills, context.log, logRecords(context.records), context.today.year, *units);
    if (!economy.average) return {};
    return "Fuel economy: " + economyFigureText(*economy.average, units->form) + " " + formName(*units) +
           " on average over " + std::to_string(economy.tanks) + (economy.tanks == 1 ? " tank\n" : " tanks\n");
  }
};

}  // namespace

const CommandCode summary = commandCode<Summary>;

}  // namespace tanvel::commands
