// misdatedRecords: dates that contradict the mileage.
#pragma once

#include <optional>
#include <vector>

#include "core/Date.h"
#include "data/LogRecord.h"

// Records whose date contradicts the order of the mileage: one typed with the wrong year
// otherwise puts one record's date beside another's mileage in every figure by time.
namespace tanvel {

struct MisdatedRecord {
  int record = 0;
  Date date{};
  double mileage = 0;
  // The nearest record, by mileage, of those whose dates agree, that it contradicts:
  // below it in mileage but dated later (`afterOther`), or above it and dated earlier.
  int other = 0;
  Date otherDate{};
  double otherMileage = 0;
  bool afterOther = true;
};

// The records to doubt, in record order. Of the dated records with a mileage of at
// least 1, the most that can stand with dates that never fall as the mileage grows
// (the same day in any order) are kept; each of the rest contradicts one of them. Dates
// are read as month-day-year against `currentYear`.
std::vector<MisdatedRecord> misdatedRecords(const std::vector<NumberedRecord>& records, int currentYear);

}  // namespace tanvel
