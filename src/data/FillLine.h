// A fill-up as fuel.txt gives it, as a value: what the fuel economy takes, without the
// file's reading and writing (data/FuelFile).
#pragma once

#include <optional>
#include <string>

#include "core/Date.h"
#include "core/LogUnits.h"
#include "data/LogRecord.h"

namespace tanvel {

// Exact by definition: the US gallon is 231 cubic inches, the imperial 4.54609 litres.
inline constexpr double litresPerUsGallon = 3.785411784;
inline constexpr double litresPerImperialGallon = 4.54609;
double litresIn(VolumeUnit unit);

struct FillLine {
  int line = 0;  // from 1, in the file read; 0 for a line not yet written
  int log = 0;
  int record = 0;
  Date date{};
  float mileage = 0;  // as its record holds it
  double volume = 0;
  VolumeUnit unit = VolumeUnit::usGallons;
  bool partial = false;
  bool missedBefore = false;
  std::optional<double> price;  // a unit of volume
  std::string grade;

  friend bool operator==(const FillLine&, const FillLine&) = default;
};

// The line still applies: its record is written and holds its date (two-digit years
// against currentYear) and its mileage.
bool fillHolds(const FillLine& fill, const LogRecord& record, int currentYear);

}  // namespace tanvel
