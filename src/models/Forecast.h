// The forecast: when each service falls due, by mileage and by day.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/Date.h"
#include "data/ServiceIntervals.h"
#include "data/PresetTable.h"
#include "data/LogRecord.h"
#include "models/RecordDates.h"

// When each service falls due, by mileage and by day, whichever comes first.
//
// The records that count are those with a mileage of at least 1; a record whose date
// does not read, or contradicts the mileage order (misdatedRecords), counts for mileage
// only. A record is a performance of a service when its service, blanks after it
// removed, equals the service's text ignoring ASCII case. The services forecast are
// every service of intervals.txt, the presets done at least once and every other
// service done at least twice; fill-ups are no service.
namespace tanvel {

// The service the import gives a fill-up.
inline constexpr std::string_view fillUpService = "Fuel";

// A fill-up, not a service: its service is the fill-up service, or the fuel data names
// it (`fillUpRecords`, sorted record numbers).
bool isFillUp(const NumberedRecord& record, const std::vector<int>& fillUpRecords);

// Miles a day from the dated records: the latest day's mileage less the earliest's over
// the days between them. Several records on one day: the latest day takes its highest
// mileage, the earliest day its lowest (the odometer at the day's end and start).
struct DrivingRate {
  static constexpr long shortestSpan = 30;

  std::optional<double> milesPerDay;  // none under 30 days apart, or when the mileage did not grow
  // The dated records it rests on; present whenever a record is dated.
  std::optional<Date> firstDay, lastDay;
  double firstMileage = 0, lastMileage = 0;
  std::string reason;  // why there is none

  long spanDays() const { return firstDay && lastDay ? dayNumber(*lastDay) - dayNumber(*firstDay) : 0; }
};

enum class IntervalSource { none, file, learned };
// Which due point set the forecast day; `both` when they fall on the same day.
enum class SetBy { none, mileage, time, both };
// overdue: today's mileage has passed the due mileage, or today is after the forecast
// day; due: the forecast day is today, or the due mileage is reached and not passed;
// soon: the forecast day is at most `within` days off, or the due mileage at most a
// tenth of the interval; ok: none of these; none: no due point at all. Calendar days
// only, so nothing is past due on its own day.
enum class DueStatus { overdue, due, soon, ok, none };

const char* intervalSourceName(IntervalSource source);  // "", "intervals.txt", "learned"
const char* setByName(SetBy setBy);                     // "", "mileage", "time", "mileage and time"
const char* dueStatusName(DueStatus status);            // "overdue", "due", "soon", "ok", ""

struct ConvertedInterval {
  int count = 0;
  DistanceUnit unit = DistanceUnit::miles;
};

struct ServiceForecast {
  std::string service;  // UTF-8, to show
  std::string stored;   // code page 437, as a record holds it
  int preset = 0;       // the function key whose text it is; 0 for a service of intervals.txt alone
  int fileLine = 0;     // its line of intervals.txt; 0 when the file does not name it

  int performances = 0;
  int datedPerformances = 0;
  // The last performance, one record: the latest day, of two on one day the higher
  // mileage; one without a date counts after the dated ones by its mileage alone.
  int lastRecord = 0;
  std::optional<double> lastMileage;
  std::optional<Date> lastDate;  // none when that record's date does not count

  // In the log's distance unit, as all its figures.
  std::optional<double> mileageInterval;
  IntervalSource mileageSource = IntervalSource::none;
  // The interval by mileage as intervals.txt wrote it, when that was in the other of
  // miles and km.
  std::optional<ConvertedInterval> convertedFrom;
  // From the file as written; learned as a whole number of days.
  std::optional<TimeInterval> timeInterval;
  IntervalSource timeSource = IntervalSource::none;

  std::optional<double> dueMileage;
  // The day during which today's mileage, growing by the rate, reaches the due one
  // (today's counted at its start): today + floor(miles left / rate).
  std::optional<Date> dayByMileage;
  std::optional<Date> dayByTime;
  std::optional<Date> forecastDay;   // the earlier of the two
  SetBy setBy = SetBy::none;
  DueStatus status = DueStatus::none;
  std::string reason;  // why there is no forecast day; empty with one
};

struct ForecastOptions {
  Date today{};
  std::optional<double> mileage;  // today's mileage as the user gives it
  int within = 30;                // days before the forecast day that count as soon
  // The year a stored two-digit year is read against (as the export reads it); today's
  // year when not given. The command line gives the system's year, so that a --today in
  // the past does not read the log's recent years as a century earlier.
  std::optional<int> currentYear;
  std::vector<int> fillUpRecords;  // sorted; see isFillUp
  // What the log's mileage counts; an interval of intervals.txt in the other of miles
  // and km is converted to it. One in hours beside miles or km counts as none: callers
  // refuse it first (unitRefusal).
  DistanceUnit distance = DistanceUnit::miles;
};

struct Forecast {
  Date today{};
  DistanceUnit distance = DistanceUnit::miles;  // what every mileage of it counts
  DrivingRate rate;
  std::optional<double> todayMileage;  // none when no record counts and none was given
  bool mileageGiven = false;
  std::vector<ServiceForecast> services;  // most urgent first
  std::vector<std::string> notDone;       // presets never done that intervals.txt does not name (UTF-8)
  std::vector<MisdatedRecord> misdated;   // their dates left out of every figure by time
  // Records dated after a today before the log's last, and those without a date above
  // their lowest mileage: the forecast is as of today.
  int recordsAfterToday = 0;
};

// The forecast of a log (its records as logRecords gives them). The intervals are the
// services of intervals.txt as parseIntervals reads them.
Forecast forecastLog(const std::vector<NumberedRecord>& records, const PresetTable& presets,
                     const std::vector<IntervalsLine>& intervals, const ForecastOptions& options);

}  // namespace tanvel
