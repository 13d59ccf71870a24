#pragma once

#include <array>
#include <string>

namespace tanvel {

// The values shared between screens for the whole run; none is stored on disk.
struct AppState {
  float selectedLogNumber = 0;
  float pagePosition = 0;
  float freeRecordCursor = 0;
  // 1 when the screen about to open a file finds it still open (see the main screen and
  // the log view); the mileage-for-a-year report also borrows it as its found-first flag.
  float reopenFlag = 0;
  std::string lastKey;
  std::array<std::string, 7> menuItems;
};

}  // namespace tanvel
