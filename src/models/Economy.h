// Fuel economy from a log's fill-ups.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/FillLine.h"
#include "data/LogRecord.h"

// Fuel economy from a log's fill-ups. A tank runs from one full fill to the next and
// holds every partial fill between: its distance is the mileage from full to full, its
// fuel every fill after the first full one up to and with the next. A tank gets no
// figure when a fill-up was missed inside it, or a stale line or a mileage error lies
// in it (its fuel or distance is unknown), and the first full fill only opens one. The average is all the distance over all the fuel of the tanks
// that have a figure: a mean of the tanks' figures would weigh a short tank as much as
// a long one.
namespace tanvel {

struct EconomyUnits {
  DistanceUnit distance = DistanceUnit::miles;
  VolumeUnit volume = VolumeUnit::usGallons;
  EconomyForm form = EconomyForm::distancePerVolume;
};

// The form a log's units take unless it says otherwise: L/100 km for litres with
// kilometres, distance per volume (mpg) for everything else.
EconomyForm usualForm(DistanceUnit distance, VolumeUnit volume);
// "mpg", "L/100 km", "km/L", "miles/L", "km/gal", ...
std::string formName(const EconomyUnits& units);

// The units of the figures of a log kept in `units`, in the form it asks for, else the
// usual one; none for a log that counts hours, which no fuel economy is given in.
std::optional<EconomyUnits> economyUnitsFor(const LogUnits& units);

enum class FillState {
  tank,          // closes a tank with a figure
  firstFill,     // a full fill with no full fill before it: it only opens a tank
  partial,       // counted with the next full fill's tank
  missedBefore,  // closes a tank in which a fill-up was missed
  staleInside,   // closes a tank in which a stale line lies (its fuel is unknown)
  noDistance,    // closes a tank over no distance (the same mileage as the full fill before it)
  afterError,    // closes a tank that began at or before a mileage error
  mileageError,  // a mileage lower than the fill before it
  stale,         // its record no longer holds its date and mileage
};

// A fill's row; the fill itself is the Economy's `fills` at the same index.
struct EconomyRow {
  Date date{};                     // the fill's
  float mileage = 0;               // the fill's
  float previousMileage = 0;       // the fill before it, for FillState::mileageError
  std::optional<double> distance;  // since the fill before it (none for the first, a stale one)
  double volume = 0;               // in the units' volume
  std::optional<double> cost;      // its record's cost, else price times volume
  FillState state = FillState::firstFill;
  std::optional<double> figure;    // the tank's, for FillState::tank
  double tankDistance = 0, tankVolume = 0;  // for FillState::tank
};

struct TankFigure {
  double figure = 0;
  Date date{};  // of the full fill that closes the tank
  int record = 0;
};

struct Economy {
  EconomyUnits units;
  // The log's fills in date then mileage order, stale ones where they fall, and a row
  // for each: the rows are kept apart so that a log of 32,767 fills is not held twice.
  std::vector<FillLine> fills;
  std::vector<EconomyRow> rows;
  int tanks = 0;                 // with a figure
  double distance = 0, volume = 0;  // of those tanks
  std::optional<double> average;
  std::optional<TankFigure> best, worst;
  // The fuel's cost over the distance of the tanks with a figure whose every fill has
  // a cost.
  std::optional<double> costPerDistance;
  int staleLines = 0;
  int errors = 0;
};

// The figure of `distance` driven on `volume` in the form.
double economyFigure(double distance, double volume, EconomyForm form);

// The economy of log `log` from the fills of every log (those of others are passed
// over) and its records; two-digit years against currentYear.
Economy fuelEconomy(std::vector<FillLine> fills, int log, const std::vector<NumberedRecord>& records,
                    int currentYear, const EconomyUnits& units);
// The same from the gists of the log's records (logRecordGists), all it reads of them.
Economy fuelEconomy(std::vector<FillLine> fills, int log, const std::vector<RecordGist>& records,
                    int currentYear, const EconomyUnits& units);

// The tanks with a figure closed in one month (or year): its figure is their distance
// over their fuel. Every month from the first fill's to the last's is there, those
// without such a tank with no figure.
struct PeriodEconomy {
  int year = 0;
  int month = 0;  // 0 for a whole year
  int tanks = 0;
  double distance = 0, volume = 0;
  std::optional<double> figure;
};
std::vector<PeriodEconomy> economyByPeriod(const Economy& economy, bool byMonth);

// The text of a row's state: "first fill", "partial: counted with the next full tank",
// "a fill-up was missed before it", "stale", "mileage 45000 is lower than the fill
// before it (45210)", ...; empty for a tank with its figure.
std::string stateText(const EconomyRow& row);

// The records of log `log` that the fuel data names and that still hold their fill
// (no stale line): fill-ups, which are no service.
std::vector<int> fuelRecordNumbers(const std::vector<FillLine>& fills, int log,
                                   const std::vector<NumberedRecord>& records, int currentYear);

// The lines of the fills that no longer apply: `recordsOf(log)` gives a log's records
// (empty for a log that is not there).
template <typename RecordsOf>
std::vector<FillLine> staleFills(const std::vector<FillLine>& fills, RecordsOf recordsOf, int currentYear) {
  std::vector<FillLine> stale;
  for (const FillLine& fill : fills) {
    const std::vector<NumberedRecord>& records = recordsOf(fill.log);
    const bool holds = fill.record <= static_cast<int>(records.size()) &&
                       fillHolds(fill, records[static_cast<std::size_t>(fill.record - 1)].record, currentYear);
    if (!holds) stale.push_back(fill);
  }
  return stale;
}

}  // namespace tanvel
