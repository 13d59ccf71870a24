// The program's run on a terminal: runProgram, the screen loop's step and the exit statuses.
#pragma once

#include "session/Session.h"

namespace tanvel {

// How the program ended; main() turns it into the exit status.
enum ExitStatus : int {
  exitQuit = 0,         // Q
  exitErrorScreen = 1,  // a failure shown on the error screen
  exitFatal = 2,        // a failure before the error screen was armed (presets file)
  exitBreak = 3,        // an entry abandoned with Ctrl+C or Ctrl+Break
  exitNoTerminal = 4,   // standard input is not a terminal
  exitFolderInUse = 5,  // another TANVEL has the data folder
};

// Runs the screens from start-up to the end and returns the exit status. A
// TerminalClosed from the terminal passes through, with the files closed.
int runProgram(Session& session);

// One step of the loop: the screen's function, returning the next screen.
Screen step(Session& session, Screen screen);

// Start-up: the notice, the key wait, the menu names and the presets.
Screen startUp(Session& session);
// The presets of tanstrg.dat into the session's table, each bound to its key F1 to F10
// (failures as readPresets).
void loadPresets(Session& session);
// Q: close the files, clear the screen, end.
Screen quitProgram(Session& session);

}  // namespace tanvel
