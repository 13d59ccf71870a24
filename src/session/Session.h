#pragma once

#include "console/Console.h"
#include "data/DirectoryFile.h"
#include "data/PresetTable.h"
#include "data/RecordFile.h"
#include "session/AppState.h"
#include "session/Screen.h"

namespace tanvel {

// What every screen works with: the console, the shared values and the open files.
struct Session {
  explicit Session(Console& c) : console(c) {}

  Console& console;
  AppState state;
  DirectoryFile directory;
  // The selected log's slot, as the log selection read it: the log view takes the
  // log's name and record file from it, the printed log its name.
  DirectoryEntry currentEntry;
  RecordFile records;
  PresetTable presets;
  bool errorScreenArmed = false;
  // The detail of the failure that ended the run, for standard error after the screen.
  std::string failureDetail;

  void closeAllFiles() {
    directory.close();
    records.close();
  }

  // Waits for Y or N in either case, ignoring every other key; true for Y.
  bool waitYesNo() {
    for (;;) {
      std::string key = console.waitKey();
      if (key == "Y" || key == "y") return true;
      if (key == "N" || key == "n") return false;
    }
  }
};

}  // namespace tanvel
