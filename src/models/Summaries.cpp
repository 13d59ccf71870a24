// The summaries' figures without a console (a vehicle's cost, a year's cost and mileage),
// for the screens and the command line alike.
#include "models/Summaries.h"

#include "console/Format.h"
#include "models/Saturated.h"

namespace tanvel {

float recordYear(const LogRecord& record) { return numberValue(record.date().substr(6, 2)); }

float totalCost(const RecordsRead& log) {
  float total = 0;
  RecordWalk walk(log);
  for (;;) {
    const LogRecord& record = walk.next();
    if (!(record.mileage() >= 1)) break;
    total = saturated(total + record.cost());
  }
  return total;
}

float yearCost(const RecordsRead& log, float year) {
  float total = 0;
  RecordWalk walk(log);
  for (;;) {
    const LogRecord& record = walk.next();
    if (record.isFree()) break;
    if (recordYear(record) == year) total = saturated(total + record.cost());
  }
  return total;
}

YearMileage yearMileage(const RecordsRead& log, float year, float& foundFirst) {
  YearMileage result;
  float firstMileage = 0;
  // The mileage of the record before the current one; at record 1 the stop below cannot
  // come before a first mileage is found, so its 0 is never used.
  float previousMileage = 0;
  RecordWalk walk(log);
  for (;;) {
    const LogRecord& record = walk.next();
    const float recordYearValue = recordYear(record);
    if ((year < recordYearValue || recordYearValue == 0) && firstMileage == 0) {
      result.noRecords = true;
      return result;
    }
    if (foundFirst == 0 && recordYearValue == year) {
      firstMileage = record.mileage();
      foundFirst = 1;
    }
    if (recordYearValue == 0 || recordYearValue > year) {
      result.mileage = saturated(previousMileage - firstMileage);
      return result;
    }
    previousMileage = record.mileage();
  }
}

LogSummary logSummary(const RecordsRead& log, std::optional<int> year) {
  LogSummary summary;
  summary.totalCost = totalCost(log);
  summary.year = year;
  if (year) {
    const auto asked = static_cast<float>(*year);
    summary.yearCost = yearCost(log, asked);
    float foundFirst = 0;
    summary.yearMileage = yearMileage(log, asked, foundFirst);
  }
  return summary;
}

}  // namespace tanvel
