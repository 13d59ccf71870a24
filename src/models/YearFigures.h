// logFigures: every year's cost, mileage and cost per mile, and the totals.
#pragma once

#include <optional>
#include <vector>

#include "core/Date.h"
#include "data/RecordsRead.h"

namespace tanvel {

// One calendar year of a log, with the summaries' figures for it.
struct YearFigure {
  int year = 0;       // in full
  int records = 0;    // records up to the log's end whose year (as recordYear reads it) is this one
  float cost = 0;     // yearCost
  std::optional<float> mileage;      // yearMileage; none where it finds no records
  std::optional<float> costPerMile;  // cost over mileage; none unless the mileage is above 0
};

enum class YearValue { cost, mileage, costPerMile };
// The year's figure of that kind; none for a year without records.
std::optional<float> yearValue(const YearFigure& figure, YearValue kind);

struct LogFigures {
  // Every year from the first to the last that holds records, in order, empty ones
  // between included; none when no record's year reads as a whole 0 to 99.
  std::vector<YearFigure> years;
  int records = 0;          // records up to the log's end
  int recordsOutsideYears = 0;  // of those, the ones whose year reads as no whole 0 to 99
  float totalCost = 0;      // totalCost
  // The records totalCost sums (record 1 up to the first with a mileage below 1): the
  // last one's mileage less the first one's; none when it sums none.
  std::optional<float> totalMileage;
  std::optional<float> costPerMile;  // total cost over total mileage, when that is above 0
  // The earliest and the latest of the records' dates that read as dates.
  std::optional<Date> firstDate, lastDate;
};

// Every figure above in one walk of the log. Each year's cost and mileage are exactly
// what yearCost and yearMileage return for its two-digit year, and totalCost the
// total; where one of them would fail (a log with every addressable record in use, so
// that a scan reads past record 32767), this fails in the same way.
LogFigures logFigures(const RecordsRead& log, int currentYear);

}  // namespace tanvel
