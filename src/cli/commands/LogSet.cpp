// tanvel log set: the units a log is kept in, in units.txt; the data files stay as they
// are, every other line of units.txt too.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Options.h"
#include "data/UnitsFile.h"

namespace tanvel::commands {
namespace {

// Records the units one log is kept in. The check step turns the typed words into the optional
// fields of given, stopping at the first it does not know; run then makes sure the slot holds a
// log, passes given to setLogUnits and prints the resulting line with its place in the file.
struct LogSet final : Command {
  const char* again() const override { return "set the units"; }

  int log = 0;
  std::string distance, volume, economy;
  // Optional, unlike the strings above: an empty currency still goes through currencyProblem,
  // while an empty distance, volume or economy counts as not given.
  std::optional<std::string> currency;
  UnitsGiven given;

  void addOptions(CLI::App& command) override {
    decimal(command.add_option("N", log, "The log's number"))->required();
    command.add_option("--distance", distance, "What its mileage counts: miles, km or hours")->type_name("UNIT");
    command.add_option("--volume", volume, "What its fuel is measured in: gal (US), imp-gal or L")->type_name("UNIT");
    command.add_option("--currency", currency, "Its amounts' currency: a symbol (\u20AC, \u00A3, $) or an ISO 4217 code")
        ->type_name("TEXT");
    command.add_option("--economy", economy,
                       "How its fuel economy is given: km/L (a distance per volume, mpg in miles and gallons) "
                       "or L/100km")
        ->type_name("FORM");
  }

  void check(Context& context) override {
    // The option itself sets no range, so this test is what keeps 0, negative numbers and those
    // above mostUnitsLog from reaching run.
    if (log < 1 || log > mostUnitsLog) {
      context.usage("log " + std::to_string(log) + ": a log is 1 to " + std::to_string(mostUnitsLog));
    }
    if (!distance.empty()) {
      given.distance = distanceNamed(distance);
      if (!given.distance) context.usage("--distance " + distance + ": the distance is miles, km or hours");
    }
    if (!volume.empty()) {
      given.volume = volumeNamed(volume);
      if (!given.volume) context.usage("--volume " + volume + ": the volume is gal, imp-gal or L");
    }
    if (currency) {
      const std::string problem = currencyProblem(*currency);
      if (!problem.empty()) context.usage("--currency " + *currency + ": " + problem);
      given.currency = currency;
    }
    if (!economy.empty()) {
      given.economy = economyFormNamed(economy);
      if (!given.economy) context.usage("--economy " + economy + ": the economy is km/L or L/100km");
    }
    // One unit is enough: with --volume L alone, given.volume is set, the other three stay empty
    // and the command goes on.
    if (!given.distance && !given.volume && !given.currency && !given.economy) {
      context.usage("give --distance, --volume, --currency, --economy, or more than one");
    }
  }

  int run(Context& context) override {
    logSlot(context.directory, log, context.folder);  // refuses a slot without a log
    const UnitsSet set = setLogUnits(log, given);
    if (!set.error.empty()) throw Refusal{set.error};
    // Printed from the line setLogUnits hands back, not from what was typed.
    context.out << unitsFileName << ":" << set.line.line << ": " << unitsLine(log, set.line.given) << "\n";
    return 0;
  }
};

}  // namespace

const CommandCode logSet = commandCode<LogSet>;

}  // namespace tanvel::commands
