// A service's intervals as intervals.txt gives them, and a line of the file, as values:
// what the forecast takes, without the file's reading and writing (data/IntervalsFile).
#pragma once

#include <optional>
#include <string>

#include "core/LogUnits.h"
#include "core/TimeInterval.h"

namespace tanvel {

struct ServiceIntervals {
  // The interval by mileage, a whole number of `distanceUnit`: a line may give it in
  // another unit than its log's (see intervalIn).
  std::optional<int> miles;
  std::optional<TimeInterval> time;
  DistanceUnit distanceUnit = DistanceUnit::miles;

  friend bool operator==(const ServiceIntervals&, const ServiceIntervals&) = default;
};

struct IntervalsLine {
  int line = 0;            // from 1
  int log = 0;             // the log of the section it is in; 0 before any section: every log's
  std::string service;     // UTF-8, as written (without its quotes)
  std::string stored;      // the same in code page 437, as a record holds it
  ServiceIntervals intervals;
  std::string comment;     // from the hash after the parts to the line's end, if any
};

// The interval by mileage in a log's distance unit: miles and km each other's, rounded
// to the whole unit (1 mile is 1.609344 km); none for hours beside miles or km, which
// measure different things (unitRefusal says so). `converted` when the line gave it in
// the other unit.
struct DistanceInterval {
  std::optional<int> count;
  bool converted = false;
};
DistanceInterval intervalIn(const ServiceIntervals& intervals, DistanceUnit logUnit);

}  // namespace tanvel
