// tanvel due: the services-due test of a log at the mileage given, or at today's as the
// forecast estimates it from the driving rate.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Messages.h"
#include "formats/ForecastOutput.h"
#include "models/Forecast.h"
#include "data/LogScanner.h"
#include "import/Numbers.h"
#include "formats/Reports.h"

namespace tanvel::commands {
namespace {

struct Due final : Command {
  std::string mileageText;
  bool json = false;
  bool onlyDue = false;
  float mileage = 0;
  bool given = false;

  void addOptions(CLI::App& command) override {
    command.add_option("--mileage", mileageText, "The current mileage (default: today's as the forecast estimates it)")
        ->type_name("M");
    command.add_flag("--json", json, "JSON in place of the table");
    command.add_flag("--only-due", onlyDue, "Only the services that are due");
  }

  void check(Context& context) override {
    given = !mileageText.empty();
    if (!given) return;
    const OptionNumber reading = readNumberOption(mileageText);
    if (!reading.value) context.usage("--mileage " + mileageText + ": " + reading.problem);
    mileage = *reading.value;
  }

  int run(Context& context) override {
    if (!given) {
      ForecastOptions options;
      options.today = context.today;
      options.distance = context.units.distance;
      const Forecast forecast = forecastLog(logRecords(context.records), context.presets, {}, options);
      if (!forecast.todayMileage) throw Refusal{"no record of log " + std::to_string(context.log) +
                                                " has a mileage to estimate today's from; give --mileage M"};
      mileage = static_cast<float>(*forecast.todayMileage);
      sayProblem(context.err, "no --mileage: today's taken as " + std::string(forecast.rate.milesPerDay ? "about " : "") +
                                  milesText(*forecast.todayMileage) + " " +
                                  distanceName(context.units.distance) + ", as tanvel forecast estimates it");
    }
    context.out << dueReport(serviceHistories(context.records.readAll(), context.presets), context.presets,
                             context.log, mileage, onlyDue, json, context.today.year, context.units);
    return 0;
  }
};

}  // namespace

const CommandCode due = commandCode<Due>;

}  // namespace tanvel::commands
