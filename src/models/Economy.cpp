// Tanks from full fill to full fill, and their figures.
#include "models/Economy.h"

#include <algorithm>
#include <charconv>

#include "core/Numbers.h"

namespace tanvel {
namespace {

// Shortest decimal that reads back as the same single, in fixed notation: 100000 stays "100000"
// where the general form would give "1e+05".
std::string mileageText(float mileage) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, mileage, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

// Whether the line still agrees with its record. Record numbers count from 1, so record 1 sits at
// index 0; a number past the end is turned down before the index is used.
bool holds(const FillLine& fill, const std::vector<NumberedRecord>& records, int currentYear) {
  return fill.record <= static_cast<int>(records.size()) &&
         fillHolds(fill, records[static_cast<std::size_t>(fill.record - 1)].record, currentYear);
}

// fillHolds over a record's gist (never a free record: a log's gists end before one).
bool holds(const FillLine& fill, const std::vector<RecordGist>& records, int currentYear) {
  if (fill.record > static_cast<int>(records.size())) return false;
  const RecordGist& record = records[static_cast<std::size_t>(fill.record - 1)];
  const std::optional<Date> date =
      monthDayYear(std::string_view(record.date.data(), record.date.size()), currentYear);
  // A date that does not read is no match. The mileage is compared exactly, so any edit to it or
  // to the date in the record makes the line stale.
  return date && *date == fill.date && record.mileage == fill.mileage;
}

// The tank being filled: from the full fill that opened it.
struct Tank {
  bool open = false;
  // Mileage at the opening fill. That fill's own fuel is left out of `volume`, since it was burnt
  // on the distance before.
  float start = 0;
  double volume = 0, cost = 0;
  // Turns false at the first fill inside the tank that has neither an amount nor a price; the tank
  // then stays out of the cost per distance.
  bool costKnown = true;
  bool missed = false;
  bool stale = false;  // a stale line fell inside it: some of its fuel is unknown
};

}  // namespace

// Volume per 100 is the usual form for km with litres alone; miles with litres still give distance
// per volume.
EconomyForm usualForm(DistanceUnit distance, VolumeUnit volume) {
  return distance == DistanceUnit::km && volume == VolumeUnit::litres ? EconomyForm::volumePer100
                                                                        : EconomyForm::distancePerVolume;
}

// Every volume unit but litres counts as gallons here, so "mpg" does not tell one gallon from
// another.
std::string formName(const EconomyUnits& units) {
  const bool gallons = units.volume != VolumeUnit::litres;
  if (units.form == EconomyForm::distancePerVolume) {
    if (units.distance == DistanceUnit::miles && gallons) return "mpg";
    return std::string(distanceName(units.distance)) + "/" + volumeName(units.volume);
  }
  return std::string(volumeName(units.volume)) + "/100 " + distanceName(units.distance);
}

// None for a log kept in hours, which has no distance to divide by. A form chosen in the log wins
// over the usual one.
std::optional<EconomyUnits> economyUnitsFor(const LogUnits& units) {
  if (units.distance == DistanceUnit::hours) return std::nullopt;
  return EconomyUnits{units.distance, units.volume, units.economy.value_or(usualForm(units.distance, units.volume))};
}

// 500 on 40 gives 12.5 as distance per volume and 8 as volume per 100. The divisor, volume or
// distance by form, must not be zero.
double economyFigure(double distance, double volume, EconomyForm form) {
  return form == EconomyForm::distancePerVolume ? distance / volume : 100 * volume / distance;
}

// Gists are made in the records' order, so a line's record number finds the same record in either
// overload.
Economy fuelEconomy(std::vector<FillLine> fills, int log, const std::vector<NumberedRecord>& records,
                    int currentYear, const EconomyUnits& units) {
  std::vector<RecordGist> gists;
  gists.reserve(records.size());
  for (const NumberedRecord& record : records) gists.push_back(RecordGist::of(record.record));
  return fuelEconomy(std::move(fills), log, gists, currentYear, units);
}

Economy fuelEconomy(std::vector<FillLine> fills, int log, const std::vector<RecordGist>& records,
                    int currentYear, const EconomyUnits& units) {
  Economy economy;
  economy.units = units;
  // Other logs' lines go first: their record numbers would point into this log's records.
  fills.erase(std::remove_if(fills.begin(), fills.end(), [&](const FillLine& fill) { return fill.log != log; }),
              fills.end());
  // Dates compared as their ISO order, which is the calendar's; a log written in order
  // needs no sort at all.
  const auto before = [](const FillLine& a, const FillLine& b) {
    const Date& x = a.date;
    const Date& y = b.date;
    if (x.year != y.year) return x.year < y.year;
    if (x.month != y.month) return x.month < y.month;
    if (x.day != y.day) return x.day < y.day;
    return a.mileage < b.mileage;
  };
  if (!std::is_sorted(fills.begin(), fills.end(), before)) std::stable_sort(fills.begin(), fills.end(), before);
  economy.fills = std::move(fills);
  // rows[i] belongs to fills[i] from here on, so neither may be reordered alone.
  economy.rows.resize(economy.fills.size());

  const double litresInUnit = litresIn(units.volume);
  std::optional<float> previous;  // the last fill whose mileage can be trusted
  bool errorBefore = false;       // a mileage error since the last full fill
  Tank tank;
  // Kept apart from the economy's totals, because tanks of unknown cost add to those but not to
  // these.
  double costSum = 0, costDistance = 0;
  for (std::size_t at = 0; at < economy.rows.size(); ++at) {
    EconomyRow& row = economy.rows[at];
    const FillLine& fill = economy.fills[at];
    row.date = fill.date;
    row.mileage = fill.mileage;
    row.volume = fill.volume * litresIn(fill.unit) / litresInUnit;
    if (!holds(fill, records, currentYear)) {
      // A stale line leaves `previous` and the tank's volume alone, so the next fill's distance
      // spans it. The mark on the tank is what keeps a figure from being made with fuel missing.
      row.state = FillState::stale;
      ++economy.staleLines;
      tank.stale = true;
      continue;
    }
    const float cost = records[static_cast<std::size_t>(fill.record - 1)].cost;
    if (cost > 0) {
      // The amount as the user wrote it (the single's shortest decimal), not its binary neighbour.
      char text[32];
      const auto written = std::to_chars(text, text + sizeof text, cost);
      double amount = cost;
      // The single nearest 45.1 is about 45.0999985; read back from its text it becomes the double
      // nearest 45.1, so sums do not gather the difference.
      std::from_chars(text, written.ptr, amount);
      row.cost = amount;
    } else if (fill.price) {
      // The price goes with the volume as written in the line's own unit, not with row.volume,
      // which is already converted.
      row.cost = *fill.price * fill.volume;
    }
    if (previous) row.distance = static_cast<double>(fill.mileage) - *previous;
    // An equal mileage is no error here. `previous` keeps its value after an error: with 1000,
    // 900, 1100 the 900 is the error and 1100 is measured from 1000.
    if (previous && fill.mileage < *previous) {
      row.state = FillState::mileageError;
      row.previousMileage = *previous;
      ++economy.errors;
      errorBefore = true;
      tank.open = false;
      continue;
    }
    previous = fill.mileage;
    // Done before the full or partial choice, so the closing fill's fuel counts too: it replaces
    // what was burnt since the opening one. A fill missed before a partial spoils the whole tank
    // as well.
    if (tank.open) {
      tank.volume += row.volume;
      tank.missed = tank.missed || fill.missedBefore;
      if (row.cost) {
        tank.cost += *row.cost;
      } else {
        tank.costKnown = false;
      }
    }
    // The tank stays open with this fuel in it, and `errorBefore` stays set for the next full
    // fill.
    if (fill.partial) {
      row.state = FillState::partial;
      continue;
    }
    // The first reason that applies is the one shown. With no tank open, either no full fill came
    // before or a mileage error closed the tank.
    if (!tank.open) {
      row.state = errorBefore ? FillState::afterError : FillState::firstFill;
    } else if (tank.missed) {
      row.state = FillState::missedBefore;
    } else if (tank.stale) {
      row.state = FillState::staleInside;
    } else if (fill.mileage <= tank.start) {
      row.state = FillState::noDistance;
    } else {
      row.state = FillState::tank;
      row.tankDistance = static_cast<double>(fill.mileage) - tank.start;
      row.tankVolume = tank.volume;
      row.figure = economyFigure(row.tankDistance, row.tankVolume, units.form);
      ++economy.tanks;
      // Sums, so that the average weighs tanks by size: 300 on 30 and 100 on 20 average 400 / 50 =
      // 8, not the 7.5 between 10 and 5.
      economy.distance += row.tankDistance;
      economy.volume += row.tankVolume;
      if (tank.costKnown) {
        costSum += tank.cost;
        costDistance += row.tankDistance;
      }
      const TankFigure figure{*row.figure, fill.date, fill.record};
      // Best and worst are judged as distance per volume in both forms, as a lower volume per 100
      // is the better one: 8 per 100 becomes 12.5. On a tie the earlier tank stays.
      const double rate = row.tankDistance / row.tankVolume;
      const auto rateOf = [&](const TankFigure& t) {
        return units.form == EconomyForm::distancePerVolume ? t.figure : 100 / t.figure;
      };
      if (!economy.best || rate > rateOf(*economy.best)) economy.best = figure;
      if (!economy.worst || rate < rateOf(*economy.worst)) economy.worst = figure;
    }
    errorBefore = false;
    // Each full fill that gets here opens the next tank, even when its own gave no figure; volume,
    // cost and marks start afresh.
    tank = Tank{true, fill.mileage};
  }
  if (economy.tanks > 0) economy.average = economyFigure(economy.distance, economy.volume, units.form);
  if (costDistance > 0) economy.costPerDistance = costSum / costDistance;
  return economy;
}

// Periods are numbered in months: March 2024 is 2024 * 12 + 2 = 24290, and dividing by 12 gives
// back year 2024 and remainder 2. Years use the same scale in steps of 12.
std::vector<PeriodEconomy> economyByPeriod(const Economy& economy, bool byMonth) {
  std::vector<PeriodEconomy> periods;
  const auto indexOf = [&](const Date& date) { return date.year * 12 + (byMonth ? date.month - 1 : 0); };
  int first = 0;
  for (const EconomyRow& row : economy.rows) {
    if (row.state == FillState::stale) continue;
    const int index = indexOf(row.date);
    if (periods.empty()) first = index;
    // Rows are in date order, so a period only ever follows the last.
    while (first + static_cast<int>(periods.size()) * (byMonth ? 1 : 12) <= index) {
      // The loop also makes the periods between: a fill in January and the next in April leave
      // February and March with no tanks.
      const int at = first + static_cast<int>(periods.size()) * (byMonth ? 1 : 12);
      PeriodEconomy period;
      period.year = at / 12;
      period.month = byMonth ? at % 12 + 1 : 0;
      periods.push_back(period);
    }
    // Other fills only make sure their period exists. A tank belongs whole to the period of the
    // fill that closed it, even if it began in an earlier one.
    if (row.state != FillState::tank) continue;
    PeriodEconomy& period = periods.back();
    ++period.tanks;
    period.distance += row.tankDistance;
    period.volume += row.tankVolume;
    period.figure = economyFigure(period.distance, period.volume, economy.units.form);
  }
  return periods;
}

// Empty for a completed tank, which has a figure to show instead.
std::string stateText(const EconomyRow& row) {
  switch (row.state) {
    case FillState::tank: return {};
    case FillState::firstFill: return "first fill";
    case FillState::partial: return "partial: counted with the next full tank";
    case FillState::missedBefore: return "a fill-up was missed before it";
    case FillState::noDistance: return "no distance since the full fill before it";
    case FillState::afterError: return "its tank began before a mileage error";
    case FillState::mileageError:
      return "mileage " + mileageText(row.mileage) + " is lower than the fill before it (" +
             mileageText(row.previousMileage) + ")";
    case FillState::staleInside: return "a stale fill-up lies in its tank";
    case FillState::stale: return "stale";
  }
  return {};
}

std::vector<int> fuelRecordNumbers(const std::vector<FillLine>& fills, int log,
                                   const std::vector<NumberedRecord>& records, int currentYear) {
  std::vector<int> numbers;
  for (const FillLine& fill : fills) {
    if (fill.log == log && holds(fill, records, currentYear)) numbers.push_back(fill.record);
  }
  // Sorting brings equal numbers together, as unique needs, so a record named by two lines is
  // listed once.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

}  // namespace tanvel
