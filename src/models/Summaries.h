// totalCost, yearCost, yearMileage and logSummary: the summaries' figures.
#pragma once

#include <optional>

#include "data/LogRecord.h"
#include "data/RecordsRead.h"

namespace tanvel {

// The year of a record: its date's last two characters read as a number, so a date
// typed short ("1-15-85 ") gives 5 or 0 and a never-written record gives 0.
float recordYear(const LogRecord& record);

// The costs of the records from record 1 on; the first record with a mileage below 1
// ends the sum, whatever follows it.
float totalCost(const RecordsRead& log);

// The costs of the records of one year (as recordYear reads it) up to the log's end (a
// date beginning with a zero byte); records of other years are passed over wherever
// they stand.
float yearCost(const RecordsRead& log, float year);

struct YearMileage {
  bool noRecords = false;
  float mileage = 0;  // the last mileage before the year ends, less the year's first
};
// The mileage of one year. The scan stops at the first record of a later year or of
// year 0 (a never-written record among them): the mileage is then that of the record
// before it less the year's first. When it stops before a first mileage other than 0
// was found, the year has no records, so a year whose first record has mileage 0 ends
// as a year without records. `foundFirst` is the found-first flag, 0 on entry and 1
// once the year's first record has been seen; the screen lends it the shared reopen flag.
YearMileage yearMileage(const RecordsRead& log, float year, float& foundFirst);

// The summaries of a log: its total cost and, for a year asked (its last two digits),
// that year's cost and mileage, as the utilities find them.
struct LogSummary {
  float totalCost = 0;
  std::optional<int> year;
  float yearCost = 0;
  YearMileage yearMileage;
};
LogSummary logSummary(const RecordsRead& log, std::optional<int> year);

}  // namespace tanvel
