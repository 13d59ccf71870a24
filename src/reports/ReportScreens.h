#pragma once

#include <iterator>

#include "session/Session.h"

namespace tanvel {

// The utilities menu: choice n is row 5 + n, its name and the screen it runs. Start-up
// copies the names into the shared menu items, which the menu shows.
struct Utility {
  const char* name;
  Screen screen;
};
inline constexpr Utility utilities[] = {
    {"Return to main program", Screen::enterSelectedLog},
    {"Test for services due", Screen::servicesDue},
    {"Calculate total cost for vehicle", Screen::totalCost},
    {"Calculate cost for a specific calendar year", Screen::yearCost},
    {"Sum of milage for any calendar year", Screen::yearMileage},
    {"Print log", Screen::printLog},
    {"Change 'tested service ' function keys", Screen::presetsUtility},
};
static_assert(std::size(utilities) == std::tuple_size_v<decltype(AppState::menuItems)>,
              "one menu item for each utility");

Screen runUtilitiesMenu(Session& session);
Screen runServicesDueTest(Session& session);
Screen runTotalCost(Session& session);
Screen runYearCost(Session& session);
Screen runYearMileage(Session& session);
Screen runPrintLog(Session& session);

}  // namespace tanvel
