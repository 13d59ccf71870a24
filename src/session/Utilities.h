// The one table of the utilities menu.
#pragma once

#include "session/Screen.h"

namespace tanvel {

// The utilities menu: choice n is row 5 + n, its name and the screen it runs. The
// menu's rows, its bounds, the choice it takes and the count of the shared menu items
// all come from this table; start-up copies the names into those items, which the menu
// shows.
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

}  // namespace tanvel
