// A service's interval by mileage in a log's distance unit.
#include "data/ServiceIntervals.h"

#include <algorithm>
#include <cmath>

namespace tanvel {

DistanceInterval intervalIn(const ServiceIntervals& intervals, DistanceUnit logUnit) {
  if (!intervals.miles) return {};
  const DistanceUnit unit = intervals.distanceUnit;
  if (unit == logUnit) return {intervals.miles, false};
  if (unit == DistanceUnit::hours || logUnit == DistanceUnit::hours) return {};
  const double count = unit == DistanceUnit::miles ? *intervals.miles * kmPerMile : *intervals.miles / kmPerMile;
  return {std::max(1, static_cast<int>(std::lround(count))), true};
}

}  // namespace tanvel
