#pragma once

#include <string>

#include "data/PresetTable.h"
#include "data/RecordFile.h"

namespace tanvel {

// The services-due table of a log at the current mileage: per preset the service, its
// last date, last mileage, average interval and whether it is due, as aligned text
// (only the due services with onlyDue, and nothing at all when none is) or as JSON.
std::string dueReport(const RecordFile& log, const PresetTable& presets, int logNumber, float mileage,
                      bool onlyDue, bool json);

// The total cost of a log and, for a year given (its last two digits), that year's cost
// and mileage, as text or JSON.
std::string summaryReport(const RecordFile& log, int logNumber, const int* year, bool json);

}  // namespace tanvel
