#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "reports/LogScanner.h"
#include "reports/ReportScreens.h"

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
  LogScanner scanner(session.records);
  for (;;) {
    const LogRecord& record = scanner.next();
    std::string_view service = record.service();
    if (service[0] == '\0') break;
    std::string_view head = service.substr(0, matchedLength);
    for (std::size_t k = 0; k < histories.size(); ++k) {
      if (head != session.presets.entries[k]) continue;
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
          std::floor((history.lastMileage - history.firstMileage) / history.matchCount);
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
  console.waitKey();
  return Screen::utilitiesMenu;
}

}  // namespace tanvel
