// The line said of a record whose date contradicts its mileage.
#include "formats/DateContradictions.h"

#include <cmath>
#include <cstdio>

namespace tanvel {

std::string misdatedText(const MisdatedRecord& m) {
  char mileage[64];
  std::snprintf(mileage, sizeof mileage, "%.0f", std::round(m.otherMileage));
  return "record " + std::to_string(m.record) + ": dated " + isoText(m.date) + " but " +
         (m.afterOther ? "after" : "before") + " record " + std::to_string(m.other) + " (" + isoText(m.otherDate) +
         ", " + mileage + " mi) by mileage; check its date";
}

}  // namespace tanvel
