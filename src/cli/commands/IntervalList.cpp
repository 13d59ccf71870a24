// tanvel interval list: the services intervals.txt gives intervals, in its order.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/TextTable.h"
#include "data/IntervalsFile.h"
#include "platform/Files.h"

namespace tanvel::commands {
namespace {

struct IntervalList {
  void addOptions(CLI::App&) {}

  int run(Context& context) {
    const IntervalsReading reading = readIntervals();
    if (!reading.error.empty()) {
      context.err << reading.error << "\n";
      return 1;
    }
    if (reading.services.empty()) {
      context.out << (namesMatching(intervalsFileName).empty() ? "No intervals.txt in " + context.folder
                                                                : std::string(intervalsFileName) + " names no service")
                  << "; tanvel interval set adds one\n";
      return 0;
    }
    using Align = TextTable::Align;
    TextTable table({Align::left, Align::right, Align::right});
    table.add({"SERVICE", "BY MILEAGE", "BY TIME"});
    for (const IntervalsLine& line : reading.services) {
      const ServiceIntervals& i = line.intervals;
      table.add({line.service, i.miles ? std::to_string(*i.miles) + " " + distanceAfter(i.distanceUnit, *i.miles) : "-",
                 i.time ? intervalText(*i.time) : "-"});
    }
    context.out << table.text();
    return 0;
  }
};

}  // namespace

const CommandCode intervalList = commandCode<IntervalList>;

}  // namespace tanvel::commands
