#pragma once

#include "app/AppState.h"
#include "app/Screen.h"
#include "console/Console.h"
#include "directory/DirectoryFile.h"
#include "presets/PresetTable.h"
#include "records/RecordFile.h"

namespace tanvel {

// What every screen works with: the console, the shared values and the open files.
struct Session {
  explicit Session(Console& c) : console(c) {}

  Console& console;
  AppState state;
  DirectoryFile directory;
  RecordFile records;
  PresetTable presets;
  bool errorScreenArmed = false;

  void closeAllFiles() {
    directory.close();
    records.close();
  }

  // A key wait; the key is kept as the last key read.
  std::string waitKey() { return state.lastKey = console.waitKey(); }

  // Waits for Y or N in either case, ignoring every other key; true for Y.
  bool waitYesNo() {
    for (;;) {
      std::string key = waitKey();
      if (key == "Y" || key == "y") return true;
      if (key == "N" || key == "n") return false;
    }
  }
};

}  // namespace tanvel
