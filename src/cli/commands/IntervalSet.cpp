// tanvel interval set: a service's interval by mileage and by time in intervals.txt,
// every other line of the file kept as it is.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Folder.h"
#include "cli/Options.h"
#include "data/IntervalsFile.h"

namespace tanvel::commands {
namespace {

struct IntervalSet {
  static constexpr const char* again = "set the interval";

  std::string service;
  std::optional<int> miles, km, hours, days, weeks, months, years;
  int log = 0;  // 0: the folder's line, for every log
  ServiceIntervals given;
  std::string stored;  // the service as records hold it

  void addOptions(CLI::App& command) {
    command.add_option("SERVICE", service, "The service, as its records name it (case does not matter)")->required();
    decimal(command.add_option("--miles", miles, "Every M miles"))->type_name("M");
    decimal(command.add_option("--km", km, "Every M km"))->type_name("M");
    decimal(command.add_option("--hours", hours, "Every H hours, for a log kept in hours"))->type_name("H");
    decimal(command.add_option("--months", months, "Every N months"))->type_name("N");
    decimal(command.add_option("--years", years, "Every N years"))->type_name("N");
    decimal(command.add_option("--weeks", weeks, "Every N weeks"))->type_name("N");
    decimal(command.add_option("--days", days, "Every N days"))->type_name("N");
    decimal(command.add_option("--log", log, "For this log alone: its section of intervals.txt wins over the folder's line"))
        ->type_name("N")
        ->check(CLI::Range(1, largestSectionLog));
  }

  void check(Context& context) {
    using Unit = TimeInterval::Unit;
    const std::pair<const std::optional<int>*, Unit> times[] = {
        {&days, Unit::days}, {&weeks, Unit::weeks}, {&months, Unit::months}, {&years, Unit::years}};
    for (const auto& [count, unit] : times) {
      if (!*count) continue;
      if (given.time) context.usage("give one of --days, --weeks, --months and --years");
      given.time = TimeInterval{**count, unit};
    }
    const std::pair<const std::optional<int>*, DistanceUnit> distances[] = {
        {&miles, DistanceUnit::miles}, {&km, DistanceUnit::km}, {&hours, DistanceUnit::hours}};
    for (const auto& [count, unit] : distances) {
      if (!*count) continue;
      if (given.miles) context.usage("give one of --miles, --km and --hours");
      given.miles = *count;
      given.distanceUnit = unit;
    }
    if (!given.miles && !given.time) context.usage("give --miles M (or --km, --hours), a time (--months N, ...), or both");
    // What is wrong with the service or the numbers is known before the file is read.
    const IntervalsEdit alone = setIntervals("", service, given);
    if (!alone.error.empty()) context.usage(alone.error);
    const IntervalsReading line = parseIntervals(alone.text);
    if (line.services.size() == 1) stored = line.services.front().stored;
  }

  int run(Context& context) {
    const IntervalsText file = readIntervalsText();
    if (!file.error.empty()) {
      context.err << file.error << "\n";
      return 1;
    }
    if (log != 0) {
      // Refused, as every --log is, unless the slot holds a log.
      DirectoryFile directory;
      directory.openForReading();
      logSlot(directory, log, context.folder);
    }
    const IntervalsEdit edit = setIntervals(file.text, service, given, log);
    if (!edit.error.empty()) {
      context.err << edit.error << "\n";
      return 1;
    }
    writeIntervals(edit.text);
    // The service's line as it now reads.
    for (const IntervalsLine& line : parseIntervals(edit.text).services) {
      if (line.log != log || !sameService(line.stored, stored)) continue;
      context.out << intervalsFileName << ":" << line.line << ": " << intervalsLine(line.service, line.intervals)
                  << "\n";
    }
    return 0;
  }
};

}  // namespace

const CommandCode intervalSet = commandCode<IntervalSet>;

}  // namespace tanvel::commands
