// AppState: the values the screens share for the whole run.
#pragma once

#include <array>
#include <iterator>
#include <string>

#include "session/Utilities.h"

namespace tanvel {

// The values shared between screens for the whole run; none is stored on disk. The
// last key read is not kept here: every key wait returns its key to the screen that
// waited, and no screen uses a key read by another.
struct AppState {
  float selectedLogNumber = 0;
  float pagePosition = 0;
  float freeRecordCursor = 0;
  // 1 when the screen about to open a file finds it still open. The maintenance
  // commands and the utilities' return to the log set it, the main screen and the
  // log view clear it once they have seen it; the mileage-for-a-year report borrows it
  // as its found-first flag and leaves it 0 (doc/ARCHITECTURE.md).
  float reopenFlag = 0;
  // The utilities' names as the menu shows them, one for each line of `utilities`.
  std::array<std::string, std::size(utilities)> menuItems;
};

}  // namespace tanvel
