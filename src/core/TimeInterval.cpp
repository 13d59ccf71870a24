// Time intervals added to a day and worded, and their units' names.
#include "core/TimeInterval.h"

#include "core/Text.h"

namespace tanvel {
namespace {

// Both lookups read this table, so a new unit needs a row here as well as a case in addInterval.
constexpr TimeUnitName timeUnits[] = {
    {"day", "days", TimeInterval::Unit::days, 36500},
    {"week", "weeks", TimeInterval::Unit::weeks, 5200},
    {"month", "months", TimeInterval::Unit::months, 1200},
    {"year", "years", TimeInterval::Unit::years, 100},
};

}  // namespace

const TimeUnitName& unitName(TimeInterval::Unit unit) {
  for (const TimeUnitName& name : timeUnits) {
    if (name.unit == unit) return name;
  }
  // A unit without a row is worded as days; the table is static, so the reference stays valid.
  return timeUnits[0];
}

std::optional<TimeUnitName> unitNamed(std::string_view word) {
  for (const TimeUnitName& name : timeUnits) {
    // The whole word must match: "Weeks" does, "wk" or "week " does not.
    if (equalIgnoringAsciiCase(word, name.one) || equalIgnoringAsciiCase(word, name.many)) return name;
  }
  return std::nullopt;
}

Date addInterval(const Date& day, const TimeInterval& interval) {
  switch (interval.unit) {
    case TimeInterval::Unit::days: return addDays(day, interval.count);
    case TimeInterval::Unit::weeks: return addDays(day, 7L * interval.count);
    case TimeInterval::Unit::months: return addMonths(day, interval.count);
    // Years go through addMonths for its month-end rule: 29 February plus 1 year is 12 months on,
    // 28 February.
    case TimeInterval::Unit::years: return addMonths(day, 12 * interval.count);
  }
  return day;
}

std::string intervalText(const TimeInterval& interval) {
  const TimeUnitName& name = unitName(interval.unit);
  // Only a count of exactly 1 is singular, so 0 gives "0 days".
  return std::to_string(interval.count) + " " + std::string(interval.count == 1 ? name.one : name.many);
}

}  // namespace tanvel
