// A log's fuel economy as a table, lines and a chart.
#include "formats/FuelEconomy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <tuple>

#include "core/Numbers.h"
#include "formats/Json.h"
#include "formats/TextTable.h"

namespace tanvel {
namespace {

std::string fixed(double value, int places) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, places);
  return std::string(text, result.ptr);
}

// A distance as the mileages are: whole where it is, else to a tenth.
std::string distanceText(double distance) {
  return fixed(distance, std::fabs(distance - std::round(distance)) < 1e-6 ? 0 : 1);
}

const char* volumeWords(VolumeUnit unit) {
  switch (unit) {
    case VolumeUnit::usGallons: return "US gallons";
    case VolumeUnit::imperialGallons: return "imperial gallons";
    case VolumeUnit::litres: return "litres";
  }
  return "";
}

std::string tankText(const TankFigure& tank, EconomyForm form, const std::string& formName) {
  return economyFigureText(tank.figure, form) + " " + formName + " (" + isoText(tank.date) + ", record " + std::to_string(tank.record) + ")";
}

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

}  // namespace

Json economyJson(const Economy& economy, int log, const LogUnits& units) {
  Json json = jsonDocument("economy", 1, units);
  json["log"] = log;
  json["economyUnits"] = {{"figure", formName(economy.units)},
                          {"volume", volumeName(economy.units.volume)},
                          {"distance", distanceName(economy.units.distance)}};
  Json fills = Json::array();
  for (std::size_t at = 0; at < economy.rows.size(); ++at) {
    const EconomyRow& row = economy.rows[at];
    const FillLine& fill = economy.fills[at];
    Json item{{"record", fill.record},   {"date", isoText(fill.date)}, {"mileage", jsonNumber(fill.mileage)},
              {"volume", fill.volume},   {"unit", volumeName(fill.unit)},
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

std::string economyFigureText(double figure, EconomyForm form) {
  return fixed(figure, form == EconomyForm::volumePer100 ? 2 : 1);
}

std::string economyUnitsText(const EconomyUnits& units) {
  return formName(units) + " (" + volumeWords(units.volume) + ", " + distanceName(units.distance) + ")";
}

namespace {

using Cells = std::array<std::string, 7>;

Cells headingCells(const Economy& economy) {
  return {"Date", "Record", "Mileage", "Distance", volumeName(economy.units.volume), formName(economy.units), ""};
}

Cells rowCells(const Economy& economy, std::size_t at) {
  const EconomyRow& row = economy.rows[at];
  const FillLine& fill = economy.fills[at];
  return {isoText(fill.date), std::to_string(fill.record), decimalText(fill.mileage),
          row.distance ? distanceText(*row.distance) : "", fixed(row.volume, 2),
          row.figure ? economyFigureText(*row.figure, economy.units.form) : "", stateText(row)};
}

}  // namespace

std::vector<std::vector<std::string>> economyRows(const Economy& economy) {
  std::vector<std::vector<std::string>> rows;
  const Cells heading = headingCells(economy);
  rows.emplace_back(heading.begin(), heading.end());
  for (std::size_t at = 0; at < economy.rows.size(); ++at) {
    const Cells cells = rowCells(economy, at);
    rows.emplace_back(cells.begin(), cells.end());
  }
  return rows;
}

std::string economyFigures(const Economy& economy, const std::string& currency) {
  const std::string form = formName(economy.units);
  const char* distance = distanceName(economy.units.distance);
  std::string out;
  if (!economy.average) {
    out += "No tank has a figure yet: it takes a full fill after a full fill, with no fill-up missed between\n";
  } else {
    out += "Average: " + economyFigureText(*economy.average, economy.units.form) + " " + form + " over " +
           distanceText(economy.distance) + " " + distance + " and " + fixed(economy.volume, 2) + " " +
           volumeName(economy.units.volume) + " (" + std::to_string(economy.tanks) +
           (economy.tanks == 1 ? " tank)\n" : " tanks)\n");
    out += "Best tank: " + tankText(*economy.best, economy.units.form, form) + "; worst: " +
           tankText(*economy.worst, economy.units.form, form) + "\n";
  }
  if (economy.costPerDistance) {
    const std::string per = economy.units.distance == DistanceUnit::km ? "km" : "mile";
    out += "Fuel cost: " + currency + decimalPlaces(static_cast<float>(*economy.costPerDistance), 3) + " a " + per +
           "\n";
  }
  if (economy.errors > 0) {
    out += std::to_string(economy.errors) + (economy.errors == 1 ? " fill has" : " fills have") +
           " a mileage lower than the fill before it: correct its record or its line in fuel.txt\n";
  }
  if (economy.staleLines > 0) {
    out += std::to_string(economy.staleLines) +
           (economy.staleLines == 1 ? " line of fuel.txt no longer matches its record" : " lines of fuel.txt no longer match their records") +
           " (tanvel check names them)\n";
  }
  return out;
}

std::string economyChart(const Economy& economy, bool byMonth, const ChartOptions& options) {
  std::vector<Bar> bars;
  for (const PeriodEconomy& period : economyByPeriod(economy, byMonth)) {
    char label[16];
    if (byMonth) {
      std::snprintf(label, sizeof label, "%04d-%02d", period.year, period.month);
    } else {
      std::snprintf(label, sizeof label, "%04d", period.year);
    }
    Bar bar;
    bar.label = label;
    if (period.figure) {
      bar.value = *period.figure;
      bar.figure = economyFigureText(*period.figure, economy.units.form);
    }
    bars.push_back(std::move(bar));
  }
  return barChart(bars, options);
}


std::string economyText(const Economy& economy, const std::string& logName, const std::string& currency) {
  if (economy.rows.empty()) return logName + " has no fill-ups in fuel.txt (tanvel fuel add writes one)\n";
  // Every cell is ASCII, so a column is as wide as its longest cell's bytes; aligned
  // here rather than through the general table, which a log of 32,767 fills would feel.
  // Each row's cells are made once, into one run of text with where each ends.
  constexpr std::size_t columns = std::tuple_size_v<Cells>;
  std::array<std::size_t, columns> widths{};
  std::string cells;
  cells.reserve(economy.rows.size() * 48);
  std::vector<std::uint32_t> ends;
  ends.reserve((economy.rows.size() + 1) * columns);
  const auto keep = [&](const Cells& row) {
    for (std::size_t i = 0; i < columns; ++i) {
      widths[i] = std::max(widths[i], row[i].size());
      cells += row[i];
      ends.push_back(static_cast<std::uint32_t>(cells.size()));
    }
  };
  keep(headingCells(economy));
  for (std::size_t at = 0; at < economy.rows.size(); ++at) keep(rowCells(economy, at));

  std::string out = "Fuel economy, " + logName + ": " + economyUnitsText(economy.units) + "\n";
  std::size_t lineWidth = 2 * (columns - 1);
  for (const std::size_t width : widths) lineWidth += width;
  out.reserve(out.size() + (economy.rows.size() + 1) * (lineWidth + 1) + 512);
  std::size_t begin = 0;
  for (std::size_t at = 0; at < ends.size(); at += columns) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < columns; ++i) {
      const std::size_t end = ends[at + i];
      const std::size_t pad = widths[i] - (end - begin);
      const bool left = i == 0 || i + 1 == columns;
      if (i > 0) out += "  ";
      if (!left) out.append(pad, ' ');
      out.append(cells, begin, end - begin);
      if (left) out.append(pad, ' ');
      begin = end;
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  out += '\n';
  out += economyFigures(economy, currency);
  return out;
}

ReportFuel reportFuel(const Economy& economy, const std::string& currency) {
  ReportFuel fuel;
  fuel.caption = "Fuel economy per month (" + formName(economy.units) + ")";
  for (const PeriodEconomy& period : economyByPeriod(economy, true)) {
    char label[16];
    std::snprintf(label, sizeof label, "%04d-%02d", period.year, period.month);
    ReportFuel::Month month{label, period.figure, {}};
    if (period.figure) month.text = economyFigureText(*period.figure, economy.units.form) + " " + formName(economy.units);
    fuel.months.push_back(std::move(month));
  }
  fuel.rows = economyRows(economy);
  const std::string figures = economyFigures(economy, currency);
  for (std::size_t at = 0; at < figures.size();) {
    const std::size_t end = figures.find('\n', at);
    fuel.figures.push_back(figures.substr(at, end - at));
    at = end == std::string::npos ? figures.size() : end + 1;
  }
  return fuel;
}

}  // namespace tanvel
