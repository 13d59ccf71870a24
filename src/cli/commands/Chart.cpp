// tanvel chart: a bar a year of a log's cost, mileage or cost per mile, in the glyphs
// the terminal's character set has.

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/FuelFile.h"
#include "formats/Chart.h"
#include "formats/FuelEconomy.h"
#include "models/Economy.h"
#include "models/YearFigures.h"
#include "platform/StandardOutput.h"

namespace tanvel::commands {
namespace {

struct Chart {
  std::string by = "year";
  std::string what = "cost";

  void addOptions(CLI::App& command) {
    command.add_option("--by", by, "One bar a year (default), or a month for the economy")
        ->type_name("year|month")
        ->check(CLI::IsMember({"year", "month"}));
    command.add_option("--what", what, "The figure of each bar (default: cost)")
        ->type_name("cost|mileage|cost-per-mile|economy")
        ->check(CLI::IsMember({"cost", "mileage", "cost-per-mile", "economy"}));
  }

  void check(Context& context) {
    if (by == "month" && what != "economy") context.usage("--by month charts only --what economy");
  }

  int run(Context& context) {
    ChartOptions options;
    options.value = what == "mileage" ? YearValue::mileage : what == "cost-per-mile" ? YearValue::costPerMile
                                                                                       : YearValue::cost;
    options.glyphs = chartGlyphsFor(userCodeset());
    const bool refused = colourRefused();
    options.colour = standardOutputIsTerminal() && !refused;
    if (what == "economy") return economyChart(context, options);
    const LogFigures figures = logFigures(context.records, context.today.year);
    const char* heading = options.value == YearValue::mileage       ? "Mileage per year"
                          : options.value == YearValue::costPerMile ? "Cost per mile per year"
                                                                    : "Cost per year";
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
