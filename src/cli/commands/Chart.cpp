// tanvel chart: a bar a year of a log's cost, mileage or cost per mile, in the glyphs
// the terminal's character set has.

#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "formats/Chart.h"
#include "models/YearFigures.h"
#include "platform/StandardOutput.h"

namespace tanvel::commands {
namespace {

struct Chart {
  std::string by = "year";
  std::string what = "cost";

  void addOptions(CLI::App& command) {
    command.add_option("--by", by, "One bar a year (the one grouping there is)")
        ->type_name("year")
        ->check(CLI::IsMember({"year"}));
    command.add_option("--what", what, "The figure of each bar (default: cost)")
        ->type_name("cost|mileage|cost-per-mile")
        ->check(CLI::IsMember({"cost", "mileage", "cost-per-mile"}));
  }

  int run(Context& context) {
    ChartOptions options;
    options.value = what == "mileage" ? YearValue::mileage : what == "cost-per-mile" ? YearValue::costPerMile
                                                                                       : YearValue::cost;
    options.glyphs = chartGlyphsFor(userCodeset());
    const bool refused = colourRefused();
    options.colour = standardOutputIsTerminal() && !refused;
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
};

}  // namespace

const CommandCode chart = commandCode<Chart>;

}  // namespace tanvel::commands
