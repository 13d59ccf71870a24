// tanvel fuel economy: a log's fill-ups a row each, with its tank's figure or why it has
// none, and the average over the tanks; as a table or JSON.
#include <CLI/CLI.hpp>

#include "cli/CommandTable.h"
#include "cli/Json.h"
#include "cli/TextTable.h"
#include "formats/FuelEconomy.h"
#include "models/Economy.h"

namespace tanvel::commands {
namespace {

const char* stateName(FillState state) {
  switch (state) {
    case FillState::tank: return "tank";
    case FillState::firstFill: return "first-fill";
    case FillState::partial: return "partial";
    case FillState::missedBefore: return "missed-before";
    case FillState::staleInside: return "stale-inside";
    case FillState::noDistance: return "no-distance";
    case FillState::afterError: return "after-error";
    case FillState::mileageError: return "mileage-error";
    case FillState::stale: return "stale";
  }
  return "";
}

Json orNull(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

Json tankJson(const std::optional<TankFigure>& tank) {
  if (!tank) return nullptr;
  return Json{{"figure", tank->figure}, {"date", isoText(tank->date)}, {"record", tank->record}};
}

Json economyJson(const Economy& economy, int log) {
  Json json = jsonDocument("economy", 1);
  json["log"] = log;
  json["economyUnits"] = {{"figure", formName(economy.units)},
                          {"volume", volumeUnitName(economy.units.volume)},
                          {"distance", distanceName(economy.units.distance)}};
  Json fills = Json::array();
  for (const EconomyRow& row : economy.rows) {
    const FillLine& fill = row.fill;
    Json item{{"record", fill.record},   {"date", isoText(fill.date)}, {"mileage", jsonNumber(fill.mileage)},
              {"volume", fill.volume},   {"unit", volumeUnitName(fill.unit)},
              {"partial", fill.partial}, {"missedBefore", fill.missedBefore}};
    item["price"] = orNull(fill.price);
    item["grade"] = fill.grade.empty() ? Json(nullptr) : Json(fill.grade);
    item["distance"] = orNull(row.distance);
    item["volumeInUnits"] = row.volume;
    item["cost"] = orNull(row.cost);
    item["state"] = stateName(row.state);
    item["figure"] = orNull(row.figure);
    item["reason"] = row.figure ? Json(nullptr) : Json(stateText(row));
    fills.push_back(std::move(item));
  }
  json["fills"] = std::move(fills);
  json["tanks"] = economy.tanks;
  json["distance"] = economy.distance;
  json["volume"] = economy.volume;
  json["average"] = orNull(economy.average);
  json["best"] = tankJson(economy.best);
  json["worst"] = tankJson(economy.worst);
  json["costPerDistance"] = orNull(economy.costPerDistance);
  json["staleLines"] = economy.staleLines;
  json["errors"] = economy.errors;
  return json;
}

struct FuelEconomyCommand {
  bool json = false;

  void addOptions(CLI::App& command) { command.add_flag("--json", json, "JSON in place of the table"); }

  int run(Context& context) {
    const FuelReading reading = readFuel();
    if (!reading.error.empty()) throw Refusal{reading.error};
    std::vector<FillLine> logFills;
    for (const FillLine& fill : reading.fills) {
      if (fill.log == context.log) logFills.push_back(fill);
    }
    const Economy economy = tanvel::fuelEconomy(logFills, context.log, logRecords(context.records), context.today.year,
                                        economyUnitsOf(logFills));
    if (json) {
      context.out << economyJson(economy, context.log).dump(2) << "\n";
      return 0;
    }
    if (economy.rows.empty()) {
      context.out << context.logName() << " has no fill-ups in fuel.txt (tanvel fuel add writes one)\n";
      return 0;
    }
    context.out << "Fuel economy, " << context.logName() << ": " << economyUnitsText(economy.units) << "\n";
    const std::vector<std::vector<std::string>> rows = economyRows(economy);
    using A = TextTable::Align;
    TextTable table({A::left, A::right, A::right, A::right, A::right, A::right, A::left});
    for (const auto& row : rows) table.add(row);
    context.out << table.text() << "\n" << economyFigures(economy, currencyUnit);
    return 0;
  }
};

}  // namespace

const CommandCode fuelEconomy = commandCode<FuelEconomyCommand>;

}  // namespace tanvel::commands
