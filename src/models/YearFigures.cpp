// Every year's figures in one walk of the log.
#include "models/YearFigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "models/Saturated.h"
#include "models/Summaries.h"

namespace tanvel {
namespace {

// What yearCost and yearMileage work out for one two-digit year, gathered as the walk
// passes each record.
struct YearScan {
  int records = 0;
  float cost = 0;
  bool found = false;  // the found-first flag
  float firstMileage = 0;
  bool stopped = false;
  std::optional<float> mileage;
};

// The two-digit year a record's year is, if it is a whole one from 0 to 99.
std::optional<int> wholeYear(float year) {
  if (!(year >= 0 && year <= 99) || std::floor(year) != year) return std::nullopt;
  return static_cast<int>(year);
}

// Date's own order, without working out day numbers for each record.
bool earlier(const Date& a, const Date& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

}  // namespace


std::optional<float> yearValue(const YearFigure& figure, YearValue kind) {
  if (figure.records == 0) return std::nullopt;
  switch (kind) {
    case YearValue::cost: return figure.cost;
    case YearValue::mileage: return figure.mileage;
    case YearValue::costPerMile: return figure.costPerMile;
  }
  return std::nullopt;
}

// One walk does the work of totalCost, of yearCost for every year and of yearMileage
// for every year the figures show, each with its own end:
// - yearCost sums the year's costs up to the first free record;
// - totalCost sums every cost up to the first mileage below 1, which may lie past it;
// - yearMileage for year Y ends at the first record of year 0 or of a year above Y, so
//   one record ends it for every year below its own at once; the mileage is then that
//   of the record before it less that of Y's first record.
// The walk goes on until each of them has ended, and fails where one of them would.
LogFigures logFigures(const RecordsRead& log, int currentYear) {
  LogFigures figures;
  std::array<YearScan, 100> years{};
  int stoppedBelow = 0;  // yearMileage has ended for every year below this one
  bool atEnd = false, totalEnded = false;
  float firstCounted = 0, lastCounted = 0;
  bool counted = false;
  float previousMileage = 0;
  std::vector<int> shown;  // the two-digit years the figures show, known at the log's end

  auto mileageEnded = [&] {
    return std::all_of(shown.begin(), shown.end(), [&](int y) { return years[static_cast<std::size_t>(y)].stopped; });
  };

  RecordWalk walk(log);
  while (!atEnd || !totalEnded || !mileageEnded()) {
    const LogRecord& record = walk.next();
    const float mileage = record.mileage();
    const float year = recordYear(record);
    const std::optional<int> whole = wholeYear(year);

    if (!atEnd && record.isFree()) {
      atEnd = true;
      int first = -1, last = -1;
      for (int y = 0; y < 100; ++y) {
        if (years[static_cast<std::size_t>(y)].records == 0) continue;
        const int full = fullYear(y, currentYear);
        if (first < 0 || full < first) first = full;
        if (full > last) last = full;
      }
      if (first >= 0) {
        for (int full = first; full <= last; ++full) shown.push_back(full % 100);
      }
    } else if (!atEnd) {
      ++figures.records;
      if (whole) {
        YearScan& scan = years[static_cast<std::size_t>(*whole)];
        ++scan.records;
        scan.cost = saturated(scan.cost + record.cost());
      } else {
        ++figures.recordsOutsideYears;
      }
      if (const auto date = monthDayYear(record.date(), currentYear)) {
        if (!figures.firstDate || earlier(*date, *figures.firstDate)) figures.firstDate = date;
        if (!figures.lastDate || earlier(*figures.lastDate, *date)) figures.lastDate = date;
      }
    }

    if (!totalEnded) {
      if (!(mileage >= 1)) {
        totalEnded = true;
      } else {
        figures.totalCost = saturated(figures.totalCost + record.cost());
        if (!counted) firstCounted = mileage;
        counted = true;
        lastCounted = mileage;
      }
    }

    // yearMileage: this record ends the years below its own, or all of them for year 0.
    const int ends = year == 0 ? 100 : year > 0 ? static_cast<int>(std::min(std::ceil(year), 100.0f)) : 0;
    for (; stoppedBelow < ends; ++stoppedBelow) {
      YearScan& scan = years[static_cast<std::size_t>(stoppedBelow)];
      scan.stopped = true;
      if (scan.firstMileage != 0) scan.mileage = saturated(previousMileage - scan.firstMileage);
    }
    if (whole && *whole >= stoppedBelow) {
      YearScan& scan = years[static_cast<std::size_t>(*whole)];
      if (!scan.found) {
        scan.found = true;
        scan.firstMileage = mileage;
      }
    }
    previousMileage = mileage;
  }

  for (int y : shown) {
    const YearScan& scan = years[static_cast<std::size_t>(y)];
    YearFigure figure;
    figure.year = fullYear(y, currentYear);
    figure.records = scan.records;
    figure.cost = scan.cost;
    figure.mileage = scan.mileage;
    if (scan.mileage && *scan.mileage > 0) figure.costPerMile = saturated(scan.cost / *scan.mileage);
    figures.years.push_back(figure);
  }
  if (counted) {
    figures.totalMileage = saturated(lastCounted - firstCounted);
    if (*figures.totalMileage > 0) figures.costPerMile = saturated(figures.totalCost / *figures.totalMileage);
  }
  return figures;
}

}  // namespace tanvel
