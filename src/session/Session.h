// Session: what every screen works with.
#pragma once

#include <optional>
#include <string>

#include "console/Console.h"
#include "data/DirectoryFile.h"
#include "data/PresetTable.h"
#include "data/RecordFile.h"
#include "session/AppState.h"
#include "session/Screen.h"

namespace tanvel {

// A record typed at an addition or an edit that its file did not take, and the number
// it was to be written as.
struct UnsavedRecord {
  int number;
  LogRecord record;
};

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
  // The record whose write found its file replaced by another program; said on standard
  // error and saved beside the data files once the terminal is restored.
  std::optional<UnsavedRecord> unsavedRecord;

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
