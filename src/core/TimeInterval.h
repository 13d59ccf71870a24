// TimeInterval: days, weeks, months or years, addInterval and intervalText.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/Date.h"

namespace tanvel {

// A span of calendar time a service is due after: so many days, weeks, months or years.
struct TimeInterval {
  enum class Unit { days, weeks, months, years };
  int count = 0;
  Unit unit = Unit::days;

  friend bool operator==(const TimeInterval&, const TimeInterval&) = default;
};

// A unit's words and the most of it an interval may be: a hundred years of it.
struct TimeUnitName {
  std::string_view one, many;
  TimeInterval::Unit unit;
  int most;
};
const TimeUnitName& unitName(TimeInterval::Unit unit);
// The unit named by a word, singular or plural, in any case of ASCII.
std::optional<TimeUnitName> unitNamed(std::string_view word);

// The day the interval after `day`: months and years are calendar months (the month's
// last day where it is shorter), weeks seven days.
Date addInterval(const Date& day, const TimeInterval& interval);
// "6 months", "1 year", "182 days".
std::string intervalText(const TimeInterval& interval);

}  // namespace tanvel
