// What the forecast and check say of records whose dates contradict their mileage.
#pragma once

#include <string>

#include "models/RecordDates.h"

namespace tanvel {

// "record 91: dated 2020-01-02 but after record 90 (2026-12-15, 155100 mi) by mileage;
// check its date": the forecast's table, its error stream, the report and tanvel check
// say it alike.
std::string misdatedText(const MisdatedRecord& misdated);

}  // namespace tanvel
