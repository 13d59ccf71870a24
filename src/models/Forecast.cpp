// forecastLog: the driving rate, the intervals, the due points and the status of each service.
#include "models/Forecast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "core/Cp437.h"
#include "core/Text.h"

namespace tanvel {
namespace {

// The days a forecast may name: those a calendar can write, with the day after them, in
// four digits of year.
const long firstDay = dayNumber({1, 1, 1});
const long lastDay = dayNumber({9999, 12, 30});

bool nameable(long day) { return day >= firstDay && day <= lastDay; }

// What the walk over the log gathers for one service.
struct Gathered {
  ServiceForecast forecast;
  std::optional<ServiceIntervals> file;
  std::size_t order = 0;
  double lowestMileage = 0, highestMileage = 0;
  long earliestDay = 0, latestDay = 0;
  // The last dated performance and the highest undated one.
  std::optional<std::pair<long, double>> lastDated;
  int lastDatedRecord = 0;
  std::optional<double> highestUndated;
  int highestUndatedRecord = 0;
  // A service of the log alone is shown as it is most often written.
  std::map<std::string, int> spellings;
};

std::vector<Gathered> servicesOf(const PresetTable& presets, const std::vector<IntervalsLine>& intervals) {
  std::vector<Gathered> services;
  auto find = [&services](std::string_view stored) -> Gathered* {
    for (Gathered& g : services) {
      if (equalIgnoringAsciiCase(g.forecast.stored, stored)) return &g;
    }
    return nullptr;
  };
  for (int k = 1; k <= 10; ++k) {
    const std::string stored(withoutTrailingBlanks(presets.entry(k)));
    if (stored.empty() || find(stored)) continue;
    Gathered g;
    g.forecast.stored = stored;
    g.forecast.service = cp437ToUtf8(stored);
    g.forecast.preset = k;
    services.push_back(std::move(g));
  }
  for (const IntervalsLine& line : intervals) {
    const std::string stored(withoutTrailingBlanks(line.stored));
    Gathered* g = find(stored);
    if (!g) {
      services.emplace_back();
      g = &services.back();
      g->forecast.stored = stored;
      g->forecast.service = line.service;
    }
    g->file = line.intervals;
    g->forecast.fileLine = line.line;
  }
  return services;
}

// The day during which a mileage growing by `rate` a day from `from` at today's start
// reaches `to`: so on that day the mileage has not yet passed it, and the next day it
// has. A little room is left for the rounding of the division.
std::optional<long> dayReached(long today, double from, double to, double rate) {
  const double days = (to - from) / rate;
  if (!std::isfinite(days) || std::fabs(days) > 1e7) return std::nullopt;
  const long whole = static_cast<long>(std::floor(days + 1e-9));
  if (!nameable(today + whole)) return std::nullopt;
  return today + whole;
}

std::string joined(const std::vector<std::string>& clauses) {
  std::string text;
  for (const std::string& clause : clauses) text += (text.empty() ? "" : "; ") + clause;
  return text;
}

std::string whyNoDay(const ServiceForecast& f, const DrivingRate& rate) {
  if (f.performances == 0) return "never done in this log";
  if (!f.mileageInterval && !f.timeInterval) {
    if (f.performances == 1) return "done once only, and intervals.txt gives it no interval";
    return "no interval: its performances are all at one mileage and not on two different days";
  }
  std::vector<std::string> clauses;
  if (!f.mileageInterval) {
    clauses.push_back("no interval by mileage");
  } else if (!rate.milesPerDay) {
    clauses.push_back("no driving rate: " + rate.reason);
  } else {
    clauses.push_back("the day by mileage lies too far off to name");
  }
  if (!f.timeInterval) {
    clauses.push_back("no interval by time");
  } else if (!f.lastDate) {
    clauses.push_back(f.datedPerformances == 0 ? "never done on a date that reads"
                                               : "last done without a date that counts");
  } else {
    clauses.push_back("the day by time lies too far off to name");
  }
  return joined(clauses);
}

DueStatus statusOf(const ServiceForecast& f, const Forecast& forecast, int within) {
  if (!f.dueMileage && !f.forecastDay) return DueStatus::none;
  const bool byDay = f.forecastDay.has_value();
  const long daysLeft = byDay ? dayNumber(*f.forecastDay) - dayNumber(forecast.today) : 0;
  const bool byMileage = f.dueMileage && forecast.todayMileage;
  const double milesLeft = byMileage ? *f.dueMileage - *forecast.todayMileage : 0;
  if ((byDay && daysLeft < 0) || (byMileage && milesLeft < 0)) return DueStatus::overdue;
  if ((byDay && daysLeft == 0) || (byMileage && milesLeft == 0)) return DueStatus::due;
  if ((byDay && daysLeft <= within) || (byMileage && f.mileageInterval && milesLeft <= *f.mileageInterval / 10)) {
    return DueStatus::soon;
  }
  return DueStatus::ok;
}

}  // namespace

const char* intervalSourceName(IntervalSource source) {
  switch (source) {
    case IntervalSource::none: return "";
    case IntervalSource::file: return "intervals.txt";
    case IntervalSource::learned: return "learned";
  }
  return "";
}

const char* setByName(SetBy setBy) {
  switch (setBy) {
    case SetBy::none: return "";
    case SetBy::mileage: return "mileage";
    case SetBy::time: return "time";
    case SetBy::both: return "mileage and time";
  }
  return "";
}

const char* dueStatusName(DueStatus status) {
  switch (status) {
    case DueStatus::overdue: return "overdue";
    case DueStatus::due: return "due";
    case DueStatus::soon: return "soon";
    case DueStatus::ok: return "ok";
    case DueStatus::none: return "";
  }
  return "";
}

bool isFillUp(const NumberedRecord& record, const std::vector<int>& fillUpRecords) {
  return equalIgnoringAsciiCase(trimmedField(record.record.service()), fillUpService) ||
         std::binary_search(fillUpRecords.begin(), fillUpRecords.end(), record.number);
}

Forecast forecastLog(const std::vector<NumberedRecord>& records, const PresetTable& presets,
                     const std::vector<IntervalsLine>& intervals, const ForecastOptions& options) {
  const int currentYear = options.currentYear.value_or(options.today.year);
  std::vector<Gathered> services = servicesOf(presets, intervals);
  std::unordered_map<std::string, std::size_t> byKey;
  for (std::size_t i = 0; i < services.size(); ++i) byKey.emplace(asciiLowered(services[i].forecast.stored), i);

  Forecast result;
  result.today = options.today;
  result.distance = options.distance;
  result.misdated = misdatedRecords(records, currentYear);
  std::unordered_set<int> doubted;
  for (const MisdatedRecord& m : result.misdated) doubted.insert(m.record);

  // The records that count, each date read once; a doubted date is no date.
  struct Counted {
    const NumberedRecord* numbered;
    double mileage;
    std::optional<Date> date;
  };
  std::vector<Counted> counted;
  counted.reserve(records.size());
  long latestDated = 0;
  bool anyDated = false;
  for (const NumberedRecord& numbered : records) {
    const double mileage = numbered.record.mileage();
    if (!(mileage >= 1)) continue;
    std::optional<Date> date;
    if (!doubted.count(numbered.number)) date = monthDayYear(numbered.record.date(), currentYear);
    if (date) {
      latestDated = anyDated ? std::max(latestDated, dayNumber(*date)) : dayNumber(*date);
      anyDated = true;
    }
    counted.push_back({&numbered, mileage, date});
  }
  const long today = dayNumber(options.today);
  if (anyDated && latestDated > today) {
    // As of a day before the log's last: what came after it by date, and the undated
    // records from the lowest mileage of those on, are not yet done.
    std::optional<double> lowestLater;
    for (const Counted& c : counted) {
      if (c.date && dayNumber(*c.date) > today) lowestLater = lowestLater ? std::min(*lowestLater, c.mileage) : c.mileage;
    }
    const auto later = [&](const Counted& c) {
      return c.date ? dayNumber(*c.date) > today : c.mileage >= *lowestLater;
    };
    const auto kept = std::remove_if(counted.begin(), counted.end(), later);
    result.recordsAfterToday = static_cast<int>(counted.end() - kept);
    counted.erase(kept, counted.end());
  }

  DrivingRate& rate = result.rate;
  std::optional<double> highest;
  long earliest = 0, latest = 0;
  for (const Counted& c : counted) {
    const LogRecord& record = c.numbered->record;
    const double mileage = c.mileage;
    highest = highest ? std::max(*highest, mileage) : mileage;
    const std::optional<Date>& date = c.date;
    const long day = date ? dayNumber(*date) : 0;
    if (date) {
      if (!rate.firstDay || day < earliest || (day == earliest && mileage < rate.firstMileage)) {
        earliest = day;
        rate.firstDay = date;
        rate.firstMileage = mileage;
      }
      if (!rate.lastDay || day > latest || (day == latest && mileage > rate.lastMileage)) {
        latest = day;
        rate.lastDay = date;
        rate.lastMileage = mileage;
      }
    }
    if (isFillUp(*c.numbered, options.fillUpRecords)) continue;
    const std::string_view service = trimmedField(record.service());
    if (service.empty()) continue;
    auto [at, added] = byKey.emplace(asciiLowered(service), services.size());
    if (added) {
      services.emplace_back();
      services.back().forecast.stored = std::string(service);
    }
    Gathered& g = services[at->second];
    ServiceForecast& f = g.forecast;
    if (f.preset == 0 && f.fileLine == 0) ++g.spellings[std::string(service)];
    if (f.performances++ == 0) {
      g.lowestMileage = g.highestMileage = mileage;
    } else {
      g.lowestMileage = std::min(g.lowestMileage, mileage);
      g.highestMileage = std::max(g.highestMileage, mileage);
    }
    if (date) {
      if (f.datedPerformances++ == 0) {
        g.earliestDay = g.latestDay = day;
      } else {
        g.earliestDay = std::min(g.earliestDay, day);
        g.latestDay = std::max(g.latestDay, day);
      }
      if (!g.lastDated || std::make_pair(day, mileage) > *g.lastDated) {
        g.lastDated = std::make_pair(day, mileage);
        g.lastDatedRecord = c.numbered->number;
      }
    } else if (!g.highestUndated || mileage > *g.highestUndated) {
      g.highestUndated = mileage;
      g.highestUndatedRecord = c.numbered->number;
    }
  }

  // Fill-ups give the rate, never a row; presets never done go on one line.
  services.erase(std::remove_if(services.begin(), services.end(),
                                [&](const Gathered& g) {
                                  const ServiceForecast& f = g.forecast;
                                  if (equalIgnoringAsciiCase(f.stored, fillUpService)) return true;
                                  if (f.fileLine > 0) return false;
                                  if (f.preset > 0) {
                                    if (f.performances == 0) result.notDone.push_back(f.service);
                                    return f.performances == 0;
                                  }
                                  return f.performances < 2;
                                }),
                 services.end());
  for (Gathered& g : services) {
    if (g.spellings.empty()) continue;
    const auto most = std::max_element(g.spellings.begin(), g.spellings.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    g.forecast.stored = most->first;
    g.forecast.service = cp437ToUtf8(most->first);
  }
  // The presets and the file in their order, then the log's own services by name.
  std::stable_sort(services.begin(), services.end(), [](const Gathered& a, const Gathered& b) {
    const bool ownA = a.forecast.preset == 0 && a.forecast.fileLine == 0;
    const bool ownB = b.forecast.preset == 0 && b.forecast.fileLine == 0;
    if (ownA != ownB) return ownB;
    return ownA && asciiLowered(a.forecast.stored) < asciiLowered(b.forecast.stored);
  });
  for (std::size_t i = 0; i < services.size(); ++i) services[i].order = i;

  if (!rate.firstDay) {
    rate.reason = "no record has a date that reads";
  } else if (rate.spanDays() < DrivingRate::shortestSpan) {
    rate.reason = "the dated records span " + std::to_string(rate.spanDays()) + " days, fewer than " +
                  std::to_string(DrivingRate::shortestSpan);
  } else if (rate.lastMileage <= rate.firstMileage) {
    rate.reason = "the mileage did not grow from the earliest dated record to the latest";
  } else {
    rate.milesPerDay = (rate.lastMileage - rate.firstMileage) / static_cast<double>(rate.spanDays());
  }

  if (options.mileage) {
    result.todayMileage = options.mileage;
    result.mileageGiven = true;
  } else if (rate.milesPerDay) {
    result.todayMileage = rate.lastMileage + *rate.milesPerDay * static_cast<double>(std::max(0L, today - latest));
  } else {
    result.todayMileage = highest;
  }

  for (Gathered& g : services) {
    ServiceForecast& f = g.forecast;
    if (g.highestUndated && (!g.lastDated || *g.highestUndated > g.lastDated->second)) {
      f.lastRecord = g.highestUndatedRecord;
      f.lastMileage = g.highestUndated;
    } else if (g.lastDated) {
      f.lastRecord = g.lastDatedRecord;
      f.lastMileage = g.lastDated->second;
      f.lastDate = dateOfDay(g.lastDated->first);
    }

    if (const DistanceInterval fromFile = g.file ? intervalIn(*g.file, options.distance) : DistanceInterval{};
        fromFile.count) {
      f.mileageInterval = *fromFile.count;
      f.mileageSource = IntervalSource::file;
      if (fromFile.converted) f.convertedFrom = ConvertedInterval{*g.file->miles, g.file->distanceUnit};
    } else if (f.performances >= 2 && g.highestMileage > g.lowestMileage) {
      f.mileageInterval = (g.highestMileage - g.lowestMileage) / (f.performances - 1);
      f.mileageSource = IntervalSource::learned;
    }
    if (g.file && g.file->time) {
      f.timeInterval = *g.file->time;
      f.timeSource = IntervalSource::file;
    } else if (f.datedPerformances >= 2) {
      // The nearest whole day, halves up.
      const long gaps = f.datedPerformances - 1;
      const long days = (2 * (g.latestDay - g.earliestDay) + gaps) / (2 * gaps);
      if (days >= 1) {
        f.timeInterval = TimeInterval{static_cast<int>(days), TimeInterval::Unit::days};
        f.timeSource = IntervalSource::learned;
      }
    }

    if (f.lastMileage && f.mileageInterval) {
      f.dueMileage = *f.lastMileage + *f.mileageInterval;
      if (rate.milesPerDay && result.todayMileage) {
        if (const auto day = dayReached(today, *result.todayMileage, *f.dueMileage, *rate.milesPerDay)) {
          f.dayByMileage = dateOfDay(*day);
        }
      }
    }
    if (f.lastDate && f.timeInterval) {
      const Date due = addInterval(*f.lastDate, *f.timeInterval);
      if (nameable(dayNumber(due))) f.dayByTime = due;
    }
    if (f.dayByMileage && f.dayByTime) {
      const long byMileage = dayNumber(*f.dayByMileage), byTime = dayNumber(*f.dayByTime);
      f.forecastDay = byMileage <= byTime ? f.dayByMileage : f.dayByTime;
      f.setBy = byMileage == byTime ? SetBy::both : byMileage < byTime ? SetBy::mileage : SetBy::time;
    } else if (f.dayByMileage) {
      f.forecastDay = f.dayByMileage;
      f.setBy = SetBy::mileage;
    } else if (f.dayByTime) {
      f.forecastDay = f.dayByTime;
      f.setBy = SetBy::time;
    } else {
      f.reason = whyNoDay(f, rate);
    }
    f.status = statusOf(f, result, options.within);
  }

  // Most urgent first: by status, then the nearer day, then the fewer miles left, then
  // the order of the keys and the file.
  std::sort(services.begin(), services.end(), [](const Gathered& a, const Gathered& b) {
    const ServiceForecast &x = a.forecast, &y = b.forecast;
    if (x.status != y.status) return x.status < y.status;
    if (x.forecastDay.has_value() != y.forecastDay.has_value()) return x.forecastDay.has_value();
    if (x.forecastDay && dayNumber(*x.forecastDay) != dayNumber(*y.forecastDay)) {
      return dayNumber(*x.forecastDay) < dayNumber(*y.forecastDay);
    }
    if (x.dueMileage.has_value() != y.dueMileage.has_value()) return x.dueMileage.has_value();
    if (x.dueMileage && *x.dueMileage != *y.dueMileage) return *x.dueMileage < *y.dueMileage;
    return a.order < b.order;
  });
  result.services.reserve(services.size());
  for (Gathered& g : services) result.services.push_back(std::move(g.forecast));
  return result;
}

}  // namespace tanvel
