// tanvel fuel economy: a log's fill-ups a row each, with its tank's figure or why it has
// none, and the average over the tanks; as a table or JSON.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "data/FuelFile.h"
#include "data/LogScanner.h"
#include "formats/FuelEconomy.h"
#include "models/Economy.h"

namespace tanvel::commands {
namespace {

struct FuelEconomyCommand final : Command {
  bool json = false;

  void addOptions(CLI::App& command) override { command.add_flag("--json", json, "JSON in place of the table"); }

  int run(Context& context) override {
    const std::optional<EconomyUnits> units = economyUnitsFor(context.units);
    if (!units) throw Refusal{context.logName() + " counts hours (units.txt): fuel economy is a distance per volume"};
    FuelReading reading = readFuel();
    if (!reading.error.empty()) throw Refusal{reading.error};
    const Economy economy =
        tanvel::fuelEconomy(std::move(reading.fills), context.log, logRecordGists(context.records), context.today.year, *units);
    if (json) {
      writeEconomyJson(context.out, economy, context.log, context.units);
    } else {
      writeEconomyText(context.out, economy, context.logName(), currencySymbol(context.units.currency));
    }
    return 0;
  }
};

}  // namespace

const CommandCode fuelEconomy = commandCode<FuelEconomyCommand>;

}  // namespace tanvel::commands
