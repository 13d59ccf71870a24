#pragma once

#include <string>

#include "data/PresetTable.h"
#include "models/ServicesDue.h"
#include "models/Summaries.h"

namespace tanvel {

// The JSON documents' kinds and versions (cli/Json.h). Version 2 put them in the shape
// every document has; the first had no format, version or units.
inline constexpr const char* dueKind = "due";
inline constexpr int dueVersion = 2;
inline constexpr const char* summaryKind = "summary";
inline constexpr int summaryVersion = 2;

// The services-due table of a log at the current mileage: per preset the service, its
// last date, last mileage, average interval and whether it is due, as aligned text
// (only the due services with onlyDue, and nothing at all when none is) or as JSON
// (doc/tanvel-due.schema.json; two-digit years read against currentYear).
std::string dueReport(const std::array<ServiceHistory, 10>& histories, const PresetTable& presets, int logNumber,
                      float mileage, bool onlyDue, bool json, int currentYear);

// The total cost of a log and, for a year given (its last two digits), that year's cost
// and mileage, as text or JSON (doc/tanvel-summary.schema.json). The amounts are those
// the utilities show, rounded as their masks round.
std::string summaryReport(const LogSummary& summary, int logNumber, bool json);

}  // namespace tanvel
