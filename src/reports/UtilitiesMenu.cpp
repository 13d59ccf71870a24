#include <string>

#include "reports/ReportScreens.h"

namespace tanvel {

Screen runUtilitiesMenu(Session& session) {
  Console& console = session.console;
  console.clearScreen();
  console.drawFrame();
  console.moveCursor(3, 1);
  console.writeText("\xCC" + std::string(78, '\xCD') + "\xB9");
  console.moveCursor(2, 30);
  console.writeText("UTILITIES MENU");
  for (int n = 0; n <= 6; ++n) {
    console.moveCursor(5 + n, 15);
    console.writeNumber(static_cast<float>(n));
    console.writeText(" - ");
    console.writeText(session.state.menuItems[static_cast<std::size_t>(n)]);
    console.endLine();
  }

  float choice;
  do {
    console.moveCursor(22, 5);
    choice = console.enterNumber("Enter number for desired utility function --> ", false);
  } while (choice > 6);

  if (choice == 0) {
    session.state.reopenFlag = 1;
    return Screen::enterSelectedLog;
  }
  if (choice == 2) return Screen::totalCost;
  if (choice == 3) return Screen::yearCost;
  if (choice == 4) return Screen::yearMileage;
  if (choice == 5) return Screen::printLog;
  if (choice == 6) return Screen::presetsUtility;
  // 1, and every number below 0 or with a fraction, runs the services-due test.
  return Screen::servicesDue;
}

}  // namespace tanvel
