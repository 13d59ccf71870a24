#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/LogScanner.h"
#include "reports/ReportScreens.h"
#include "reports/Saturated.h"

namespace tanvel {
namespace {

constexpr const char* presetMask = "\\                           \\";
constexpr std::size_t matchedLength = 14;

struct ServiceHistory {
  float matchCount = 0;
  bool foundFirst = false;
  float firstMileage = 0;
  float lastMileage = 0;
  std::string lastDate;
  float averageInterval = 0;
};

// Every preset's scan ends at the same record (the first whose service begins with a
// zero byte), so one walk over the log gives each preset the history its own walk would.
std::array<ServiceHistory, 10> gatherHistories(const Session& session) {
  std::array<ServiceHistory, 10> histories{};
  // Only a preset of exactly 14 characters can equal a service's first 14.
  std::vector<std::size_t> candidates;
  for (std::size_t k = 0; k < histories.size(); ++k) {
    if (session.presets.entries[k].size() == matchedLength) candidates.push_back(k);
  }
  LogScanner scanner(session.records);
  for (;;) {
    const LogRecord& record = scanner.next();
    const char* service = record.service().data();
    if (service[0] == '\0') break;
    for (std::size_t k : candidates) {
      if (std::memcmp(service, session.presets.entries[k].data(), matchedLength) != 0) continue;
      ServiceHistory& history = histories[k];
      if (!history.foundFirst) {
        history.firstMileage = record.mileage();
        history.foundFirst = true;
      }
      history.matchCount += 1;
      history.lastMileage = record.mileage();
      history.lastDate.assign(record.date());
    }
  }
  for (ServiceHistory& history : histories) {
    // The divisor is the number of matches, not the number of intervals between them.
    if (history.matchCount > 0) {
      history.averageInterval =
          std::floor(saturated(history.lastMileage - history.firstMileage) / history.matchCount);
    }
  }
  return histories;
}

}  // namespace

Screen runServicesDueTest(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.moveCursor(1, 35);
  console.writeText("Test for services due");
  console.moveCursor(3, 5);
  float currentMileage = console.enterNumber("Enter current milage ---> ", false);

  console.moveCursor(5, 1);
  console.writeText("SERVICE        ");
  console.nextZone();
  console.writeText("LAST DATE");
  console.nextZone();
  console.writeText("LAST MLGE");
  console.nextZone();
  console.writeText("AVRG.     DUE ?");
  console.endLine();
  console.endLine();

  const std::array<ServiceHistory, 10> histories = gatherHistories(session);
  for (std::size_t k = 0; k < histories.size(); ++k) {
    const ServiceHistory& history = histories[k];
    console.writeFormatted(presetMask, session.presets.entries[k]);
    console.writeData(history.lastDate);
    console.nextZone();
    console.writeNumber(history.lastMileage);
    console.nextZone();
    console.writeNumber(history.averageInterval);
    if (history.averageInterval > 0 &&
        currentMileage - history.lastMileage > history.averageInterval) {
      console.moveCursor(console.cursorRow(), 67);
      console.writeText("\xFB");
    } else {
      console.writeText(" ");
    }
    console.endLine();
  }

  console.moveCursor(23, 7);
  console.writeText("Press any key to return to the utilities menu ...");
  session.console.waitKey();
  return Screen::utilitiesMenu;
}

}  // namespace tanvel
