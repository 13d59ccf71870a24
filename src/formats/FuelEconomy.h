// A log's fuel economy for people.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "formats/Chart.h"
#include "formats/HtmlReport.h"
#include "models/Economy.h"

// A log's fuel economy for people: the table of its fills, the lines of its figures and
// the chart of its months or years. Every figure is shown in the log's units.
namespace tanvel {

// "27.4" (one decimal), "7.38" for a volume per 100 of distance (two, as pumps and
// trip computers show it).
std::string economyFigureText(double figure, EconomyForm form);
// "mpg (US gallons, miles)", "L/100 km (litres, km)".
std::string economyUnitsText(const EconomyUnits& units);

// The table's rows, its heading first: date, record, mileage, distance, volume, the
// tank's figure, and why a fill has none.
std::vector<std::vector<std::string>> economyRows(const Economy& economy);
// The figures under the table: the average over the tanks, the best and worst tank, the
// fuel's cost over the distance, and what stale lines and errors there are.
std::string economyFigures(const Economy& economy, const std::string& currency);

// The table of the fills with a heading that names the units, and the figures under it.
std::string economyText(const Economy& economy, const std::string& logName, const std::string& currency);
// The same written to `to` as it is made.
void writeEconomyText(std::ostream& to, const Economy& economy, const std::string& logName,
                      const std::string& currency);
// The same as a tanvel-economy JSON document and its line end, written to `to` as it is made.
void writeEconomyJson(std::ostream& to, const Economy& economy, int log, const LogUnits& units);

// The report's fuel section: a bar a month, the table and the figures.
ReportFuel reportFuel(const Economy& economy, const std::string& currency);

// A bar a month (or year) of the tanks closed in it.
std::string economyChart(const Economy& economy, bool byMonth, const ChartOptions& options);

}  // namespace tanvel
