// A fill-up's volume in litres, and whether its line still applies to its record.
#include "data/FillLine.h"

namespace tanvel {

double litresIn(VolumeUnit unit) {
  switch (unit) {
    case VolumeUnit::usGallons: return litresPerUsGallon;
    case VolumeUnit::imperialGallons: return litresPerImperialGallon;
    case VolumeUnit::litres: return 1;
  }
  return 1;
}

bool fillHolds(const FillLine& fill, const LogRecord& record, int currentYear) {
  if (record.isFree()) return false;
  const std::optional<Date> date = monthDayYear(record.date(), currentYear);
  return date && *date == fill.date && record.mileage() == fill.mileage;
}

}  // namespace tanvel
