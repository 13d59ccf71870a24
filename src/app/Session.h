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
};

}  // namespace tanvel
