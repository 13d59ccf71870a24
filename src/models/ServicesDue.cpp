// The services-due figures without a console, so that the screen and the command line's
// due report compute them the same way.
#include "models/ServicesDue.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "models/Saturated.h"

namespace tanvel {

// Every preset's scan ends at the same record, so one walk over the log gives each
// preset the history its own walk would.
std::array<ServiceHistory, 10> serviceHistories(const RecordsRead& log, const PresetTable& presets) {
  constexpr std::size_t matched = ServiceHistory::matchedLength;
  std::array<ServiceHistory, 10> histories{};
  std::array<bool, 10> foundFirst{};
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < histories.size(); ++k) {
    if (presets.entries[k].size() == matched) candidates.push_back(k);
  }
  RecordWalk walk(log);
  for (;;) {
    const LogRecord& record = walk.next();
    const char* service = record.service().data();
    if (service[0] == '\0') break;
    for (std::size_t k : candidates) {
      if (std::memcmp(service, presets.entries[k].data(), matched) != 0) continue;
      ServiceHistory& history = histories[k];
      if (!foundFirst[k]) {
        history.firstMileage = record.mileage();
        foundFirst[k] = true;
      }
      history.matchCount += 1;
      history.lastMileage = record.mileage();
      history.lastDate.assign(record.date());
    }
  }
  for (ServiceHistory& history : histories) {
    if (history.matchCount > 0) {
      history.averageInterval =
          std::floor(saturated(history.lastMileage - history.firstMileage) / history.matchCount);
    }
  }
  return histories;
}

}  // namespace tanvel
