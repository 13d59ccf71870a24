// dueReport and summaryReport, from the models' figures.
#pragma once

#include <string>

#include "core/LogUnits.h"
#include "data/PresetTable.h"
#include "models/Economy.h"
#include "models/ServicesDue.h"
#include "models/Summaries.h"

namespace tanvel {

// The JSON documents' kinds and versions (formats/Json.h). Version 2 put them in the
// shape every document has (the first had no format, version or units); version 3 gives
// the log's own units, with the volume; the summary's version 4 adds its fuel economy.
inline constexpr const char* dueKind = "due";
inline constexpr int dueVersion = 3;
inline constexpr const char* summaryKind = "summary";
inline constexpr int summaryVersion = 4;

// The services-due table of a log at the current mileage: per preset the service, its
// last date, last mileage, average interval and whether it is due, as aligned text
// (only the due services with onlyDue, and nothing at all when none is) or as JSON
// (doc/tanvel-due.schema.json; two-digit years read against currentYear).
std::string dueReport(const std::array<ServiceHistory, 10>& histories, const PresetTable& presets, int logNumber,
                      float mileage, bool onlyDue, bool json, int currentYear, const LogUnits& units = {});

// The total cost of a log and, for a year given (its last two digits), that year's cost
// and mileage, as text or JSON (doc/tanvel-summary.schema.json). The amounts are those
// the utilities show, rounded as their masks round.
// Amounts and the year's mileage say the log's units where they are not the screens'.
// The JSON's "economy" is the average of the log's fill-ups in `economy`, null without
// them (a log with no fill-ups, or one that counts hours); the text leaves it to the
// caller.
std::string summaryReport(const LogSummary& summary, int logNumber, bool json, const LogUnits& units = {},
                          const Economy* economy = nullptr);

}  // namespace tanvel
