// serviceHistories: what the services-due test finds of each preset.
#pragma once

#include <array>
#include <string>

#include "data/PresetTable.h"
#include "data/RecordsRead.h"

namespace tanvel {

// What the services-due test finds of one preset in a log: the records whose service
// begins with the preset's text, which must be exactly 14 characters long to match.
struct ServiceHistory {
  static constexpr std::size_t matchedLength = 14;

  float matchCount = 0;
  float firstMileage = 0;
  float lastMileage = 0;
  std::string lastDate;  // the 8 stored bytes of the last match's date; empty without one
  // floor((last - first) / count): the divisor is the number of matches, not the number
  // of intervals between them.
  float averageInterval = 0;

  // Due at the current mileage: an interval is known and more than it has passed since
  // the last service.
  bool dueAt(float currentMileage) const {
    return averageInterval > 0 && currentMileage - lastMileage > averageInterval;
  }
};

// One history per preset, entry k - 1 for key Fk, from record 1 to the log's end: the
// first record whose service begins with a zero byte.
std::array<ServiceHistory, 10> serviceHistories(const RecordsRead& log, const PresetTable& presets);

}  // namespace tanvel
