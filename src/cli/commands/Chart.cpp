// tanvel chart: a bar a year of a log's cost, mileage or cost per mile, in the glyphs
// the terminal's character set has.

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/FuelFile.h"
#include "data/LogScanner.h"
#include "formats/Chart.h"
#include "formats/FuelEconomy.h"
#include "models/Economy.h"
#include "models/YearFigures.h"
#include "platform/StandardOutput.h"

namespace tanvel::commands {
namespace {

// "Cost per km per year (€)", "Distance per year (km)"; a log in miles and dollars has
// the screens' own words.
std::string chartHeading(YearValue value, const LogUnits& units) {
  const std::string symbol = currencySymbol(units.currency);
  const std::string money = symbol == "$" ? "" : " (" + symbol + ")";
  switch (value) {
    case YearValue::mileage:
      return units.distance == DistanceUnit::miles ? "Mileage per year"
             : units.distance == DistanceUnit::km  ? "Distance per year (km)"
                                                   : "Hours per year";
    case YearValue::costPerMile: return std::string("Cost per ") + distancePer(units.distance) + " per year" + money;
    case YearValue::cost: break;
  }
  return "Cost per year" + money;
}

struct Chart final : Command {
  std::string by = "year";
  std::string what = "cost";

  void addOptions(CLI::App& command) override {
    command.add_option("--by", by, "One bar a year (default), or a month for the economy")
        ->type_name("year|month")
        ->check(CLI::IsMember({"year", "month"}));
    command.add_option("--what", what, "The figure of each bar (default: cost)")
        ->type_name("cost|mileage|cost-per-mile|cost-per-km|cost-per-hour|economy")
        ->check(CLI::IsMember({"cost", "mileage", "cost-per-mile", "cost-per-km", "cost-per-hour", "economy"}));
  }

  void check(Context& context) override {
    if (by == "month" && what != "economy") context.usage("--by month charts only --what economy");
  }

  int run(Context& context) override {
    const DistanceUnit unit = context.units.distance;
    const bool perDistance = what.rfind("cost-per-", 0) == 0;
    if (perDistance && what != std::string("cost-per-") + distancePer(unit)) {
      throw Refusal{context.logName() + " is kept in " + distanceName(unit) + ": give --what cost-per-" + distancePer(unit)};
    }
    ChartOptions options;
    options.value = what == "mileage" ? YearValue::mileage : perDistance ? YearValue::costPerMile : YearValue::cost;
    options.glyphs = chartGlyphsFor(userCodeset());
    const bool refused = colourRefused();
    options.colour = standardOutputIsTerminal() && !refused;
    if (what == "economy") return economyChart(context, options);
    const LogFigures figures = logFigures(context.records.readAll(), context.today.year);
    const std::string heading = chartHeading(options.value, context.units);
    if (figures.years.empty()) {
      context.out << context.logName() << " has no records with a year to chart\n";
      return 0;
    }
    context.out << heading << ", " << context.logName() << "\n" << yearChart(figures.years, options);
    return 0;
  }

  int economyChart(Context& context, const ChartOptions& options) const {
    const std::optional<EconomyUnits> units = economyUnitsFor(context.units);
    if (!units) throw Refusal{context.logName() + " counts hours (units.txt): fuel economy is a distance per volume"};
    const FuelReading reading = readFuel();
    if (!reading.error.empty()) throw Refusal{reading.error};
    const Economy economy =
        tanvel::fuelEconomy(reading.fills, context.log, logRecords(context.records), context.today.year, *units);
    if (economy.tanks == 0) {
      context.out << context.logName() << " has no tank with a fuel economy to chart (tanvel fuel economy says why)\n";
      return 0;
    }
    context.out << "Fuel economy in " << formName(*units) << " per " << by << ", " << context.logName() << "\n"
                << tanvel::economyChart(economy, by == "month", options);
    return 0;
  }
};

}  // namespace

const CommandCode chart = commandCode<Chart>;

}  // namespace tanvel::commands
