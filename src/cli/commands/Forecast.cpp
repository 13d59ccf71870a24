// tanvel forecast: when each service of a log falls due, by mileage and by day,
// whichever comes first; as a table, JSON, or a calendar file for the user's calendar.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "formats/DateContradictions.h"
#include "formats/ForecastOutput.h"
#include "import/Numbers.h"
#include "formats/ICalendar.h"
#include "data/LogScanner.h"

namespace tanvel::commands {
namespace {

struct ForecastCommand final : Command {
  std::string todayText, mileageText, ics;
  int within = 30;
  bool json = false;
  bool onlyDue = false;
  std::optional<Date> day;
  std::optional<double> mileage;
  const CLI::Option* todayOption = nullptr;
  const CLI::Option* icsOption = nullptr;

  void addOptions(CLI::App& command) override {
    todayOption = command.add_option("--today", todayText, "The day to forecast from (default: the system's date)")
        ->type_name("YYYY-MM-DD");
    command.add_option("--mileage", mileageText, "Today's mileage (default: worked out from the driving rate)")
        ->type_name("M");
    decimal(command.add_option("--within", within, "Days before a due day that count as soon (default: 30)"))
        ->type_name("DAYS")
        ->check(CLI::Range(0, 3650));
    command.add_flag("--json", json, "JSON in place of the table");
    icsOption = command.add_option("--ics", ics, "Also write the forecast as an iCalendar file ('-': standard output, alone)")
        ->type_name("FILE");
    command.add_flag("--only-due", onlyDue, "Only the services due or overdue, and nothing when none is (for cron)");
  }

  void check(Context& context) override {
    if (todayOption->count() > 0) {
      day = isoDate(todayText);
      if (!day) context.usage("--today " + todayText + ": not a day as YYYY-MM-DD");
    }
    if (!mileageText.empty()) {
      const OptionNumber reading = readNumberOption(mileageText);
      if (!reading.value) context.usage("--mileage " + mileageText + ": " + reading.problem);
      if (*reading.value < 0) context.usage("--mileage " + mileageText + ": a mileage is 0 or more");
      mileage = *reading.value;
    }
    if (icsOption->count() > 0 && ics.empty()) context.usage("--ics needs a file, or - for standard output");
    if (ics == "-" && json) context.usage("--ics - and --json would both go to standard output");
  }

  int run(Context& context) override {
    const auto intervals = folderIntervals(context);
    if (!intervals || !intervalsFitLog(context, *intervals, context.log, context.units.distance)) return 1;
    const std::vector<NumberedRecord> records = logRecords(context.records);
    const Forecast forecast = contextForecast(context, context.log, records, *intervals, day.value_or(context.today),
                                              mileage, within, context.units.distance);
    // Said apart as well, so that a --json or --ics reader learns of a date to check; not
    // with --only-due, whose silence means nothing to do.
    if (!onlyDue) {
      for (const MisdatedRecord& m : forecast.misdated) context.err << misdatedText(m) << "\n";
    }
    if (icsOption->count() > 0) {
      const CalendarLog log{context.folder, context.log, std::string(context.entry.name())};
      context.writeOutput(ics == "-" ? "" : ics, forecastCalendar(forecast, log, context.now()));
      if (ics == "-") return 0;
    }
    const ForecastSubject subject{context.log, std::string(context.entry.name()), context.today.year, &context.presets,
                                  context.units};
    if (json) {
      context.out << forecastJson(forecast, subject, records, within, onlyDue).dump(2) << "\n";
    } else {
      context.out << forecastText(forecast, subject, onlyDue);
    }
    return 0;
  }
};

}  // namespace

const CommandCode forecast = commandCode<ForecastCommand>;

}  // namespace tanvel::commands
