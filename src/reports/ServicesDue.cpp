// The services-due screen: the current mileage asked, the figures of models/ shown.
#include <array>

#include "models/ServicesDue.h"
#include "reports/ReportScreens.h"

namespace tanvel {
namespace {

constexpr const char* presetMask = "\\                           \\";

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

  const std::array<ServiceHistory, 10> histories = serviceHistories(session.records.readAll(), session.presets);
  for (std::size_t k = 0; k < histories.size(); ++k) {
    const ServiceHistory& history = histories[k];
    console.writeFormatted(presetMask, session.presets.entries[k]);
    console.writeData(history.lastDate);
    console.nextZone();
    console.writeNumber(history.lastMileage);
    console.nextZone();
    console.writeNumber(history.averageInterval);
    if (history.dueAt(currentMileage)) {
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
