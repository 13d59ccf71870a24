// The forecast's one wording: its cells, table, miles and rate, and its JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/Json.h"
#include "core/LocalNumbers.h"
#include "formats/HtmlReport.h"
#include "models/Forecast.h"

// The forecast of a log as the command line and the printable report show it: one
// wording of its cells for the table, the report and the JSON alike.
namespace tanvel {

// Whole miles, as every wording of the forecast gives them; past what llround can hold
// (a stored mileage may reach 1.7e38), as printf rounds them.
std::string milesText(double value);
// A driving rate in miles a day, to a tenth.
std::string rateText(double milesPerDay);

// The row of a service: "Oil change", "2025-03-02, 148000 mi", "5000 mi, 6 months"
// (a learned interval with a "~" before it), "153000", "2025-06-24", "mileage", "soon";
// "-" for what it does not have, and the reason where there is no forecast day.
// Mileages in the log's unit ("mi", "km", "h"); an interval converted from the other
// of miles and km has a "*" after it.
// The numbers in the fixed form unless a reader's locale is given (the report).
ForecastRow forecastRow(const ServiceForecast& service, DistanceUnit unit = DistanceUnit::miles,
                        const NumberConventions& numbers = {});
std::vector<ForecastRow> forecastRows(const Forecast& forecast, const NumberConventions& numbers = {});

// What goes under the table: "Not done in this log: Brake service, Tune-up" and a line
// for each record whose date contradicts the mileage; each line ends in a line end.
std::string notDoneLine(const Forecast& forecast);
// What a "*" after an interval means: "* intervals.txt gives it in miles, converted to
// whole km (1 mile = 1.609344 km)"; empty when no interval was converted.
std::string convertedNote(DistanceUnit unit);
std::string convertedLine(const Forecast& forecast);  // without its line end; empty when none
std::string forecastNotes(const Forecast& forecast);

// Due or overdue: what --only-due keeps.
bool dueNow(const ServiceForecast& service);

// What the forecast is of: the log's number and its name as the directory holds it.
struct ForecastSubject {
  int log = 0;
  std::string vehicle;  // code page 437, blanks after it allowed
  int currentYear = 0;  // for the stored dates the JSON gives beside the days
  const PresetTable* presets = nullptr;  // the presets' texts as stored, for the JSON
  LogUnits units;                        // the log's, for the JSON's head
};

// The heading (the day, today's mileage, the driving rate and the span it rests on),
// the table most urgent first, and what a "~" means when one is shown. With onlyDue
// only the due and overdue services, and nothing at all when none is.
std::string forecastText(const Forecast& forecast, const ForecastSubject& subject, bool onlyDue);

// The same as a JSON document (doc/tanvel-forecast.schema.json), with each day's
// stored text beside it where a record holds one.
Json forecastJson(const Forecast& forecast, const ForecastSubject& subject, const std::vector<NumberedRecord>& records,
                  int within, bool onlyDue);

}  // namespace tanvel
