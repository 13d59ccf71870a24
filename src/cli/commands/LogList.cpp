// tanvel log list: each log of the directory, the fifteen listed and any past them,
// with its last entry, how many records it holds and the units its figures are in.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "formats/Json.h"
#include "core/Text.h"
#include "data/UnitsFile.h"
#include "formats/TextTable.h"
#include "data/LogScanner.h"

namespace tanvel::commands {
namespace {

struct Units {
  std::string distance, volume, currency, economy;
};

// What a log's figures are measured in, as units.txt says; the currency by its symbol,
// the economy's form only where the log gives one.
Units logUnits(const UnitsReading& file, int slot) {
  const LogUnits units = unitsFor(file, slot);
  return {distanceName(units.distance), volumeName(units.volume), currencySymbol(units.currency),
          units.economy ? economyFormName(*units.economy) : ""};
}

struct LogList final : Command {
  bool json = false;

  void addOptions(CLI::App& command) override { command.add_flag("--json", json, "JSON in place of text"); }

  int run(Context& context) override {
    const std::vector<LogSlot> logs = logsIn(context.directory);
    const UnitsReading unitsFile = readUnits();
    if (!unitsFile.error.empty()) throw Refusal{unitsFile.error};
    if (json) {
      // Version 2 adds each log's economy form.
      Json document = jsonDocument("logs", 2);
      Json& list = document["logs"] = Json::array();
      for (const LogSlot& log : logs) {
        Json item = logJson(log.slot, log.entry, context.today.year);
        item["records"] = recordCount(log.entry);
        const Units units = logUnits(unitsFile, log.slot);
        item["units"] = Json{{"distance", units.distance}, {"volume", units.volume}, {"currency", units.currency}};
        item["economy"] = units.economy.empty() ? Json(nullptr) : Json(units.economy);
        list.push_back(std::move(item));
      }
      context.out << document.dump(2) << "\n";
      return 0;
    }
    if (logs.empty()) {
      context.out << "No logs in " << context.folder << "; tanvel log add NAME adds one\n";
      return 0;
    }
    using Align = TextTable::Align;
    TextTable table({Align::right, Align::left, Align::left, Align::right, Align::left});
    table.add({"LOG", "NAME", "LAST ENTRY", "RECORDS", "UNITS"});
    for (const LogSlot& log : logs) {
      const Units units = logUnits(unitsFile, log.slot);
      table.add({std::to_string(log.slot), fieldText(log.entry.name()), fieldText(log.entry.lastEntry()),
                 std::to_string(recordCount(log.entry)),
                 units.distance + ", " + units.volume + ", " + units.currency +
                     (units.economy.empty() ? "" : ", " + units.economy)});
    }
    context.out << table.text();
    return 0;
  }

  // The records up to the log's end, as the reports count them.
  static std::size_t recordCount(const DirectoryEntry& entry) {
    RecordFile records;
    if (!records.openForReading(entry.number())) return 0;
    return logRecords(records).size();
  }
};

}  // namespace

const CommandCode logList = commandCode<LogList>;

}  // namespace tanvel::commands
