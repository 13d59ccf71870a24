// tanvel interval list: the services intervals.txt gives intervals, in its order; with
// --log N those that hold for that log, its own lines over the folder's.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Folder.h"
#include "cli/Options.h"
#include "formats/TextTable.h"
#include "data/IntervalsFile.h"
#include "platform/Files.h"

namespace tanvel::commands {
namespace {

struct IntervalList {
  int log = 0;

  void addOptions(CLI::App& command) {
    decimal(command.add_option("--log", log, "The intervals that hold for this log"))
        ->type_name("N")
        ->check(CLI::Range(1, largestSectionLog));
  }

  int run(Context& context) {
    const IntervalsReading reading = readIntervals();
    if (!reading.error.empty()) {
      context.err << reading.error << "\n";
      return 1;
    }
    if (log != 0) {
      // Refused, as every --log is, unless the slot holds a log.
      DirectoryFile directory;
      directory.openForReading();
      logSlot(directory, log, context.folder);
    }
    const std::vector<IntervalsLine> lines = log != 0 ? intervalsForLog(reading.services, log) : reading.services;
    if (lines.empty()) {
      context.out << (namesMatching(intervalsFileName).empty() ? "No intervals.txt in " + context.folder
                                                                : std::string(intervalsFileName) + " names no service")
                  << "; tanvel interval set adds one\n";
      return 0;
    }
    using Align = TextTable::Align;
    // Which line holds, once the file has a section.
    const bool sections = !reading.sections.empty();
    std::vector<Align> columns = {Align::left, Align::right, Align::right};
    std::vector<std::string> head = {"SERVICE", "BY MILEAGE", "BY TIME"};
    if (sections) {
      columns.push_back(Align::left);
      head.push_back("FOR");
    }
    TextTable table(columns);
    table.add(head);
    for (const IntervalsLine& line : lines) {
      const ServiceIntervals& i = line.intervals;
      std::vector<std::string> row = {line.service, i.miles ? std::to_string(*i.miles) + " " + distanceAfter(i.distanceUnit, *i.miles) : "-",
                                      i.time ? intervalText(*i.time) : "-"};
      if (sections) row.push_back(line.log == 0 ? "every log" : "log " + std::to_string(line.log));
      table.add(row);
    }
    context.out << table.text();
    return 0;
  }
};

}  // namespace

const CommandCode intervalList = commandCode<IntervalList>;

}  // namespace tanvel::commands
